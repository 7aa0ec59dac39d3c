#include "flowchart/FlowChartFreeSpot.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <queue>
#include <vector>

namespace {

// Where the box's top-left corner may not go because of one occupied box:
// an open rectangle, so a corner on its edge keeps exactly the gap.
struct TDenied
{
  qreal Left, Top, Right, Bottom;
  bool Holds(const QPointF& AP) const { return Left < AP.x() && AP.x() < Right && Top < AP.y() && AP.y() < Bottom; }
};

// The denied rectangles filed by the cells of a square grid they meet, so a
// corner is checked against the few rectangles of its own cell.
class TDeniedIndex
{
public:
  TDeniedIndex(std::vector<TDenied> ADenied, qreal ACell) : FDenied(std::move(ADenied)), FCell(ACell)
  {
    for (int I = 0; I < static_cast<int>(FDenied.size()); ++I) {
      const TDenied& D = FDenied[I];
      for (qint64 X = CellOf(D.Left); X <= CellOf(D.Right); ++X)
        for (qint64 Y = CellOf(D.Top); Y <= CellOf(D.Bottom); ++Y)
          FCells[Key(X, Y)].append(I);
    }
  }

  bool IsFree(const QPointF& AP) const
  {
    const auto Cell = FCells.constFind(Key(CellOf(AP.x()), CellOf(AP.y())));
    if (Cell == FCells.cend())
      return true;
    return std::none_of(Cell->cbegin(), Cell->cend(), [&](int I) { return FDenied[I].Holds(AP); });
  }

private:
  qint64 CellOf(qreal AValue) const { return static_cast<qint64>(std::floor(AValue / FCell)); }
  static quint64 Key(qint64 AX, qint64 AY) { return (static_cast<quint64>(AX) << 32) ^ static_cast<quint32>(AY); }

  std::vector<TDenied> FDenied;
  qreal FCell;
  QHash<quint64, QList<int>> FCells;
};

// The values in AValues ordered by their distance from AFrom; of two as far,
// the greater first, so that a tie goes right or down.
std::vector<qreal> ByDistance(std::vector<qreal> AValues, qreal AFrom)
{
  std::sort(AValues.begin(), AValues.end(), [AFrom](qreal A, qreal B) {
    const qreal DA = std::abs(A - AFrom);
    const qreal DB = std::abs(B - AFrom);
    return DA < DB || (DA == DB && A > B);
  });
  AValues.erase(std::unique(AValues.begin(), AValues.end()), AValues.end());
  return AValues;
}

} // namespace

QPointF NearestFreeSpot(const QPointF& AWanted, const QSizeF& ASize, const QList<QRectF>& AOccupied, qreal AGap)
{
  std::vector<TDenied> Denied;
  Denied.reserve(AOccupied.size());
  std::vector<qreal> Xs{AWanted.x()};
  std::vector<qreal> Ys{AWanted.y()};
  for (const QRectF& Box : AOccupied) {
    const TDenied D{Box.left() - AGap - ASize.width(), Box.top() - AGap - ASize.height(), Box.right() + AGap,
                    Box.bottom() + AGap};
    Denied.push_back(D);
    Xs.insert(Xs.end(), {D.Left, D.Right});
    Ys.insert(Ys.end(), {D.Top, D.Bottom});
  }
  const TDeniedIndex Index(std::move(Denied), std::max<qreal>({ASize.width(), ASize.height(), 1}) * 2);
  if (Index.IsFree(AWanted))
    return AWanted;
  Xs = ByDistance(std::move(Xs), AWanted.x());
  Ys = ByDistance(std::move(Ys), AWanted.y());
  // The corners (Xs[I], Ys[J]) nearest first: both lists are ordered by
  // distance, so (I, J + 1) and, from the first column, (I + 1, 0) come next.
  struct TCorner
  {
    qreal Distance;
    size_t I, J;
    bool operator>(const TCorner& AOther) const
    {
      if (Distance != AOther.Distance)
        return Distance > AOther.Distance;
      return I != AOther.I ? I > AOther.I : J > AOther.J;
    }
  };
  const auto Corner = [&](size_t I, size_t J) {
    return TCorner{std::hypot(Xs[I] - AWanted.x(), Ys[J] - AWanted.y()), I, J};
  };
  std::priority_queue<TCorner, std::vector<TCorner>, std::greater<>> Next;
  Next.push(Corner(0, 0));
  while (!Next.empty()) {
    const TCorner C = Next.top();
    Next.pop();
    const QPointF At(Xs[C.I], Ys[C.J]);
    if (Index.IsFree(At))
      return At;
    if (C.J + 1 < Ys.size())
      Next.push(Corner(C.I, C.J + 1));
    if (C.J == 0 && C.I + 1 < Xs.size())
      Next.push(Corner(C.I + 1, 0));
  }
  return AWanted; // not reached: right of every occupied box is free
}
