/*
 * Checks the timing figures ViewTiming derives from sample rate, speed, FFT size and 2x rendering:
 * the column period, the samples per column, the hop and the frames per column. The period is
 * compared with a formula written out independently here, and the sample counts follow from that
 * period times the rate. With the third constructor argument false, the hop is a whole column;
 * with it true, the hop may be shorter, and fixed examples plus a sweep over many settings check
 * its limits.
 */
#include "engine/image/ViewTiming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using ov::kelo::ViewTiming;

// The column period written from its definition: 2.5 ms plus 13.5 ms times (1 - speed / 100)
// raised to log2(27), halved in 2x rendering.
double referenceSecondsPerColumn(double speed, bool hiDpi)
{
    // The clamp holds speeds outside 0 to 100 at the ends: 150 gives -0.5, raised to 0, and -20
    // gives 1.2, lowered to 1.
    const double x = std::clamp(1.0 - speed / 100.0, 0.0, 1.0);
    // At speed 50, x is 0.5, and 0.5 raised to log2(27) is 1/27, so the period is 2.5 + 0.5 = 3
    // ms.
    return (2.5 + 13.5 * std::pow(x, std::log2(27.0))) * (hiDpi ? 0.5 : 1.0) / 1000.0;
}

struct PeriodCase
{
    float speed;
    bool hiDpi;
    // Given in milliseconds, while secondsPerColumnFor returns seconds; the test divides by 1000.
    double expectedMs;
};

class ViewTimingPeriod : public ::testing::TestWithParam<PeriodCase>
{
};

TEST_P(ViewTimingPeriod, FollowsTheSpeedCurve)
{
    const auto c = GetParam();
    const double seconds = ViewTiming::secondsPerColumnFor(c.speed, c.hiDpi);
    // The literal is checked as well as the formula, so a mistake in referenceSecondsPerColumn
    // cannot hide an equal one in the tested curve.
    EXPECT_NEAR(seconds, c.expectedMs / 1000.0, 1.0e-8);
    EXPECT_NEAR(seconds, referenceSecondsPerColumn(c.speed, c.hiDpi), 1.0e-8);
}

INSTANTIATE_TEST_SUITE_P(Ends, ViewTimingPeriod,
                         ::testing::Values(PeriodCase{100.0f, false, 2.5}, PeriodCase{100.0f, true, 1.25},
                                           PeriodCase{0.0f, false, 16.0}, PeriodCase{0.0f, true, 8.0},
                                           PeriodCase{150.0f, false, 2.5}, PeriodCase{-20.0f, false, 16.0},
                                           PeriodCase{50.0f, false, 2.5 + 13.5 / 27.0}));

TEST(ViewTiming, ClassicAnalysesOncePerColumn)
{
    for (const double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0})
        for (float speed = 0.0f; speed <= 100.0f; speed += 12.5f)
            for (const bool hiDpi : {false, true})
                for (const int fftSize : {256, 2048, 8192})
                {
                    const ViewTiming timing(rate, speed, false, fftSize, hiDpi);
                    // At 44100 Hz and speed 0 without 2x this is 0.016 * 44100 = 705.6, which
                    // rounds to 706.
                    const double samples = referenceSecondsPerColumn(speed, hiDpi) * rate;
                    if (std::abs(samples - std::floor(samples) - 0.5) < 1.0e-3)
                        continue; // too close to a rounding tie to judge
                    EXPECT_EQ(timing.getSamplesPerColumn(), (int)std::lround(samples))
                        << rate << " " << speed;
                    // The FFT size varies in the loop but must not affect the result, as the hop
                    // is the column itself.
                    EXPECT_EQ(timing.getHop(), timing.getSamplesPerColumn());
                    EXPECT_EQ(timing.getFramesPerColumn(), 1);
                }
}

struct EnhancedCase
{
    double rate;
    float speed;
    int fftSize;
    bool hiDpi;
    // Expected results; the fields above are the inputs, in a different order from the
    // constructor's arguments.
    int samplesPerColumn, hop, framesPerColumn;
};

class ViewTimingEnhanced : public ::testing::TestWithParam<EnhancedCase>
{
};

TEST_P(ViewTimingEnhanced, MatchesTheWorkedExamples)
{
    const auto c = GetParam();
    const ViewTiming timing(c.rate, c.speed, true, c.fftSize, c.hiDpi);
    EXPECT_EQ(timing.getSamplesPerColumn(), c.samplesPerColumn);
    EXPECT_EQ(timing.getHop(), c.hop);
    EXPECT_EQ(timing.getFramesPerColumn(), c.framesPerColumn);
}

// 48 kHz, speed 40, 2048: 177 samples per column; the hop doubles 22, 44, 88, 176, 352 until its
// nearest power of two reaches max(2047 / 8, 64) = 255, then is limited to 177.
// 44.1 kHz, speed 0, 1024: 706 samples; 88, 176 (nearest power 128 reaches 127); four frames.
// 8 kHz at speed 100 in 2x: 10 samples per column, 10 / 16 = 0: no hop at all.
INSTANTIATE_TEST_SUITE_P(Examples, ViewTimingEnhanced,
                         ::testing::Values(EnhancedCase{48000.0, 40.0f, 2048, false, 177, 177, 1},
                                           EnhancedCase{44100.0, 0.0f, 1024, false, 706, 176, 4},
                                           EnhancedCase{8000.0, 100.0f, 2048, true, 10, 0, 1}));

TEST(ViewTiming, EnhancedHopOverlapsTheWindowEnoughAndNeverExceedsAColumn)
{
    for (const double rate : {44100.0, 48000.0, 96000.0})
        for (float speed = 0.0f; speed <= 100.0f; speed += 10.0f)
            for (const bool hiDpi : {false, true})
                for (const int fftSize : {256, 1024, 4096, 8192})
                {
                    const ViewTiming timing(rate, speed, true, fftSize, hiDpi);
                    const int spc = timing.getSamplesPerColumn();
                    // For 1024 this is 1023 / 8 = 127, and in 2x 1023 / 16 = 63, which is raised
                    // to 64.
                    const int minHop = std::max((fftSize - 1) / (hiDpi ? 16 : 8), 64);
                    // An assertion rather than an expectation, because the hop is a divisor
                    // further down and zero is a possible result at very low rates.
                    ASSERT_GT(timing.getHop(), 0);
                    EXPECT_LE(timing.getHop(), spc);
                    // Either a whole column, or a hop whose nearest power of two reaches minHop.
                    if (timing.getHop() < spc)
                    {
                        // The hop itself may be below minHop: with a minimum of 127, a hop of 100
                        // passes because its nearest power is 128.
                        EXPECT_GE(ViewTiming::nearestPowerOfTwo(timing.getHop()), minHop);
                    }
                    // The quotient is rounded, not cut off: 706 samples with a hop of 176 give
                    // 4.01, so 4 frames.
                    EXPECT_EQ(timing.getFramesPerColumn(),
                              std::max(1, (int)std::lround((double)spc / timing.getHop())));
                }
}

TEST(ViewTiming, NearestPowerOfTwoBreaksTiesUpwards)
{
    // Ties lie halfway between two powers: 3, 6, 12 and 96 go up, while 95 is nearer to 64. The
    // first entry spells out std::pair so that the list's element type can be deduced; the bare
    // braces after it convert to that type.
    for (const auto& [n, expected] : {std::pair{1, 1},
                                      {2, 2},
                                      {3, 4},
                                      {5, 4},
                                      {6, 8},
                                      {7, 8},
                                      {8, 8},
                                      {11, 8},
                                      {12, 16},
                                      {13, 16},
                                      {100, 128},
                                      {96, 128},
                                      {95, 64}})
        EXPECT_EQ(ViewTiming::nearestPowerOfTwo(n), expected) << n;
}
} // namespace
