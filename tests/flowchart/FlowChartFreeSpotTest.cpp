/*
 * Checks the search for the free place nearest to a wanted corner, first on fixed layouts with
 * known answers and then against a brute-force search among random boxes. Both tests use IsFree as
 * an independent judge of the gap.
 */
#include "flowchart/FlowChartFreeSpot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

const QSizeF Box{100, 50};
constexpr qreal Gap = 10;

bool IsFree(const QPointF& AAt, const QList<QRectF>& AOccupied)
{
  // Growing the box by the gap turns the distance check into an overlap check. Edges that merely
  // touch do not intersect, so a gap of exactly 10 is free.
  const QRectF Placed(AAt, Box);
  for (const QRectF& Other : AOccupied)
    if (Placed.adjusted(-Gap, -Gap, Gap, Gap).intersects(Other))
      return false;
  return true;
}

qreal Distance(const QPointF& A, const QPointF& B)
{
  return std::hypot(A.x() - B.x(), A.y() - B.y());
}

} // namespace

TEST(FlowChartFreeSpot, MovesABoxToTheNearestPlaceThatKeepsTheGap)
{
  struct TCase
  {
    const char* Name;
    QPointF Wanted;
    QList<QRectF> Occupied;
    QPointF Expected;
  };
  // For the wide box, left of it means x = 30 - 10 - 100 = -80, which is 80 away, while above or
  // below is 100 away. In the last case the side boxes leave x = 0 as the single fit, and y = 50
  // can stay.
  const TCase Cases[] = {
    {"nothing in the way", {0, 0}, {}, {0, 0}},
    {"a box far enough away", {0, 0}, {QRectF(110, 0, 100, 50)}, {0, 0}},
    {"a box on the very spot: below, of two places as near", {0, 0}, {QRectF(0, 0, 100, 50)}, {0, 60}},
    {"a wide box a little to the right: left of it", {0, 0}, {QRectF(30, -40, 300, 130)}, {-80, 0}},
    {"a row of siblings: below the row", {0, 0},
     {QRectF(0, 0, 100, 50), QRectF(110, 0, 100, 50), QRectF(-110, 0, 100, 50)}, {0, 60}},
    {"rows above and below: the gap in the row that just fits",
     {0, 0},
     {QRectF(-110, -60, 320, 50), QRectF(0, 0, 100, 50), QRectF(110, 0, 100, 50), QRectF(-110, 60, 320, 50),
      QRectF(-300, 0, 180, 50)},
     {-110, 0}},
    {"a hole just large enough", {50, 50},
     {QRectF(-110, 0, 100, 200), QRectF(110, 0, 100, 200), QRectF(0, -60, 100, 50), QRectF(0, 120, 100, 50)},
     {0, 50}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const QPointF At = NearestFreeSpot(Case.Wanted, Box, Case.Occupied, Gap);
    EXPECT_EQ(At, Case.Expected);
    EXPECT_TRUE(IsFree(At, Case.Occupied));
  }
}

TEST(FlowChartFreeSpot, FindsTheNearestFreePlaceAmongRandomBoxes)
{
  // Against a search of every whole-pixel place nearer than the one found:
  // with whole-pixel boxes the nearest free place lies on whole pixels too.
  std::mt19937 Random(7);
  // Both bounds are inclusive. The fixed seed makes a given build repeat the same rounds.
  const auto Pick = [&](int ALow, int AHigh) { return std::uniform_int_distribution<int>(ALow, AHigh)(Random); };
  for (int Round = 0; Round < 40; ++Round) {
    SCOPED_TRACE(testing::Message() << "round " << Round);
    QList<QRectF> Occupied;
    const int Count = Pick(1, 12);
    for (int I = 0; I < Count; ++I)
      Occupied.append(QRectF(Pick(-150, 150), Pick(-150, 150), Pick(20, 160), Pick(20, 120)));
    const QPointF Wanted(Pick(-60, 60), Pick(-60, 60));
    const QPointF At = NearestFreeSpot(Wanted, Box, Occupied, Gap);
    ASSERT_TRUE(IsFree(At, Occupied));
    const qreal Found = Distance(At, Wanted);
    const int Reach = int(std::ceil(Found));
    // Rounding the distance up makes this square enclose the whole circle of nearer places. The
    // small tolerance keeps places exactly as near from counting as nearer.
    for (int X = int(Wanted.x()) - Reach; X <= int(Wanted.x()) + Reach; ++X)
      for (int Y = int(Wanted.y()) - Reach; Y <= int(Wanted.y()) + Reach; ++Y)
        if (Distance(QPointF(X, Y), Wanted) < Found - 1e-9) {
          ASSERT_FALSE(IsFree(QPointF(X, Y), Occupied)) << "(" << X << ", " << Y << ") is free and nearer";
        }
  }
}
