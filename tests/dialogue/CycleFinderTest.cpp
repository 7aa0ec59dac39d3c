/*
 * Checks the cycles TVeltrixCycleFinder reports for small graphs and for one very long ring. The
 * tests fix the node count, add the directed edges and then ask for Cycles; each cycle comes back
 * as a list of edge numbers, which Nodes turns into nodes through From so that they can be
 * compared.
 */
#include "dialogue/CycleFinder.h"

#include <gtest/gtest.h>

namespace {

// The nodes a cycle passes through, from where it starts.
QList<int> Nodes(const TVeltrixCycleFinder& AGraph, const QList<int>& ACycle)
{
  QList<int> Out;
  for (int Edge : ACycle)
    Out << AGraph.From(Edge);
  return Out;
}

} // namespace

TEST(CycleFinder, FindsOneCycleInEveryStronglyConnectedPart)
{
  struct TCase
  {
    const char* Name;
    int Nodes;
    QList<std::pair<int, int>> Edges;
    QList<QList<int>> Cycles;
  };
  // Where loops share nodes, one is reported: with 0-1-0 and 1-2-3-1 joined at node 1, the result
  // is 0, 1 alone.
  const TCase Cases[] = {
    {"no edges", 3, {}, {}},
    {"a chain", 4, {{0, 1}, {1, 2}, {2, 3}}, {}},
    {"a self-loop is no cycle here", 2, {{1, 1}, {0, 1}}, {}},
    {"two nodes", 2, {{1, 0}, {0, 1}}, {{0, 1}}},
    {"three nodes entered from outside", 5, {{4, 2}, {2, 3}, {3, 1}, {1, 2}}, {{1, 2, 3}}},
    {"two separate cycles", 6, {{5, 4}, {4, 5}, {0, 1}, {1, 0}, {1, 2}}, {{0, 1}, {4, 5}}},
    {"one part with two loops", 4, {{0, 1}, {1, 0}, {1, 2}, {2, 3}, {3, 1}}, {{0, 1}}},
  };
  for (const TCase& Case : Cases) {
    TVeltrixCycleFinder Graph(Case.Nodes);
    for (const auto& [From, To] : Case.Edges)
      Graph.AddEdge(From, To);
    QList<QList<int>> Found;
    for (const QList<int>& Cycle : Graph.Cycles())
      Found << Nodes(Graph, Cycle);
    EXPECT_EQ(Found, Case.Cycles) << Case.Name;
  }
}

TEST(CycleFinder, WalksLongCyclesWithoutRecursion)
{
  // Deep enough to overflow the stack of a recursive search.
  const int Count = 1000000;
  TVeltrixCycleFinder Graph(Count);
  // The modulo ties the last node, 999999, back to 0 and closes the ring.
  for (int Node = 0; Node < Count; ++Node)
    Graph.AddEdge(Node, (Node + 1) % Count);
  const QList<QList<int>> Cycles = Graph.Cycles();
  ASSERT_EQ(Cycles.size(), 1);
  EXPECT_EQ(Cycles[0].size(), Count);
  EXPECT_EQ(Graph.From(Cycles[0].first()), 0);
  EXPECT_EQ(Graph.To(Cycles[0].last()), 0);
}
