/*
 * Keeps one Mersenne Twister engine for the whole process behind a mutex, so that concurrent draws
 * and reseeds take turns.
 */
#include "core/Random.h"

#include <mutex>
#include <random>

namespace {

struct TGenerator
{
  std::mutex Lock;
  std::mt19937 Engine{std::random_device{}()};
};

TGenerator& Generator()
{
  static TGenerator Instance;
  return Instance;
}

} // namespace

qint32 RandomInt(qint32 ARange)
{
  if (ARange <= 0)
    return 0;
  TGenerator& G = Generator();
  std::lock_guard Guard(G.Lock);
  // Both bounds of the distribution are inclusive, hence ARange - 1.
  return std::uniform_int_distribution<qint32>(0, ARange - 1)(G.Engine);
}

void RandomSeed(quint32 ASeed)
{
  TGenerator& G = Generator();
  std::lock_guard Guard(G.Lock);
  G.Engine.seed(ASeed);
}
