// Draws generated dialogues of 500 and 2,000 items on the authoring chart:
// loading a dialogue onto the chart, switching the language, moving a pattern.
//
//   chart_bench [--benchmark_filter=...]
//
// Runs without a display (offscreen) unless QT_QPA_PLATFORM says otherwise.

#include "DialogueSystemGenerator.h"
#include "GuiBenchmarkMain.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "authoring/VeltrixImageList.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueSystem.h"
#include "flowchart/FlowChartFrame.h"

#include <QComboBox>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A shown authoring frame with a system whose only dialogue has AItems items.
struct TChart
{
  explicit TChart(int AItems)
    : System(GenerateDialogueSystem(AItems, AItems))
  {
    Frame->SetImageList(&Images.Icons());
    Frame->resize(1600, 1000);
    Frame->show();
    Frame->ShowDialogueSystem(System.get(), false);
  }

  TVeltrixDialogue* Dialogue() const { return System->Dialogues()->Item(0); }

  TVeltrixImageList Images;
  std::unique_ptr<TVeltrixDialogueSystem> System;
  std::unique_ptr<TVeltrixDialogueFlowChartFrame> Frame = std::make_unique<TVeltrixDialogueFlowChartFrame>();
};

void SetItemsCounter(benchmark::State& AState, const TChart& AChart)
{
  AState.counters["patterns"] =
    static_cast<double>(AChart.Frame->FlowChart()->findChildren<TFlowChartDialoguePattern*>().size());
}

void BM_LoadDialogue(benchmark::State& AState)
{
  TChart Chart(static_cast<int>(AState.range(0)));
  for (auto _ : AState) {
    AState.PauseTiming();
    Chart.Frame->ClearFlowChart();
    AState.ResumeTiming();
    benchmark::DoNotOptimize(Chart.Frame->LoadDialogue(Chart.Dialogue()));
  }
  SetItemsCounter(AState, Chart);
}
BENCHMARK(BM_LoadDialogue)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

// en-us and de-de in turn: every pattern's text is looked up again.
void BM_SwitchLanguage(benchmark::State& AState)
{
  TChart Chart(static_cast<int>(AState.range(0)));
  int Language = 0;
  for (auto _ : AState) {
    Language = Language == 0 ? 2 : 0;
    Chart.Frame->LanguagesList()->setCurrentIndex(Language);
  }
  SetItemsCounter(AState, Chart);
}
BENCHMARK(BM_SwitchLanguage)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// One of the dialogue pattern's attached items moves: the dialogue's lines
// are rebuilt and the item's element takes the new position.
void BM_MovePattern(benchmark::State& AState)
{
  TChart Chart(static_cast<int>(AState.range(0)));
  TVeltrixDialogueItem* Item = Chart.Dialogue()->Items()->Item(0);
  TFlowChartPattern* Pattern = Chart.Frame->FindPatternByIdent(Item->Ident());
  if (!Pattern) {
    AState.SkipWithError("no pattern for the first item");
    return;
  }
  qreal Step = 1;
  for (auto _ : AState) {
    Pattern->TranslatePosition(QPointF(Step, Step));
    Step = -Step;
  }
  AState.counters["owner_lines"] = static_cast<double>(Pattern->LineOwners().first()->Lines().size());
}
BENCHMARK(BM_MovePattern)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  return RunGuiBenchmarks(argc, argv);
}
