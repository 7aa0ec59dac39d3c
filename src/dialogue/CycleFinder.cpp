/*
 * Finds one cycle in each strongly connected part of a graph that has more than one node. AddEdge
 * fills FOut, FFrom and FTo, and Cycles then reads them without changing them. Components splits
 * the nodes into parts, Cycles labels each node with its part, and CycleThrough walks inside one
 * part until a node repeats. Edges travel as numbers, so a caller can map a cycle back to what it
 * added.
 */
#include "dialogue/CycleFinder.h"

#include <algorithm>

TVeltrixCycleFinder::TVeltrixCycleFinder(int ANodeCount) : FOut(ANodeCount)
{
}

int TVeltrixCycleFinder::AddEdge(int AFrom, int ATo)
{
  FFrom.append(AFrom);
  FTo.append(ATo);
  FOut[AFrom].append(static_cast<int>(FFrom.size() - 1));
  return static_cast<int>(FFrom.size() - 1);
}

QList<QList<int>> TVeltrixCycleFinder::Cycles() const
{
  const QList<QList<int>> Parts = Components();
  QList<int> ComponentOf(FOut.size(), -1);
  for (int C = 0; C < Parts.size(); ++C)
    for (int Node : Parts[C])
      ComponentOf[Node] = C;
  QList<QList<int>> Out;
  // One array serves every walk. CycleThrough resets just the entries it set, which keeps the
  // total work linear.
  QList<qsizetype> Reached(FOut.size(), -1);
  // A lone node without an edge to itself would give an empty cycle, and the sort below reads
  // A[0].
  for (const QList<int>& Part : Parts)
    if (Part.size() > 1)
      Out.append(CycleThrough(Part, ComponentOf, Reached));
  std::sort(Out.begin(), Out.end(), [this](const QList<int>& A, const QList<int>& B) { return From(A[0]) < From(B[0]); });
  return Out;
}

// The strongly connected parts (Tarjan), with an explicit stack of frames in
// place of recursion.
QList<QList<int>> TVeltrixCycleFinder::Components() const
{
  const int Count = static_cast<int>(FOut.size());
  QList<int> Index(Count, -1);
  QList<int> Low(Count, 0);
  QList<bool> OnStack(Count, false);
  QList<int> Stack;
  struct TFrame
  {
    int Node;
    int NextEdge;
  };
  QList<TFrame> Frames;
  QList<QList<int>> Parts;
  int Counter = 0;

  auto Visit = [&](int ANode) {
    Index[ANode] = Low[ANode] = Counter++;
    Stack.append(ANode);
    OnStack[ANode] = true;
    Frames.append({ANode, 0});
  };

  for (int Root = 0; Root < Count; ++Root) {
    if (Index[Root] != -1)
      continue;
    Visit(Root);
    while (!Frames.isEmpty()) {
      TFrame& Frame = Frames.last();
      // Copied because Visit may reallocate Frames and because the frame is removed before
      // Low[Node] is last read.
      const int Node = Frame.Node;
      if (Frame.NextEdge < FOut[Node].size()) {
        const int Next = FTo[FOut[Node][Frame.NextEdge++]];
        // A visited node that is off the stack belongs to a finished part, so its edge is ignored.
        if (Index[Next] == -1)
          Visit(Next);
        else if (OnStack[Next])
          Low[Node] = std::min(Low[Node], Index[Next]);
        continue;
      }
      // Nothing below Node on the stack can be reached from it, so Node and all above it form one
      // part.
      if (Low[Node] == Index[Node]) {
        QList<int> Part;
        int Member;
        do {
          Member = Stack.takeLast();
          OnStack[Member] = false;
          Part.append(Member);
        } while (Member != Node);
        Parts.append(Part);
      }
      Frames.removeLast();
      if (!Frames.isEmpty())
        Low[Frames.last().Node] = std::min(Low[Frames.last().Node], Low[Node]);
    }
  }
  return Parts;
}

// Follows edges inside one strongly connected part from its lowest node until
// a node comes round again; every node there has such an edge. AReached maps
// a node to the length of the path when the walk reached it (-1: not yet),
// and is left as it came.
QList<int> TVeltrixCycleFinder::CycleThrough(const QList<int>& AComponent, const QList<int>& AComponentOf,
                                             QList<qsizetype>& AReached) const
{
  int Node = *std::min_element(AComponent.begin(), AComponent.end());
  const int Part = AComponentOf[Node];
  QList<int> Path;
  for (;;) {
    if (const qsizetype At = AReached[Node]; At >= 0) {
      for (int Edge : Path)
        AReached[From(Edge)] = -1;
      // Drops the lead-in. For the walk 0→3→1→3, At is 1, leaving 3→1, 1→3, which is then rotated
      // to 1→3, 3→1.
      QList<int> Cycle = Path.mid(At);
      const auto Lowest = std::min_element(Cycle.begin(), Cycle.end(),
                                           [this](int A, int B) { return From(A) < From(B); });
      std::rotate(Cycle.begin(), Lowest, Cycle.end());
      return Cycle;
    }
    AReached[Node] = Path.size();
    for (int Edge : FOut[Node])
      if (AComponentOf[FTo[Edge]] == Part) {
        Path.append(Edge);
        Node = FTo[Edge];
        break;
      }
  }
}
