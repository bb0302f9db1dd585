// The console reporter of the benchmarks, keeping each benchmark's times
// (the median when repeated, else the first run) for the ratios printed at
// the end. CPU time beside real time: on a shared machine it holds steadier.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class TimesReporter : public benchmark::ConsoleReporter {
 public:
  struct Times {
    double real, cpu;
  };

  // withArgs: benchmarks are told apart by their arguments too
  // ("BM_Build/shape:0/icons:10000"), else by their function name alone.
  TimesReporter(OutputOptions options, bool withArgs) : ConsoleReporter(options), m_withArgs(withArgs) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      std::string name = run.run_name.function_name;
      if (m_withArgs) name += "/" + run.run_name.args;
      if (median || m_times.count(name) == 0) {
        m_times[name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        Kept(name, run);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Null when the benchmark did not run.
  const Times* Find(const std::string& name) const {
    const auto it = m_times.find(name);
    return it == m_times.end() ? nullptr : &it->second;
  }

 protected:
  // Called for each run whose times were kept.
  virtual void Kept(const std::string&, const Run&) {}

 private:
  bool m_withArgs;
  std::map<std::string, Times> m_times;
};
