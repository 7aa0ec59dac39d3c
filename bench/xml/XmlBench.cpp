// Parses and serialises generated dialogue documents of about 1 MB and 25 MB
// with the project's XML library and with pugixml on the same bytes, then
// prints the ratios ours/pugixml and the parser's peak heap per file byte.
#include "DialogueDocumentGenerator.h"
#include "CollectingReporter.h"
#include "PugixmlRuns.h"

#include "xml/XmlDocument.h"

#include <QMap>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <map>
#include <string>

namespace {

// Generates each size once and keeps it, so the benchmarks for one size share the same bytes. The
// returned reference stays valid when another size is added, because a std::map does not move its
// elements.
const QByteArray& document(int pMegabytes)
{
  static std::map<int, QByteArray> Documents;
  QByteArray& Bytes = Documents[pMegabytes];
  if (Bytes.isEmpty())
    Bytes = generateDialogueDocument(qsizetype(pMegabytes) * 1024 * 1024);
  return Bytes;
}



void BM_ParseVeltrix(benchmark::State& pState)
{
  const QByteArray& Bytes = document(int(pState.range(0)));
  for (auto _ : pState) {
    // On the heap rather than a local of the loop body, so that the tree can be released while the
    // timer is paused.
    auto Document = std::make_unique<TMz_XmlDocument>();
    Document->loadFromBytes(Bytes);
    benchmark::DoNotOptimize(Document->root());
    pState.PauseTiming(); // releasing the tree is not parsing
    Document.reset();
    malloc_trim(0); // nor is the allocator's tidying after it
    pState.ResumeTiming();
  }
  pState.SetBytesProcessed(int64_t(pState.iterations()) * Bytes.size());
  // Measured on a parse of its own after the timed loop, which keeps the cost of measuring out of
  // the times.
  pState.counters["peak/file"] = PeakPerByte(Bytes, [&] {
    TMz_XmlDocument Document;
    Document.loadFromBytes(Bytes);
  });
}

void BM_ParsePugixml(benchmark::State& pState)
{
  RunPugixmlParse(pState, document(int(pState.range(0))));
}

void BM_SerialiseVeltrix(benchmark::State& pState)
{
  // Loaded once before the loop, so only the writing is timed.
  const QByteArray& Bytes = document(int(pState.range(0)));
  TMz_XmlDocument Document;
  Document.loadFromBytes(Bytes);
  qsizetype Size = 0;
  for (auto _ : pState) {
    const QByteArray Out = Document.saveToBytes(true);
    Size = Out.size();
    benchmark::DoNotOptimize(Out.constData());
  }
  // Throughput counts the bytes written, not those read, as the two lengths may differ.
  pState.SetBytesProcessed(int64_t(pState.iterations()) * Size);
}

void BM_SerialisePugixml(benchmark::State& pState)
{
  RunPugixmlSave(pState, document(int(pState.range(0))));
}

// The console report, then the ratios ours/pugixml for each size.
class TRatioReporter : public TCollectingReporter
{
public:
  void Finalize() override
  {
    ConsoleReporter::Finalize();
    std::printf("\nours / pugixml (targets: parse <= 4x, serialise <= 3x, parse peak heap <= 8x file size)\n");
    for (const int Size : {1, 25}) {
      // Gives "/1" or "/25", the suffix the benchmark library adds to a name for its Arg. The
      // names looked up below must match the registered functions and sizes, or their lines are
      // silently left out.
      std::string Arg("/");
      Arg += std::to_string(Size);
      printRatio("parse    ", Size, "BM_ParseVeltrix" + Arg, "BM_ParsePugixml" + Arg);
      printRatio("serialise", Size, "BM_SerialiseVeltrix" + Arg, "BM_SerialisePugixml" + Arg);
      if (HasPeak("BM_ParseVeltrix" + Arg) && HasPeak("BM_ParsePugixml" + Arg))
        std::printf("  %2d MB  parse peak heap: ours %.2fx file size, pugixml %.2fx\n", Size,
                    Peak("BM_ParseVeltrix" + Arg), Peak("BM_ParsePugixml" + Arg));
    }
  }

private:
  // Prints nothing unless both sides were run, as a benchmark filter may drop one. With 30 ms
  // against 10 ms it prints 3.00x; above 1 means the project's library is slower.
  void printRatio(const char* pWhat, int pSize, const std::string& pOurs, const std::string& pTheirs)
  {
    if (HasTime(pOurs) && HasTime(pTheirs))
      std::printf("  %2d MB  %s %.2fx  (CPU %.1f ms vs %.1f ms)\n", pSize, pWhat, Time(pOurs) / Time(pTheirs),
                  Time(pOurs), Time(pTheirs));
  }

};

} // namespace

// The argument is the size in megabytes that document() receives. A size added here also has to be
// added to the list in Finalize to get its ratios.
BENCHMARK(BM_ParseVeltrix)->Arg(1)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParsePugixml)->Arg(1)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialiseVeltrix)->Arg(1)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialisePugixml)->Arg(1)->Arg(25)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  return RunBenchmarks<TRatioReporter>(argc, argv);
}
