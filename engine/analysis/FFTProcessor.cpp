#include "engine/analysis/FFTProcessor.h"

#include "engine/analysis/ClassicSpectrum.h"
#include "engine/analysis/Reassignment.h"
#include "framework/ApproximatelyEqual.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>

namespace ov::kelo
{

namespace
{

constexpr float minimumFloorDb = -140.0f;

// "Other" window types: Gaussian, with the numerically computed derivative.
constexpr int otherWindowType = 9;

constexpr std::uint32_t lengthMask = 0xffffu;

// Room for many hops of history, so the window is moved back to the front only now and then.
constexpr int analysisBufferSize = 4 * FFTProcessor::maxFftSize;

// Spectra of one hop, by the window they were taken with.
enum Spectrum
{
    withWindow = 0,
    withDerivative,
    withTimeWeighted,
    numSpectra
};

int clampWindowLength(int length) noexcept
{
    return std::clamp(length, FFTProcessor::minWindowLength, FFTProcessor::maxWindowLength);
}

size_t toIndex(int i) noexcept
{
    return static_cast<size_t>(i);
}
} // namespace

//==============================================================================
FFTProcessor::FFTProcessor(ThreadMode mode)
    : juce::Thread("ana"), threadMode(mode), pendingSettings(pack(Settings{})),
      analysisBuffer(toIndex(analysisBufferSize)), incomingSamples(toIndex(maxFftSize)),
      magnitudes(toIndex(SpectralFrame::maxBins)), window(maxWindowLength), spectra(maxFftSize, numSpectra),
      inputFifo(inputFifoSize), frameFifo(frameFifoSize)
{
    // No record packs to 0 (the window length is at least 16), so the default applies now, with
    // no earlier window to keep.
    currentPacked = 0;
    currentSettings.windowLength = 0;
    applyPendingSettings();

    inputFifo.reset();
    frameFifo.reset();

    // Creates the shared weak-reference state here, on the constructing thread, rather than lazily
    // on whichever thread first posts a sample-rate call.
    [[maybe_unused]] const juce::WeakReference<FFTProcessor> self(this);

    if (threadMode == ThreadMode::automatic)
        startThread(juce::Thread::Priority::highest);
}

FFTProcessor::~FFTProcessor()
{
    // Signals, wakes and waits with no time-out: a pass checks for the exit request between
    // frames, and a blocked thread is woken, so this returns promptly and the thread is never killed.
    if (threadMode == ThreadMode::automatic)
        stopThread(-1);
}

//==============================================================================
std::uint32_t FFTProcessor::pack(const Settings& settings) noexcept
{
    const auto length = static_cast<std::uint32_t>(clampWindowLength(settings.windowLength));
    const auto padding = static_cast<std::uint32_t>(
        settings.zeroPadding == 1 || settings.zeroPadding == 2 ? settings.zeroPadding : 0);
    const int typeValue = static_cast<int>(settings.windowType);
    const auto type = static_cast<std::uint32_t>(
        typeValue >= 0 && typeValue <= static_cast<int>(WindowType::gaussian) ? typeValue : otherWindowType);
    return length | (padding << 16) | (type << 20);
}

FFTProcessor::Settings FFTProcessor::unpack(std::uint32_t packed) noexcept
{
    Settings settings;
    settings.windowLength = static_cast<int>(packed & lengthMask);
    settings.zeroPadding = static_cast<int>((packed >> 16) & 0xfu);
    settings.windowType = static_cast<WindowType>((packed >> 20) & 0xfu);
    return settings;
}

void FFTProcessor::setWindowLength(int length) noexcept
{
    // Only the length field changes: a record stored meanwhile by setSettings keeps its other
    // fields, because the exchange fails and is retried on the new record.
    const auto newLength = static_cast<std::uint32_t>(clampWindowLength(length));
    auto expected = pendingSettings.load();
    while ((expected & lengthMask) != newLength)
        if (pendingSettings.compare_exchange_weak(expected, (expected & ~lengthMask) | newLength))
            return;
}

void FFTProcessor::setSettings(const Settings& newSettings) noexcept
{
    pendingSettings.store(pack(newSettings));
}

void FFTProcessor::resetSettings() noexcept
{
    setSettings(Settings{});
}

void FFTProcessor::setRunning(bool shouldRun)
{
    running.store(shouldRun);

    // The event keeps a wake-up sent before "ana" started waiting, so none is lost.
    if (shouldRun && threadMode == ThreadMode::automatic)
        notify();
}

void FFTProcessor::lookAtSamples()
{
    if (threadMode == ThreadMode::automatic && running.load())
        notify();
}

void FFTProcessor::setHopSize(int samples) noexcept
{
    const int hop = std::clamp(samples, 0, maxHopSize);
    if (hopSize.load() != hop)
        hopSize.store(hop);
}

void FFTProcessor::setFloorDb(float dB) noexcept
{
    floorThreshold.store(dB > minimumFloorDb ? std::pow(10.0f, dB / 20.0f) : 0.0f);
}

void FFTProcessor::prepareToPlay(double newSampleRate)
{
    if (!(newSampleRate > 0.0) || !std::isfinite(newSampleRate))
        return;

    if (pluginCore::approximatelyEqual(newSampleRate, sampleRate.load()))
        return;

    sampleRate.store(newSampleRate);

    // The call may arrive after this object is gone: the weak reference then reads null.
    juce::MessageManager::callAsync(
        [weakThis = juce::WeakReference<FFTProcessor>(this)]
        {
            if (auto* self = weakThis.get())
                if (self->onSampleRateChanged)
                    self->onSampleRateChanged(self->sampleRate.load());
        });
}

//==============================================================================
void FFTProcessor::pushSamples(const float* samples, int numSamples) noexcept
{
    if (frozen.load())
        return;

    inputFifo.push(samples, numSamples);

    if (inputFifo.getNumReady() >= std::min(getWindowLength(), hopSize.load()))
        wakeRequested.store(true);
}

void FFTProcessor::pushStereoMix(const float* left, const float* right, int numSamples) noexcept
{
    if (frozen.load())
        return;

    inputFifo.pushAverage(left, right, numSamples);

    if (inputFifo.getNumReady() >= std::min(getWindowLength(), hopSize.load()))
        wakeRequested.store(true);
}

void FFTProcessor::flushFifos() noexcept
{
    inputFifo.flush();
    frameFifo.flush();
}

//==============================================================================
void FFTProcessor::run()
{
    while (!threadShouldExit())
    {
        if (!running.load())
            wait(-1);
        else if (wakeRequested.exchange(false))
            processPendingSamples();
        else
            // The audio thread only sets the flag (signalling would take a mutex there); the view's
            // refreshes wake "ana" to look at it, and without them it looks now and then.
            wait(idlePollMs);
    }
}

void FFTProcessor::runAnalysisPass()
{
    jassert(threadMode == ThreadMode::manual); // otherwise "ana" would be a second consumer
    if (threadMode == ThreadMode::manual)
        processPendingSamples();
}

void FFTProcessor::processPendingSamples()
{
    applyPendingSettings();

    const int length = currentSettings.windowLength;
    const int hop = hopSize.load();
    if (hop < 1)
        return;

    while (!threadShouldExit() && takeHop(length, hop))
    {
        // Read once, so that the frame's magnitudes and offsets belong to the same mode.
        const bool withOffsets = enhanced.load();
        const float* samples = analysisBuffer.data() + analysisStart;

        spectra.perform(withWindow, samples, window.getWindow(), length);
        if (withOffsets)
        {
            spectra.perform(withDerivative, samples, window.getDerivative(), length);
            spectra.perform(withTimeWeighted, samples, window.getTimeWeighted(), length);
        }

        fillFrame(withOffsets, hop);
        frameFifo.push(currentFrame);
    }
}

void FFTProcessor::applyPendingSettings()
{
    const auto packed = pendingSettings.load();
    if (packed == currentPacked)
        return;

    const auto pending = unpack(packed);
    const int previousLength = currentSettings.windowLength;
    const int size = std::min(juce::nextPowerOfTwo(pending.windowLength) << pending.zeroPadding, maxFftSize);

    spectra.setSize(size);
    currentSettings = pending;
    currentPacked = packed;

    // The transform's 2 / P is a power of two, so folding it into the windows changes no result.
    window.build(pending.windowType, pending.windowLength, 2.0f / static_cast<float>(spectra.getSize()));

    // The old window goes to the front; samples beyond it are not part of the stream any more.
    const int keptLength = std::clamp(previousLength, 0, maxWindowLength);
    float* buffer = analysisBuffer.data();
    std::copy(buffer + analysisStart, buffer + analysisStart + keptLength, buffer);
    analysisStart = 0;
    std::fill(buffer + keptLength, buffer + analysisBufferSize, 0.0f);

    fftSize.store(spectra.getSize());
    appliedSettings.store(packed);
}

bool FFTProcessor::takeHop(int length, int hop) noexcept
{
    const int keep = std::max(0, length - hop);
    const int numToStore = std::min(hop, length - keep);

    // Copied aside first: a read that raced a drop is retried, and must not have moved the buffer.
    if (!inputFifo.read(incomingSamples.data(), numToStore, hop))
        return false;

    float* buffer = analysisBuffer.data();
    int start = 0;
    if (keep > 0)
    {
        start = analysisStart + hop;
        if (start + length > analysisBufferSize)
        {
            std::copy(buffer + start, buffer + start + keep, buffer);
            start = 0;
        }
    }
    std::copy(incomingSamples.begin(), incomingSamples.begin() + numToStore, buffer + start + keep);
    analysisStart = start;
    return true;
}

void FFTProcessor::fillFrame(bool withOffsets, int hop) noexcept
{
    const int numBins = spectra.getNumBins();

    SpectralFrame::Format format;
    format.fftSize = spectra.getSize();
    format.windowLength = currentSettings.windowLength;
    format.hopSize = hop;
    format.sampleRate = sampleRate.load();
    format.enhanced = withOffsets;

    currentFrame.resize(numBins);
    currentFrame.setFormat(format);

    const float threshold = floorThreshold.load();
    const float* x = spectra.getSpectrum(withWindow);
    if (withOffsets)
    {
        ClassicSpectrum::computeMagnitudes(x, magnitudes.data(), numBins);
        Reassignment::fillBins(
            {x, spectra.getSpectrum(withDerivative), spectra.getSpectrum(withTimeWeighted)},
            magnitudes.data(), threshold, format.sampleRate, currentFrame.data(), numBins);
    }
    else
    {
        // One pass straight from the spectrum: the magnitude table is not needed.
        ClassicSpectrum::fillBins(x, threshold, currentFrame.data(), numBins);
    }
}

} // namespace ov::kelo
