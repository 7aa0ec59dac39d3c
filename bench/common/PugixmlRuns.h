#pragma once

#include "PeakMemory.h"

#include <QByteArray>
#include <benchmark/benchmark.h>

// Peak heap while AWork runs, in bytes per byte of AFile; what AWork
// allocates counts, the file's bytes (allocated before) do not.
template <class TWork>
double PeakPerByte(const QByteArray& AFile, TWork AWork)
{
  PeakMemory::start();
  AWork();
  return double(PeakMemory::stop()) / double(AFile.size());
}

// The reference side of each comparison, on the same bytes: pugixml parsing
// AFile (with its peak heap as "peak/file"), and saving its document indented
// with TABs as our files are.
void RunPugixmlParse(benchmark::State& AState, const QByteArray& AFile);
void RunPugixmlSave(benchmark::State& AState, const QByteArray& AFile);
