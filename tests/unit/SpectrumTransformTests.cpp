/*
 * Compares a windowed, zero-padded real transform with a direct sum in double precision, and
 * checks that sizes outside the range are clamped. Seeded random samples and windows go to both
 * the transform and referenceBin, whose bins are then matched against the interleaved real and
 * imaginary floats that perform returns. The parameter list varies the size, the amount of padding
 * and how many bins the slow reference has to cover.
 */
#include "engine/analysis/SpectrumTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{
using ov::kelo::SpectrumTransform;

constexpr double pi = 3.14159265358979323846;

// A fixed seed repeats the same values on each run; different seeds keep samples and window
// unrelated.
std::vector<float> randomValues(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> out(static_cast<size_t>(count));
    for (auto& x : out)
        x = value(rng);
    return out;
}

// Bin k of the DFT of samples * window zero-padded to size, with DC and Nyquist halved.
std::complex<double> referenceBin(const std::vector<float>& samples, const std::vector<float>& window,
                                  int size, int k)
{
    std::complex<double> sum;
    // Padding zeros add nothing, so the sum stops at the last sample while the angle still divides
    // by size: 11 samples at size 16 turn by 2 * pi * k / 16 each.
    for (size_t i = 0; i < samples.size(); ++i)
        sum += static_cast<double>(samples[i]) * static_cast<double>(window[i]) *
               std::polar(1.0, -2.0 * pi * k * static_cast<double>(i) / size);
    return k == 0 || k == size / 2 ? sum * 0.5 : sum;
}

struct TransformCase
{
    int size;
    int length;  // at most size; shorter is zero-padded
    int binStep; // every binStep-th bin is checked
};

class WindowedTransform : public ::testing::TestWithParam<TransformCase>
{
};

TEST_P(WindowedTransform, MatchesTheDirectTransform)
{
    const auto [size, length, binStep] = GetParam();
    SpectrumTransform transform(8192, 3);
    transform.setSize(size);
    ASSERT_EQ(transform.getSize(), size);
    ASSERT_EQ(transform.getNumBins(), size / 2 + 1);

    const auto samples = randomValues(length, 1);
    const auto window = randomValues(length, 2);
    // Buffers stay apart: transforming into one leaves the others as they were.
    const float* other = transform.perform(1, samples.data(), window.data(), length);
    // A copy, since perform returns a pointer to floats that a later call might change. Size 16
    // has 9 bins, so 18 floats.
    const std::vector<float> otherBefore(other, other + size + 2);
    const float* x = transform.perform(2, samples.data(), window.data(), length);

    std::vector<int> bins;
    for (int k = 0; k < size / 2; k += binStep)
        bins.push_back(k);
    // Added separately because the loop stops short of it: at size 8192 a step of 97 ends on bin
    // 4074, not 4096.
    bins.push_back(size / 2);

    double largest = 0.0;
    for (int k : bins)
        largest = std::max(largest, std::abs(referenceBin(samples, window, size, k)));
    // Relative to the largest checked bin, so bins that nearly cancel out aren't held to an error
    // scaled by their own tiny value.
    const double tolerance = largest * 1e-5;

    for (int k : bins)
    {
        const auto reference = referenceBin(samples, window, size, k);
        EXPECT_NEAR(x[2 * k], reference.real(), tolerance) << "bin " << k;
        EXPECT_NEAR(x[2 * k + 1], reference.imag(), tolerance) << "bin " << k;
    }
    // Exact, unlike the comparisons above: both imaginary parts must be zero, not just small.
    EXPECT_EQ(x[1], 0.0f) << "DC is real";
    EXPECT_EQ(x[size + 1], 0.0f) << "Nyquist is real";
    EXPECT_EQ(std::vector<float>(other, other + size + 2), otherBefore);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowedTransform,
                         ::testing::Values(TransformCase{16, 16, 1}, TransformCase{16, 11, 1},
                                           TransformCase{256, 255, 1}, TransformCase{1024, 511, 1},
                                           TransformCase{8192, 8191, 97}));

TEST(SpectrumTransform, SizesOutsideTheRangeAreKeptToIt)
{
    SpectrumTransform transform(1024, 1);
    transform.setSize(4);
    EXPECT_EQ(transform.getSize(), SpectrumTransform::minSize);
    // 1 << 20 is 1048576, far above the 1024 given to the constructor, which is the upper limit
    // here.
    transform.setSize(1 << 20);
    EXPECT_EQ(transform.getSize(), 1024);
}

} // namespace
