#include "engine/analysis/AnalysisWindow.h"
#include "engine/analysis/ClassicSpectrum.h"
#include "engine/analysis/Reassignment.h"
#include "engine/analysis/SpectrumTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
using ov::kelo::AnalysisWindow;
using ov::kelo::ClassicSpectrum;
using ov::kelo::LoopPath;
using ov::kelo::Reassignment;
using ov::kelo::SpectralBin;
using ov::kelo::SpectrumTransform;

constexpr double pi = 3.14159265358979323846;
constexpr double sampleRate = 48000.0;

//==============================================================================
// Hand-computed bins, for both loops; placed among other bins so that the vector loop's masks and
// the scalar loop's left-over bins both meet every case. With X = (3, 4), |X| = 5 and r = 1 / 25:
// T = (10, 0) gives Re(T conj X) r = 30 / 25; D = (0, 5) gives Im(D conj X) = 15, so at a rate of 2 pi
// the frequency offset is -15 / 25 Hz.
struct HandCase
{
    const char* name;
    float xRe, xIm, dRe, dIm, tRe, tIm;
    float threshold;
    SpectralBin expected;
};

const HandCase handCases[] = {
    {"reassigned", 3, 4, 0, 5, 10, 0, 1.0f, {5.0f, 1.2f, -0.6f}},
    {"later and lower", 0, 2, -4, 0, 0, -6, 0.0f, {2.0f, -3.0f, -2.0f}},
    {"exactly at the floor", 3, 4, 0, 5, 10, 0, 5.0f, {0.0f, 0.0f, 0.0f}},
    {"below the floor", 0.3f, 0.4f, 0, 5, 10, 0, 1.0f, {0.0f, 0.0f, 0.0f}},
    {"too small to reassign", 3e-7f, 4e-7f, 0, 5, 10, 0, 0.0f, {5e-7f, 0.0f, 0.0f}},
    {"silence", 0, 0, 0, 0, 0, 0, 0.0f, {0.0f, 0.0f, 0.0f}},
};

class HandComputed : public ::testing::TestWithParam<LoopPath>
{
};

TEST_P(HandComputed, BinsFollowTheFormulas)
{
    const LoopPath path = GetParam();
    for (const auto& c : handCases)
    {
        for (int position : {0, 2, 4, 6})
        {
            constexpr int numBins = 7; // one group of four and three left over
            std::vector<float> x(2 * numBins, 1.0f), d(2 * numBins, 0.5f), t(2 * numBins, 0.25f);
            x[2 * position] = c.xRe, x[2 * position + 1] = c.xIm;
            d[2 * position] = c.dRe, d[2 * position + 1] = c.dIm;
            t[2 * position] = c.tRe, t[2 * position + 1] = c.tIm;

            std::vector<float> magnitudes(numBins);
            ClassicSpectrum::computeMagnitudes(x.data(), magnitudes.data(), numBins, path);
            std::vector<SpectralBin> bins(numBins, SpectralBin{9.0f, 9.0f, 9.0f});
            Reassignment::fillBins({x.data(), d.data(), t.data()}, magnitudes.data(), c.threshold, 2.0 * pi,
                                   bins.data(), numBins, path);

            const auto& bin = bins[static_cast<size_t>(position)];
            const std::string where = std::string(c.name) + " at " + std::to_string(position);
            EXPECT_NEAR(bin.magnitude, c.expected.magnitude, 1e-6f * (1.0f + c.expected.magnitude)) << where;
            EXPECT_NEAR(bin.timeOffset, c.expected.timeOffset, 1e-5f) << where;
            EXPECT_NEAR(bin.frequencyOffset, c.expected.frequencyOffset, 1e-5f) << where;

            std::vector<SpectralBin> classic(numBins, SpectralBin{9.0f, 9.0f, 9.0f});
            ClassicSpectrum::fillBins(x.data(), c.threshold, classic.data(), numBins, path);
            EXPECT_EQ(classic[static_cast<size_t>(position)].magnitude, bin.magnitude) << where;
            EXPECT_EQ(classic[static_cast<size_t>(position)].timeOffset, 0.0f) << where;
            EXPECT_EQ(classic[static_cast<size_t>(position)].frequencyOffset, 0.0f) << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, HandComputed, ::testing::Values(LoopPath::vector, LoopPath::scalar));

//==============================================================================
// The vector and the scalar loops on the same real frames: sines on and between bins, noise,
// silence, an impulse; transform sizes whose bin counts leave 1 bin over the groups of four; floors
// from none to one that cuts most bins, and one exactly at a bin's magnitude.
enum class Signal
{
    sines,
    noise,
    silence,
    impulse
};

std::vector<float> makeSignal(Signal kind, int length)
{
    std::vector<float> out(static_cast<size_t>(length), 0.0f);
    std::mt19937 rng(17);
    std::normal_distribution<float> noise(0.0f, 0.2f);
    for (int i = 0; i < length; ++i)
    {
        const double n = i;
        if (kind == Signal::sines)
            out[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(2.0 * pi * 0.0625 * n) +
                                                             0.2 * std::sin(2.0 * pi * 0.31731 * n + 1.0) +
                                                             1e-4 * std::sin(2.0 * pi * 0.4 * n));
        else if (kind == Signal::noise)
            out[static_cast<size_t>(i)] = noise(rng);
    }
    if (kind == Signal::impulse)
        out[static_cast<size_t>(length / 3)] = 1.0f;
    return out;
}

// Relative where the values are large, absolute near 0 (offsets of tiny bins are large and touchy).
void expectClose(float scalar, float vector, const std::string& where)
{
    EXPECT_NEAR(vector, scalar, 1e-6f * std::max(1.0f, std::abs(scalar))) << where;
}

// Magnitudes from the two loops may differ in the last bit where a compiler fuses a multiply and an
// add in one of them; only a magnitude that close to the floor may then be kept by one and not the
// other.
void expectSameClassicBin(float scalar, float vector, float threshold, const std::string& where)
{
    if ((scalar == 0.0f) != (vector == 0.0f))
        EXPECT_NEAR(std::max(scalar, vector), threshold, 1e-6f * threshold)
            << "floor decided apart, " << where;
    else
        expectClose(scalar, vector, "classic, " + where);
}

TEST(ReassignmentLoops, VectorAndScalarLoopsAgreeOnRealFrames)
{
    AnalysisWindow window(8192);
    SpectrumTransform transform(8192, 3);
    int binsCompared = 0;

    for (int size : {16, 256, 1024, 8192})
    {
        const int length = size - 1;
        transform.setSize(size);
        window.build(AnalysisWindow::Type::hann, length, 2.0f / static_cast<float>(size));
        const int numBins = transform.getNumBins();

        for (Signal kind : {Signal::sines, Signal::noise, Signal::silence, Signal::impulse})
        {
            const auto samples = makeSignal(kind, length);
            const float* x = transform.perform(0, samples.data(), window.getWindow(), length);
            const float* d = transform.perform(1, samples.data(), window.getDerivative(), length);
            const float* t = transform.perform(2, samples.data(), window.getTimeWeighted(), length);

            std::vector<float> scalarMagnitudes(static_cast<size_t>(numBins)),
                vectorMagnitudes(static_cast<size_t>(numBins));
            ClassicSpectrum::computeMagnitudes(x, scalarMagnitudes.data(), numBins, LoopPath::scalar);
            ClassicSpectrum::computeMagnitudes(x, vectorMagnitudes.data(), numBins, LoopPath::vector);
            for (int k = 0; k < numBins; ++k)
                expectClose(scalarMagnitudes[static_cast<size_t>(k)],
                            vectorMagnitudes[static_cast<size_t>(k)],
                            "magnitude, size " + std::to_string(size) + " bin " + std::to_string(k));

            const float atABin = scalarMagnitudes[static_cast<size_t>(numBins / 3)];
            for (float threshold : {0.0f, 1e-7f, 1e-5f, 0.01f, atABin})
            {
                std::vector<SpectralBin> scalar(static_cast<size_t>(numBins)),
                    vector(static_cast<size_t>(numBins));
                // Both loops get the same magnitudes, so that they decide the floor alike.
                Reassignment::fillBins({x, d, t}, scalarMagnitudes.data(), threshold, sampleRate,
                                       scalar.data(), numBins, LoopPath::scalar);
                Reassignment::fillBins({x, d, t}, scalarMagnitudes.data(), threshold, sampleRate,
                                       vector.data(), numBins, LoopPath::vector);

                std::vector<SpectralBin> scalarClassic(static_cast<size_t>(numBins)),
                    vectorClassic(static_cast<size_t>(numBins));
                ClassicSpectrum::fillBins(x, threshold, scalarClassic.data(), numBins, LoopPath::scalar);
                ClassicSpectrum::fillBins(x, threshold, vectorClassic.data(), numBins, LoopPath::vector);

                for (int k = 0; k < numBins; ++k)
                {
                    const auto i = static_cast<size_t>(k);
                    const std::string where = "size " + std::to_string(size) + " signal " +
                                              std::to_string(static_cast<int>(kind)) + " floor " +
                                              std::to_string(threshold) + " bin " + std::to_string(k);
                    ASSERT_EQ(vector[i].magnitude, scalar[i].magnitude) << where;
                    expectClose(scalar[i].timeOffset, vector[i].timeOffset, "time, " + where);
                    expectClose(scalar[i].frequencyOffset / static_cast<float>(sampleRate),
                                vector[i].frequencyOffset / static_cast<float>(sampleRate),
                                "frequency, " + where);
                    // The classic fill takes its magnitudes from the spectrum itself.
                    expectSameClassicBin(scalarClassic[i].magnitude, vectorClassic[i].magnitude, threshold,
                                         where);
                    ASSERT_EQ(vectorClassic[i].timeOffset, 0.0f) << where;
                    ASSERT_EQ(vectorClassic[i].frequencyOffset, 0.0f) << where;
                    ASSERT_EQ(scalarClassic[i].magnitude, scalar[i].magnitude) << where;
                    ASSERT_EQ(vectorClassic[i].magnitude,
                              vectorMagnitudes[i] > threshold ? vectorMagnitudes[i] : 0.0f)
                        << where;
                    ++binsCompared;
                }
            }
        }
    }
    EXPECT_GT(binsCompared, 80000);
}

} // namespace
