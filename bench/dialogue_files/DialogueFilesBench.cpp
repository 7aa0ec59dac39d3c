// Loads and saves generated dialogue systems of 10,000 and 100,000 items
// through the dialogue files, next to pugixml parsing and saving the same
// bytes, then prints the ratios ours/pugixml and the loader's peak heap per
// file byte.
#include "DialogueSystemGenerator.h"
#include "CollectingReporter.h"
#include "PugixmlRuns.h"

#include "dialogue/Dialogue.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueSystem.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>

namespace {

const int cSizes[] = {10000, 100000};

// A generated system, the file it saves to, and what loading that file back gives.
struct TDialogueFile
{
  std::unique_ptr<TVeltrixDialogueSystem> System;
  QByteArray Bytes;
  int ReloadedItems = 0;
  bool ResavedIdentical = false;
};

int CountItems(const TVeltrixDialogueParentItem* AParent)
{
  int Count = AParent->Items()->Count();
  for (int I = 0; I < AParent->Items()->Count(); ++I)
    Count += CountItems(AParent->Items()->Item(I));
  return Count;
}

int CountItems(const TVeltrixDialogueSystem& ASystem)
{
  int Count = 0;
  for (int I = 0; I < ASystem.Dialogues()->Count(); ++I)
    Count += CountItems(ASystem.Dialogues()->Item(I));
  return Count;
}

std::map<int, TDialogueFile>& Files()
{
  static std::map<int, TDialogueFile> Map;
  return Map;
}

// Made on first use, so a filtered run builds only the sizes it needs. The
// file is loaded back once to show that what is timed reads what was written.
const TDialogueFile& File(int AItemCount)
{
  TDialogueFile& Entry = Files()[AItemCount];
  if (Entry.Bytes.isEmpty()) {
    Entry.System = GenerateDialogueSystem(AItemCount);
    Entry.Bytes = SaveSystem(*Entry.System);
    const std::unique_ptr<TVeltrixDialogueSystem> Reloaded = LoadSystem(Entry.Bytes);
    Entry.ReloadedItems = CountItems(*Reloaded);
    Entry.ResavedIdentical = SaveSystem(*Reloaded) == Entry.Bytes;
  }
  // The allocator sorts the chunks freed before (by the setup, by the
  // benchmark run before) on the next allocation that misses: done here, that
  // is not charged to the first timed iteration.
  malloc_trim(0);
  return Entry;
}



void BM_LoadVeltrix(benchmark::State& AState)
{
  const QByteArray& Bytes = File(int(AState.range(0))).Bytes;
  for (auto _ : AState) {
    std::unique_ptr<TVeltrixDialogueSystem> System = LoadSystem(Bytes);
    benchmark::DoNotOptimize(System->Dialogues()->Count());
    AState.PauseTiming(); // freeing the model is not loading
    System.reset();
    malloc_trim(0); // nor is the allocator's tidying after it
    AState.ResumeTiming();
  }
  AState.SetBytesProcessed(int64_t(AState.iterations()) * Bytes.size());
  AState.counters["peak/file"] = PeakPerByte(Bytes, [&] { LoadSystem(Bytes); });
}

void BM_ParsePugixml(benchmark::State& AState)
{
  RunPugixmlParse(AState, File(int(AState.range(0))).Bytes);
}

void BM_SaveVeltrix(benchmark::State& AState)
{
  const TDialogueFile& Entry = File(int(AState.range(0)));
  qsizetype Size = 0;
  for (auto _ : AState) {
    const QByteArray Out = SaveSystem(*Entry.System);
    Size = Out.size();
    benchmark::DoNotOptimize(Out.constData());
  }
  AState.SetBytesProcessed(int64_t(AState.iterations()) * Size);
}

void BM_SavePugixml(benchmark::State& AState)
{
  RunPugixmlSave(AState, File(int(AState.range(0))).Bytes);
}

// The console report, then the file sizes and the ratios ours/pugixml for each size.
class TRatioReporter : public TCollectingReporter
{
public:
  void Finalize() override
  {
    ConsoleReporter::Finalize();
    std::printf("\nfiles\n");
    for (const auto& [Items, Entry] : Files())
      std::printf("  %6d items  %lld bytes (%.2f MB); loaded back: %d items, saved again %s\n", Items,
                  static_cast<long long>(Entry.Bytes.size()), double(Entry.Bytes.size()) / (1024.0 * 1024.0),
                  Entry.ReloadedItems, Entry.ResavedIdentical ? "byte for byte identical" : "DIFFERENT");
    std::printf("\nours / pugixml (targets: load <= 10x parse, save <= 6x save, load peak heap <= 4x file size)\n");
    for (const int Size : cSizes) {
      std::string Arg("/"); // appended, not "/" + ...: GCC 12 warns falsely on that form
      Arg += std::to_string(Size);
      PrintRatio("load vs parse", Size, "BM_LoadVeltrix" + Arg, "BM_ParsePugixml" + Arg, 10);
      PrintRatio("save vs save ", Size, "BM_SaveVeltrix" + Arg, "BM_SavePugixml" + Arg, 6);
      if (HasPeak("BM_LoadVeltrix" + Arg) && HasPeak("BM_ParsePugixml" + Arg)) {
        const double Ours = Peak("BM_LoadVeltrix" + Arg);
        std::printf("  %6d items  load peak heap: ours %.2fx file size, pugixml parse %.2fx  [%s]\n", Size, Ours,
                    Peak("BM_ParsePugixml" + Arg), Verdict(Ours, 4));
      }
    }
  }

private:
  static const char* Verdict(double ARatio, double ATarget) { return ARatio <= ATarget ? "met" : "MISSED"; }

  void PrintRatio(const char* AWhat, int ASize, const std::string& AOurs, const std::string& ATheirs, double ATarget)
  {
    if (!HasTime(AOurs) || !HasTime(ATheirs))
      return;
    const double Ratio = Time(AOurs) / Time(ATheirs);
    std::printf("  %6d items  %s %.2fx  (CPU %.1f ms vs %.1f ms)  [%s]\n", ASize, AWhat, Ratio, Time(AOurs),
                Time(ATheirs), Verdict(Ratio, ATarget));
  }

};

} // namespace

// Size by size, so that the smaller file's figures are not taken in the
// larger model's heap.
BENCHMARK(BM_LoadVeltrix)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParsePugixml)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveVeltrix)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePugixml)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadVeltrix)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParsePugixml)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveVeltrix)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePugixml)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  return RunBenchmarks<TRatioReporter>(argc, argv);
}
