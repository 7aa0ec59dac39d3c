// The tidy tree layout on trees of growing size: the time per node stays flat
// (the fitted complexity is linear) whatever the shape.

#include "flowchart/FlowChartTreeLayout.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

enum class TShape
{
  Random, // parents drawn near the newest nodes: deep and wide at once
  Chain,  // one long line of boxes
  Bushy   // every node has four children: wide rows and long contours
};

TFlowChartTreeLayout Tree(TShape AShape, int ACount)
{
  std::mt19937 Random(20241214);
  const auto Pick = [&](int ALow, int AHigh) { return std::uniform_int_distribution<int>(ALow, AHigh)(Random); };
  TFlowChartTreeLayout Layout;
  for (int V = 0; V < ACount; ++V) {
    int Parent = -1;
    if (V > 0)
      switch (AShape) {
      case TShape::Random: Parent = Pick(std::max(0, V - 30), V - 1); break;
      case TShape::Chain: Parent = V - 1; break;
      case TShape::Bushy: Parent = (V - 1) / 4; break;
      }
    Layout.AddNode(QSizeF(Pick(120, 360), Pick(40, 240)), Parent);
  }
  return Layout;
}

void BM_TreeLayout(benchmark::State& AState, TShape AShape)
{
  const TFlowChartTreeLayout Layout = Tree(AShape, static_cast<int>(AState.range(0)));
  for (auto _ : AState)
    benchmark::DoNotOptimize(Layout.Arrange());
  AState.SetComplexityN(AState.range(0));
  AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}

} // namespace

BENCHMARK_CAPTURE(BM_TreeLayout, Random, TShape::Random)
  ->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_CAPTURE(BM_TreeLayout, Chain, TShape::Chain)
  ->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_CAPTURE(BM_TreeLayout, Bushy, TShape::Bushy)
  ->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
