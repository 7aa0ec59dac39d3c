// Builds, moves and repaints a chart of the size a large dialogue reaches.
//
//   flowchart_bench [--benchmark_filter=...]
//
// Runs without a display (offscreen) unless QT_QPA_PLATFORM says otherwise.

#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartContainerPattern.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartItemPattern.h"
#include "flowchart/FlowChartLine.h"
#include "flowchart/FlowChartTemplates.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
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

// One full repaint of a 1280 x 800 view of the chart.
void BM_RepaintView(benchmark::State& AState)
{
  TBenchChart Chart;
  Chart.Build();
  Chart.Frame->show();
  Chart.Frame->FlowChartBox()->UpdateContent();
  QImage Target(1280, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : AState) {
    Chart.Frame->render(&Target);
    benchmark::DoNotOptimize(Target.constBits());
  }
}
BENCHMARK(BM_RepaintView)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
