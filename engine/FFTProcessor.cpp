#include "engine/FFTProcessor.h"

#include "framework/ApproximatelyEqual.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>

namespace ov::kelo
{

namespace
{
// How long "ana" sleeps between looks at the wake-up flag. The audio thread only sets that flag:
// signalling a waiting thread would take a mutex there.
constexpr int pollIntervalMs = 1;

constexpr float minimumFloorDb = -140.0f;
constexpr float minimumReassignedMagnitude = 1e-6f;
constexpr float minusOneOverTwoPi = -0.15915494f;
constexpr float kaiserBeta = 5.0f;

// "Other" window types: Gaussian, with the numerically computed derivative.
constexpr int otherWindowType = 9;

int clampWindowLength(int length) noexcept
{
    return std::clamp(length, FFTProcessor::minWindowLength, FFTProcessor::maxWindowLength);
}

int orderOf(int powerOfTwo) noexcept
{
    int order = 0;
    while ((1 << order) < powerOfTwo)
        ++order;
    return order;
}

size_t toIndex(int i) noexcept
{
    return static_cast<size_t>(i);
}
} // namespace

//==============================================================================
FFTProcessor::FFTProcessor(ThreadMode mode)
    : juce::Thread("ana"), threadMode(mode), pendingSettings(pack(Settings{})),
      analysisBuffer(toIndex(2 * maxFftSize)), incomingSamples(toIndex(maxFftSize)),
      workBuffer(toIndex(2 * maxFftSize)), window(toIndex(maxWindowLength)),
      derivativeWindow(toIndex(maxWindowLength)), timeWeightedWindow(toIndex(maxWindowLength)),
      spectrumW(toIndex(SpectralFrame::maxBins)), spectrumD(toIndex(SpectralFrame::maxBins)),
      spectrumT(toIndex(SpectralFrame::maxBins)), inputFifo(inputFifoSize), frameFifo(frameFifoSize)
{
    // Every transform size is planned now, so a size change never allocates on "ana".
    for (int order = orderOf(minWindowLength); order <= orderOf(maxFftSize); ++order)
        transforms[toIndex(order)] = std::make_unique<juce::dsp::FFT>(order);

    currentSettings.windowLength = 0; // differs from every pending record, so the default applies now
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
    // frames, so this returns promptly and the thread is never killed.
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
    settings.windowLength = static_cast<int>(packed & 0xffffu);
    settings.zeroPadding = static_cast<int>((packed >> 16) & 0xfu);
    settings.windowType = static_cast<WindowType>((packed >> 20) & 0xfu);
    return settings;
}

void FFTProcessor::setWindowLength(int length) noexcept
{
    auto settings = unpack(pendingSettings.load());
    const int newLength = clampWindowLength(length);
    if (newLength == settings.windowLength)
        return;

    settings.windowLength = newLength;
    pendingSettings.store(pack(settings));
}

void FFTProcessor::setSettings(const Settings& newSettings) noexcept
{
    // Compared with the pending record rather than the applied one, so that a change that is
    // reverted before "ana" applied it is not lost.
    const auto packed = pack(newSettings);
    if (unpack(packed).windowLength != unpack(pendingSettings.load()).windowLength)
        pendingSettings.store(packed);
}

void FFTProcessor::resetSettings() noexcept
{
    setSettings(Settings{});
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

    if (inputFifo.getNumReady() >= std::min(appliedWindowLength.load(), hopSize.load()))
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
        if (wakeRequested.exchange(false))
            processPendingSamples();
        else
            wait(pollIntervalMs);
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

        performWindowedFFT(window.data(), spectrumW.data());
        if (withOffsets)
        {
            performWindowedFFT(derivativeWindow.data(), spectrumD.data());
            performWindowedFFT(timeWeightedWindow.data(), spectrumT.data());
        }

        fillFrame(withOffsets, hop);
        frameFifo.push(currentFrame);
    }
}

void FFTProcessor::applyPendingSettings()
{
    const auto pending = unpack(pendingSettings.load());
    if (pending.windowLength == currentSettings.windowLength)
        return;

    const int previousLength = currentSettings.windowLength;
    const int size = std::min(juce::nextPowerOfTwo(pending.windowLength) << pending.zeroPadding, maxFftSize);

    fft = transforms[toIndex(orderOf(size))].get();
    transformSize = size;
    numBins = size / 2 + 1;
    currentSettings = pending;
    buildWindows();

    // Samples beyond the old window are not part of the stream any more.
    std::fill(analysisBuffer.begin() + std::clamp(previousLength, 0, maxWindowLength), analysisBuffer.end(),
              0.0f);

    fftSize.store(size);
    appliedWindowLength.store(pending.windowLength);
}

void FFTProcessor::buildWindows()
{
    const int length = currentSettings.windowLength;
    const int type = static_cast<int>(currentSettings.windowType);
    float* w = window.data();
    float* d = derivativeWindow.data();

    if (type >= 0 && type < static_cast<int>(WindowType::gaussian))
    {
        juce::dsp::WindowingFunction<float>::fillWindowingTables(
            w, toIndex(length), static_cast<juce::dsp::WindowingFunction<float>::WindowingMethod>(type), true,
            kaiserBeta);
        computeWindowDerivative(w, d, length);
    }
    else
    {
        const auto lengthF = static_cast<float>(length);
        const float centre = static_cast<float>(length - 1) / 2.0f;
        for (int i = 0; i < length; ++i)
        {
            const float x = (6.0f / lengthF) * (static_cast<float>(i) - centre);
            w[i] = std::exp(-0.5f * x * x);
        }

        if (type == static_cast<int>(WindowType::gaussian))
        {
            const float factor = -35.999996f / (lengthF * lengthF);
            for (int i = 0; i < length; ++i)
                d[i] = factor * (static_cast<float>(i) - centre) * w[i];
        }
        else
        {
            computeWindowDerivative(w, d, length);
        }
    }

    const int half = length / 2;
    for (int i = 0; i < length; ++i)
        timeWeightedWindow[toIndex(i)] = static_cast<float>(i - half) * w[i];
}

void FFTProcessor::computeWindowDerivative(const float* w, float* d, int size) noexcept
{
    if (size <= 0)
        return;
    if (size == 1)
    {
        d[0] = 0.0f;
        return;
    }

    const float a = (w[0] + w[size - 1]) / 2.0f;
    const float s = (w[0] - w[size - 1]) / static_cast<float>(size - 1);
    const int c = (size - 1) / 2;

    // The window less its linear trend, zero outside.
    const auto detrended = [&](int i)
    { return i < 0 || i >= size ? 0.0f : w[i] - a - static_cast<float>(i - c) * s; };

    for (int i = 0; i < size; ++i)
        d[i] = (detrended(i + 1) - detrended(i - 1)) * 0.5f + s;

    d[0] += a;
    d[size - 1] -= a;
}

bool FFTProcessor::takeHop(int length, int hop) noexcept
{
    const int keep = std::max(0, length - hop);
    const int numToStore = std::min(hop, length - keep);

    // Copied aside first: a read that raced a drop is retried, and must not have moved the buffer.
    if (!inputFifo.read(incomingSamples.data(), numToStore, hop))
        return false;

    float* buffer = analysisBuffer.data();
    if (keep > 0)
        std::copy(buffer + hop, buffer + hop + keep, buffer);
    std::copy(incomingSamples.begin(), incomingSamples.begin() + numToStore, buffer + keep);
    std::fill(buffer + length, buffer + transformSize, 0.0f);
    return true;
}

void FFTProcessor::performWindowedFFT(const float* windowToUse, std::complex<float>* spectrum) noexcept
{
    const int length = currentSettings.windowLength;
    float* work = workBuffer.data();

    for (int i = 0; i < length; ++i)
        work[i] = analysisBuffer[toIndex(i)] * windowToUse[i];
    std::fill(work + length, work + 2 * transformSize, 0.0f);

    fft->performRealOnlyForwardTransform(work, true);

    const float edgeScale = 1.0f / static_cast<float>(transformSize);
    const float scale = 2.0f / static_cast<float>(transformSize);
    const int last = numBins - 1;

    spectrum[0] = {work[0] * edgeScale, work[1]};
    for (int k = 1; k < last; ++k)
        spectrum[k] = {work[2 * k] * scale, work[2 * k + 1] * scale};
    spectrum[last] = {work[2 * last] * edgeScale, work[2 * last + 1]};
}

void FFTProcessor::fillFrame(bool withOffsets, int hop) noexcept
{
    SpectralFrame::Format format;
    format.fftSize = transformSize;
    format.windowLength = currentSettings.windowLength;
    format.hopSize = hop;
    format.sampleRate = sampleRate.load();
    format.enhanced = withOffsets;

    currentFrame.resize(numBins);
    currentFrame.setFormat(format);

    const float threshold = floorThreshold.load();
    const float hzPerRadian = static_cast<float>(format.sampleRate) * minusOneOverTwoPi;

    for (int k = 0; k < numBins; ++k)
    {
        const auto x = spectrumW[toIndex(k)];
        const float magnitude = std::sqrt(x.real() * x.real() + x.imag() * x.imag());
        auto& bin = currentFrame[k];
        bin = SpectralBin{};

        if (!(magnitude > threshold))
            continue;

        bin.magnitude = magnitude;

        if (withOffsets && magnitude >= minimumReassignedMagnitude)
        {
            const float r = 1.0f / (magnitude * magnitude);
            const auto t = spectrumT[toIndex(k)];
            const auto d = spectrumD[toIndex(k)];
            bin.timeOffset = std::fma(t.real(), x.real(), x.imag() * t.imag()) * r;
            bin.frequencyOffset = (std::fma(d.imag(), x.real(), -(x.imag() * d.real())) * r) * hzPerRadian;
        }
    }
}

} // namespace ov::kelo
