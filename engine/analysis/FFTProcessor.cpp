#include "engine/analysis/FFTProcessor.h"

#include "framework/ApproximatelyEqual.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#elif defined(__aarch64__) || defined(_M_ARM64)
#include <arm_neon.h>
#endif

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

// Room for many hops of history, so the window is moved back to the front only now and then.
constexpr int analysisBufferSize = 4 * FFTProcessor::maxFftSize;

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

// |x| of numBins interleaved complex values, four at a time where the platform allows.
void computeMagnitudes(const float* interleaved, float* magnitudes, int numBins) noexcept
{
    int k = 0;
#if defined(__SSE2__) || defined(_M_X64)
    for (; k + 4 <= numBins; k += 4)
    {
        const __m128 a = _mm_loadu_ps(interleaved + 2 * k);
        const __m128 b = _mm_loadu_ps(interleaved + 2 * k + 4);
        const __m128 re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        _mm_storeu_ps(magnitudes + k, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im))));
    }
#elif defined(__aarch64__) || defined(_M_ARM64)
    for (; k + 4 <= numBins; k += 4)
    {
        const float32x4x2_t x = vld2q_f32(interleaved + 2 * k);
        vst1q_f32(magnitudes + k,
                  vsqrtq_f32(vaddq_f32(vmulq_f32(x.val[0], x.val[0]), vmulq_f32(x.val[1], x.val[1]))));
    }
#endif
    for (; k < numBins; ++k)
    {
        const float re = interleaved[2 * k];
        const float im = interleaved[2 * k + 1];
        magnitudes[k] = std::sqrt(re * re + im * im);
    }
}
} // namespace

//==============================================================================
FFTProcessor::FFTProcessor(ThreadMode mode)
    : juce::Thread("ana"), threadMode(mode), pendingSettings(pack(Settings{})),
      analysisBuffer(toIndex(analysisBufferSize)), incomingSamples(toIndex(maxFftSize)),
      magnitudes(toIndex(SpectralFrame::maxBins)), workW(toIndex(maxFftSize + 2)),
      workD(toIndex(maxFftSize + 2)), workT(toIndex(maxFftSize + 2)), window(toIndex(maxWindowLength)),
      derivativeWindow(toIndex(maxWindowLength)), timeWeightedWindow(toIndex(maxWindowLength)),
      inputFifo(inputFifoSize), frameFifo(frameFifoSize)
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

        performWindowedFFT(window.data(), workW.data());
        if (withOffsets)
        {
            performWindowedFFT(derivativeWindow.data(), workD.data());
            performWindowedFFT(timeWeightedWindow.data(), workT.data());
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

    // The old window goes to the front; samples beyond it are not part of the stream any more.
    const int keptLength = std::clamp(previousLength, 0, maxWindowLength);
    float* buffer = analysisBuffer.data();
    std::copy(buffer + analysisStart, buffer + analysisStart + keptLength, buffer);
    analysisStart = 0;
    std::fill(buffer + keptLength, buffer + analysisBufferSize, 0.0f);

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

    // The transform's 2 / P is a power of two, so folding it in here changes no result.
    const float scale = 2.0f / static_cast<float>(transformSize);
    for (auto* table : {w, d, timeWeightedWindow.data()})
        for (int i = 0; i < length; ++i)
            table[i] *= scale;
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

void FFTProcessor::performWindowedFFT(const float* windowToUse, float* work) noexcept
{
    const int length = currentSettings.windowLength;
    const float* samples = analysisBuffer.data() + analysisStart;

    for (int i = 0; i < length; ++i)
        work[i] = samples[i] * windowToUse[i];
    // The real transform reads P values; it writes P + 2.
    std::fill(work + length, work + transformSize, 0.0f);

    fft->performRealOnlyForwardTransform(work, true);

    // The window carries 2 / P; DC and Nyquist take 1 / P. Their imaginary parts are 0.
    const int last = numBins - 1;
    work[0] *= 0.5f;
    work[1] *= 0.5f;
    work[2 * last] *= 0.5f;
    work[2 * last + 1] *= 0.5f;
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
    const float* x = workW.data();
    float* m = magnitudes.data();
    SpectralBin* bins = currentFrame.data();
    computeMagnitudes(x, m, numBins);

    if (!withOffsets)
    {
        int k = 0;
#if defined(__SSE2__) || defined(_M_X64)
        // Four bins (twelve floats) per step: magnitude, 0, 0 each.
        static_assert(sizeof(SpectralBin) == 3 * sizeof(float));
        auto* out = reinterpret_cast<float*>(bins);
        const __m128 zero = _mm_setzero_ps();
        const __m128 floor = _mm_set1_ps(threshold);
        for (; k + 4 <= numBins; k += 4)
        {
            const __m128 values = _mm_loadu_ps(m + k);
            const __m128 kept = _mm_and_ps(_mm_cmpgt_ps(values, floor), values);
            const __m128 low = _mm_unpacklo_ps(kept, zero);  // m0 0 m1 0
            const __m128 high = _mm_unpackhi_ps(kept, zero); // m2 0 m3 0
            _mm_storeu_ps(out + 3 * k, _mm_shuffle_ps(low, low, _MM_SHUFFLE(2, 1, 1, 0)));
            _mm_storeu_ps(out + 3 * k + 4, _mm_shuffle_ps(zero, high, _MM_SHUFFLE(1, 0, 0, 0)));
            _mm_storeu_ps(out + 3 * k + 8, _mm_shuffle_ps(high, zero, _MM_SHUFFLE(0, 0, 2, 1)));
        }
#endif
        for (; k < numBins; ++k)
            bins[k] = {m[k] > threshold ? m[k] : 0.0f, 0.0f, 0.0f};
        return;
    }

    const float hzPerRadian = static_cast<float>(format.sampleRate) * minusOneOverTwoPi;
    const float* d = workD.data();
    const float* t = workT.data();

    int k = 0;
#if defined(__SSE2__) || defined(_M_X64)
    {
        // The scalar loop below, four bins at a time, with masks in place of its branches.
        auto* out = reinterpret_cast<float*>(bins);
        const __m128 floor = _mm_set1_ps(threshold);
        const __m128 smallest = _mm_set1_ps(minimumReassignedMagnitude);
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 hz = _mm_set1_ps(hzPerRadian);
        const auto realParts = [](const float* p)
        { return _mm_shuffle_ps(_mm_loadu_ps(p), _mm_loadu_ps(p + 4), _MM_SHUFFLE(2, 0, 2, 0)); };
        const auto imagParts = [](const float* p)
        { return _mm_shuffle_ps(_mm_loadu_ps(p), _mm_loadu_ps(p + 4), _MM_SHUFFLE(3, 1, 3, 1)); };

        for (; k + 4 <= numBins; k += 4)
        {
            const __m128 mag = _mm_loadu_ps(m + k);
            const __m128 kept = _mm_cmpgt_ps(mag, floor);
            const __m128 reassigned = _mm_and_ps(kept, _mm_cmpge_ps(mag, smallest));
            const __m128 r = _mm_div_ps(one, _mm_mul_ps(mag, mag));
            const __m128 xRe = realParts(x + 2 * k), xIm = imagParts(x + 2 * k);
            const __m128 dRe = realParts(d + 2 * k), dIm = imagParts(d + 2 * k);
            const __m128 tRe = realParts(t + 2 * k), tIm = imagParts(t + 2 * k);

            const __m128 mo = _mm_and_ps(kept, mag);
            const __m128 to =
                _mm_and_ps(reassigned, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(tRe, xRe), _mm_mul_ps(xIm, tIm)), r));
            const __m128 fo = _mm_and_ps(
                reassigned,
                _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(dIm, xRe), _mm_mul_ps(xIm, dRe)), r), hz));

            // m t f per bin: (m0 t0 f0 m1) (t1 f1 m2 t2) (f2 m3 t3 f3).
            const __m128 mtLow = _mm_unpacklo_ps(mo, to);                        // m0 t0 m1 t1
            const __m128 mtHigh = _mm_unpackhi_ps(mo, to);                       // m2 t2 m3 t3
            const __m128 tfLow = _mm_unpacklo_ps(to, fo);                        // t0 f0 t1 f1
            const __m128 tfHigh = _mm_unpackhi_ps(to, fo);                       // t2 f2 t3 f3
            const __m128 fm01 = _mm_shuffle_ps(fo, mo, _MM_SHUFFLE(1, 1, 0, 0)); // f0 f0 m1 m1
            const __m128 fm23 = _mm_shuffle_ps(fo, mo, _MM_SHUFFLE(3, 3, 2, 2)); // f2 f2 m3 m3
            _mm_storeu_ps(out + 3 * k, _mm_shuffle_ps(mtLow, fm01, _MM_SHUFFLE(2, 0, 1, 0)));
            _mm_storeu_ps(out + 3 * k + 4, _mm_shuffle_ps(tfLow, mtHigh, _MM_SHUFFLE(1, 0, 3, 2)));
            _mm_storeu_ps(out + 3 * k + 8, _mm_shuffle_ps(fm23, tfHigh, _MM_SHUFFLE(3, 2, 2, 0)));
        }
    }
#endif
    for (; k < numBins; ++k)
    {
        const float magnitude = m[k];
        SpectralBin bin;

        if (magnitude > threshold)
        {
            bin.magnitude = magnitude;

            if (magnitude >= minimumReassignedMagnitude)
            {
                const float r = 1.0f / (magnitude * magnitude);
                const float xRe = x[2 * k], xIm = x[2 * k + 1];
                const float dRe = d[2 * k], dIm = d[2 * k + 1];
                const float tRe = t[2 * k], tIm = t[2 * k + 1];
                bin.timeOffset = (tRe * xRe + xIm * tIm) * r;
                bin.frequencyOffset = ((dIm * xRe - xIm * dRe) * r) * hzPerRadian;
            }
        }

        bins[k] = bin;
    }
}

} // namespace ov::kelo
