/*
 * Checks the mapping between frequency and axis proportion against an independent double-precision
 * model, then its behaviour at the edges and its notifications. ReferenceAxis supplies the
 * expected values together with error bounds derived from table spacing, curvature and float
 * rounding, so the tolerances follow each range and need no tuning by hand. Forward lookups go
 * through a table and are judged by the interpolation bound, while the inverse is judged as a
 * closed formula by rounding alone. The remaining tests cover odd ranges and inputs, listeners
 * that are told later on the message thread, and a reader thread running against a writer.
 */
#include "engine/scale/FrequencyScale.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using ov::kelo::FrequencyScale;

namespace
{
// About 1.19e-7, the relative spacing of floats near 1. The rounding allowances below are
// multiples of it.
constexpr double floatEps = (double)std::numeric_limits<float>::epsilon();

using kelotest::pumpMessagesFor;

//==============================================================================
// The published scales, in double precision:
//  mel:  O'Shaughnessy (1987), Speech Communication: Human and Machine: m = 2595 log10(1 + f / 700).
//  bark: Traunmueller (1990), JASA 88(1), "Analytical expressions for the tonotopic sensory scale":
//        z = 26.81 f / (1960 + f) - 0.53 (the form without the end corrections).
//  erb:  Glasberg & Moore (1990), Hearing Research 47, ERB-rate: E = 21.4 log10(1 + 0.00437 f).
double melOf(double f)
{
    // 1000 Hz comes out at almost exactly 1000 mel.
    return 2595.0 * std::log10(1.0 + f / 700.0);
}
double melInverse(double m)
{
    return 700.0 * (std::pow(10.0, m / 2595.0) - 1.0);
}
double barkOf(double f)
{
    // Starts at -0.53 for 0 Hz, so scale values may be negative; 1960 Hz gives 26.81 / 2 - 0.53 =
    // 12.875.
    return 26.81 * f / (1960.0 + f) - 0.53;
}
double barkInverse(double z)
{
    // Solves the forward formula for f. The denominator would vanish at z + 0.53 = 26.81, a value
    // that finite frequencies approach but do not reach.
    return 1960.0 * (z + 0.53) / (26.81 - (z + 0.53));
}
double erbOf(double f)
{
    return 21.4 * std::log10(1.0 + 0.00437 * f);
}
double erbInverse(double e)
{
    return (std::pow(10.0, e / 21.4) - 1.0) / 0.00437;
}

/** The axis as the product defines it, computed independently: for mel, bark and erb the scale value
    between the scale values of the range ends; for log a log2 axis that below 50 Hz turns into a
    linear segment worth at most one octave of the axis. */
struct ReferenceAxis
{
    // Numbered like the scale types: 0 linear, 1 log, 2 mel, 3 bark, 4 erb.
    int kind;
    double lo, hi;
    // Set from the range alone, whatever the kind, but read just by the log branches.
    bool linearBelow50 = false;
    // share is the part of the 0 to 1 axis given to the linear segment; octaves is the length of
    // the logarithmic part, which stays 0 when the range ends at or below 50 Hz.
    double share = 0.0, octaves = 0.0;

    ReferenceAxis(int k, double minHz, double maxHz) : kind(k), lo(minHz), hi(maxHz)
    {
        // Has to come first: with an upper end of 50 Hz or less there is no logarithmic part, and
        // log2(hi / 50) below would be zero or negative.
        if (hi <= 50.0)
        {
            linearBelow50 = true;
            share = 1.0;
        }
        else if (lo < 50.0)
        {
            linearBelow50 = true;
            // Raising lo to 25 Hz caps the segment at one octave and keeps a minimum of 0 Hz out
            // of the division. For 0 to 20000 Hz, a = 1 and octaves = log2(400) = 8.644, so share
            // = 1 / 9.644 = 0.1037.
            const double a = std::min(std::log2(50.0 / std::max(lo, 25.0)), 1.0);
            octaves = std::log2(hi / 50.0);
            share = a / (a + octaves);
        }
        else
        {
            octaves = std::log2(hi / lo);
        }
    }

    // Frequency and proportion at which the logarithmic part begins: 50 Hz and share, or the lower
    // end and 0 when there is no linear segment.
    double base() const { return linearBelow50 ? 50.0 : lo; }
    double offset() const { return linearBelow50 ? share : 0.0; }

    double s(double f) const
    {
        switch (kind)
        {
        case 2:
            return melOf(f);
        case 3:
            return barkOf(f);
        case 4:
            return erbOf(f);
        // Linear uses the identity. The log axis has branches of its own in the methods below and
        // does not come through here.
        default:
            return f;
        }
    }
    double sInverse(double v) const
    {
        switch (kind)
        {
        case 2:
            return melInverse(v);
        case 3:
            return barkInverse(v);
        case 4:
            return erbInverse(v);
        default:
            return v;
        }
    }
    // First and second derivative of the scale function.
    double s1(double f) const
    {
        switch (kind)
        {
        case 2:
            return 2595.0 / (std::log(10.0) * (700.0 + f));
        case 3:
            // The constant -0.53 drops out, and f / (1960 + f) has the derivative 1960 / (1960 +
            // f)^2.
            return 26.81 * 1960.0 / ((f + 1960.0) * (f + 1960.0));
        case 4:
            return 21.4 * 0.00437 / (std::log(10.0) * (1.0 + 0.00437 * f));
        default:
            return 1.0;
        }
    }
    double s2(double f) const
    {
        switch (kind)
        {
        case 2:
            // Negative like the other two curved scales: their slopes fall as frequency rises.
            // curvature() takes the absolute value.
            return -2595.0 / (std::log(10.0) * (700.0 + f) * (700.0 + f));
        case 3:
            return -2.0 * 26.81 * 1960.0 / std::pow(f + 1960.0, 3.0);
        case 4:
            return -21.4 * 0.00437 * 0.00437 / (std::log(10.0) * std::pow(1.0 + 0.00437 * f, 2.0));
        default:
            return 0.0;
        }
    }
    // 50 Hz itself belongs to the linear side, so the logarithmic slope at the bend has to be
    // taken just above it.
    bool onLinearSegment(double f) const { return kind == 1 && linearBelow50 && f <= 50.0; }

    double proportion(double f) const
    {
        // Tested before the upper end, so an empty range yields 0 and not 1.
        if (f <= lo)
            return 0.0;
        if (f >= hi)
            return 1.0;
        if (kind == 1)
        {
            // The divisor is 50 - lo even if the range ends earlier. On 0 to 40 Hz, 39 Hz gives
            // 0.78, and the check above then takes 40 Hz straight to 1.
            if (onLinearSegment(f))
                return (f - lo) / (50.0 - lo) * share;
            // For 1000 Hz on 0 to 20000 Hz: log2(20) / 8.644 = 0.5, times 0.8963, plus 0.1037,
            // makes 0.5518.
            return std::log2(f / base()) / octaves * (1.0 - offset()) + offset();
        }
        return (s(f) - s(lo)) / (s(hi) - s(lo));
    }
    // Derivative of proportion() in units of 1 / Hz. Dividing a proportion error by it turns that
    // error into hertz.
    double slope(double f) const
    {
        if (kind == 1)
        {
            if (onLinearSegment(f))
                return share / (50.0 - lo);
            return (1.0 - offset()) / (octaves * std::log(2.0) * f);
        }
        return s1(f) / (s(hi) - s(lo));
    }
    double curvature(double f) const
    {
        if (kind == 1)
            return onLinearSegment(f) ? 0.0 : (1.0 - offset()) / (octaves * std::log(2.0) * f * f);
        return std::abs(s2(f) / (s(hi) - s(lo)));
    }
    double frequency(double p) const
    {
        // Returns before the end checks, so the linear axis carries on past 0 and 1 where the
        // others stop.
        if (kind == 0)
            return lo + (hi - lo) * p;
        if (p <= 0.0)
            return lo;
        if (p >= 1.0)
            return hi;
        double f;
        if (kind == 1)
            f = (linearBelow50 && p <= share)
                    ? lo + (50.0 - lo) * p / share
                    : base() * std::exp2((p - offset()) / (1.0 - offset()) * octaves);
        else
            f = sInverse(s(lo) + (s(hi) - s(lo)) * p);
        // Needed for log ranges that end below 50 Hz: on 0 to 40 Hz a proportion of 0.9 works out
        // at 45 Hz and has to be held at 40.
        return std::clamp(f, lo, hi);
    }

    /** Largest error of linear interpolation on a grid of step h around f: h^2/8 times the largest
        curvature nearby, plus h/4 times the slope jump where the log axis bends at 50 Hz. The
        curvature of every axis falls with frequency, so the nearby maximum sits at the left end of
        each smooth piece. */
    double interpolationBound(double f, double h) const
    {
        // The neighbourhood is cut at the range ends, since the table holds nothing beyond them.
        const double a = std::max(lo, f - h), b = std::min(hi, f + h);
        double curv = curvature(a);
        double kink = 0.0;
        if (kind == 1 && linearBelow50 && a < 50.0 && b > 50.0)
        {
            // Left of the bend the curvature is 0, so the value just above 50 Hz must be brought
            // in or the bound would miss the logarithmic side.
            curv = std::max(curv, curvature(std::nextafter(50.0, 100.0)));
            kink = h / 4.0 * std::abs(slope(50.0) - slope(std::nextafter(50.0, 100.0)));
        }
        return h * h / 8.0 * curv + kink;
    }

    /** Size of the values the float code subtracts, relative to the axis span: what turns float
        rounding into proportion error. */
    double magnitude() const
    {
        if (kind == 1)
            return 1.0 + octaves;
        // Grows as the range narrows: the linear axis over 1000 to 1100 Hz gives 2100 / 100 = 21,
        // meaning that rounding in the ends weighs 21 times as much in the result.
        return (std::abs(s(lo)) + std::abs(s(hi))) / std::abs(s(hi) - s(lo));
    }

    /** Float rounding in a looked-up proportion: table entries and interpolation a few epsilon, and
        the table position (f - min) * steps, whose relative rounding moves along the slope. */
    double proportionRounding(double f, int tableSize) const
    {
        // The last factor exceeds 1 slightly because a table of n points has n - 1 steps.
        return 8.0 * floatEps * (1.0 + magnitude()) +
               4.0 * floatEps * slope(f) * (hi - lo) * tableSize / (tableSize - 1.0);
    }

    /** Float rounding of the closed-form inverse at f, in hertz. */
    double inverseRounding(double f) const { return 16.0 * floatEps * (magnitude() / slope(f) + f + 50.0); }
};

struct Range
{
    float lo, hi;
};

// Covers ranges that lie wholly below 50 Hz, straddle the bend, or stay above it, besides a narrow
// one, one with fractional ends and one much wider than hearing.
const Range testRanges[] = {{0.0f, 20000.0f}, {100.0f, 10000.0f}, {20.0f, 20000.0f}, {0.0f, 500.0f},
                            {0.5f, 22050.3f}, {1000.0f, 1100.0f}, {0.0f, 40.0f},     {30.0f, 45.0f},
                            {10.0f, 100.0f},  {0.0f, 192000.0f},  {37.3f, 51.7f}};

std::vector<float> frequenciesInside(const Range& r)
{
    std::vector<float> result;
    constexpr int n = 300;
    // Starts at 1 and stops before n, which leaves the range ends to the test that checks them
    // exactly.
    for (int k = 1; k < n; ++k)
    {
        const double u = (double)k / n;
        const double lo = r.lo, span = (double)r.hi - lo;
        result.push_back((float)(lo + span * u));
        // Cubing u crowds samples towards the lower end, where the curved axes bend most: u = 0.1
        // on 0 to 20000 Hz gives 20 Hz in place of 2000.
        result.push_back((float)(lo + span * u * u * u));
    }
    // Fixed points around the bend at 50 Hz and some common frequencies; the filter below drops
    // those the range does not contain.
    for (float f : {25.0f, 49.9f, 50.0f, 50.1f, 440.0f, 1000.0f})
        result.push_back(f);
    std::vector<float> inside;
    for (float f : result)
        if (f > r.lo && f < r.hi)
            inside.push_back(f);
    return inside;
}

juce::String describe(int kind, const Range& r)
{
    return "kind " + juce::String(kind) + ", range " + juce::String(r.lo) + ".." + juce::String(r.hi);
}

//==============================================================================
class RecordingListener : public FrequencyScale::Listener
{
public:
    void frequencyScaleChanged(FrequencyScale& scale) override
    {
        ++calls;
        lastScale = &scale;
        // Latches: one call on another thread leaves it false for good. It starts out true, so it
        // means something only together with a call count above zero.
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

    int calls = 0;
    FrequencyScale* lastScale = nullptr;
    bool onMessageThread = true;
};
} // namespace

//==============================================================================
TEST(FrequencyScaleFormulas, MatchThePublishedScalesAndInvertThem)
{
    for (double f : {0.0, 1.0, 20.0, 100.0, 440.0, 700.0, 1000.0, 1960.0, 4000.0, 12345.0, 20000.0, 96000.0})
    {
        SCOPED_TRACE(f);
        const auto hz = (float)f;
        // Rounding 1 + f / 700 to float costs up to half an epsilon inside the logarithm.
        EXPECT_NEAR(FrequencyScale::hzToMel(hz), melOf(f),
                    floatEps * (2595.0 / std::log(10.0) + 4.0 * melOf(f)));
        // 27 is just above 26.81, the largest value that occurs on the way, and so sets the size
        // of the absolute rounding error.
        EXPECT_NEAR(FrequencyScale::hzToBark(hz), barkOf(f), 4.0 * floatEps * 27.0);
        EXPECT_NEAR(FrequencyScale::hzToErb(hz), erbOf(f),
                    floatEps * (21.4 / std::log(10.0) + 4.0 * erbOf(f)));

        // The inverses take the published value back to the frequency.
        EXPECT_NEAR(FrequencyScale::melToHz((float)melOf(f)), f, 16.0 * floatEps * (f + 700.0));
        // The rounding error in bark is divided by the slope of the scale at f. The slope flattens
        // with frequency, so the allowance grows from about 0.004 Hz at 0 Hz to about 9.4 Hz at 96
        // kHz.
        EXPECT_NEAR(FrequencyScale::barkToHz((float)barkOf(f)), f,
                    16.0 * floatEps * 27.0 / (26.81 * 1960.0 / ((f + 1960.0) * (f + 1960.0))));
        // 228.8 is 1 / 0.00437, which plays the part that 700 plays for mel: subtracting 1 from
        // the power leaves an error of that size even near 0 Hz.
        EXPECT_NEAR(FrequencyScale::erbToHz((float)erbOf(f)), f, 16.0 * floatEps * (f + 228.8));
    }
}

TEST(FrequencyScale, DefaultInstanceAndDocumentedValues)
{
    FrequencyScale scale;
    EXPECT_EQ(scale.getMinFrequency(), 0.0f);
    EXPECT_EQ(scale.getMaxFrequency(), 20000.0f);
    EXPECT_EQ(scale.getScaleType(), FrequencyScale::linear);
    EXPECT_EQ(scale.getTableSize(), 20001);

    struct Case
    {
        int kind;
        float lo, hi, frequency, proportion;
    };
    // The log rows pin the rule for the low end: 50 Hz sits at 0.1037 when the range starts at 0,
    // and a range ending at 40 Hz runs at 1/50 per hertz up to its jump to 1.
    const Case cases[] = {
        {FrequencyScale::linear, 0.0f, 20000.0f, 0.0f, 0.0f},
        {FrequencyScale::linear, 0.0f, 20000.0f, 20000.0f, 1.0f},
        {FrequencyScale::linear, 0.0f, 20000.0f, 10000.0f, 0.5f},
        {FrequencyScale::log, 0.0f, 20000.0f, 50.0f, 0.1037f},
        {FrequencyScale::log, 0.0f, 20000.0f, 1000.0f, 0.5518f},
        {FrequencyScale::log, 100.0f, 10000.0f, 1000.0f, 0.5f},
        {FrequencyScale::log, 0.0f, 40.0f, 20.0f, 0.4f},
        {FrequencyScale::log, 0.0f, 40.0f, 39.0f, 0.78f},
        {FrequencyScale::log, 0.0f, 40.0f, 40.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(describe(c.kind, {c.lo, c.hi}) + " at " + juce::String(c.frequency));
        // One instance goes through all the cases, so a table left over from the previous type or
        // range would show up as a wrong value.
        scale.setScaleType(c.kind);
        scale.setRange(c.lo, c.hi);
        EXPECT_NEAR(scale.frequencyToProportion(c.frequency), c.proportion, 1.0e-4);
    }

    scale.setScaleType(FrequencyScale::log);
    scale.setRange(100.0f, 10000.0f);
    // The middle of a pure log axis is the geometric mean: sqrt(100 * 10000) = 1000 Hz.
    EXPECT_NEAR(scale.proportionToFrequency(0.5f), 1000.0f, 1.0e-3f);

    scale.setRange(0.0f, 500.0f);
    // A short range still gets 1000 points, which makes the step about 0.5 Hz here against 1 Hz
    // for the default range.
    EXPECT_EQ(scale.getTableSize(), 1000);
}

TEST(FrequencyScale, FollowsTheReferenceAxesWithinTheTableResolution)
{
    for (int kind = 0; kind < FrequencyScale::numScaleTypes; ++kind)
    {
        for (const auto& r : testRanges)
        {
            SCOPED_TRACE(describe(kind, r));
            FrequencyScale scale;
            scale.setScaleType(kind);
            scale.setRange(r.lo, r.hi);
            const ReferenceAxis ref(kind, r.lo, r.hi);
            const int n = scale.getTableSize();
            // n points enclose n - 1 steps; for 0 to 20000 Hz that is 20000 / 20000 = 1 Hz.
            const double h = ((double)r.hi - (double)r.lo) / (n - 1);

            for (float f : frequenciesInside(r))
            {
                // Two separate sources of error are added: what straight lines between table
                // points miss, and what float arithmetic loses.
                const double lookupBound = ref.interpolationBound(f, h) + ref.proportionRounding(f, n);
                const float p = scale.frequencyToProportion(f);
                ASSERT_NEAR(p, ref.proportion(f), lookupBound) << "f = " << f;

                // Round trip: the lookup error seen through the axis slope, plus the inverse's rounding.
                const double tripBound = lookupBound / ref.slope(f) + ref.inverseRounding(f);
                // Feeds back the p that was looked up, not the exact one, so the lookup error has
                // to be part of the bound.
                ASSERT_NEAR(scale.proportionToFrequency(p), f, tripBound) << "f = " << f;
            }

            // Tests the inverse by itself, with no lookup before it, hence the much tighter bound.
            // The second term covers rounding p to float, seen through the slope.
            for (int k = 1; k < 200; ++k)
            {
                const double p = k / 200.0;
                const double f = ref.frequency(p);
                ASSERT_NEAR(scale.proportionToFrequency((float)p), f,
                            ref.inverseRounding(f) + floatEps / ref.slope(f))
                    << "p = " << p;
            }
        }
    }
}

TEST(FrequencyScale, IsMonotoneAndMeetsTheRangeEnds)
{
    for (int kind = 0; kind < FrequencyScale::numScaleTypes; ++kind)
    {
        for (const auto& r : testRanges)
        {
            SCOPED_TRACE(describe(kind, r));
            FrequencyScale scale;
            scale.setScaleType(kind);
            scale.setRange(r.lo, r.hi);

            // Compared exactly: the ends must hit 0 and 1 with no rounding left over, on the log
            // range that jumps at its end too.
            EXPECT_EQ(scale.frequencyToProportion(r.lo), 0.0f);
            EXPECT_EQ(scale.frequencyToProportion(r.hi), 1.0f);
            EXPECT_EQ(scale.frequencyToProportion(r.lo - 1.0f), 0.0f);
            EXPECT_EQ(scale.frequencyToProportion(r.hi + 1.0f), 1.0f);
            EXPECT_EQ(scale.proportionToFrequency(0.0f), r.lo);
            // Unlike the lower end, the upper one comes out of arithmetic on some axes, so a few
            // units in the last place are allowed.
            EXPECT_FLOAT_EQ(scale.proportionToFrequency(1.0f), r.hi);

            float previous = 0.0f;
            for (int k = 0; k <= 5000; ++k)
            {
                const float f = r.lo + (r.hi - r.lo) * (float)k / 5000.0f;
                const float p = scale.frequencyToProportion(f);
                // Equal neighbours are accepted, since close frequencies can round to the same
                // float; a step backwards is not.
                ASSERT_GE(p, previous) << "f = " << f;
                previous = p;
            }

            float previousHz = r.lo;
            for (int k = 0; k <= 5000; ++k)
            {
                const float f = scale.proportionToFrequency((float)k / 5000.0f);
                ASSERT_GE(f, previousHz) << "p = " << (float)k / 5000.0f;
                previousHz = f;
            }
        }
    }

    // Only the linear axis extrapolates.
    FrequencyScale scale;
    scale.setRange(0.0f, 20000.0f);
    // A new scale is linear, so 1.5 continues to 1.5 * 20000 = 30000 Hz; after the switch to mel
    // the same input stops at the upper end.
    EXPECT_FLOAT_EQ(scale.proportionToFrequency(1.5f), 30000.0f);
    scale.setScaleType(FrequencyScale::mel);
    EXPECT_EQ(scale.proportionToFrequency(1.5f), 20000.0f);
}

TEST(FrequencyScale, StaysFiniteAndInsideTheImageForEveryHostRange)
{
    // Ranges the image builder and the container can pass: empty, inverted, all below 50 Hz,
    // minimum 0 on the log axis, and a sample rate not yet known.
    const Range ranges[] = {{0.0f, 0.0f},   {50.0f, 50.0f}, {100.0f, 50.0f}, {20000.0f, 0.0f}, {0.0f, 40.0f},
                            {0.0f, 50.0f},  {25.0f, 50.0f}, {49.0f, 51.0f},  {0.0f, 0.5f},     {10.0f, 20.0f},
                            {45.0f, 30.0f}, {0.0f, 20.0f},  {60.0f, 60.0f},  {0.0f, 384000.0f}};
    const float frequencies[] = {-1.0e9f,
                                 -1.0f,
                                 0.0f,
                                 1.0e-6f,
                                 10.0f,
                                 49.99f,
                                 50.0f,
                                 50.01f,
                                 1000.0f,
                                 1.0e9f,
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN()};
    constexpr int imageHeight = 480;

    // Goes up to 5, one past the last real kind, so the fallback is exercised with these ranges as
    // well.
    for (int kind = 0; kind <= 5; ++kind)
    {
        for (const auto& r : ranges)
        {
            SCOPED_TRACE(describe(kind, r));
            FrequencyScale scale;
            scale.setScaleType(kind);
            scale.setRange(r.lo, r.hi);
            // Inverted ranges are passed on as they are, so the limits are sorted here and the
            // result may lie between the ends in either order.
            const float lowest = std::min(r.lo, r.hi), highest = std::max(r.lo, r.hi);

            for (float f : frequencies)
            {
                const float p = scale.frequencyToProportion(f);
                ASSERT_TRUE(std::isfinite(p) && p >= 0.0f && p <= 1.0f) << "f = " << f << " gives " << p;
                // Proportion 1 gives row 0 and proportion 0 gives row 479. A value slightly
                // outside 0 to 1 could name a row that the image does not have.
                const int row = juce::roundToInt((float)(imageHeight - 1) * (1.0f - p));
                ASSERT_TRUE(row >= 0 && row < imageHeight);
            }
            for (int k = 0; k <= 100; ++k)
            {
                const float f = scale.proportionToFrequency((float)k / 100.0f);
                ASSERT_TRUE(std::isfinite(f) && f >= lowest && f <= highest)
                    << "p = " << k / 100.0 << " gives " << f;
            }
            // Finite is all that is asked here, because the linear axis extrapolates. 1e38 times a
            // span of a few hertz already exceeds the largest float, about 3.4e38.
            for (float p : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 1.0e38f})
                ASSERT_TRUE(std::isfinite(scale.proportionToFrequency(p))) << "p = " << p;
        }
    }

    // Nonsense ranges are taken as 0 Hz rather than poisoning the tables.
    FrequencyScale scale;
    scale.setScaleType(FrequencyScale::mel);
    scale.setRange(std::numeric_limits<float>::quiet_NaN(), -5000.0f);
    EXPECT_EQ(scale.getMinFrequency(), 0.0f);
    EXPECT_EQ(scale.getMaxFrequency(), 0.0f);
    // With both ends at 0 Hz, 100 Hz lies above the range and still gives 0, as it does for other
    // empty ranges.
    EXPECT_EQ(scale.frequencyToProportion(100.0f), 0.0f);
}

TEST(FrequencyScale, KindsOutsideTheFiveActAsErb)
{
    FrequencyScale erb, other;
    erb.setScaleType(FrequencyScale::erb);
    erb.setRange(20.0f, 16000.0f);
    other.setRange(20.0f, 16000.0f);

    for (int kind : {5, -1, 99})
    {
        SCOPED_TRACE(kind);
        other.setScaleType(kind);
        // The getter reports the kind in effect and not the number that was passed in.
        EXPECT_EQ(other.getScaleType(), FrequencyScale::erb);
        // Exact equality, because both objects are expected to run the same formula over the same
        // range.
        for (float f : {20.0f, 63.0f, 440.0f, 3000.0f, 15999.0f})
            EXPECT_EQ(other.frequencyToProportion(f), erb.frequencyToProportion(f));
        for (float p : {0.1f, 0.5f, 0.9f})
            EXPECT_EQ(other.proportionToFrequency(p), erb.proportionToFrequency(p));
    }
}

TEST(FrequencyScale, TellsListenersLaterOnTheMessageThread)
{
    FrequencyScale scale;
    RecordingListener listener;
    scale.addListener(&listener);
    // Runs off whatever was queued before the listener's calls begin to count.
    pumpMessagesFor(20);

    scale.setRange(20.0f, 12000.0f);
    scale.setScaleType(FrequencyScale::bark);
    // Must be checked before the loop runs; after the pump a synchronous call and a delayed one
    // would look alike.
    EXPECT_EQ(listener.calls, 0) << "delivered synchronously";
    pumpMessagesFor(50);
    EXPECT_EQ(listener.calls, 1) << "two changes before the message loop ran are told once";
    EXPECT_EQ(listener.lastScale, &scale);
    EXPECT_TRUE(listener.onMessageThread);

    // Nothing that leaves the scale as it is posts a notification.
    scale.setRange(20.0f * (1.0f + 0.5f * std::numeric_limits<float>::epsilon()), 12000.0f);
    scale.setScaleType(FrequencyScale::bark);
    pumpMessagesFor(50);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(scale.getMinFrequency(), 20.0f);

    scale.setScaleType(FrequencyScale::erb);
    pumpMessagesFor(50);
    EXPECT_EQ(listener.calls, 2);
    scale.setScaleType(5); // the padded choice is the erb axis already
    pumpMessagesFor(50);
    EXPECT_EQ(listener.calls, 2);

    // A change from another thread still arrives on the message thread.
    std::thread([&scale] { scale.setRange(30.0f, 8000.0f); }).join();
    pumpMessagesFor(50);
    EXPECT_EQ(listener.calls, 3);
    EXPECT_TRUE(listener.onMessageThread);

    scale.removeListener(&listener);
    // A real change after removal, so an unchanged count shows that the listener is gone and not
    // that nothing happened.
    scale.setRange(0.0f, 20000.0f);
    pumpMessagesFor(50);
    EXPECT_EQ(listener.calls, 3);
}

TEST(FrequencyScale, ReadersOnAnotherThreadNeverMixTwoRanges)
{
    FrequencyScale scale;
    scale.setScaleType(FrequencyScale::log);
    scale.setRange(100.0f, 200.0f);
    // About 141.4 Hz for 100 to 200 Hz and 2828.4 Hz for 1000 to 8000 Hz. Mixing one lower end
    // with the other octave count would give about 282.8 or 1414.2 Hz, which matches neither.
    const float expectedA = scale.proportionToFrequency(0.5f);
    scale.setRange(1000.0f, 8000.0f); // a different octave count, so a mixed read shows
    const float expectedB = scale.proportionToFrequency(0.5f);

    std::atomic<bool> done{false};
    // Mixed reads are counted on the reader thread and judged on the test's own thread after the
    // join.
    std::atomic<int> mixed{0};
    std::thread reader(
        [&]
        {
            while (!done.load())
            {
                const float f = scale.proportionToFrequency(0.5f);
                // Exact comparison works because the same range through the same formula gives the
                // same bits, so even a small deviation counts as a mixed read.
                if (f != expectedA && f != expectedB)
                    ++mixed;
            }
        });
    for (int i = 0; i < 1000; ++i)
        scale.setRange(i % 2 == 0 ? 100.0f : 1000.0f, i % 2 == 0 ? 200.0f : 8000.0f);
    done = true;
    // The reader uses the scale and the counters by reference, so it has to end before they are
    // read and go out of scope.
    reader.join();
    EXPECT_EQ(mixed.load(), 0);
    // Lets the notices posted by the loop run while the scale still exists.
    pumpMessagesFor(10);
}
