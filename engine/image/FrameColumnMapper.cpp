#include "engine/image/FrameColumnMapper.h"

#include "engine/image/FastDecibels.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ov::kelo
{

namespace
{
constexpr float minimumDb = -140.0f;
constexpr float minimumEnhancedMagnitude = 1.0e-7f;

// Far more than FastDecibels and log10f can disagree by.
constexpr float floorMargin = 1.0e-3f;

// Bounds the pending ring for absurdly small hops (energy reassigned further ahead is dropped).
constexpr int maxPendingColumns = 1024;

size_t toIndex(int i) noexcept
{
    return static_cast<size_t>(i);
}
} // namespace

int FrameColumnMapper::pendingColumnCount(int windowLength, int hop) noexcept
{
    if (windowLength <= 0 || hop <= 0)
        return 1;
    return static_cast<int>(std::ceil(static_cast<float>(windowLength) / static_cast<float>(hop))) + 1;
}

float FrameColumnMapper::decibelsFromMagnitude(float magnitude, float floor) noexcept
{
    // Near the floor the exact value decides, as it always did, whether a pixel is background or
    // the map's first entry; everywhere else the fast one is finer than any entry.
    const float dB = std::max(FastDecibels::fromMagnitude(magnitude), minimumDb);
    if (std::abs(dB - floor) > floorMargin)
        return dB;
    return std::max(20.0f * std::log10(magnitude), minimumDb);
}

float FrameColumnMapper::levelFromDb(float dB, float floor, float ceiling) noexcept
{
    const float range = ceiling - floor;
    if (range == 0.0f)
        return dB > floor ? 1.0f : 0.0f;

    const float level = (dB - floor) / range;
    if (!(level > 0.0f))
        return 0.0f; // also NaN
    return std::min(level, 1.0f);
}

void FrameColumnMapper::prepare(int height)
{
    height = std::max(height, 0);
    classicRows.reserve(height);
    rowMagnitudes.resize(toIndex(height));
    ensurePendingColumns(std::max(pendingCount, 1), height);
}

void FrameColumnMapper::ensurePendingColumns(int count, int height)
{
    count = std::clamp(count, 1, maxPendingColumns);
    height = std::max(height, 0);
    if (count == pendingCount && height == pendingHeight)
        return;

    std::vector<float> storage(toIndex(count) * toIndex(height), 0.0f);

    // A new count keeps the columns in order; a new height makes the old rows meaningless.
    if (height == pendingHeight)
        for (int i = 0; i < std::min(count, pendingCount); ++i)
            std::copy_n(pendingColumn(i), height, storage.begin() + static_cast<std::ptrdiff_t>(i * height));

    pendingStorage.swap(storage);
    pendingCount = count;
    pendingHeight = height;
    pendingHead = 0;
}

float* FrameColumnMapper::pendingColumn(int index) noexcept
{
    const int physical = (pendingHead + index) % pendingCount;
    return pendingStorage.data() + static_cast<std::ptrdiff_t>(physical) * pendingHeight;
}

void FrameColumnMapper::shiftPendingColumns() noexcept
{
    // Column 0 left with the previous frame; its storage becomes the new, empty last column.
    std::fill_n(pendingColumn(0), pendingHeight, 0.0f);
    pendingHead = (pendingHead + 1) % pendingCount;
}

bool FrameColumnMapper::map(const SpectralFrame& f, const Settings& settings, FrequencyScale& scale,
                            int height, std::vector<float>& column)
{
    height = std::max(height, 0);
    column.resize(toIndex(height));
    if (height == 0)
        return false;

    const auto& format = f.getFormat();
    const auto sampleRate = static_cast<float>(format.sampleRate);
    if (format.fftSize <= 0 || format.windowLength <= 0 || format.hopSize <= 0 || !(sampleRate > 0.0f) ||
        !std::isfinite(sampleRate) || f.size() == 0)
    {
        std::fill(column.begin(), column.end(), 0.0f);
        return false;
    }

    const float binWidth = sampleRate / static_cast<float>(format.fftSize);
    const float nyquist = sampleRate * 0.5f;

    float lowFraction = settings.minFrequencyFraction;
    float highFraction = settings.maxFrequencyFraction;
    if (std::isnan(lowFraction))
        lowFraction = 0.0f;
    if (std::isnan(highFraction))
        highFraction = 1.0f;

    lowHz = juce::jlimit(0.0f, nyquist, nyquist * lowFraction);
    highHz = juce::jlimit(lowHz, nyquist, nyquist * highFraction);
    scale.setRange(lowHz, highHz);

    ensurePendingColumns(pendingColumnCount(format.windowLength, format.hopSize), height);
    shiftPendingColumns();

    if (format.enhanced)
        mapEnhanced(f, scale, height, binWidth, settings.floorDb, settings.ceilingDb);
    else
        mapClassic(f, scale, pendingColumn(0), height, binWidth, settings.floorDb, settings.ceilingDb);

    std::copy_n(pendingColumn(0), height, column.begin());
    return true;
}

void FrameColumnMapper::mapEnhanced(const SpectralFrame& f, const FrequencyScale& scale, int height,
                                    float binWidth, float floor, float ceiling) noexcept
{
    const auto& format = f.getFormat();
    const int halfWindow = format.windowLength / 2;
    const auto hop = static_cast<float>(format.hopSize);
    const double hzPerBin = format.sampleRate / static_cast<double>(format.fftSize);
    const auto rowScale = static_cast<float>(height - 1);

    // Magnitudes whose level is certainly 0 are skipped before their log10. The limits sit a hair
    // (under 0.001 dB) beyond the floor, far more than the rounding of the dB value, so a bin near
    // the floor still goes through the exact test below.
    double lowLimit = static_cast<double>(minimumEnhancedMagnitude);
    double highLimit = std::numeric_limits<double>::infinity();
    if (std::isfinite(floor) && std::isfinite(ceiling) && floor >= minimumDb)
    {
        const double floorMagnitude = std::pow(10.0, static_cast<double>(floor) / 20.0);
        if (ceiling - floor >= 0.0f)
            lowLimit = std::max(lowLimit, floorMagnitude * (1.0 - 1.0e-4)); // level > 0 needs dB > floor
        else
            highLimit = floorMagnitude * (1.0 + 1.0e-4); // inverted: level > 0 needs dB < floor
    }

    for (int k = 1; k < f.size(); ++k)
    {
        const auto& bin = f[k];
        if (!(bin.magnitude > minimumEnhancedMagnitude))
            continue;
        if (const auto m = static_cast<double>(bin.magnitude); !(m > lowLimit) || m >= highLimit)
            continue;

        const float t = bin.timeOffset;
        if (!(t >= static_cast<float>(-halfWindow) && t <= static_cast<float>(halfWindow)))
            continue;

        const float sub = std::nearbyint((static_cast<float>(halfWindow) + t) / hop); // ties to even
        if (!(sub >= 0.0f && sub < static_cast<float>(pendingCount)))
            continue;

        const float offset = bin.frequencyOffset;
        if (!(offset > -binWidth && offset < binWidth))
            continue;

        const float frequency = static_cast<float>(k * hzPerBin) + offset;
        if (!(frequency > lowHz && frequency < highHz))
            continue;

        const float dB = decibelsFromMagnitude(bin.magnitude, floor);
        const float level = levelFromDb(dB, floor, ceiling);
        if (!(level > 0.0f))
            continue;

        // One row (height 1) covers the whole range.
        const int row =
            height > 1
                ? juce::jlimit(0, height - 1,
                               juce::roundToInt(rowScale * (1.0f - scale.frequencyToProportion(frequency))))
                : 0;

        // pendingColumn without its division: sub < pendingCount.
        int physical = pendingHead + static_cast<int>(sub);
        if (physical >= pendingCount)
            physical -= pendingCount;
        float& entry = pendingStorage[toIndex(physical) * toIndex(pendingHeight) + toIndex(row)];
        entry = std::max(entry, level);
    }
}

void FrameColumnMapper::mapClassic(const SpectralFrame& f, const FrequencyScale& scale, float* column,
                                   int height, float binWidth, float floor, float ceiling)
{
    const int size = f.size();
    const int lastBin = std::min(size - 1, f.getFormat().fftSize / 2);
    classicRows.update(scale, height, binWidth, lowHz, highHz, lastBin, size);
    if (rowMagnitudes.size() < toIndex(height))
        rowMagnitudes.resize(toIndex(height));

    const auto magnitudeAt = [&f, size](int k) { return k >= 0 && k < size ? f[k].magnitude : 0.0f; };

    for (int r = 0; r < height; ++r)
    {
        const auto& row = classicRows[r];

        // DC says nothing about the lowest rows.
        const float m1 = magnitudeAt(row.i1);
        float v = row.i0 == 0 ? m1 : (1.0f - row.s) * magnitudeAt(row.i0) + row.s * m1;

        for (int k = row.first; k < row.end; ++k)
            v = std::max(v, f[k].magnitude);

        rowMagnitudes[toIndex(r)] = v;
    }

    levelsFromMagnitudes(rowMagnitudes.data(), column, height, floor, ceiling);
}

void FrameColumnMapper::levelsFromMagnitudes(const float* magnitudes, float* levels, int count, float floor,
                                             float ceiling) noexcept
{
    constexpr float smallest = std::numeric_limits<float>::min();
    constexpr float largest = std::numeric_limits<float>::max();
    constexpr float infinity = std::numeric_limits<float>::infinity();

    // Without branches (the dB of every row is worked out, then chosen), so that the compiler
    // takes several rows at once. A NaN, a zero or a subnormal magnitude is at -140 dB.
    for (int r = 0; r < count; ++r)
    {
        const float v = magnitudes[r];
        const bool normal = (v >= smallest) & (v <= largest);
        const float dB = std::max(FastDecibels::ofNormal(v), minimumDb);
        const float unusual = v > largest ? infinity : minimumDb;
        levels[r] = normal ? dB : unusual;
    }

    for (int r = 0; r < count; ++r)
        if (std::abs(levels[r] - floor) <= floorMargin)
            levels[r] =
                magnitudes[r] > 0.0f ? std::max(20.0f * std::log10(magnitudes[r]), minimumDb) : minimumDb;

    // levelFromDb, row by row.
    const float range = ceiling - floor;
    if (range == 0.0f)
    {
        for (int r = 0; r < count; ++r)
            levels[r] = levels[r] > floor ? 1.0f : 0.0f;
        return;
    }
    for (int r = 0; r < count; ++r)
    {
        const float level = (levels[r] - floor) / range;
        levels[r] = level > 0.0f ? std::min(level, 1.0f) : 0.0f;
    }
}

} // namespace ov::kelo
