#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Prints the runs as usual and keeps each one's real and CPU time (in its own unit), so that a benchmark
// can print its figure against its baseline at the end of the same run.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> time, cpu;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (auto& run : runs) {
      time[run.benchmark_name()] = run.GetAdjustedRealTime();
      cpu[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};
