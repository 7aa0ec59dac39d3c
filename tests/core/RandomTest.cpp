/*
 * Checks RandomInt on bulk draws. Each test seeds the shared generator, collects values through
 * Draw and asserts on their range, on the zero given for a range of zero or less, or on the
 * repetition of a sequence. RandomSeed has to run before the first draw, since the generator's
 * state carries over from one test to the next.
 */
#include "core/Random.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

namespace {

std::vector<qint32> Draw(qint32 ARange, int ACount)
{
  std::vector<qint32> Out;
  for (int I = 0; I < ACount; ++I)
    Out.push_back(RandomInt(ARange));
  return Out;
}

} // namespace

// The generator is seeded first, so every draw below is the same on each run.
TEST(Random, StaysWithinTheRangeAndReachesBothEnds)
{
  RandomSeed(20240307);
  for (qint32 Range : {1, 2, 5, 7}) {
    std::set<qint32> Seen;
    for (qint32 Value : Draw(Range, 500)) {
      ASSERT_GE(Value, 0) << "range " << Range;
      ASSERT_LT(Value, Range) << "range " << Range;
      Seen.insert(Value);
    }
    // Range 7 must show all of 0 to 6 within 500 draws; range 1 can only give 0.
    EXPECT_EQ(Seen.size(), static_cast<std::size_t>(Range)) << "range " << Range;
  }
}

TEST(Random, StaysWithinTheWidestRange)
{
  RandomSeed(7);
  const qint32 Range = std::numeric_limits<qint32>::max();
  for (qint32 Value : Draw(Range, 1000)) {
    ASSERT_GE(Value, 0);
    ASSERT_LT(Value, Range);
  }
}

TEST(Random, GivesZeroForAnEmptyOrNegativeRange)
{
  RandomSeed(1);
  for (qint32 Range : {0, -1, -100, std::numeric_limits<qint32>::min()})
    for (qint32 Value : Draw(Range, 20))
      EXPECT_EQ(Value, 0) << "range " << Range;
}

TEST(Random, RepeatsTheSequenceAfterTheSameSeed)
{
  RandomSeed(12345);
  const std::vector<qint32> First = Draw(1000000, 50);
  RandomSeed(54321);
  const std::vector<qint32> Other = Draw(1000000, 50);
  RandomSeed(12345);
  const std::vector<qint32> Again = Draw(1000000, 50);

  EXPECT_EQ(Again, First);
  EXPECT_NE(Other, First);
  EXPECT_GT(std::set<qint32>(First.begin(), First.end()).size(), 1u);
}
