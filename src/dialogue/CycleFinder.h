#pragma once

#include <QList>

// A directed graph over the nodes 0..N-1 and the cycles in it: one for every
// strongly connected part of more than one node. The search is iterative and
// linear in nodes and edges, so very large and very deep dialogues are
// checked without recursion.
class TVeltrixCycleFinder
{
public:
  explicit TVeltrixCycleFinder(int ANodeCount);

  // Adds an edge and returns its number (0, 1, ... in the order added).
  int AddEdge(int AFrom, int ATo);
  int From(int AEdge) const { return FFrom[AEdge]; }
  int To(int AEdge) const { return FTo[AEdge]; }

  // Each cycle as the edges followed round it, starting at its lowest node;
  // the cycles ordered by their lowest nodes.
  QList<QList<int>> Cycles() const;

private:
  QList<QList<int>> Components() const;
  QList<int> CycleThrough(const QList<int>& AComponent, const QList<int>& AComponentOf,
                          QList<qsizetype>& AReached) const;

  QList<QList<int>> FOut; // edge numbers by source node, in the order added
  QList<int> FFrom;
  QList<int> FTo;
};
