/*
 * Converts between hertz and a 0..1 axis position on five scales. setRange stores the cleaned
 * limits, publishes the constants of the inverse formulas and rebuilds one table per scale.
 * frequencyToProportion interpolates in those tables, which have no lock and belong to the thread
 * calling setRange; proportionToFrequency works from the published constants, which a sequence
 * counter guards for other threads. Tables and constants cover all five scales at once, so a
 * change of scale needs no rebuild.
 */
#include "engine/scale/FrequencyScale.h"

#include "framework/ApproximatelyEqual.h"

#include <cmath>

namespace ov::kelo
{

namespace
{
// Host ranges come from the sample rate (at most a few hundred kHz); anything beyond this is noise.
constexpr float maxSupportedHz = 1.0e6f;

float sanitiseFrequency(float hz) noexcept
{
    // NaN is tested first because it fails every comparison, so jlimit would let it through.
    // Negative values become 0 and positive infinity becomes maxSupportedHz.
    return std::isnan(hz) ? 0.0f : juce::jlimit(0.0f, maxSupportedHz, hz);
}

// The tables are built in double precision from the same formulas as the float helpers below.
double melOf(double hz)
{
    return 2595.0 * std::log10(1.0 + hz / 700.0);
}
double barkOf(double hz)
{
    return 26.81 * hz / (hz + 1960.0) - 0.53;
}
double erbOf(double hz)
{
    return 21.4 * std::log10(1.0 + 0.00437 * hz);
}

struct LogShape
{
    bool linearBelow50 = false;
    double share = 0.0, inverseShare = 1.0, octaves = 0.0, inverseOctaves = 1.0;
};

// Splits the log axis between the linear segment and the octaves above it. For 0..20000 Hz the
// segment counts as one octave and log2(20000 / 50) is about 8.64, so share is 1 / 9.64, about
// 0.104. A minimum of 40 Hz counts as only log2(50 / 40), about 0.32 octaves, and gets a share of
// about 0.036.
LogShape computeLogShape(double minHz, double maxHz)
{
    constexpr double limit = FrequencyScale::logLinearLimitHz;
    LogShape s;

    if (maxHz <= limit)
    {
        // The whole axis is the linear segment, which still ends at 50 Hz.
        s.linearBelow50 = true;
        s.share = 1.0;
        s.inverseShare = 1.0;
        s.octaves = 0.0;
    }
    else if (minHz < limit)
    {
        // The segment min..50 Hz gets the axis share of one octave at most.
        s.linearBelow50 = true;
        const double lo = std::max(minHz, 25.0);
        const double a = std::min(std::log2(limit / lo), 1.0);
        s.octaves = std::log2(maxHz / limit);
        s.share = a / (a + s.octaves);
        s.inverseShare = 1.0 / s.share;
    }
    else
    {
        s.linearBelow50 = false;
        s.octaves = maxHz > minHz ? std::log2(maxHz / minHz) : 0.0;
        s.share = 0.0;
        s.inverseShare = 0.0;
    }

    s.inverseOctaves = s.octaves > 0.0 ? 1.0 / s.octaves : 0.0;
    return s;
}
} // namespace

//==============================================================================
FrequencyScale::FrequencyScale()
{
    // setRange would return early for the default limits, since they are already stored, so the
    // constructor publishes and builds by itself, without posting a message.
    publish(computeAxisParameters(getMinFrequency(), getMaxFrequency()));
    rebuildTables();
}

FrequencyScale::~FrequencyScale()
{
    cancelPendingUpdate();
}

int FrequencyScale::normaliseScaleType(int type) noexcept
{
    // Zero counts as positive here, so 0..4 pass while -1 and 5 both give 4. The result later
    // indexes tables unchecked, so a kind has to come through here before it is stored.
    return juce::isPositiveAndBelow(type, numScaleTypes) ? type : numScaleTypes - 1;
}

void FrequencyScale::setRange(float minHz, float maxHz)
{
    minHz = sanitiseFrequency(minHz);
    maxHz = sanitiseFrequency(maxHz);

    if (pluginCore::approximatelyEqual(minHz, getMinFrequency()) &&
        pluginCore::approximatelyEqual(maxHz, getMaxFrequency()))
        return;

    // Stored before rebuildTables, which reads the limits back through the getters. A minimum
    // above the maximum is kept as it is; frequencyToProportion then returns 0.
    minFrequency.store(minHz, std::memory_order_relaxed);
    maxFrequency.store(maxHz, std::memory_order_relaxed);
    publish(computeAxisParameters(minHz, maxHz));
    rebuildTables();
    triggerAsyncUpdate();
}

void FrequencyScale::setScaleType(int type)
{
    const int kind = normaliseScaleType(type);
    if (scaleType.exchange(kind, std::memory_order_relaxed) != kind)
        triggerAsyncUpdate();
}

void FrequencyScale::handleAsyncUpdate()
{
    // Changes made before delivery collapse into one call, so a listener should read the current
    // range and kind from the getters.
    listeners.call([this](Listener& l) { l.frequencyScaleChanged(*this); });
}

//==============================================================================
FrequencyScale::AxisParameters FrequencyScale::computeAxisParameters(float minHz, float maxHz) noexcept
{
    const auto shape = computeLogShape(minHz, maxHz);

    AxisParameters p;
    p.minHz = minHz;
    p.maxHz = maxHz;
    p.linearBelow50 = shape.linearBelow50;
    p.linearShare = (float)shape.share;
    p.inverseLinearShare = (float)shape.inverseShare;
    p.octaves = (float)shape.octaves;
    p.inverseOctaves = (float)shape.inverseOctaves;
    p.melMin = (float)melOf(minHz);
    p.melMax = (float)melOf(maxHz);
    p.barkMin = (float)barkOf(minHz);
    p.barkMax = (float)barkOf(maxHz);
    p.erbMin = (float)erbOf(minHz);
    p.erbMax = (float)erbOf(maxHz);
    return p;
}

void FrequencyScale::publish(const AxisParameters& p) noexcept
{
    // A sequence lock without fences (which ThreadSanitizer cannot follow): every field is a release
    // store, so a reader that sees a new field value also sees the odd count stored before it.
    constexpr auto r = std::memory_order_release;
    // The count is odd while the fields are being written and even again after the second
    // increment. This holds for one writer at a time: two overlapping calls could make the count
    // even halfway through.
    sequence.fetch_add(1, std::memory_order_relaxed);
    shared.minHz.store(p.minHz, r);
    shared.maxHz.store(p.maxHz, r);
    shared.linearBelow50.store(p.linearBelow50, r);
    shared.linearShare.store(p.linearShare, r);
    shared.inverseLinearShare.store(p.inverseLinearShare, r);
    shared.octaves.store(p.octaves, r);
    shared.inverseOctaves.store(p.inverseOctaves, r);
    shared.melMin.store(p.melMin, r);
    shared.melMax.store(p.melMax, r);
    shared.barkMin.store(p.barkMin, r);
    shared.barkMax.store(p.barkMax, r);
    shared.erbMin.store(p.erbMin, r);
    shared.erbMax.store(p.erbMax, r);
    sequence.fetch_add(1, std::memory_order_release);
}

FrequencyScale::AxisParameters FrequencyScale::readAxisParameters() const noexcept
{
    // Acquire loads keep the second count read after every field.
    constexpr auto r = std::memory_order_acquire;
    // A copy is kept only if the count was even and did not move meanwhile: a reader that starts
    // at 2 and ends at 3 or 4 discards its copy and retries. It spins during a write, so publish
    // should do nothing slow between its increments.
    for (;;)
    {
        const auto before = sequence.load(std::memory_order_acquire);
        AxisParameters p;
        p.minHz = shared.minHz.load(r);
        p.maxHz = shared.maxHz.load(r);
        p.linearBelow50 = shared.linearBelow50.load(r);
        p.linearShare = shared.linearShare.load(r);
        p.inverseLinearShare = shared.inverseLinearShare.load(r);
        p.octaves = shared.octaves.load(r);
        p.inverseOctaves = shared.inverseOctaves.load(r);
        p.melMin = shared.melMin.load(r);
        p.melMax = shared.melMax.load(r);
        p.barkMin = shared.barkMin.load(r);
        p.barkMax = shared.barkMax.load(r);
        p.erbMin = shared.erbMin.load(r);
        p.erbMax = shared.erbMax.load(r);
        if ((before & 1u) == 0 && sequence.load(std::memory_order_relaxed) == before)
            return p;
    }
}

void FrequencyScale::rebuildTables()
{
    const double minHz = getMinFrequency();
    const double maxHz = getMaxFrequency();
    const auto shape = computeLogShape(minHz, maxHz);

    const double span = std::ceil(maxHz) - std::floor(minHz);
    // 0..20000 Hz gives 20001 points 1 Hz apart; 100..200 Hz is raised to 1000 points about 0.1 Hz
    // apart; 0..1000000 Hz is cut to 524288 points about 1.9 Hz apart.
    tableSize = (int)juce::jlimit(1000.0, (double)maxTableSize, span + 1.0);

    // The grid spans exactly min..max, the interval the lookup spreads its index over.
    const double step = (maxHz - minHz) / (double)(tableSize - 1);
    positionScale = maxHz > minHz ? (float)((double)(tableSize - 1) / (maxHz - minHz)) : 0.0f;

    const double melMin = melOf(minHz), melSpan = melOf(maxHz) - melMin;
    const double barkMin = barkOf(minHz), barkSpan = barkOf(maxHz) - barkMin;
    const double erbMin = erbOf(minHz), erbSpan = erbOf(maxHz) - erbMin;
    constexpr double limit = logLinearLimitHz;
    const double logBase = shape.linearBelow50 ? limit : minHz;
    const double logOffset = shape.linearBelow50 ? shape.share : 0.0;

    for (auto& table : tables)
        table.resize(tableSize);

    auto clamp01 = [](double v) { return (float)juce::jlimit(0.0, 1.0, v); };

    for (int i = 0; i < tableSize; ++i)
    {
        const double g = minHz + (double)i * step;
        float values[numScaleTypes];

        // An empty range has a step of 0, so its points all stay in this branch and the zero spans
        // are never used as divisors.
        if (g <= minHz)
        {
            std::fill(std::begin(values), std::end(values), 0.0f);
        }
        else if (g >= maxHz)
        {
            std::fill(std::begin(values), std::end(values), 1.0f);
        }
        else
        {
            values[linear] = clamp01((g - minHz) / (maxHz - minHz));
            // On 0..20000 Hz, 25 Hz gives 25 / 50 * 0.104, about 0.052, and 100 Hz gives 1 / 8.64
            // * 0.896 + 0.104, about 0.207.
            if (shape.linearBelow50 && g <= limit)
                values[log] = clamp01((g - minHz) / (limit - minHz) * shape.share);
            else
                values[log] =
                    clamp01(std::log2(g / logBase) * shape.inverseOctaves * (1.0 - logOffset) + logOffset);
            values[mel] = clamp01((melOf(g) - melMin) / melSpan);
            values[bark] = clamp01((barkOf(g) - barkMin) / barkSpan);
            values[erb] = clamp01((erbOf(g) - erbMin) / erbSpan);
        }

        for (int t = 0; t < numScaleTypes; ++t)
            tables[t].setUnchecked(i, values[t]);
    }
}

//==============================================================================
float FrequencyScale::frequencyToProportion(float frequency) const noexcept
{
    const float minHz = getMinFrequency();
    const float maxHz = getMaxFrequency();

    if (!(maxHz > minHz) || !(frequency > minHz))
        return 0.0f;
    if (frequency >= maxHz)
        return 1.0f;

    const float position = (frequency - minHz) * positionScale;
    const int i = (int)position;
    // Float rounding can push a frequency just below the maximum onto the last index, where
    // table[i + 1] would read past the end.
    if (i >= tableSize - 1)
        return 1.0f;

    const float t = position - (float)i;
    const float* table = tables[getScaleType()].begin();
    const float a = table[i];
    const float b = table[i + 1];
    return juce::jlimit(0.0f, 1.0f, a + t * (b - a));
}

float FrequencyScale::proportionToFrequency(float proportion) const noexcept
{
    const auto a = readAxisParameters();
    const int type = getScaleType();

    if (std::isnan(proportion))
        proportion = 0.0f;

    if (type == linear)
    {
        // Extrapolates on purpose; the limit only keeps absurd inputs finite.
        const float p = juce::jlimit(-1.0e30f, 1.0e30f, proportion);
        // With limits of at most 1.0e6 Hz the product stays near 1.0e36 at most, below the float
        // maximum of about 3.4e38.
        return a.minHz + (a.maxHz - a.minHz) * p;
    }

    if (proportion <= 0.0f)
        return a.minHz;
    if (proportion >= 1.0f)
        return a.maxHz;

    float f = 0.0f;
    switch (type)
    {
    case log:
        // When the whole axis is linear the share is 1 and this branch takes every proportion that
        // gets here, so the division by 1 - offset below never sees 0.
        if (a.linearBelow50 && proportion <= a.linearShare)
        {
            f = a.minHz + (logLinearLimitHz - a.minHz) * proportion * a.inverseLinearShare;
        }
        else
        {
            const float base = a.linearBelow50 ? logLinearLimitHz : a.minHz;
            const float offset = a.linearBelow50 ? a.linearShare : 0.0f;
            // For 0.207 on 0..20000 Hz, (0.207 - 0.104) / 0.896 * 8.64 is about one octave, which
            // doubles 50 Hz to about 100 Hz.
            f = base * std::exp2((proportion - offset) / (1.0f - offset) * a.octaves);
        }
        break;
    case mel:
        f = melToHz(a.melMin + (a.melMax - a.melMin) * proportion);
        break;
    case bark:
        f = barkToHz(a.barkMin + (a.barkMax - a.barkMin) * proportion);
        break;
    default:
        f = erbToHz(a.erbMin + (a.erbMax - a.erbMin) * proportion);
        break;
    }

    // Also catches NaN, and keeps the log axis below 50 Hz from running past a lower maximum.
    if (!(f > a.minHz))
        return a.minHz;
    // On a 0..40 Hz log axis, proportion 0.9 computes 45 Hz and comes back as 40.
    if (f >= a.maxHz)
        return a.maxHz;
    return f;
}

//==============================================================================
float FrequencyScale::hzToMel(float hz) noexcept
{
    return 2595.0f * std::log10(1.0f + hz * 0.0014285714f);
}

float FrequencyScale::melToHz(float mel) noexcept
{
    // 0.00038535646 is 1 / 2595, so this undoes hzToMel; the constants here, there and in melOf
    // have to change together.
    return (std::pow(10.0f, mel * 0.00038535646f) - 1.0f) * 700.0f;
}

float FrequencyScale::hzToBark(float hz) noexcept
{
    return 26.81f * hz / (hz + 1960.0f) - 0.53f;
}

float FrequencyScale::barkToHz(float bark) noexcept
{
    // hzToBark solved for hz: 1038.8 is 1960 * 0.53 and 26.28 is 26.81 - 0.53. Frequencies up to
    // maxSupportedHz reach only about 26.23 Bark, so the divisor stays positive for them.
    return (1960.0f * bark + 1038.7999f) / (26.28f - bark);
}

float FrequencyScale::hzToErb(float hz) noexcept
{
    return 21.4f * std::log10(1.0f + 0.00437f * hz);
}

float FrequencyScale::erbToHz(float erb) noexcept
{
    // The factors are 1 / 21.4 and 1 / 0.00437, which undo hzToErb.
    return (std::pow(10.0f, erb * 0.046728972f) - 1.0f) * 228.83295f;
}

} // namespace ov::kelo
