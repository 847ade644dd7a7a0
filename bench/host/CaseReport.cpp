/*
 * Writes the result of one case as Markdown, from figures that were already measured. goalRows()
 * gives the lines that set a figure against its goal, details() the section behind them with the
 * thread table and the memory line. Both share title() and turn to an error text when the case did
 * not run. CPU figures come from the interval with the median share, and the other intervals only
 * show up as a range.
 */
#include "CaseReport.h"

#include "common/FixedDecimals.h"

#include <juce_core/juce_core.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <tuple>

namespace kelohostbench
{

namespace
{
using kelobench::fixed;

/** Inside the repository relative to it, so that the report reads the same from every checkout. */
std::string shownPath(const std::string& path)
{
    // getChildFile keeps an absolute path as it is and resolves a relative one against the source
    // directory. A path outside that directory is shown as it was given.
    const juce::File root(KELO_SOURCE_DIR);
    const auto file = root.getChildFile(juce::String::fromUTF8(path.c_str()));
    return file.isAChildOf(root) ? file.getRelativePathFrom(root).toStdString() : path;
}

std::string signedMiB(double value)
{
    // Only the plus has to be added, as fixed() already writes the minus: 1.25 less 3.75 reads
    // "-2.5 MiB".
    return (value >= 0.0 ? "+" : "") + fixed(value, 1) + " MiB";
}

std::string verdict(double measured, double goal)
{
    if (measured <= goal)
        return "met";
    // The miss is relative to the goal: 3.6 against 3.0 is "missed by 20 %". With a goal of 0
    // there is nothing to divide by, so 100 stands in.
    return "missed by " + fixed(goal > 0.0 ? (measured / goal - 1.0) * 100.0 : 100.0, 0) + " %";
}

std::string row(const std::string& what, const std::string& measured, const std::string& goal,
                const std::string& outcome)
{
    // The four cells have to match the four columns of goalTableHeader(), or the Markdown table
    // breaks.
    return "| " + what + " | " + measured + " | " + goal + " | " + outcome + " |\n";
}
} // namespace

// Keeps references, not copies: the case, the options and the result have to outlive the report.
CaseReport::CaseReport(const BenchCase& c, const BenchOptions& o, const CaseResult& r)
    : benchCase(c), options(o), result(r)
{
}

std::string CaseReport::goalTableHeader()
{
    return "| measured | figure | goal | |\n|---|---|---|---|\n";
}

std::string CaseReport::title() const
{
    // The plug-in's name is known only once its bundle was scanned, so a run that failed earlier
    // falls back to a general name.
    if (options.yardstick)
        return (result.pluginName.empty() ? std::string("the yardstick") : result.pluginName) +
               " (a do-nothing JUCE VST3), " + benchCase.title;
    return benchCase.title;
}

std::string CaseReport::range(const std::function<double(const CaseResult::Usage&)>& figure) const
{
    // One interval has no range; the empty text lets callers append the result without a check.
    if (result.intervals.size() < 2)
        return {};
    std::vector<double> values;
    for (const auto& interval : result.intervals)
        values.push_back(figure(interval));
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // The length shown is the one asked for, not the measured wall time of each interval.
    return " (" + fixed(*low, 2) + " to " + fixed(*high, 2) + " over " + std::to_string(values.size()) +
           " intervals of " + fixed(options.seconds, 0) + " s)";
}

std::string CaseReport::goalRows() const
{
    // The measured fields may be unset after a failure, so a single row with the reason replaces
    // the figures.
    if (!result.error.empty())
        return row(title(), "not run: " + result.error, "-", "-");

    const auto kelo = result.pluginPercent();
    const auto keloRange = range([this](const CaseResult::Usage& u) { return result.pluginPercent(u); });
    // The yardstick gets this one row and no verdict, since the goals in the case are meant for
    // the other plug-in.
    if (options.yardstick)
        return row(title() + ": CPU beyond the audio thread and the host alone",
                   fixed(kelo, 2) + " % of one core" + keloRange, "-", "for comparison");

    std::string rows;
    rows +=
        row(benchCase.title + ": CPU beyond the audio thread and the host alone",
            fixed(kelo, 2) + " % of one core" + keloRange,
            "at most " + fixed(benchCase.cpuGoalPercent, 1) + " %", verdict(kelo, benchCase.cpuGoalPercent));

    if (benchCase.xServerGoalPercent >= 0.0)
    {
        // A goal without a measurement still gets its row, so that the table shows the gap. The
        // negative value is the mark for "not measured" and must not reach verdict(), which would
        // call it met.
        if (result.measured.xServerSeconds < 0.0)
            rows += row(benchCase.title + ": the X server", "not measured (no --x-server-pid)", "-", "-");
        else
        {
            const auto x = result.measured.percent(result.measured.xServerSeconds);
            rows += row(benchCase.title + ": the X server",
                        fixed(x, 2) + " % of one core" +
                            range([](const CaseResult::Usage& u) { return u.percent(u.xServerSeconds); }),
                        "at most " + fixed(benchCase.xServerGoalPercent, 1) + " %",
                        verdict(x, benchCase.xServerGoalPercent));
        }
    }

    if (benchCase.openMemoryGoalMiB >= 0.0)
    {
        // Counts from the state with the plug-in loaded, so what loading itself took is not held
        // against the editor.
        const auto growth = result.open.residentMiB - result.loaded.residentMiB;
        rows += row(benchCase.title + ": memory with the view open, above before it opened",
                    signedMiB(growth), "at most " + fixed(benchCase.openMemoryGoalMiB, 0) + " MiB",
                    verdict(growth, benchCase.openMemoryGoalMiB));
    }

    // Private memory (RssAnon): RSS also counts the program code the editor ran, pages of files that
    // the system drops when it needs them.
    const auto privateAboveLoaded = [this](const ProcessProbe::Memory& memory)
    { return memory.anonymousMiB - result.loaded.anonymousMiB; };
    // RSS is printed beside the private figure for comparison; the verdicts below rest on private
    // memory alone.
    const auto residentAboveLoaded = [this](const ProcessProbe::Memory& memory)
    { return memory.residentMiB - result.loaded.residentMiB; };

    if (benchCase.cycleGrowthGoalMiB >= 0.0)
    {
        // The loaded state cancels out here: if private memory stood 3.0 MiB above it after the
        // first close and 3.4 MiB after the cycles, the growth judged is 0.4 MiB.
        const auto growth = result.afterCycles.anonymousMiB - result.closed.anonymousMiB;
        rows += row(benchCase.title + ": private memory after the editor closed and after " +
                        std::to_string(result.cyclesRun) + " more open/close cycles, above before it opened",
                    signedMiB(privateAboveLoaded(result.closed)) + " and " +
                        signedMiB(privateAboveLoaded(result.afterCycles)) + ": " + signedMiB(growth) +
                        " over the cycles (RSS " + signedMiB(residentAboveLoaded(result.closed)) + " and " +
                        signedMiB(residentAboveLoaded(result.afterCycles)) + ")",
                    "grows at most " + fixed(benchCase.cycleGrowthGoalMiB, 1) + " MiB over the cycles",
                    verdict(growth, benchCase.cycleGrowthGoalMiB));
    }

    if (benchCase.heldMemoryGoalMiB >= 0.0)
    {
        // Uses the reading after malloc_trim, so free memory that the allocator could give back no
        // longer counts.
        const auto held = privateAboveLoaded(result.afterTrim);
        rows += row(benchCase.title +
                        ": private memory after the cycles and the benchmark's own malloc_trim, above before "
                        "the editor opened",
                    signedMiB(held) + " (RSS " + signedMiB(residentAboveLoaded(result.afterTrim)) + ")",
                    "at most " + fixed(benchCase.heldMemoryGoalMiB, 1) + " MiB",
                    verdict(held, benchCase.heldMemoryGoalMiB));
    }
    return rows;
}

std::string CaseReport::threadTable() const
{
    // Threads of one name and side together: 16 instances have 16 "ana" threads.
    struct Group
    {
        int count = 0;
        double seconds = 0.0;
    };
    // The key holds the host flag as well as the name, so a thread of the host and one of the
    // plug-in with the same name stay in separate rows.
    std::map<std::tuple<bool, std::string>, Group> groups;
    const auto& usage = result.measured;
    // On Linux the main thread's id equals the process id, which is how the message thread is
    // recognised. Its name is looked up first because the loop below compares the other threads
    // with it.
    const auto mainThread = static_cast<pid_t>(getpid());
    std::string programName;
    for (const auto& thread : usage.threads)
        if (thread.tid == mainThread)
            programName = thread.name;

    for (const auto& thread : usage.threads)
    {
        auto name = thread.name;
        if (thread.tid == mainThread)
            name += " (message thread)";
        else if (name == programName)
            // A name longer than Linux allows (15 bytes) is never set: JUCE's "JUCE Plugin Message
            // Thread", which runs the plug-in's messages while no editor gives it the host's loop.
            name += " (unnamed: JUCE's plug-in message thread)";
        // The first thread of a group creates the entry with zero count and seconds.
        auto& group = groups[{thread.host, name}];
        ++group.count;
        group.seconds += thread.seconds;
    }

    // A map is ordered by its key, so the groups are copied to a vector to put the busiest first.
    std::vector<std::pair<std::tuple<bool, std::string>, Group>> sorted(groups.begin(), groups.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.second.seconds > b.second.seconds; });

    std::string out = "| thread | started | threads | % of one core |\n|---|---|---|---|\n";
    for (const auto& [key, group] : sorted)
        out += "| " + std::get<1>(key) + " | " + (std::get<0>(key) ? "before loading" : "after loading") +
               " | " + std::to_string(group.count) + " | " + fixed(usage.percent(group.seconds), 3) + " |\n";
    // Process time that no listed thread accounts for, so that the rows together come to the whole
    // process. Rounding can push it slightly below zero.
    out += "| threads that ended meanwhile, and rounding | | | " +
           fixed(usage.percent(usage.unattributedSeconds), 3) + " |\n";
    return out;
}

std::string CaseReport::memoryLine() const
{
    const auto mib = [](double value) { return fixed(value, 1) + " MiB"; };
    // The editor figures in brackets are differences from this loaded state, not from the host
    // alone.
    const auto base = result.loaded.residentMiB;
    std::string line = "Resident memory (RSS): host alone " + mib(result.beforeLoad.residentMiB) +
                       "; plug-in loaded (" + std::to_string(benchCase.instances) +
                       (benchCase.instances == 1 ? " instance" : " instances") + ") " + mib(base);
    // Without an editor only result.open was read after loading, at the end of the measured time,
    // so the other branch prints that and none of the close or cycle readings, which would be
    // zeros.
    if (benchCase.openEditor)
        line +=
            "; editor open " + mib(result.open.residentMiB) + " (" +
            signedMiB(result.open.residentMiB - base) + "); closed " + mib(result.closed.residentMiB) + " (" +
            signedMiB(result.closed.residentMiB - base) + "); after " + std::to_string(result.cyclesRun) +
            " more open/close cycles " + mib(result.afterCycles.residentMiB) + " (" +
            signedMiB(result.afterCycles.residentMiB - base) + "); after that and malloc_trim " +
            mib(result.afterTrim.residentMiB) + " (" + signedMiB(result.afterTrim.residentMiB - base) + ")" +
            // The rest is program code the editor ran, pages of files the system may drop at will.
            "; of it private (RssAnon), above loaded: closed " +
            signedMiB(result.closed.anonymousMiB - result.loaded.anonymousMiB) + ", after the cycles " +
            signedMiB(result.afterCycles.anonymousMiB - result.loaded.anonymousMiB) + ", after malloc_trim " +
            signedMiB(result.afterTrim.anonymousMiB - result.loaded.anonymousMiB);
    else
        line += " (" + signedMiB(base - result.beforeLoad.residentMiB) + " for the instances); after " +
                fixed(options.seconds, 0) + " s " + mib(result.open.residentMiB);
    return line + ".\n";
}

std::string CaseReport::details() const
{
    std::ostringstream out;
    out << "#### " << title() << " (`--case=" << benchCase.name << "`"
        << (options.yardstick ? ", `--yardstick`" : "") << ")\n\n";
    // Ends after the heading and the reason; nothing below makes sense without a measurement.
    if (!result.error.empty())
    {
        out << "Not run: " << result.error << ".\n";
        return out.str();
    }

    const auto& m = result.measured;
    const auto& b = result.baseline;
    out << result.pluginName << " from `" << shownPath(result.bundle) << "`";
    if (benchCase.openEditor)
        out << "; editor " << result.editorWidth << " x " << result.editorHeight;
    out << "; parameters as the host reads them:";
    for (const auto& [name, text] : result.parameters)
        out << " " << name << " " << text << ",";
    // The wall time is that of the median interval, while the block counts cover the feeder's
    // whole run, including warm-up and any open/close cycles.
    out << " the rest at their defaults; display refresh " << fixed(result.displayRefreshHz, 0) << " Hz. "
        << (result.intervals.size() > 1 ? std::to_string(result.intervals.size()) + " intervals of "
                                        : std::string())
        << fixed(m.wallSeconds, 1) << " s measured after " << fixed(options.warmUpSeconds, 1)
        << " s of warm-up"
        << (result.intervals.size() > 1 ? ", the one with the median plug-in share below" : "") << "; "
        << result.blocks << " blocks of 512 samples over the whole run, " << result.lateBlocks
        << " of them late. Load average " << result.loadBefore << " before, " << result.loadAfter
        << " after.\n\n";

    out << "| | % of one core |\n|---|---|\n";
    out << "| whole process | " << fixed(m.percent(m.processSeconds), 3) << " |\n";
    out << "| the host's audio thread (" << benchCase.instances << " x processBlock) | "
        << fixed(m.percent(m.audioSeconds), 3) << " |\n";
    // The rows build on each other: 12 % for the process less 4 % for the audio thread leaves 8 %,
    // and less 0.5 % for the host alone the plug-in's share is 7.5 %.
    out << "| whole process beyond the audio thread | " << fixed(m.beyondAudioPercent(), 3) << " |\n";
    // With no baseline the row is left out, and the difference below then equals the row above.
    if (b.valid())
        out << "| the host alone, beyond its audio thread (" << fixed(b.wallSeconds, 1)
            << " s before loading) | " << fixed(b.beyondAudioPercent(), 3) << " |\n";
    out << "| **the plug-in: the difference** | **" << fixed(result.pluginPercent(), 3) << "** |\n";
    // The host's own X server figure is given for comparison only and is not subtracted.
    if (m.xServerSeconds >= 0.0)
        out << "| X server | " << fixed(m.percent(m.xServerSeconds), 3) << " (host alone: "
            << (b.xServerSeconds >= 0.0 ? fixed(b.percent(b.xServerSeconds), 3) : std::string("-"))
            << ") |\n";
    out << "\nThreads over the measured time (started before or after the plug-in was loaded):\n\n";
    out << threadTable() << "\n";
    out << memoryLine();
    if (!result.screenshot.empty())
        out << "\nScreenshot: `" << shownPath(result.screenshot) << "`.\n";
    return out.str();
}

} // namespace kelohostbench
