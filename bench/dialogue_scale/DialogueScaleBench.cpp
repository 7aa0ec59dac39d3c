// Costs that must stay linear in one dialogue's size: "veltrix check" of a
// 100,000-item dialogue against loading and saving the same file, and the
// cost per playback step of a reference chain alone, inside that dialogue,
// and of a chain nested deep. Prints the ratios at the end.
#include "DialogueSystemGenerator.h"
#include "CollectingReporter.h"

#include "cli/CheckCommand.h"
#include "cli/FindingsJson.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueSystem.h"
#include "dialogue/DialogueValidator.h"
#include "dialogue/ManualClock.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <memory>

namespace {

constexpr int cDialogueItems = 100000;
constexpr int cChainSteps = 1000;

// The file of one dialogue of 100,000 items, made on first use.
const QByteArray& LargeFile()
{
  static const QByteArray Bytes = [] {
    std::unique_ptr<TVeltrixDialogueSystem> System = GenerateDialogueSystem(cDialogueItems, cDialogueItems);
    return SaveSystem(*System);
  }();
  malloc_trim(0);
  return Bytes;
}

void BM_CheckOneDialogue(benchmark::State& AState)
{
  const QByteArray& Bytes = LargeFile();
  qsizetype Warnings = 0;
  for (auto _ : AState) {
    std::unique_ptr<TVeltrixDialogueSystem> System = LoadSystem(Bytes);
    Warnings = TVeltrixDialogueValidator::Validate(*System).size();
    benchmark::DoNotOptimize(TVeltrixCheckCommand::Summary(TVeltrixCheckCommand::Count(*System)));
  }
  AState.counters["warnings"] = double(Warnings);
}

void BM_LoadAndSaveOneDialogue(benchmark::State& AState)
{
  const QByteArray& Bytes = LargeFile();
  for (auto _ : AState) {
    std::unique_ptr<TVeltrixDialogueSystem> System = LoadSystem(Bytes);
    benchmark::DoNotOptimize(SaveSystem(*System).size());
  }
}

// A chain of flow texts of 1 ms each, ending at a question that waits. Each
// step is a timeout; in the reference chain the flow's only child refers to
// the next flow (looked up by identifier), in the nested chain the next flow
// is the child itself, so the last one sits 1,000 levels deep.
struct TChain
{
  std::unique_ptr<TVeltrixDialogueSystem> System;
  TVeltrixManualClock Clock;
  TVeltrixDialogue* Dialogue = nullptr;
  TVeltrixDialogueItem* First = nullptr;
  int Begun = 0;

  TChain(std::unique_ptr<TVeltrixDialogueSystem> ASystem, bool ANested) : System(std::move(ASystem))
  {
    System->TimerFactory = Clock.Factory();
    System->OnBeginDialogueItem = [this](TVeltrixDialogueItem*, const TVeltrixDialogueItems&) { ++Begun; };
    Dialogue = System->Dialogues()->Count() ? System->Dialogues()->Item(0) : System->Dialogues()->AddDialogue();
    TVeltrixDialogueParentItem* Parent = Dialogue;
    for (int I = 0; I < cChainSteps; ++I) {
      TVeltrixDialogueItem* Flow = AddFlow(Parent, I);
      First = First ? First : Flow;
      if (ANested) {
        Parent = Flow;
      } else if (I + 1 < cChainSteps) {
        TVeltrixDialogueItem* Reference = Flow->Items()->AddItem();
        Reference->SetKind(TVeltrixDialogueItemKind::Reference);
        Reference->SetReference(QStringLiteral("chain-%1").arg(I + 1));
      } else {
        Parent = Flow;
      }
    }
    Parent->Items()->AddItem()->SetKind(TVeltrixDialogueItemKind::Question);
  }

  static TVeltrixDialogueItem* AddFlow(TVeltrixDialogueParentItem* AParent, int AStep)
  {
    TVeltrixDialogueItem* Flow = AParent->Items()->AddItem();
    Flow->SetIdent(QStringLiteral("chain-%1").arg(AStep));
    Flow->SetKind(TVeltrixDialogueItemKind::Flow);
    Flow->SetDisplayTime(1);
    return Flow;
  }

  // Plays the chain once to the question; returns the items begun.
  int Play()
  {
    Begun = 0;
    Dialogue->StartItem(First);
    while (Clock.RunToNextTimer()) {
    }
    return Begun;
  }
};

void RunChain(benchmark::State& AState, TChain& AChain)
{
  const int Begun = AChain.Play(); // warms what playback builds once
  malloc_trim(0);
  for (auto _ : AState)
    benchmark::DoNotOptimize(AChain.Play());
  AState.counters["begun"] = double(Begun);
}

void BM_ReferenceChainAlone(benchmark::State& AState)
{
  TChain Chain(std::make_unique<TVeltrixDialogueSystem>(), false);
  RunChain(AState, Chain);
}

void BM_ReferenceChainInLargeDialogue(benchmark::State& AState)
{
  TChain Chain(GenerateDialogueSystem(cDialogueItems, cDialogueItems), false);
  RunChain(AState, Chain);
}

void BM_NestedChain(benchmark::State& AState)
{
  TChain Chain(std::make_unique<TVeltrixDialogueSystem>(), true);
  RunChain(AState, Chain);
}

class TScaleReporter : public TCollectingReporter
{
public:
  void Finalize() override
  {
    ConsoleReporter::Finalize();
    std::printf("\nratios (targets: check <= 2x load+save, chain in %d items <= 1.5x chain alone)\n", cDialogueItems);
    PrintRatio("check vs load+save        ", "BM_CheckOneDialogue", "BM_LoadAndSaveOneDialogue", 2);
    PrintRatio("chain in dialogue vs alone", "BM_ReferenceChainInLargeDialogue", "BM_ReferenceChainAlone", 1.5);
    for (const char* Chain : {"BM_ReferenceChainAlone", "BM_ReferenceChainInLargeDialogue", "BM_NestedChain"})
      if (HasTime(Chain))
        std::printf("  %-32s %.2f us per step\n", Chain, Time(Chain) * 1000.0 / cChainSteps);
    if (HasTime("BM_NestedChain") && HasTime("BM_ReferenceChainAlone"))
      std::printf("  nested chain vs reference chain alone %.2fx (CPU %.2f ms vs %.2f ms per %d steps)\n",
                  Time("BM_NestedChain") / Time("BM_ReferenceChainAlone"), Time("BM_NestedChain"),
                  Time("BM_ReferenceChainAlone"), cChainSteps);
  }

private:
  void PrintRatio(const char* AWhat, const std::string& AOurs, const std::string& AReference, double ATarget)
  {
    if (!HasTime(AOurs) || !HasTime(AReference))
      return;
    const double Ratio = Time(AOurs) / Time(AReference);
    std::printf("  %s %.2fx  (CPU %.2f ms vs %.2f ms)  [%s]\n", AWhat, Ratio, Time(AOurs), Time(AReference),
                Ratio <= ATarget ? "met" : "MISSED");
  }
};

} // namespace

BENCHMARK(BM_CheckOneDialogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndSaveOneDialogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceChainAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceChainInLargeDialogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedChain)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  return RunBenchmarks<TScaleReporter>(argc, argv);
}
