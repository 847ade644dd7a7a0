/*
 * Turns the results of one or more runs into Markdown: a line on the machine, a table of ratios
 * against goals and a breakdown of where the time goes. Results are looked up by benchmark name,
 * so the strings here have to equal the registered names. For the table, each run yields the same
 * fixed list of rows, which makeSummary lines up by index across the runs. The breakdown leaves
 * out paths that lack a measurement, so its lines are matched by title instead. A benchmark that
 * was filtered out does not stop the summary; its row reads "not run".
 */
#include "BenchSummary.h"

#include "BenchSupport.h"
#include "common/FixedDecimals.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

#ifndef KELO_BENCH_BUILD_TYPE
#define KELO_BENCH_BUILD_TYPE "unspecified"
#endif

namespace kelobench
{

namespace
{
// Both whole plug-in rows look their result up under this name; if it differs from the registered
// one, they both read "not run".
constexpr const char* wholePluginName = "whole/viewShowing/Enhanced/8192/1818x1000/10s";

std::string compilerName()
{
#if defined(__clang__)
    // Clang has to be tested before GCC, because it defines __GNUC__ as well.
    return std::string("Clang ") + __clang_version__;
#elif defined(__GNUC__)
    return std::string("GCC ") + __VERSION__;
#elif defined(_MSC_VER)
    return "MSVC " + std::to_string(_MSC_FULL_VER);
#else
    return "unknown compiler";
#endif
}

// Picks the unit by size, so 0.00235 s gives "2.35 ms", 0.000042 s gives "42.0 µs" and anything
// below a microsecond, zero and negative values included, is given in nanoseconds.
std::string duration(double seconds)
{
    if (seconds >= 1.0e-3)
        return fixed(seconds * 1.0e3, 2) + " ms";
    if (seconds >= 1.0e-6)
        return fixed(seconds * 1.0e6, 1) + " µs";
    return fixed(seconds * 1.0e9, 0) + " ns";
}

// A counter the benchmark did not set reads as 0, which is why callers that divide by one check it
// first.
double counter(const SummaryReporter::Result& result, const std::string& name)
{
    const auto found = result.counters.find(name);
    return found != result.counters.end() ? found->second : 0.0;
}

// One line of the table. The row functions fill in the goal and the description before they look
// up any result, so a row without measurements still says what it stands for. An empty ratio marks
// such a row.
struct Row
{
    std::string what, measured, baseline;
    std::optional<double> ratio;
    double goal = 0.0;
    bool percent = false; // ratio and goal in per cent of one core rather than a multiple
};

std::string ratioText(const Row& row, double value)
{
    return row.percent ? fixed(value, 3) + " %" : fixed(value, 2) + "x";
}

// Compares the unrounded ratio, and a ratio equal to the goal counts as met. A miss is given
// relative to the goal: 1.8 against 1.5 is 1.8 / 1.5 - 1 = 0.2, hence "missed by 20 %". The
// division needs a goal above zero, which each row function sets.
std::string verdict(const Row& row)
{
    if (!row.ratio)
        return "not run";
    if (*row.ratio <= row.goal)
        return "met";
    return "missed by " + fixed((*row.ratio / row.goal - 1.0) * 100.0, 0) + " %";
}

// The baseline is the number of transforms the analysed second needed, times the cost of one bare
// transform. With 150 transforms of 20 µs that is 3 ms, and an analysis taking 3.9 ms gets a ratio
// of 1.30.
Row analysisRow(const SummaryReporter& results, const char* mode)
{
    const std::string name = std::string("ana/") + mode + "/8192";
    Row row;
    row.goal = 1.5;
    row.what = std::string("\"ana\" ") + mode + ", FFT 8192, per second of 48 kHz audio";

    const auto analysis = results.find(name);
    const auto bare = results.find("fft/bare/8192");
    if (!analysis || !bare)
        return row;

    // The counter already holds three transforms per frame for Enhanced and one for Classic, so
    // both modes share the same formula and goal.
    const double transforms = counter(*analysis, "transforms");
    const double frames = counter(*analysis, "frames");
    const double baseline = transforms * bare->cpuSeconds;

    row.what += " (hop " + fixed(counter(*analysis, "hop"), 0) + ", " + fixed(frames, 1) + " frames)";
    row.measured = duration(analysis->cpuSeconds) + " CPU";
    row.baseline = fixed(transforms, 1) + " bare transforms × " + duration(bare->cpuSeconds) + " = " +
                   duration(baseline);
    // A baseline of zero leaves the ratio empty instead of dividing by it.
    if (baseline > 0.0)
        row.ratio = analysis->cpuSeconds / baseline;
    return row;
}

// Builds names such as "ima/Classic/1818x1000" or, with scroll set,
// "ima/Classic/Scroll/1818x1000". Both kinds are held against the same copy of the published image
// at that size, so their ratios can be compared directly.
Row imageRow(const SummaryReporter& results, const char* mode, const char* size, bool scroll = false)
{
    Row row;
    row.goal = 1.5;
    row.what = std::string("\"ima\" ") + mode + (scroll ? " Scroll" : "") + ", one tick at " + size;

    const auto tick = results.find(std::string("ima/") + mode + (scroll ? "/Scroll/" : "/") + size);
    const auto copy = results.find(std::string("copy/published/") + size);
    if (!tick || !copy)
        return row;

    row.what +=
        " (" + fixed(counter(*tick, "columns"), 0) + " columns, hop " + fixed(counter(*tick, "hop"), 0) + ")";
    row.measured = duration(tick->cpuSeconds);
    row.baseline = "row copy of the published image: " + duration(copy->cpuSeconds);
    if (copy->cpuSeconds > 0.0)
        row.ratio = tick->cpuSeconds / copy->cpuSeconds;
    return row;
}

// Both benchmarks work on one block of the same size per iteration, so their times are divided
// without any scaling.
Row audioRow(const SummaryReporter& results)
{
    Row row;
    row.goal = 2.0;
    row.what = "processBlock, 512-sample stereo block, analysis on";

    const auto block = results.find("audio/processBlock/512x2");
    const auto downmix = results.find("audio/downmixToMono/512x2");
    if (!block || !downmix)
        return row;

    row.measured = duration(block->cpuSeconds);
    row.baseline = "downmixToMono alone: " + duration(downmix->cpuSeconds);
    if (downmix->cpuSeconds > 0.0)
        row.ratio = block->cpuSeconds / downmix->cpuSeconds;
    return row;
}
// The size is part of both names, which keeps a paint from being compared with a copy of another
// size.
Row viewRow(const SummaryReporter& results, const char* size)
{
    Row row;
    row.goal = 1.2;
    row.what = std::string("view, painting one refresh at ") + size;

    const auto paint = results.find(std::string("view/paint/") + size);
    const auto copy = results.find(std::string("copy/drawImageAt/") + size);
    if (!paint || !copy)
        return row;

    row.measured = duration(paint->cpuSeconds);
    row.baseline = "plain drawImageAt of that size: " + duration(copy->cpuSeconds);
    if (copy->cpuSeconds > 0.0)
        row.ratio = paint->cpuSeconds / copy->cpuSeconds;
    return row;
}

// With the analysis suspended there is no mono mix to compare with, so the baseline is a plain
// copy of the block, with a tighter goal than audioRow has.
Row suspendedRow(const SummaryReporter& results)
{
    Row row;
    row.goal = 1.5;
    row.what = "processBlock, 512-sample stereo block, analysis suspended (no view)";

    const auto block = results.find("audio/processBlock/suspended/512x2");
    const auto copy = results.find("copy/block/512x2");
    if (!block || !copy)
        return row;

    row.measured = duration(block->cpuSeconds);
    row.baseline = "plain copy of the block: " + duration(copy->cpuSeconds);
    if (copy->cpuSeconds > 0.0)
        row.ratio = block->cpuSeconds / copy->cpuSeconds;
    return row;
}

// The time comes from the benchmark's own counters rather than from cpuSeconds, since it is spent
// on other threads. For example, 0.005 s of CPU in 10 s is 0.05 % of one core, within the goal of
// 0.1 %.
Row idleRow(const SummaryReporter& results)
{
    Row row;
    row.goal = 0.1;
    row.percent = true;
    row.what = "16 instances without a view, their \"ana\" and \"ima\" threads";

    const auto idle = results.find("idle/16instances/10s");
    if (!idle)
        return row;

    const double cpu = counter(*idle, "threadCpuSeconds");
    const double elapsed = counter(*idle, "elapsedSeconds");
    row.what += " (" + fixed(counter(*idle, "threads"), 0) + " threads)";
    row.measured = duration(cpu) + " CPU in " + fixed(elapsed, 1) + " s";
    row.baseline = "one core";
    if (elapsed > 0.0)
        row.ratio = cpu / elapsed * 100.0;
    return row;
}

/** The whole plug-in with the view showing, against one core. */
Row wholeRow(const SummaryReporter& results)
{
    Row row;
    row.goal = 10.0;
    row.percent = true;
    row.what = "whole plug-in, view showing (Enhanced, FFT 8192, 1818x1000, 60 refreshes a second)";

    const auto whole = results.find(wholePluginName);
    if (!whole)
        return row;

    // The counter is in milliseconds per second of audio; the factor makes it seconds. 80 ms
    // becomes 0.08, which the ratio below turns into 8 % of one core.
    const double perSecond = counter(*whole, "cpuMsPerAudioSecond") * 1.0e-3;
    // The share counters are fractions of one, so 0.25 is printed as "25 %".
    const auto share = [&](const char* name) { return fixed(counter(*whole, name) * 100.0, 0) + " %"; };
    row.measured = duration(perSecond) + " CPU per s of audio (\"ana\" " + share("anaShare") + ", \"ima\" " +
                   share("imaShare") + ", message thread " + share("messageShare") + ", audio thread " +
                   share("audioShare") + ")";
    row.baseline = "one core";
    row.ratio = perSecond * 100.0;
    return row;
}

/** The same second against the sum of its parts measured alone. */
Row wholeAgainstPartsRow(const SummaryReporter& results)
{
    Row row;
    row.goal = 1.2;
    row.what = "whole plug-in, view showing, against its parts alone";

    const auto whole = results.find(wholePluginName);
    const auto analysis = results.find("ana/Enhanced/8192");
    const auto tick = results.find("ima/Enhanced/1818x1000");
    const auto paint = results.find("view/paint/1818x1000");
    const auto block = results.find("audio/processBlock/512x2");
    if (!whole || !analysis || !tick || !paint || !block)
        return row;

    const double perSecond = counter(*whole, "cpuMsPerAudioSecond") * 1.0e-3;
    // Brings each part to one second of audio: the analysis already covers a second, a tick and a
    // paint happen once per refresh, and 48000 / 512 = 93.75 blocks pass through processBlock. The
    // 60 and 93.75 in the text below are written out by hand and have to follow displayRefreshHz,
    // sampleRate and the block size.
    const double parts = analysis->cpuSeconds + displayRefreshHz * (tick->cpuSeconds + paint->cpuSeconds) +
                         sampleRate / 512.0 * block->cpuSeconds;
    row.measured = duration(perSecond) + " CPU per s of audio";
    row.baseline =
        "\"ana\" Enhanced second + 60 × (\"ima\" tick + paint) + 93.75 × processBlock = " + duration(parts);
    if (parts > 0.0)
        row.ratio = perSecond / parts;
    return row;
}

// One share of a path's time, in seconds.
struct Part
{
    std::string label;
    double seconds = 0.0;
};

/** One path of the breakdown: its total and the parts measured alone; the last part is the rest. */
struct Line
{
    // Also the key by which breakdown matches lines across runs, so it must not contain measured
    // figures.
    std::string title;
    double total = 0.0;
    std::vector<Part> parts;
};

/** Each path split into the parts measured alone; the rest is what the parts leave over. */
std::vector<Line> breakdownLines(const SummaryReporter& results)
{
    std::vector<Line> lines;
    const auto bare = results.find("fft/bare/8192");
    const auto framePush = results.find("part/frameFifoPush/8192");

    for (const char* mode : {"Classic", "Enhanced"})
    {
        const auto analysis = results.find(std::string("ana/") + mode + "/8192");
        if (!analysis || !bare || !framePush || counter(*analysis, "frames") <= 0.0)
            continue;

        const double frames = counter(*analysis, "frames");
        const double perFrame = analysis->cpuSeconds / frames;
        // Transforms per frame (one for Classic, three for Enhanced) times the cost of one.
        // Dividing by the frames relies on the check above that there were some.
        const double transforms = counter(*analysis, "transforms") / frames * bare->cpuSeconds;
        lines.push_back({std::string("\"ana\" ") + mode + ", per frame",
                         perFrame,
                         {{"transforms", transforms},
                          {"frame FIFO push", framePush->cpuSeconds},
                          {"the rest (shift, windowing, zeroing, scaling, magnitudes)",
                           perFrame - transforms - framePush->cpuSeconds}}});
    }

    // Scroll ticks, which copy the whole published image (Static ones copy only new columns).
    for (const char* mode : {"Classic", "Enhanced"})
    {
        const auto tick = results.find(std::string("ima/") + mode + "/Scroll/1818x1000");
        const auto copy = results.find("copy/published/1818x1000");
        const auto map = results.find(std::string("part/mapFrameToColumn/") + mode + "/1000");
        if (!tick || !copy || !map)
            continue;

        // The mapping is measured for one frame, and a tick maps one frame per column it draws; 20
        // columns at 5 µs each make 100 µs.
        const double mapping = counter(*tick, "columns") * map->cpuSeconds;
        lines.push_back(
            {std::string("\"ima\" ") + mode + " Scroll at 1818x1000, per tick",
             tick->cpuSeconds,
             {{"image copy", copy->cpuSeconds},
              {fixed(counter(*tick, "columns"), 0) + " frames mapped", mapping},
              {"the rest (drawing the columns)", tick->cpuSeconds - copy->cpuSeconds - mapping}}});
    }

    const auto block = results.find("audio/processBlock/512x2");
    const auto downmix = results.find("audio/downmixToMono/512x2");
    const auto samplePush = results.find("part/sampleFifoPush/512");
    if (block && downmix && samplePush)
        lines.push_back({"processBlock",
                         block->cpuSeconds,
                         {{"mono mix", downmix->cpuSeconds},
                          {"sample FIFO push", samplePush->cpuSeconds},
                          {"the rest (parameters, flags, denormal guard)",
                           block->cpuSeconds - downmix->cpuSeconds - samplePush->cpuSeconds}}});
    return lines;
}

// Takes its own copy, so sorting leaves the caller's order alone. An even count gives the upper of
// the two middle values, not their mean: for 1, 2, 3, 4 it is 3. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/** One figure over the runs: the median, and the range when there is more than one. */
std::string spread(const std::vector<double>& values, const std::function<std::string(double)>& format)
{
    if (values.size() == 1)
        return format(values.front());
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return format(median(values)) + " (" + format(*low) + " to " + format(*high) + ")";
}

// Needs at least one run, which makeSummary makes sure of before calling.
std::string breakdown(const std::vector<const SummaryReporter*>& runs)
{
    std::vector<std::vector<Line>> perRun;
    for (const auto* run : runs)
        perRun.push_back(breakdownLines(*run));

    // Only the lines every run has, so that the spread compares like with like.
    std::ostringstream out;
    const auto& first = perRun.front();
    for (size_t i = 0; i < first.size(); ++i)
    {
        // Titles are unique within a run, so a line found in every run is collected exactly once
        // per run. A smaller count means that some run lacks it. The pointers stay valid because
        // perRun no longer changes.
        std::vector<const Line*> same;
        for (const auto& lines : perRun)
            for (const auto& line : lines)
                if (line.title == first[i].title && line.parts.size() == first[i].parts.size())
                    same.push_back(&line);
        if (same.size() != perRun.size())
            continue;

        // Picks one figure from the matching line of each run, in run order, ready for spread.
        const auto values = [&](const std::function<double(const Line&)>& pick)
        {
            std::vector<double> v;
            for (const auto* line : same)
                v.push_back(pick(*line));
            return v;
        };
        out << "- " << first[i].title << " "
            << spread(values([](const Line& l) { return l.total; }), duration) << ": ";
        // Labels are taken from the first run. The index is valid in the other runs too, because
        // only lines with the same number of parts were collected. Each part gets a median of its
        // own, so the medians need not add up to that of the total.
        for (size_t p = 0; p < first[i].parts.size(); ++p)
            out << (p > 0 ? ", " : "") << first[i].parts[p].label << " "
                << spread(values([p](const Line& l) { return l.parts[p].seconds; }), duration);
        out << "\n";
    }

    // Without any common line the heading is dropped as well.
    const auto text = out.str();
    const auto heading =
        runs.size() > 1 ? "\nWhere the time goes (parts measured alone; the rest is the difference; "
                          "median of the runs, and their range):\n\n"
                        : "\nWhere the time goes (parts measured alone; the rest is the difference):\n\n";
    return text.empty() ? text : heading + text;
}

/** Every row of the table, for one run. */
std::vector<Row> tableRows(const SummaryReporter& results)
{
    // The order here is the order of the table. The length must not depend on the results, because
    // makeSummary uses one index for the same row in all runs.
    return {analysisRow(results, "Classic"),
            analysisRow(results, "Enhanced"),
            imageRow(results, "Classic", "1818x1000"),
            imageRow(results, "Enhanced", "1818x1000"),
            imageRow(results, "Classic", "3636x2000"),
            imageRow(results, "Enhanced", "3636x2000"),
            imageRow(results, "Classic", "1818x1000", true),
            imageRow(results, "Enhanced", "1818x1000", true),
            imageRow(results, "Classic", "3636x2000", true),
            imageRow(results, "Enhanced", "3636x2000", true),
            viewRow(results, "1818x1000"),
            viewRow(results, "3636x2000"),
            audioRow(results),
            suspendedRow(results),
            idleRow(results),
            wholeRow(results),
            wholeAgainstPartsRow(results)};
}
} // namespace

std::string makeSummary(const std::vector<const SummaryReporter*>& runs,
                        const std::vector<std::string>& loadAverages)
{
    std::ostringstream out;
    // The code below takes the first run's rows as its pattern, so an empty list has to end here.
    if (runs.empty())
        return {};

    out << "Machine: " << juce::SystemStats::getCpuModel().toStdString() << ", "
        << juce::SystemStats::getNumCpus() << " logical cores (" << juce::SystemStats::getNumPhysicalCpus()
        << " physical); " << compilerName() << "; build type " << KELO_BENCH_BUILD_TYPE << "; "
        << juce::Time::getCurrentTime().formatted("%Y-%m-%d %H:%M").toStdString();
    if (runs.size() > 1)
        out << "; " << runs.size() << " runs of the whole set";
    if (!loadAverages.empty())
    {
        out << "; load average before " << (loadAverages.size() > 1 ? "each run " : "the run ");
        for (size_t i = 0; i < loadAverages.size(); ++i)
            out << (i > 0 ? ", " : "") << loadAverages[i];
    }
    out << ".\n\n";

    std::vector<std::vector<Row>> perRun;
    for (const auto* run : runs)
        perRun.push_back(tableRows(*run));

    const bool several = runs.size() > 1;
    // The extra column for several runs appears in three places, the heading, the separator and
    // each row, and they have to agree for the table to hold together.
    out << "| measured | time | against | ratio | goal | |" << (several ? " ratio over the runs |" : "")
        << "\n";
    out << "|---|---|---|---|---|---|" << (several ? "---|" : "") << "\n";
    for (size_t i = 0; i < perRun.front().size(); ++i)
    {
        // The run with the median ratio speaks for the row; the others give its spread.
        std::vector<const Row*> measured;
        for (const auto& rows : perRun)
            if (rows[i].ratio)
                measured.push_back(&rows[i]);
        // Runs without a ratio were left out above, so both pointers can be dereferenced.
        std::sort(measured.begin(), measured.end(),
                  [](const Row* a, const Row* b) { return *a->ratio < *b->ratio; });
        // Taking a whole row keeps its times and its ratio from the same run. Ratios of 1.2, 1.4
        // and 1.9 pick the run with 1.4 and give the range "1.20x to 1.90x"; with two runs the
        // higher ratio is picked. If no run has a ratio, the first run's row stands in and shows
        // "-" and "not run".
        const Row& row = measured.empty() ? perRun.front()[i] : *measured[measured.size() / 2];

        out << "| " << row.what << " | " << row.measured << " | " << row.baseline << " | "
            << (row.ratio ? ratioText(row, *row.ratio) : std::string("-")) << " | at most "
            << (row.percent ? fixed(row.goal, 1) + " %" : fixed(row.goal, 1) + "x") << " | " << verdict(row)
            << " |";
        if (several)
            out << " "
                << (measured.empty() ? std::string("-")
                                     : ratioText(row, *measured.front()->ratio) + " to " +
                                           ratioText(row, *measured.back()->ratio))
                << " |";
        out << "\n";
    }

    // The same Enhanced second counted as one bare transform per frame instead of three.
    std::vector<double> enhancedRatios;
    // Since Enhanced counts three transforms per frame, this figure is three times the ratio in
    // the table: 1.30x there is 3.90x here. Runs lacking either benchmark are passed over.
    for (const auto* run : runs)
    {
        const auto enhanced = run->find("ana/Enhanced/8192");
        const auto bare = run->find("fft/bare/8192");
        if (enhanced && bare && counter(*enhanced, "frames") > 0.0)
            enhancedRatios.push_back(enhanced->cpuSeconds /
                                     (counter(*enhanced, "frames") * bare->cpuSeconds));
    }
    if (!enhancedRatios.empty())
        out << "\nEnhanced against one bare transform per frame: "
            << spread(enhancedRatios, [](double v) { return fixed(v, 2) + "x"; }) << ".\n";

    out << breakdown(runs);
    return out.str();
}

} // namespace kelobench
