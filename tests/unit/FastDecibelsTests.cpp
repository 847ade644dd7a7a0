/*
 * Checks a fast magnitude-to-decibel conversion against log10, first by its numeric error and then
 * by what it decides downstream: whether a level counts as above the floor, and which colour entry
 * it picks. The tests walk through floats by stepping their bit patterns, which works because
 * positive floats sort in the same order as their bits. Where the size of the error matters, the
 * reference is in double precision; where the above-floor decision must be identical, it is
 * single-precision log10.
 */
#include "engine/colour/ColourMap.h"
#include "engine/image/FastDecibels.h"
#include "engine/image/FrameColumnMapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using ov::kelo::ColourMap;
using ov::kelo::FastDecibels;
using ov::kelo::FrameColumnMapper;

// Copying the bytes with memcpy is defined behaviour, where reading through a cast pointer would
// break the aliasing rules.
float floatFromBits(std::uint32_t bits)
{
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

std::uint32_t bitsOf(float f)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// The magnitude is widened before the logarithm, so the reference carries no single-precision
// rounding of its own.
double exactDecibels(float magnitude)
{
    return 20.0 * std::log10(static_cast<double>(magnitude));
}

struct SweepCase
{
    // Both ends must be positive with from below to, or the bit patterns would not ascend between
    // them.
    float from, to;    // magnitudes
    double maxErrorDb; // against 20 log10 in double precision
};

class FastDecibelsSweep : public ::testing::TestWithParam<SweepCase>
{
};

// Every 97th float of the range: a stride prime to the mantissa's powers of two, so the patterns vary.
TEST_P(FastDecibelsSweep, StaysWithinItsErrorOfTheExactValue)
{
    const auto c = GetParam();
    double worst = 0.0;
    float worstAt = c.from;
    // The upper end is a limit, not necessarily a tested value: from 0.5 to 2 there are 16777216
    // patterns, and the last one visited lies 96 short of 2.
    for (std::uint32_t bits = bitsOf(c.from); bits <= bitsOf(c.to); bits += 97)
    {
        const float m = floatFromBits(bits);
        const double error = std::abs(static_cast<double>(FastDecibels::fromMagnitude(m)) - exactDecibels(m));
        if (error > worst)
        {
            worst = error;
            worstAt = m;
        }
    }
    EXPECT_LT(worst, c.maxErrorDb) << "at " << worstAt;
}

// The bound is looser at the extremes because the float result itself gets coarser: near 770 dB,
// the level of the largest float, neighbouring floats are about 6e-5 dB apart, so rounding alone
// can cost 3e-5.
INSTANTIATE_TEST_SUITE_P(Ranges, FastDecibelsSweep,
                         ::testing::Values(SweepCase{1.0e-7f, 1.0e3f,
                                                     2.0e-5},             // -140 to +60 dB: what is shown
                                           SweepCase{0.5f, 2.0f, 2.0e-6}, // around 0 dB
                                           SweepCase{std::numeric_limits<float>::denorm_min(), // subnormal
                                                     std::numeric_limits<float>::min(), 1.0e-4},
                                           SweepCase{std::numeric_limits<float>::min(),
                                                     std::numeric_limits<float>::max(), 1.0e-4}));

TEST(FastDecibels, EdgesGiveWhatLog10Gives)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    EXPECT_EQ(FastDecibels::fromMagnitude(0.0f), -inf);
    EXPECT_EQ(FastDecibels::fromMagnitude(-0.0f), -inf);
    EXPECT_EQ(FastDecibels::fromMagnitude(inf), inf);
    // NaN never compares equal, even to itself, so these cases need isnan where the infinities
    // above can use equality.
    EXPECT_TRUE(std::isnan(FastDecibels::fromMagnitude(nan)));
    EXPECT_TRUE(std::isnan(FastDecibels::fromMagnitude(-1.0f)));
    EXPECT_TRUE(std::isnan(FastDecibels::fromMagnitude(-inf)));
    // The negative number closest to zero must still count as negative; if it were flushed to
    // zero, the result would be minus infinity.
    EXPECT_TRUE(std::isnan(FastDecibels::fromMagnitude(-std::numeric_limits<float>::denorm_min())));
}

TEST(FastDecibels, KnownValues)
{
    struct Known
    {
        float magnitude;
        double dB;
    };
    for (const auto& k :
         {Known{1.0f, 0.0}, Known{10.0f, 20.0}, Known{0.1f, -20.0}, Known{1.0e-5f, -100.0},
          Known{1.0e-7f, -140.0}, Known{0.5f, -6.020599913279624}, Known{2.0f, 6.020599913279624},
          Known{1.41421356f, 3.010299956639812}, Known{0.70710678f, -3.010299956639812},
          Known{std::numeric_limits<float>::denorm_min(), -149.0 * 6.020599913279624}})
        EXPECT_NEAR(FastDecibels::fromMagnitude(k.magnitude), k.dB, 1.0e-4) << k.magnitude;

    // Unity must give exactly 0 dB, which the tolerance in the loop would not enforce.
    EXPECT_EQ(FastDecibels::fromMagnitude(1.0f), 0.0f);
}

// Beside the floor the pixel is either background or the map's first entry: the decision must
// not move, so magnitudes a few float steps either side of each floor go as log10f sends them.
TEST(FastDecibels, FloorDecisionsAreLog10fs)
{
    for (const float floor : {-140.0f, -120.0f, -100.0f, -60.5f, -20.0f, -3.0f, 0.0f})
        for (const float ceiling : {0.0f, -140.0f, floor})
        {
            const float atFloor = static_cast<float>(std::pow(10.0, static_cast<double>(floor) / 20.0));
            for (int step = -40; step <= 40; ++step)
            {
                // The sum is done in int so that negative steps subtract; a positive float's
                // pattern has its top bit clear and so fits.
                const float m =
                    floatFromBits(static_cast<std::uint32_t>(static_cast<int>(bitsOf(atFloor)) + step));
                const float reference = std::max(20.0f * std::log10(m), -140.0f);
                const float dB = FrameColumnMapper::decibelsFromMagnitude(m, floor);
                ASSERT_EQ(FrameColumnMapper::levelFromDb(dB, floor, ceiling) > 0.0f,
                          FrameColumnMapper::levelFromDb(reference, floor, ceiling) > 0.0f)
                    << "floor " << floor << " ceiling " << ceiling << " magnitude " << m;
            }
        }
}

// What the user sees: the colour entry, for magnitudes across the shown range, is the one the
// exact level gives, unless that level lies within the fast value's error of a rounding step.
TEST(FastDecibels, ColourEntriesAreTheExactOnes)
{
    struct Range
    {
        float floor, ceiling;
    };
    for (const auto& r :
         {Range{-100.0f, 0.0f}, Range{-140.0f, 0.0f}, Range{-60.0f, -59.0f}, Range{-20.0f, -80.0f}})
    {
        // The sign is kept, so an inverted range works too: from -20 to -80 the range is -60, and
        // -50 dB gives (-50 + 20) / -60 = 0.5.
        const double range = static_cast<double>(r.ceiling) - static_cast<double>(r.floor);
        // The 2e-5 dB allowed by the sweep over these magnitudes, converted to colour entries:
        // 5.1e-5 of an entry over 100 dB, but 5.1e-3 over a 1 dB range.
        const double tolerance = 255.0 * 2.0e-5 / std::abs(range); // entry units
        int compared = 0;
        for (std::uint32_t bits = bitsOf(1.0e-7f); bits <= bitsOf(10.0f); bits += 101)
        {
            const float m = floatFromBits(bits);
            const double unclamped =
                (std::max(exactDecibels(m), -140.0) - static_cast<double>(r.floor)) / range;
            const double exactLevel = std::clamp(unclamped, 0.0, 1.0);
            const double entryPosition = 255.0 * exactLevel;
            // The first test catches positions near a half, such as -50 dB in the -100 to 0 range,
            // which lands on 127.5. The second uses the unclamped level, so that magnitudes well
            // below the floor, which clamp to 0, are still compared.
            if (std::abs(entryPosition - std::floor(entryPosition) - 0.5) < tolerance ||
                std::abs(unclamped) * 255.0 < tolerance)
                continue; // on a rounding step or at the floor: either answer is right

            const float dB = FrameColumnMapper::decibelsFromMagnitude(m, r.floor);
            const int entry =
                ColourMap::getEntryForLevel(FrameColumnMapper::levelFromDb(dB, r.floor, r.ceiling));
            // Background is -1 and differs from entry 0: a level of 0.001 rounds to entry 0 but is
            // still above the floor.
            const int expected = exactLevel > 0.0 ? static_cast<int>(std::lround(entryPosition)) : -1;
            ASSERT_EQ(entry, expected)
                << "floor " << r.floor << " ceiling " << r.ceiling << " magnitude " << m;
            ++compared;
        }
        // Guards against the skip above swallowing the test: the loop visits about 2.2 million
        // magnitudes per range.
        EXPECT_GT(compared, 1000000);
    }
}
} // namespace

namespace
{
// The classic rows' levels, as row-by-row log10f gave them: the same above-0 decision everywhere,
// the same level within the fast value's error.
TEST(FastDecibels, RowLevelsAreLog10fsLevels)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Range
    {
        float floor, ceiling;
    };
    for (const auto& r :
         {Range{-100.0f, 0.0f}, Range{-140.0f, 0.0f}, Range{-20.0f, -80.0f}, Range{-60.0f, -60.0f},
          Range{-140.0f, -140.0f}, Range{std::numeric_limits<float>::quiet_NaN(), 0.0f}})
    {
        std::vector<float> magnitudes{0.0f,
                                      -0.0f,
                                      -1.0f,
                                      std::numeric_limits<float>::denorm_min(),
                                      std::numeric_limits<float>::min() / 2.0f,
                                      std::numeric_limits<float>::min(),
                                      std::numeric_limits<float>::quiet_NaN(),
                                      inf,
                                      std::numeric_limits<float>::max(),
                                      1.0e-7f,
                                      1.0f};
        // A NaN floor has no matching magnitude to step around.
        if (std::isfinite(r.floor))
        {
            const float atFloor = static_cast<float>(std::pow(10.0, static_cast<double>(r.floor) / 20.0));
            for (int step = -40; step <= 40; ++step)
                magnitudes.push_back(
                    floatFromBits(static_cast<std::uint32_t>(static_cast<int>(bitsOf(atFloor)) + step)));
        }
        for (std::uint32_t bits = bitsOf(1.0e-8f); bits <= bitsOf(2.0f); bits += 100003)
            magnitudes.push_back(floatFromBits(bits));

        // Prefilled with -1 so that an element the call leaves unwritten fails the comparison with
        // a level of 0 or more.
        std::vector<float> levels(magnitudes.size(), -1.0f);
        FrameColumnMapper::levelsFromMagnitudes(magnitudes.data(), levels.data(),
                                                static_cast<int>(levels.size()), r.floor, r.ceiling);

        const float width = std::abs(r.ceiling - r.floor);
        // An error in dB becomes an error in level when divided by the width, so 100 dB allows
        // 3e-7. Widths under 1 dB keep 3e-5, which also avoids dividing by zero.
        const float tolerance = 3.0e-5f / (width > 1.0f ? width : 1.0f); // also for a NaN floor
        for (size_t i = 0; i < magnitudes.size(); ++i)
        {
            const float m = magnitudes[i];
            // Zero, negative and NaN magnitudes all fail the comparison and take the -140 dB
            // limit, so no NaN from log10 reaches the expected level.
            const float dB = m > 0.0f ? std::max(20.0f * std::log10(m), -140.0f) : -140.0f;
            const float expected = FrameColumnMapper::levelFromDb(dB, r.floor, r.ceiling);
            // Checked apart from the tolerance, which would accept a tiny positive level in place
            // of 0 although the two are drawn differently.
            ASSERT_EQ(levels[i] > 0.0f, expected > 0.0f) << "floor " << r.floor << " magnitude " << m;
            ASSERT_NEAR(levels[i], expected, tolerance) << "floor " << r.floor << " magnitude " << m;
        }
    }
}
} // namespace
