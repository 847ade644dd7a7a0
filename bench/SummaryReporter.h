#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelobench
{

/** The console report, plus the per-iteration CPU time and counters of every benchmark, kept
    so that the ratios can be printed once all benchmarks ran. With repetitions, the median
    repetition counts. */
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    struct Result
    {
        double cpuSeconds = 0.0; // per iteration
        std::map<std::string, double> counters;
    };

    /** Colours only on a terminal (a reporter handed to RunSpecifiedBenchmarks keeps its own). */
    SummaryReporter();

    void ReportRuns(const std::vector<Run>& reports) override;

    /** Nothing for a benchmark that was filtered out or failed. */
    std::optional<Result> find(const std::string& name) const;

private:
    struct Collected
    {
        std::optional<Result> median;
        std::vector<Result> repetitions;
        bool failed = false;
    };

    std::map<std::string, Collected> collected;
};

} // namespace kelobench
