#pragma once

#include "engine/analysis/AnalysisWindow.h"
#include "engine/analysis/SpectralFrame.h"
#include "engine/analysis/SpectrumTransform.h"
#include "engine/fifo/AudioSampleFifo.h"
#include "engine/fifo/SpectralFrameFifo.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace ov::kelo
{

/** The analysis thread "ana": takes the mono input one hop at a time, windows it, runs a real
    forward FFT (three of them in the enhanced mode, for time-frequency reassignment) and queues one
    SpectralFrame per hop for the image thread. The mathematics lives in AnalysisWindow,
    SpectrumTransform, ClassicSpectrum and Reassignment; this class drives them and hands settings,
    samples and frames between the threads.

    Threads: the audio thread calls pushSamples, setWindowLength, setFrozen and setEnhanced; the
    preparing thread calls prepareToPlay; the message thread constructs, destroys, and calls
    setRunning, setHopSize, setFloorDb and flushFifos; the image thread calls popFrame and the
    getters. None of the audio-thread calls allocates, locks, waits or makes a system call: every
    value crossing threads is a single atomic. While running, the analysis thread is therefore woken
    by the message thread, at every refresh of the view (lookAtSamples), and between those looks for
    work only now and then; while not running it blocks until the message thread wakes it.

    Magnitudes: the window is normalised to sum to its length L and the transform of size P is
    scaled by 2 / P (1 / P at DC and Nyquist), so a full-scale sine on a bin centre reads L / P,
    about 1.0 (0 dB). */
class FFTProcessor : private juce::Thread
{
public:
    /** The methods of juce::dsp::WindowingFunction in JUCE's order, plus a Gaussian window. */
    using WindowType = AnalysisWindow::Type;

    struct Settings
    {
        int windowLength = 1023; // samples; kept within minWindowLength..maxWindowLength
        int zeroPadding = 0;     // 0, 1 or 2: the transform is the next power of two times 1, 2 or 4
        WindowType windowType = WindowType::hann;
    };

    /** manual is for tests and benchmarks: no thread runs, and runAnalysisPass does the work on the
        caller's thread. */
    enum class ThreadMode
    {
        automatic,
        manual
    };

    static constexpr int maxFftSize = SpectralFrame::maxFftSize;
    static constexpr int minWindowLength = 16;
    static constexpr int maxWindowLength = maxFftSize;
    static constexpr int inputFifoSize = 163840;
    static constexpr int frameFifoSize = 50;
    static constexpr int maxHopSize = inputFifoSize - 1;

    explicit FFTProcessor(ThreadMode mode = ThreadMode::automatic);
    ~FFTProcessor() override;

    /** Message thread. Not running (the state after construction), "ana" finishes the pass it is in
        and then blocks with no time-out, costing nothing, until it is set running again or the
        processor is destroyed; running, it analyses what waits whenever lookAtSamples wakes it, and
        looks for work by itself every idlePollMs. */
    void setRunning(bool shouldRun);
    bool isRunning() const noexcept { return running.load(); }

    /** Message thread (the view, at each display refresh): "ana" analyses the samples that wait now
        rather than at its next look. One wake-up a refresh instead of a look every millisecond. */
    void lookAtSamples();

    /** How long a running "ana" waits for a wake-up before it looks for work by itself. */
    static constexpr int idlePollMs = 20;

    /** Stores a new sample rate and tells onSampleRateChanged about it on the message thread. Rates
        that are not above 0, or approximately the current one, change nothing. */
    void prepareToPlay(double newSampleRate);

    /** Audio thread, every block: changes the window length of the pending settings and nothing
        else. Takes effect at the start of the next analysis pass. */
    void setWindowLength(int length) noexcept;

    /** Any thread: replaces the pending settings, all three fields. Takes effect at the start of the
        next analysis pass when it differs from the settings in force. */
    void setSettings(const Settings& newSettings) noexcept;

    /** Any thread: back to {1023, 0, hann}. */
    void resetSettings() noexcept;

    /** Any thread: the settings in force (window length, zero padding and window type, each kept
        to its range). */
    Settings getSettings() const noexcept { return unpack(appliedSettings.load()); }

    /** Samples consumed per frame; below 1 nothing is analysed. */
    void setHopSize(int samples) noexcept;

    /** Magnitudes not above 10^(dB / 20) are stored as 0; at or below -140 dB nothing is cut. */
    void setFloorDb(float dB) noexcept;
    /** The linear magnitude at or below which bins are stored as 0. */
    float getFloorThreshold() const noexcept { return floorThreshold.load(); }

    void setFrozen(bool shouldBeFrozen) noexcept { frozen.store(shouldBeFrozen); }
    void setEnhanced(bool shouldBeEnhanced) noexcept { enhanced.store(shouldBeEnhanced); }

    /** Audio thread. Ignored while frozen. A full input FIFO drops its oldest samples. */
    void pushSamples(const float* samples, int numSamples) noexcept;

    /** Audio thread: pushes the mono mix (left + right) / 2 of a stereo block, as pushSamples of
        the mix would. Ignored while frozen. */
    void pushStereoMix(const float* left, const float* right, int numSamples) noexcept;

    /** Image thread: the oldest waiting frame, or false when none waits. */
    bool popFrame(SpectralFrame& out) noexcept { return frameFifo.pop(out); }

    /** Any thread: discards every waiting sample and frame without stopping the thread. */
    void flushFifos() noexcept;

    int getNumFramesReady() const noexcept { return frameFifo.getNumReady(); }
    int getNumSamplesWaiting() const noexcept { return inputFifo.getNumReady(); }
    int getWindowLength() const noexcept { return getSettings().windowLength; }
    int getFftSize() const noexcept { return fftSize.load(); }
    int getHopSize() const noexcept { return hopSize.load(); }
    bool isEnhanced() const noexcept { return enhanced.load(); }
    double getSampleRate() const noexcept { return sampleRate.load(); }

    /** Only with ThreadMode::manual: runs one analysis pass on the calling thread. */
    void runAnalysisPass();

    /** Called on the message thread after a new sample rate was stored. */
    std::function<void(double)> onSampleRateChanged;

private:
    void run() override;

    void processPendingSamples();
    void applyPendingSettings();
    bool takeHop(int length, int hop) noexcept;
    void fillFrame(bool withOffsets, int hop) noexcept;

    static std::uint32_t pack(const Settings& settings) noexcept;
    static Settings unpack(std::uint32_t packed) noexcept;

    const ThreadMode threadMode;

    std::atomic<bool> frozen{false};
    std::atomic<bool> enhanced{false};
    std::atomic<bool> running{false};
    std::atomic<float> floorThreshold{0.0f};
    std::atomic<double> sampleRate{44100.0};
    // Whole Settings records, packed into one word each so that no lock is needed.
    std::atomic<std::uint32_t> pendingSettings;
    std::atomic<std::uint32_t> appliedSettings{0};
    std::atomic<int> hopSize{0};
    std::atomic<int> fftSize{0};
    std::atomic<bool> wakeRequested{false};

    // Owned by the analysis thread after construction; every buffer is sized for maxFftSize.
    std::uint32_t currentPacked = 0; // the record in force, as packed
    Settings currentSettings;
    SpectralFrame currentFrame;
    // The current window is analysisBuffer[analysisStart, analysisStart + L): a hop moves the start
    // on, and only when the end of the buffer is reached is the window moved back to the front.
    std::vector<float> analysisBuffer, incomingSamples, magnitudes;
    int analysisStart = 0;
    AnalysisWindow window;
    SpectrumTransform spectra; // buffers: window, derivative, time-weighted window

    AudioSampleFifo inputFifo;
    SpectralFrameFifo frameFifo;

    JUCE_DECLARE_WEAK_REFERENCEABLE(FFTProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FFTProcessor)
};

} // namespace ov::kelo
