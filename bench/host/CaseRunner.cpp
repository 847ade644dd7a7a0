/*
 * Runs one benchmark case from start to end and fills a CaseResult. The host is measured alone
 * first, then the bundle is loaded, its instances are handed to the audio feeder, and the CPU and
 * memory readings follow with the editor open or with the instances idle. The order of the steps
 * is part of the measurement: each memory reading is compared with an earlier one, and the
 * plug-in's share needs the baseline. A failure sets the error text and returns early.
 */
#include "CaseRunner.h"

#include "AudioFeeder.h"
#include "EventLoop.h"
#include "HostedEditor.h"
#include "ScreenGrab.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <malloc.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>

#ifndef KELO_BENCH_BUNDLE
#define KELO_BENCH_BUNDLE ""
#endif

namespace kelohostbench
{

namespace
{
constexpr double sampleRate = 48000.0;
// CaseReport prints "blocks of 512 samples" as fixed text, so the two have to change together.
constexpr int blockSize = 512;
constexpr double settleSeconds = 2.0;
constexpr double showTimeoutSeconds = 10.0;
constexpr double cycleOpenSeconds = 1.0; // long enough for the view to draw and the images to exist
constexpr double cycleClosedSeconds = 0.5;
constexpr double screenshotOpenSeconds = 5.0; // some seconds of columns in the picture

juce::File bundleFile(const BenchOptions& options)
{
    const auto path = options.bundle.empty() ? juce::String(KELO_BENCH_BUNDLE) : juce::String(options.bundle);
    // A relative path counts from the working directory; an absolute one is kept.
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

juce::AudioProcessorParameter* findParameter(juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName(64) == name)
            return parameter;
    return nullptr;
}

/** As a host's automation or generic controls set it: a gesture around the new normalised value. */
bool setParameterText(juce::AudioPluginInstance& instance, const juce::String& name, const juce::String& text)
{
    auto* parameter = findParameter(instance, name);
    if (parameter == nullptr)
        return false;
    parameter->beginChangeGesture();
    // getValueForText turns the text into the normalised value from 0 to 1 that the setter
    // expects.
    parameter->setValueNotifyingHost(parameter->getValueForText(text));
    parameter->endChangeGesture();
    return true;
}

double displayRefreshHz()
{
    // Zero stands for a missing display or one that reports no rate.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->verticalFrequencyHz.value_or(0.0);
    return 0.0;
}
} // namespace

CaseRunner::CaseRunner(const BenchCase& caseToRun, const BenchOptions& optionsToUse)
    : benchCase(caseToRun), options(optionsToUse)
{
}

CaseResult::Usage CaseRunner::measure(double seconds, const std::vector<pid_t>& hostThreads,
                                      pid_t audioThread) const
{
    // The lines mark the interval for a profiler watching the output (bench/profile.sh).
    std::cerr << "KeloHostBench: measuring" << std::endl;
    // CPU times are running totals, so usage is the difference between two snapshots: 4.0 s before
    // and 4.3 s after a 10 s run are 3 % of one core.
    const auto before = ProcessProbe::take(options.xServerPid);
    EventLoop::runFor(seconds);
    const auto after = ProcessProbe::take(options.xServerPid);
    std::cerr << "KeloHostBench: measured" << std::endl;

    CaseResult::Usage usage;
    usage.wallSeconds = after.wallSeconds - before.wallSeconds;
    usage.processSeconds = after.processSeconds - before.processSeconds;
    // Both snapshots need a valid reading; otherwise the field keeps its negative default, which
    // the report shows as not measured.
    if (before.otherSeconds >= 0.0 && after.otherSeconds >= 0.0)
        usage.xServerSeconds = after.otherSeconds - before.otherSeconds;

    std::map<pid_t, double> start;
    for (const auto& thread : before.threads)
        start[thread.tid] = thread.cpuSeconds;

    double attributed = 0.0;
    for (const auto& thread : after.threads)
    {
        const auto found = start.find(thread.tid);
        CaseResult::ThreadUsage entry;
        entry.name = thread.name;
        entry.tid = thread.tid;
        // A thread missing from the first snapshot started during the interval, so its whole time
        // counts.
        entry.seconds = thread.cpuSeconds - (found != start.end() ? found->second : 0.0);
        entry.host = std::find(hostThreads.begin(), hostThreads.end(), thread.tid) != hostThreads.end();
        attributed += entry.seconds;
        if (thread.tid == audioThread)
            usage.audioSeconds = entry.seconds;
        usage.threads.push_back(std::move(entry));
    }
    // Threads that ended before the second snapshot are in the process total but not in the list;
    // their time is what remains here.
    usage.unattributedSeconds = usage.processSeconds - attributed;
    return usage;
}

void CaseRunner::measureIntervals(CaseResult& result, const std::vector<pid_t>& hostThreads,
                                  pid_t audioThread) const
{
    for (int i = 0; i < options.intervals; ++i)
        result.intervals.push_back(measure(options.seconds, hostThreads, audioThread));

    // Sorts a copy, so that result.intervals stays in the order of measurement. pluginPercent()
    // subtracts result.baseline, which therefore has to be set before.
    auto sorted = result.intervals;
    std::sort(sorted.begin(), sorted.end(),
              [&](const auto& a, const auto& b)
              { return result.pluginPercent(a) < result.pluginPercent(b); });
    // Of three intervals this takes the middle one, of four the higher of the two in the middle.
    // There has to be at least one, which the option parser sees to.
    result.measured = sorted[sorted.size() / 2];
}

CaseResult CaseRunner::run()
{
    CaseResult result;
    result.loadBefore = ProcessProbe::loadAverage();
    result.displayRefreshHz = displayRefreshHz();

    // Declared before the feeder, so that they outlive its thread on every way out.
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    std::vector<juce::AudioPluginInstance*> targets;

    AudioFeeder feeder(sampleRate, blockSize);
    feeder.startThread();
    // Lets the host's own threads (its timer thread above all) start before they are told apart.
    EventLoop::runFor(0.5);
    // Taken before the bundle is touched: threads not in this list are reported as started after
    // loading. The feeder has to be running by now, as its thread id is set only in run().
    const auto hostThreads = ProcessProbe::threadIds();
    const auto audioThread = feeder.getThreadId();

    // With 0 seconds the baseline stays invalid and nothing is subtracted for the host.
    if (options.baselineSeconds > 0.0)
        result.baseline = measure(options.baselineSeconds, hostThreads, audioThread);
    result.beforeLoad = ProcessProbe::readMemory();

    const auto bundle = bundleFile(options);
    result.bundle = bundle.getFullPathName().toStdString();
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, bundle.getFullPathName());
    if (types.isEmpty())
    {
        result.error = "no plug-in found in " + result.bundle;
        return result;
    }
    result.pluginName = types.getFirst()->name.toStdString();

    for (int i = 0; i < benchCase.instances; ++i)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription(*types.getFirst(), sampleRate, blockSize, error);
        if (instance == nullptr)
        {
            result.error = "the host could not create the plug-in: " + error.toStdString();
            return result;
        }
        // Each instance is prepared and set up before the feeder sees the list, so processBlock
        // never comes first.
        instance->prepareToPlay(sampleRate, blockSize);
        if (!benchCase.mode.empty() && !setParameterText(*instance, "Mode", benchCase.mode))
            result.error = "no parameter \"Mode\"";
        if (!benchCase.drawMode.empty() && !setParameterText(*instance, "Draw Mode", benchCase.drawMode))
            result.error = "no parameter \"Draw Mode\"";
        targets.push_back(instance.get());
        instances.push_back(std::move(instance));
    }
    // A missing parameter does not stop the loop, but it ends the run here, before anything is
    // measured with the wrong settings.
    if (!result.error.empty())
        return result;

    // The feeder's thread reads this vector without a lock, so it is complete by now and is not
    // changed afterwards.
    feeder.setTargets(&targets);
    EventLoop::runFor(settleSeconds);
    // The instances were set up alike, so the first one speaks for the rest. A name the plug-in
    // does not have is skipped.
    for (const auto* name : {"Mode", "Draw Mode", "FFT Size", "Speed"})
        if (auto* parameter = findParameter(*instances.front(), name))
            result.parameters.emplace_back(name, parameter->getCurrentValueAsText().toStdString());
    result.loaded = ProcessProbe::readMemory();

    if (benchCase.openEditor)
    {
        HostedEditor editor(*instances.front());
        if (!editor.open(benchCase.width, benchCase.height, showTimeoutSeconds))
        {
            result.error = "the editor did not open on screen";
            return result;
        }
        result.editorWidth = editor.getEditor()->getWidth();
        result.editorHeight = editor.getEditor()->getHeight();

        EventLoop::runFor(options.warmUpSeconds);
        measureIntervals(result, hostThreads, audioThread);
        result.open = ProcessProbe::readMemory();

        editor.close();
        EventLoop::runFor(settleSeconds);
        // The reference for growth: what the first opening leaves behind is not counted against
        // the cycles.
        result.closed = ProcessProbe::readMemory();

        for (int cycle = 0; cycle < options.cycles; ++cycle)
        {
            if (!editor.open(0, 0, showTimeoutSeconds))
                break;
            EventLoop::runFor(cycleOpenSeconds);
            editor.close();
            EventLoop::runFor(cycleClosedSeconds);
            // Counts finished cycles only, so the report gives the true number if an opening fails
            // and ends the loop early.
            ++result.cyclesRun;
        }
        EventLoop::runFor(settleSeconds);
        result.afterCycles = ProcessProbe::readMemory();
        // What the allocator keeps for later against what is still in use.
        malloc_trim(0);
        result.afterTrim = ProcessProbe::readMemory();

        // Last, in an opening of its own: the grab's pictures (the X server's and the PNG's) are
        // the benchmark's, and what the allocator kept of them would count above as the plug-in's.
        if (!options.screenshotFile.empty() &&
            editor.open(benchCase.width, benchCase.height, showTimeoutSeconds))
        {
            EventLoop::runFor(screenshotOpenSeconds);
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(options.screenshotFile);
            if (ScreenGrab::save(editor.getScreenBounds(), file))
                result.screenshot = file.getFullPathName().toStdString();
            editor.close();
        }
    }
    else
    {
        EventLoop::runFor(options.warmUpSeconds);
        measureIntervals(result, hostThreads, audioThread);
        // The same field as with an editor, here holding the memory after the idle time.
        result.open = ProcessProbe::readMemory();
    }

    // The feeder stops before the instances release their resources and are destroyed, as it calls
    // processBlock on them until then. The counters are final from here on.
    feeder.stopThread(2000);
    result.blocks = feeder.getBlocks();
    result.lateBlocks = feeder.getLateBlocks();
    for (auto& instance : instances)
        instance->releaseResources();
    instances.clear();
    EventLoop::runFor(0.2);
    result.loadAfter = ProcessProbe::loadAverage();
    return result;
}

} // namespace kelohostbench
