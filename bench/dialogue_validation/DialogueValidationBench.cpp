// A full run of the dialogue validator over a generated system of 10,000
// items, in dialogues of 1,000 items and in one dialogue, as an authoring
// panel would run it after a change. Target: within 50 ms.
#include "DialogueSystemGenerator.h"
#include "CollectingReporter.h"

#include "dialogue/DialogueSystem.h"
#include "dialogue/DialogueValidator.h"

#include <QMap>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int cItems = 10000;
constexpr double cTargetMs = 50;

void BM_Validate(benchmark::State& AState)
{
  const std::unique_ptr<TVeltrixDialogueSystem> System =
    GenerateDialogueSystem(cItems, static_cast<int>(AState.range(0)));
  TVeltrixDialogueFindings Findings;
  for (auto _ : AState)
    Findings = TVeltrixDialogueValidator::Validate(*System);
  QMap<QString, int> ByKind;
  for (const TVeltrixDialogueFinding& Finding : Findings)
    ++ByKind[Finding.Kind];
  for (auto It = ByKind.cbegin(); It != ByKind.cend(); ++It)
    AState.counters[It.key().toStdString()] = It.value();
}
BENCHMARK(BM_Validate)->Arg(1000)->Arg(cItems)->Unit(benchmark::kMillisecond);

class TValidationReporter : public TCollectingReporter
{
public:
  void Finalize() override
  {
    TCollectingReporter::Finalize();
    std::printf("\ntarget: a full validation of %d items within %.0f ms\n", cItems, cTargetMs);
    for (const char* Name : {"BM_Validate/1000", "BM_Validate/10000"})
      if (HasTime(Name))
        std::printf("  %-18s %7.2f ms CPU  [%s]\n", Name, Time(Name), Time(Name) <= cTargetMs ? "met" : "MISSED");
  }
};

} // namespace

int main(int argc, char** argv)
{
  return RunBenchmarks<TValidationReporter>(argc, argv);
}
