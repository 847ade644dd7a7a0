// The whole plug-in with the view showing, as in a host: the audio thread feeds 512-sample blocks at
// real time, the message thread refreshes and paints the view 60 times a second, "ana" and "ima"
// keep up. What counts is the process's CPU time per second of audio and each thread's share.

#include "BenchSupport.h"
#include "engine/AudioPluginAudioProcessor.h"
#include "interface/spectrogram/SpectrogramComponent.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#if JUCE_LINUX
#include <sys/resource.h>
#endif

namespace juce
{
// The signature has to match JUCE's own definition, which the linker finds. It lets the benchmark
// pump messages by hand instead of entering a message loop that would not return.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace kelobench
{

namespace
{
using ov::kelo::AudioPluginAudioProcessor;
using ov::kelo::SpectrogramComponent;
using Clock = std::chrono::steady_clock;

constexpr int viewWidth = 1818;
constexpr int viewHeight = 1000;
constexpr int blockSize = 512;
constexpr double warmUpSeconds = 1.0;
constexpr double audioSeconds = 10.0;

/** CPU time of the calling thread, or of the whole process; negative where the system cannot tell. */
double cpuSeconds(bool wholeProcess)
{
#if JUCE_LINUX
    // User and system time are added. RUSAGE_THREAD sees only the calling thread, so the audio
    // thread has to take its own readings.
    rusage usage{};
    if (getrusage(wholeProcess ? RUSAGE_SELF : RUSAGE_THREAD, &usage) != 0)
        return -1.0;
    const auto seconds = [](const timeval& t) { return (double)t.tv_sec + (double)t.tv_usec * 1.0e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
#else
    juce::ignoreUnused(wholeProcess);
    return -1.0;
#endif
}

// The host-facing setter takes a normalised value, so the choice index is converted to 0..1 first.
// The id must name an existing parameter.
void setChoice(AudioPluginAudioProcessor& processor, const char* id, float index)
{
    auto* parameter = processor.getParameterState().getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(index));
}

// Waits for an absolute time counted from start, so oversleeping does not add up over many calls.
// A time already past returns at once, which lets a late loop catch up.
void sleepUntil(Clock::time_point start, double seconds)
{
    std::this_thread::sleep_until(
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}

// The calling thread plays the message thread while a second thread plays the host's audio. Both
// pace themselves from one start time, and CPU use is the difference between a reading after the
// warm-up and one at the end.
void wholePluginViewShowing(benchmark::State& state)
{
    auto processor = std::make_unique<AudioPluginAudioProcessor>();
    processor->initialise();
    processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    setChoice(*processor, "mode", 1.0f);    // Enhanced
    setChoice(*processor, "fftSize", 5.0f); // 8192

    auto view = std::make_unique<SpectrogramComponent>(*processor, processor->getFftProcessor(),
                                                       processor->getImageBuilder());
    view->setSize(viewWidth, viewHeight);
    view->handleVisibilityChange(true);

    // Left and right get successive stretches of the signal, so the channels are not copies of
    // each other.
    const auto signal = makeTestSignal(blockSize * 2, sampleRate);
    juce::AudioBuffer<float> block(2, blockSize);
    block.copyFrom(0, 0, signal.data(), blockSize);
    block.copyFrom(1, 0, signal.data() + blockSize, blockSize);
    juce::Image target(juce::Image::ARGB, viewWidth, viewHeight, true);

    const double totalSeconds = warmUpSeconds + audioSeconds;
    // The casts drop a partial block: at 48000 Hz, 11 s would be 1031.25 blocks and gives 1031,
    // with the warm-up ending at block 93.
    const int totalBlocks = (int)(totalSeconds * sampleRate / blockSize);
    const int warmUpBlocks = (int)(warmUpSeconds * sampleRate / blockSize);
    const int totalRefreshes = (int)(totalSeconds * displayRefreshHz);
    const int warmUpRefreshes = (int)(warmUpSeconds * displayRefreshHz);

    for (auto _ : state)
    {
        // Written by the audio thread; the values are used here only after the join.
        std::atomic<double> audioBefore{0.0}, audioAfter{0.0};
        std::atomic<bool> audioWarm{false};
        const auto start = Clock::now();

        // The host's audio thread: blocks at real time, each one due when its samples would be.
        std::thread audio(
            [&]
            {
                juce::MidiBuffer midi;
                for (int i = 0; i < totalBlocks; ++i)
                {
                    // Read before waiting for this block, so the work of the earlier blocks stays
                    // out of the measurement.
                    if (i == warmUpBlocks)
                    {
                        audioBefore = cpuSeconds(false);
                        audioWarm = true;
                    }
                    sleepUntil(start, (double)i * blockSize / sampleRate);
                    // processBlock works in place, so a fresh copy gives every call the same
                    // input.
                    auto copy = block;
                    processor->processBlock(copy, midi);
                }
                audioAfter = cpuSeconds(false);
            });

        ThreadCpuTime anaBefore, imaBefore;
        double messageBefore = 0.0, processBefore = 0.0;
        Clock::time_point measuredStart;
        for (int refresh = 0; refresh < totalRefreshes; ++refresh)
        {
            // At 60 Hz this is refresh 60. The readings come before its wait and painting, so that
            // refresh counts in full.
            if (refresh == warmUpRefreshes)
            {
                anaBefore = threadCpuTime({"ana"});
                imaBefore = threadCpuTime({"ima"});
                messageBefore = cpuSeconds(false);
                processBefore = cpuSeconds(true);
                measuredStart = Clock::now();
            }
            const double t = (double)refresh / displayRefreshHz;
            sleepUntil(start, t);
            // Passing true makes the call return false once the queue is empty, which ends the
            // loop instead of blocking the refresh.
            while (juce::dispatchNextMessageOnSystemQueue(true))
            {
            }
            // The view's clock starts at 1.0 rather than zero; refresh 90 at 60 Hz is due at 1.5 s
            // and passes 2.5.
            view->handleVBlank(1.0 + t);
            juce::Graphics g(target);
            view->paint(g);
            benchmark::ClobberMemory();
        }
        // The last refresh starts one period before the end, so this wait completes the measured
        // window.
        sleepUntil(start, totalSeconds);
        // Taken while the view still shows and before the join, so neither teardown nor waiting
        // for the audio thread enters the figures.
        const auto anaAfter = threadCpuTime({"ana"});
        const auto imaAfter = threadCpuTime({"ima"});
        const double messageAfter = cpuSeconds(false);
        const double processAfter = cpuSeconds(true);
        const double elapsed = std::chrono::duration<double>(Clock::now() - measuredStart).count();
        audio.join();

        // Without usable readings no counters are set. Where cpuSeconds cannot tell, it returns -1
        // and the run ends here.
        if (anaAfter.threads < 1 || imaAfter.threads < 1 || processAfter < 0.0 || !audioWarm)
        {
            state.SkipWithError("no per-thread CPU times on this system");
            break;
        }

        const double ana = anaAfter.seconds - anaBefore.seconds;
        const double ima = imaAfter.seconds - imaBefore.seconds;
        const double message = messageAfter - messageBefore;
        const double audioCpu = audioAfter - audioBefore;
        const double total = processAfter - processBefore;

        state.SetIterationTime(elapsed);
        state.counters["audioSeconds"] = audioSeconds;
        state.counters["elapsedSeconds"] = elapsed;
        // Divided by the nominal 10 s of audio, not by the elapsed time: 0.5 s of CPU gives 50 ms
        // per audio second, or 5% of one core.
        state.counters["cpuMsPerAudioSecond"] = total / audioSeconds * 1.0e3;
        state.counters["anaMsPerAudioSecond"] = ana / audioSeconds * 1.0e3;
        state.counters["imaMsPerAudioSecond"] = ima / audioSeconds * 1.0e3;
        state.counters["messageMsPerAudioSecond"] = message / audioSeconds * 1.0e3;
        state.counters["audioMsPerAudioSecond"] = audioCpu / audioSeconds * 1.0e3;
        // Guards the divisions. The shares need not add up to 1, because the process total also
        // includes threads not listed here.
        if (total > 0.0)
        {
            state.counters["anaShare"] = ana / total;
            state.counters["imaShare"] = ima / total;
            state.counters["messageShare"] = message / total;
            state.counters["audioShare"] = audioCpu / total;
        }
    }

    // The view is hidden and destroyed first, because it was built from the processor and its
    // parts.
    view->handleVisibilityChange(false);
    view.reset();
    processor.reset();
}
} // namespace

void registerWholePluginBenchmarks()
{
    // One iteration already lasts about 11 s, so it runs once. Manual time reports the interval
    // given to SetIterationTime, which leaves out the warm-up.
    benchmark::RegisterBenchmark("whole/viewShowing/Enhanced/8192/1818x1000/10s", wholePluginViewShowing)
        ->Iterations(1)
        ->Repetitions(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace kelobench
