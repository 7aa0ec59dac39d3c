/*
 * Times pugixml parsing a file's bytes and saving the resulting document. Parsing runs once more
 * after the timed loop to take its peak heap, so the timed iterations don't bear the cost of
 * counting. Saving parses once, untimed, and writes into a new string each iteration.
 */
#include "PugixmlRuns.h"

#include <malloc.h>
#include <memory>
#include <pugixml.hpp>
#include <string>

namespace {

struct TStringWriter : pugi::xml_writer
{
  std::string Text;
  void write(const void* AData, size_t ASize) override { Text.append(static_cast<const char*>(AData), ASize); }
};

} // namespace

void RunPugixmlParse(benchmark::State& AState, const QByteArray& AFile)
{
  for (auto _ : AState) {
    // Held by pointer so that reset can destroy the tree while the timer is paused.
    auto Document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result Result = Document->load_buffer(AFile.constData(), size_t(AFile.size()));
    if (!Result)
      AState.SkipWithError(Result.description());
    benchmark::DoNotOptimize(Document->first_child());
    // Neither releasing the tree nor the allocator's tidying after it is parsing.
    AState.PauseTiming();
    Document.reset();
    malloc_trim(0);
    AState.ResumeTiming();
  }
  AState.SetBytesProcessed(int64_t(AState.iterations()) * AFile.size());
  AState.counters["peak/file"] = PeakPerByte(AFile, [&] {
    pugi::xml_document Document;
    Document.load_buffer(AFile.constData(), size_t(AFile.size()));
  });
}

void RunPugixmlSave(benchmark::State& AState, const QByteArray& AFile)
{
  pugi::xml_document Document;
  Document.load_buffer(AFile.constData(), size_t(AFile.size()));
  size_t Size = 0;
  for (auto _ : AState) {
    TStringWriter Writer;
    Document.save(Writer, "\t", pugi::format_indent, pugi::encoding_utf8);
    // Each iteration saves the same document, so the last size serves for all in the byte rate.
    Size = Writer.Text.size();
    benchmark::DoNotOptimize(Writer.Text.data());
  }
  AState.SetBytesProcessed(int64_t(AState.iterations()) * int64_t(Size));
}
