// What the designer's problems panel does once a pause follows a change: a
// full check of a generated system of 10,000 items (in dialogues of 1,000
// items and in one dialogue), the table filled with the findings, sorted by
// severity, and the view's rows laid out. Target: within 50 ms. Also the
// check after a change that alters no finding, where the table stays, and
// the filling alone.
//
//   problems_panel_bench --benchmark_repetitions=3 [--benchmark_filter=...]
//
// With repetitions, the medians are the figures. Runs without a display
// (offscreen) unless QT_QPA_PLATFORM says otherwise.

#include "CollectingReporter.h"
#include "DialogueSystemGenerator.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "authoring/ProblemsModel.h"
#include "authoring/ProblemsPanel.h"
#include "dialogue/DialogueSystem.h"
#include "dialogue/DialogueValidator.h"

#include <QApplication>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int cItems = 10000;
constexpr double cTargetMs = 50;

// A shown authoring frame whose panel checks a generated system; the chart
// is left empty, as drawing a dialogue is no part of a check.
struct TPanel
{
  explicit TPanel(int AItemsPerDialogue)
    : System(GenerateDialogueSystem(cItems, AItemsPerDialogue))
  {
    Frame->resize(1600, 1000);
    Frame->show();
    Frame->SetDialogueSystem(System.get());
  }

  TVeltrixProblemsPanel* Panel() const { return Frame->Problems(); }

  void Check() const
  {
    Panel()->Refresh();
    // What the view does on the next turn of the event loop after a reset.
    Panel()->View()->doItemsLayout();
  }

  std::unique_ptr<TVeltrixDialogueSystem> System;
  std::unique_ptr<TVeltrixDialogueFlowChartFrame> Frame = std::make_unique<TVeltrixDialogueFlowChartFrame>();
};

void SetCounters(benchmark::State& AState, const TPanel& APanel)
{
  AState.counters["findings"] = static_cast<double>(APanel.Panel()->Findings().size());
  AState.counters["rows"] = APanel.Panel()->View()->model()->rowCount();
}

void BM_CheckAndFill(benchmark::State& AState)
{
  const TPanel Panel(static_cast<int>(AState.range(0)));
  for (auto _ : AState) {
    AState.PauseTiming();
    Panel.Panel()->Model()->SetFindings({});
    AState.ResumeTiming();
    Panel.Check();
  }
  SetCounters(AState, Panel);
}
BENCHMARK(BM_CheckAndFill)->Arg(1000)->Arg(cItems)->Unit(benchmark::kMillisecond);

// The panel's own share: the table filled with findings checked beforehand.
void BM_FillOnly(benchmark::State& AState)
{
  const TPanel Panel(static_cast<int>(AState.range(0)));
  const TVeltrixDialogueFindings Found = TVeltrixDialogueValidator::Validate(*Panel.System);
  for (auto _ : AState) {
    AState.PauseTiming();
    Panel.Panel()->Model()->SetFindings({});
    AState.ResumeTiming();
    Panel.Panel()->Model()->SetFindings(Found);
    Panel.Panel()->View()->doItemsLayout();
  }
  SetCounters(AState, Panel);
}
BENCHMARK(BM_FillOnly)->Arg(1000)->Arg(cItems)->Unit(benchmark::kMillisecond);

void BM_CheckUnchanged(benchmark::State& AState)
{
  const TPanel Panel(static_cast<int>(AState.range(0)));
  Panel.Check();
  for (auto _ : AState)
    Panel.Check();
  SetCounters(AState, Panel);
}
BENCHMARK(BM_CheckUnchanged)->Arg(1000)->Arg(cItems)->Unit(benchmark::kMillisecond);

class TPanelReporter : public TCollectingReporter
{
public:
  void Finalize() override
  {
    TCollectingReporter::Finalize();
    std::printf("\ntarget: a check of %d items with the table filled within %.0f ms\n", cItems, cTargetMs);
    for (const char* Name : {"BM_CheckAndFill/1000", "BM_CheckAndFill/10000", "BM_CheckUnchanged/1000",
                             "BM_CheckUnchanged/10000"})
      if (HasTime(Name))
        std::printf("  %-24s %7.2f ms CPU  [%s]\n", Name, Time(Name), Time(Name) <= cTargetMs ? "met" : "MISSED");
    for (const char* Name : {"BM_FillOnly/1000", "BM_FillOnly/10000"})
      if (HasTime(Name))
        std::printf("  %-24s %7.2f ms CPU  (the table's share)\n", Name, Time(Name));
  }
};

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  return RunBenchmarks<TPanelReporter>(argc, argv);
}
