#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>

// The console report that also keeps each benchmark's CPU time (a single run,
// or the median of repetitions) and its "peak/file" counter, so a benchmark
// program can print ratios between runs at the end.
class TCollectingReporter : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& ARuns) override
  {
    for (const Run& R : ARuns) {
      const bool Single = R.run_type == Run::RT_Iteration;
      const bool Median = R.run_type == Run::RT_Aggregate && R.aggregate_name == "median";
      if (R.error_occurred || !(Single || Median))
        continue;
      const std::string Name = R.run_name.str();
      // The machine may be shared: CPU time is steadier than wall time.
      FTimes[Name] = R.GetAdjustedCPUTime();
      if (const auto It = R.counters.find("peak/file"); It != R.counters.end())
        FPeaks[Name] = It->second.value;
    }
    ConsoleReporter::ReportRuns(ARuns);
  }

protected:
  bool HasTime(const std::string& AName) const { return FTimes.count(AName) > 0; }
  double Time(const std::string& AName) const { return FTimes.at(AName); }
  bool HasPeak(const std::string& AName) const { return FPeaks.count(AName) > 0; }
  double Peak(const std::string& AName) const { return FPeaks.at(AName); }

private:
  std::map<std::string, double> FTimes;
  std::map<std::string, double> FPeaks;
};

// The main of a benchmark program that reports through TReporter.
template <class TReporter>
int RunBenchmarks(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  TReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  benchmark::Shutdown();
  return 0;
}
