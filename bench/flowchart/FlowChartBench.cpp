// Builds, moves and repaints a chart of the size a large dialogue reaches.
//
//   flowchart_bench [--benchmark_filter=...]
//
// Runs without a display (offscreen) unless QT_QPA_PLATFORM says otherwise.

#include "GuiBenchmarkMain.h"
#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartContainerPattern.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartItemPattern.h"
#include "flowchart/FlowChartLine.h"
#include "flowchart/FlowChartTemplates.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class TBenchNode : public QObject
{
};

constexpr int LinkedPatterns = 2000;
constexpr int RootFanOut = 500;

// A canvas with a tree of 2,000 linked patterns: a root with 500 attached
// patterns, the rest attached three to a pattern below those; every third
// linked pattern holds two contained patterns.
struct TBenchChart
{
  QObject Palette;
  std::unique_ptr<TFlowChartFrame> Frame = std::make_unique<TFlowChartFrame>();
  TFlowChartTemplate* Node = nullptr;
  TFlowChartTemplate* Detail = nullptr;
  std::vector<TFlowChartPattern*> Linked;

  TBenchChart()
  {
    Frame->resize(1280, 800);
    auto* NodePattern = new TFlowChartContainerPattern(&Palette);
    NodePattern->SetIsRoot(true);
    Node = Frame->AddTemplate(QStringLiteral("Node"), NodePattern, &QObject::staticMetaObject);
    Detail = Frame->AddTemplate(QStringLiteral("Detail"), new TFlowChartItemPattern(&Palette),
                                &TBenchNode::staticMetaObject);
    Node->AddAttachable(Node);
    Node->AddContainable(Detail);
  }

  TFlowChartPattern* Add(QObject* AParent, const QPointF& AAt)
  {
    TFlowChartPattern* P = Frame->BuildPattern(AParent, Node, nullptr);
    P->UpdateAbsolutePosition(AAt);
    if (Linked.size() % 3 == 0)
      for (int I = 0; I < 2; ++I)
        P->ContainPattern(Frame->BuildPattern(P, Detail, nullptr));
    Linked.push_back(P);
    return P;
  }

  void Build()
  {
    TFlowChartPattern* Root = Add(Frame->FlowChartBox(), QPointF(20, 20));
    for (int I = 0; I < RootFanOut; ++I)
      Root->AttachPattern(Add(Root, QPointF(20 + 260.0 * (I % 20), 300 + 600.0 * (I / 20))));
    for (int I = 0; Linked.size() < LinkedPatterns; ++I) {
      TFlowChartPattern* Owner = Linked[1 + I / 3];
      const QPointF Below = Owner->AbsolutePosition() + QPointF(0, 200);
      Owner->AttachPattern(Add(Owner, Below + QPointF(I % 3 * 30, I % 3 * 100)));
    }
  }
};

void BM_BuildChart(benchmark::State& AState)
{
  for (auto _ : AState) {
    TBenchChart Chart;
    Chart.Build();
    benchmark::DoNotOptimize(Chart.Linked.back());
    AState.PauseTiming();
    Chart.Frame.reset();
    AState.ResumeTiming();
  }
  AState.counters["patterns"] = LinkedPatterns + 2 * (LinkedPatterns + 2) / 3;
}
BENCHMARK(BM_BuildChart)->Unit(benchmark::kMillisecond)->Iterations(3);

// Moving one of the 500 patterns attached to the root recomputes every line
// of the root (the design recomputes all lines of all line owners on a move),
// plus the lines of the moved pattern and of what it owns.
void BM_MovePatternOfBusyOwner(benchmark::State& AState)
{
  TBenchChart Chart;
  Chart.Build();
  TFlowChartPattern* Moved = Chart.Linked[250];
  if (Moved->CountLineOwners() != 1 || Moved->LineOwners().first()->Lines().size() != RootFanOut) {
    AState.SkipWithError("the moved pattern's owner does not have the expected lines");
    return;
  }
  const TFlowChartLine* Far = Moved->LineOwners().first()->Lines().last()->Line;
  const QPointF FarBefore = Far->pos();
  qreal Step = 1;
  for (auto _ : AState) {
    Moved->TranslatePosition(QPointF(Step, Step));
    Step = -Step;
  }
  // Every line of the owner was rebuilt, also one that does not end at the moved pattern.
  AState.counters["owner_lines"] = static_cast<double>(Moved->LineOwners().first()->Lines().size());
  benchmark::DoNotOptimize(FarBefore == Far->pos());
}
BENCHMARK(BM_MovePatternOfBusyOwner)->Unit(benchmark::kMillisecond);

// A chart shown in a 1280 x 800 view and painted once.
struct TShownChart : TBenchChart
{
  QImage Target{1280, 800, QImage::Format_ARGB32_Premultiplied};

  TShownChart()
  {
    Build();
    Frame->show();
    Frame->FlowChartBox()->UpdateContent();
    Repaint();
  }

  void Repaint()
  {
    Frame->render(&Target);
    benchmark::DoNotOptimize(Target.constBits());
  }
};

// The move of BM_MovePatternOfBusyOwner in a chart that is shown and was
// painted, so that the scene's index holds the items: each item whose box
// changes is taken out of the index and put back. The repaint after each move
// is not timed.
void BM_MovePatternOfBusyOwnerShown(benchmark::State& AState)
{
  TShownChart Chart;
  TFlowChartPattern* Moved = Chart.Linked[250];
  qreal Step = 1;
  for (auto _ : AState) {
    Moved->TranslatePosition(QPointF(Step, Step));
    Step = -Step;
    AState.PauseTiming();
    Chart.Repaint();
    AState.ResumeTiming();
  }
}
BENCHMARK(BM_MovePatternOfBusyOwnerShown)->Unit(benchmark::kMillisecond)->Iterations(100);

// One full repaint of the view when no line changed since the last one.
void BM_RepaintView(benchmark::State& AState)
{
  TShownChart Chart;
  for (auto _ : AState)
    Chart.Repaint();
}
BENCHMARK(BM_RepaintView)->Unit(benchmark::kMillisecond);

// One full repaint of the view after a change (not timed) of the chart.
template <class TChange>
void RepaintAfter(benchmark::State& AState, TShownChart& AChart, TChange AChange)
{
  bool Odd = false;
  for (auto _ : AState) {
    AState.PauseTiming();
    AChange(Odd = !Odd);
    AState.ResumeTiming();
    AChart.Repaint();
  }
}

// After every line changed its colour: nothing drawn before can be reused, so
// every line in the view is stroked again.
void BM_RepaintViewCold(benchmark::State& AState)
{
  TShownChart Chart;
  QList<PLinePair> Pairs;
  for (TFlowChartPattern* P : Chart.Linked)
    Pairs += P->Lines();
  RepaintAfter(AState, Chart, [&](bool AOdd) {
    for (PLinePair Pair : Pairs)
      Pair->Line->UpdateLine(Pair->FromPattern, Pair->ToPattern, AOdd ? 0xFFE0E0E0 : 0xFFFFFFFF);
  });
}
BENCHMARK(BM_RepaintViewCold)->Unit(benchmark::kMillisecond);

// After a move of one of the root's patterns: its line and its own lines
// changed; the root's other 499 lines were rebuilt the same.
void BM_RepaintViewAfterMove(benchmark::State& AState)
{
  TShownChart Chart;
  RepaintAfter(AState, Chart, [&](bool AOdd) { Chart.Linked[1]->TranslatePosition(AOdd ? QPointF(1, 1) : QPointF(-1, -1)); });
}
BENCHMARK(BM_RepaintViewAfterMove)->Unit(benchmark::kMillisecond);

// After a move of the root, which owns every other pattern: the whole chart
// moved, so every item goes back into the scene's index and every line in the
// view is stroked again.
void BM_RepaintViewAfterRootMove(benchmark::State& AState)
{
  TShownChart Chart;
  RepaintAfter(AState, Chart, [&](bool AOdd) { Chart.Linked[0]->TranslatePosition(AOdd ? QPointF(1, 1) : QPointF(-1, -1)); });
}
BENCHMARK(BM_RepaintViewAfterRootMove)->Unit(benchmark::kMillisecond);

// After scrolling the view by 40 pixels down or up.
void BM_RepaintViewAfterScroll(benchmark::State& AState)
{
  TShownChart Chart;
  QScrollBar* Bar = Chart.Frame->FlowChartBox()->verticalScrollBar();
  RepaintAfter(AState, Chart, [&](bool AOdd) { Bar->setValue(Bar->value() + (AOdd ? 40 : -40)); });
}
BENCHMARK(BM_RepaintViewAfterScroll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  return RunGuiBenchmarks(argc, argv);
}
