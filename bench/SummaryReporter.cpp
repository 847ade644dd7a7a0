/*
 * Stores the CPU time and counters of finished benchmarks by name while the console table still
 * prints as usual. ReportRuns files the runs as the library hands them over, and find later picks
 * one result per name, so it must be asked after the benchmarks ran. One failed repetition is
 * enough to make find return nothing for that benchmark.
 */
#include "SummaryReporter.h"

#include <algorithm>
#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kelobench
{

namespace
{
bool stdoutIsTerminal()
{
#if defined(_WIN32)
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(fileno(stdout)) != 0;
#endif
}
} // namespace

SummaryReporter::SummaryReporter() : ConsoleReporter(stdoutIsTerminal() ? OO_ColorTabular : OO_Tabular) {}

void SummaryReporter::ReportRuns(const std::vector<Run>& reports)
{
    for (const auto& run : reports)
    {
        // The function name is the registered string without suffixes such as "/iterations:1".
        auto& entry = collected[run.run_name.function_name];
        if (run.error_occurred)
        {
            entry.failed = true;
            continue;
        }

        Result result;
        for (const auto& [name, counter] : run.counters)
            result.counters[name] = counter.value;

        // The adjusted time is per iteration in the run's own unit: 250 microseconds divided by
        // 1e6 is stored as 0.00025.
        result.cpuSeconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);

        if (run.run_type == Run::RT_Aggregate)
        {
            if (run.aggregate_name == "median")
                entry.median = result;
        }
        else if (run.iterations > 0)
        {
            entry.repetitions.push_back(result);
        }
    }

    ConsoleReporter::ReportRuns(reports);
}

std::optional<SummaryReporter::Result> SummaryReporter::find(const std::string& name) const
{
    const auto found = collected.find(name);
    if (found == collected.end() || found->second.failed)
        return std::nullopt;

    const auto& entry = found->second;
    if (entry.median)
        return entry.median;
    if (entry.repetitions.empty())
        return std::nullopt;

    // Reports that came without aggregates: the median repetition by CPU time.
    auto sorted = entry.repetitions;
    std::sort(sorted.begin(), sorted.end(),
              [](const Result& a, const Result& b) { return a.cpuSeconds < b.cpuSeconds; });
    // An even count takes the slower of the middle two: index 2 of four.
    return sorted[sorted.size() / 2];
}

} // namespace kelobench
