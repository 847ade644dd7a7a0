// Kelo's speed goals. Besides Google Benchmark's own flags, --summary=FILE also writes the goal
// summary printed at the end to FILE, and --runs=N runs the whole set N times and gives each row's
// spread over the runs.

#include "BenchSummary.h"
#include "BenchSupport.h"
#include "SummaryReporter.h"
#include "platform/SystemFolders.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Repetitions in random order, so that a burst of load elsewhere on the machine hits a benchmark and
// its baseline alike; the median repetition counts. Flags given on the command line come later and win.
const char* defaultFlags[] = {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                              "--benchmark_report_aggregates_only=true"};

constexpr const char* summaryFlag = "--summary=";
constexpr const char* runsFlag = "--runs=";

/** A fresh folder for settings and presets, so that no benchmark reads or writes the user's own. */
class ScopedDataRoot
{
public:
    ScopedDataRoot()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("KeloBench", ""))
    {
        folder.createDirectory();
        ov::platform::SystemFolders::setRootOverride(folder);
    }

    ~ScopedDataRoot()
    {
        ov::platform::SystemFolders::setRootOverride({});
        folder.deleteRecursively();
    }

private:
    juce::File folder;
};
} // namespace

int main(int argc, char** argv)
{
    std::string summaryFile;
    int runs = 1;
    std::vector<char*> args{argv[0]};
    for (auto* flag : defaultFlags)
        args.push_back(const_cast<char*>(flag));
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp(argv[i], summaryFlag, std::strlen(summaryFlag)) == 0)
            summaryFile = argv[i] + std::strlen(summaryFlag);
        else if (std::strncmp(argv[i], runsFlag, std::strlen(runsFlag)) == 0)
            runs = std::max(1, std::atoi(argv[i] + std::strlen(runsFlag)));
        else
            args.push_back(argv[i]);
    }

    auto count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
        const ScopedDataRoot dataRoot;

        kelobench::registerAnalysisBenchmarks();
        kelobench::registerImageBenchmarks();
        kelobench::registerAudioPathBenchmarks();
        kelobench::registerBreakdownBenchmarks();
        kelobench::registerClosedEditorBenchmarks();
        kelobench::registerViewBenchmarks();
        kelobench::registerWholePluginBenchmarks();

        std::vector<std::unique_ptr<kelobench::SummaryReporter>> reporters;
        std::vector<const kelobench::SummaryReporter*> results;
        std::vector<std::string> loadAverages;
        for (int run = 0; run < runs; ++run)
        {
            if (runs > 1)
                std::cout << "\nRun " << run + 1 << " of " << runs << "\n" << std::flush;
            loadAverages.push_back(kelobench::loadAverage());
            reporters.push_back(std::make_unique<kelobench::SummaryReporter>());
            if (benchmark::RunSpecifiedBenchmarks(reporters.back().get()) == 0)
                result = 1;
            results.push_back(reporters.back().get());
        }

        const auto summary = kelobench::makeSummary(results, loadAverages);
        std::cout << "\n" << summary << std::flush;

        if (!summaryFile.empty() &&
            !juce::File::getCurrentWorkingDirectory()
                 .getChildFile(summaryFile)
                 .replaceWithText(juce::String::fromUTF8(summary.c_str()), false, false, "\n"))
        {
            std::cerr << "cannot write " << summaryFile << "\n";
            result = 1;
        }
    }

    benchmark::Shutdown();
    return result;
}
