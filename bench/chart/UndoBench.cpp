// The chart's undo history on generated dialogues of 1,000, 10,000 and 20,000
// items: what recording one step costs after a change (the dialogue's state
// written to memory), and what undoing and redoing it cost (the state read
// back and the dialogue drawn anew), with the bytes one step keeps.
//
//   undo_bench [--benchmark_filter=...]
//
// Runs without a display (offscreen) unless QT_QPA_PLATFORM says otherwise.

#include "DialogueSystemGenerator.h"
#include "GuiBenchmarkMain.h"
#include "authoring/DialogueChartHistory.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "authoring/DialogueStateCommand.h"
#include "authoring/VeltrixImageList.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueSystem.h"
#include "flowchart/FlowChartFrame.h"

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

// A pattern moves and the step is recorded; the move itself is not timed.
void BM_RecordStep(benchmark::State& AState)
{
  TChart Chart(static_cast<int>(AState.range(0)));
  qreal Step = 1;
  for (auto _ : AState) {
    AState.PauseTiming();
    Chart.FirstItem()->TranslatePosition(QPointF(Step, Step));
    Step = -Step;
    AState.ResumeTiming();
    Chart.Frame->History()->RecordPendingStep();
  }
  AState.counters["state_bytes"] =
    static_cast<double>(TVeltrixDialogueChartHistory::StateOf(Chart.Dialogue()).size());
  QUndoStack* Steps = Chart.Frame->UndoStack();
  AState.counters["kept_bytes"] =
    static_cast<double>(static_cast<const TDialogueStateCommand*>(Steps->command(Steps->count() - 1))->Change().After.size());
}
BENCHMARK(BM_RecordStep)->Apply(ChartSizes);

// One step undone and redone: each reads the dialogue back and draws it anew.
void BM_UndoAndRedo(benchmark::State& AState)
{
  TChart Chart(static_cast<int>(AState.range(0)));
  Chart.FirstItem()->TranslatePosition(QPointF(1, 1));
  Chart.Frame->History()->RecordPendingStep();
  for (auto _ : AState) {
    Chart.Frame->UndoStack()->undo();
    Chart.Frame->UndoStack()->redo();
  }
  if (Chart.Frame->UndoStack()->index() != 1)
    AState.SkipWithError("the step was not redone");
}
BENCHMARK(BM_UndoAndRedo)->Apply(ChartSizes)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
  return RunGuiBenchmarks(argc, argv);
}
