#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

// The main of the benchmarks that need widgets; they run without a display
// (offscreen) unless QT_QPA_PLATFORM says otherwise.
inline int RunGuiBenchmarks(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
