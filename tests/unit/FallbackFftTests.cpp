// JUCE's own FFT engine, which juce::dsp::FFT uses wherever FFTW (or another FFT library) is not
// linked, compiled here under other names so that it runs next to the FFTW build of the plug-in.
// That engine writes all 2 x size floats of a real-only transform's buffer, FFTW only size + 2.
#include <juce_dsp/juce_dsp.h>

// clang-format off
#define FFT FallbackOnlyFFT
#define FFTFallback FallbackOnlyFFTEngine
#define fftFallback fallbackOnlyFftEngine
#pragma push_macro("JUCE_DSP_USE_STATIC_FFTW")
#pragma push_macro("JUCE_DSP_USE_SHARED_FFTW")
#undef JUCE_DSP_USE_STATIC_FFTW
#undef JUCE_DSP_USE_SHARED_FFTW
#define JUCE_DSP_USE_STATIC_FFTW 0
#define JUCE_DSP_USE_SHARED_FFTW 0
#include <juce_dsp/frequency/juce_FFT.h>
#include <juce_dsp/frequency/juce_FFT.cpp>
#pragma pop_macro("JUCE_DSP_USE_SHARED_FFTW")
#pragma pop_macro("JUCE_DSP_USE_STATIC_FFTW")
#undef fftFallback
#undef FFTFallback
#undef FFT
// clang-format on

#include "engine/analysis/SpectrumTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using ov::kelo::SpectrumTransform;

// The analysis's work buffers, transformed in place by JUCE's own engine: under AddressSanitizer a
// buffer shorter than that engine's writes fails here. Its spectrum must match the one FFTW gave.
TEST(SpectrumTransform, JucesOwnFftEngineFitsTheWorkBuffersAndAgreesWithFftw)
{
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);

    for (int order : {4, 8, 13})
    {
        const int size = 1 << order;
        SpectrumTransform transform(size, 3);
        transform.setSize(size);
        const juce::dsp::FallbackOnlyFFT fallback(order);

        std::vector<float> samples(static_cast<size_t>(size)), window(static_cast<size_t>(size));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = value(rng), window[i] = value(rng);

        for (int buffer = 0; buffer < 3; ++buffer)
        {
            float* work = transform.perform(buffer, samples.data(), window.data(), size);
            const std::vector<float> fftw(work, work + size + 2);

            for (int i = 0; i < size; ++i)
                work[i] = samples[static_cast<size_t>(i)] * window[static_cast<size_t>(i)];
            fallback.performRealOnlyForwardTransform(work, true);

            float largest = 0.0f;
            for (float x : fftw)
                largest = std::max(largest, std::abs(x));
            // DC and Nyquist are halved by the analysis, the other bins are as transformed.
            EXPECT_NEAR(work[0] * 0.5f, fftw[0], largest * 1e-5f) << "size " << size;
            EXPECT_NEAR(work[size] * 0.5f, fftw[static_cast<size_t>(size)], largest * 1e-5f)
                << "size " << size;
            for (int k = 2; k < size; ++k)
                ASSERT_NEAR(work[k], fftw[static_cast<size_t>(k)], largest * 1e-5f)
                    << "size " << size << " at " << k;
        }
    }
}

} // namespace
