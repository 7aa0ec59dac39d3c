// The chart's undo history on generated dialogues of 1,000, 10,000 and 20,000
// items: what recording one step costs after a move and after the editor's
// Apply, and what undoing and redoing each costs. The "State" cases make the
// same move a step that keeps the dialogue's state (as a gesture of a
// structural kind does), for comparison.
//
//   undo_bench [--benchmark_filter=...]
//
// Runs without a display (offscreen) unless QT_QPA_PLATFORM says otherwise.

#include "DialogueSystemGenerator.h"
#include "GuiBenchmarkMain.h"
#include "authoring/DialogueChartHistory.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "authoring/VeltrixImageList.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueSystem.h"
#include "authoring/DialoguePattern.h"
#include "dialogue/DialogueItem.h"
#include "flowchart/FlowChartEditorFrame.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartInputRows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QUndoStack>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct TChart
{
  explicit TChart(int AItems)
  {
    Frame->SetImageList(&Images.Icons());
    Frame->resize(1600, 1000);
    Frame->show();
    Frame->ShowDialogueSystem(GenerateDialogueSystem(AItems, AItems).release(), true);
  }

  TVeltrixDialogue* Dialogue() const { return Frame->DialogueSystem()->Dialogues()->Item(0); }
  TFlowChartPattern* FirstItem() const { return Frame->FindPatternByIdent(Dialogue()->Items()->Item(0)->Ident()); }

  TVeltrixImageList Images;
  std::unique_ptr<TVeltrixDialogueFlowChartFrame> Frame = std::make_unique<TVeltrixDialogueFlowChartFrame>();
};

void ChartSizes(benchmark::internal::Benchmark* ABenchmark)
{
  ABenchmark->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
}

// What each step does to the first item: a move, or the editor's Apply of a
// new display name, as the author does it.
using TChange = void (*)(TChart& AChart, int ATurn);

void MoveFirstItem(TChart& AChart, int ATurn)
{
  const qreal Step = ATurn % 2 ? -1 : 1;
  AChart.FirstItem()->TranslatePosition(QPointF(Step, Step));
}

void ApplyToFirstItem(TChart& AChart, int ATurn)
{
  qobject_cast<TFlowChartDialoguePattern*>(AChart.FirstItem())->EditButton()->Click();
  for (QWidget* Control : AChart.Frame->Editor()->Grp_Fields()->ValueControls())
    if (TFlowChartInputRows::TagString(Control) == QLatin1String("DisplayName"))
      qobject_cast<QLineEdit*>(Control)->setText(QStringLiteral("name %1").arg(ATurn % 2));
  AChart.Frame->Editor()->Btn_Apply()->click();
}

// The same move, in a gesture that keeps the dialogue's state before and after.
void MoveFirstItemKeepingTheState(TChart& AChart, int ATurn)
{
  const TVeltrixDialogueChartHistory::TNamedGesture Whole(AChart.Frame->History(), TDialogueChartChange::Link,
                                                          QStringLiteral("first item"));
  MoveFirstItem(AChart, ATurn);
}

// The change is made untimed; recording its step is timed.
void RecordAfter(benchmark::State& AState, TChange AChange)
{
  TChart Chart(static_cast<int>(AState.range(0)));
  int Turn = 0;
  for (auto _ : AState) {
    AState.PauseTiming();
    AChange(Chart, Turn++);
    AState.ResumeTiming();
    Chart.Frame->History()->RecordPendingStep();
  }
  if (Chart.Frame->UndoStack()->count() != Turn)
    AState.SkipWithError("a change left no step");
}

// One step undone and redone.
void UndoAndRedo(benchmark::State& AState, TChange AChange)
{
  TChart Chart(static_cast<int>(AState.range(0)));
  AChange(Chart, 0);
  Chart.Frame->History()->RecordPendingStep();
  for (auto _ : AState) {
    Chart.Frame->UndoStack()->undo();
    Chart.Frame->UndoStack()->redo();
  }
  if (Chart.Frame->UndoStack()->index() != 1)
    AState.SkipWithError("the step was not redone");
}

void BM_RecordStep(benchmark::State& AState)
{
  RecordAfter(AState, MoveFirstItem);
}
BENCHMARK(BM_RecordStep)->Apply(ChartSizes)->Iterations(200);

void BM_RecordApply(benchmark::State& AState)
{
  RecordAfter(AState, ApplyToFirstItem);
}
BENCHMARK(BM_RecordApply)->Apply(ChartSizes)->Iterations(20);

void BM_RecordStateStep(benchmark::State& AState)
{
  RecordAfter(AState, MoveFirstItemKeepingTheState);
}
BENCHMARK(BM_RecordStateStep)->Apply(ChartSizes)->Iterations(10);

void BM_UndoAndRedoStateStep(benchmark::State& AState)
{
  UndoAndRedo(AState, MoveFirstItemKeepingTheState);
}
BENCHMARK(BM_UndoAndRedoStateStep)->Apply(ChartSizes)->Iterations(1);

void BM_UndoAndRedo(benchmark::State& AState)
{
  UndoAndRedo(AState, MoveFirstItem);
}
BENCHMARK(BM_UndoAndRedo)->Apply(ChartSizes)->Iterations(3);

void BM_UndoAndRedoApply(benchmark::State& AState)
{
  UndoAndRedo(AState, ApplyToFirstItem);
}
BENCHMARK(BM_UndoAndRedoApply)->Apply(ChartSizes)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
  return RunGuiBenchmarks(argc, argv);
}
