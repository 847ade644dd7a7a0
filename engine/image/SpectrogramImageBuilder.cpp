#include "engine/image/SpectrogramImageBuilder.h"

#include "engine/image/ImageColumnScaler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace ov::kelo
{

namespace
{
constexpr float minimumDb = -140.0f;
constexpr float minimumEnhancedMagnitude = 1.0e-7f;
constexpr float pi = 3.14159265358979f;

// More frames than the FIFO can hold never wait, so no batch completes more columns than this.
constexpr int maxColumnsPerBatch = FFTProcessor::frameFifoSize;

// Bounds the pending ring for absurdly small hops (energy reassigned further ahead is dropped).
constexpr int maxPendingColumns = 1024;

// Rates like 0.4 are not exact in binary; without the tolerance the 5th tick of 0.4 could miss.
constexpr double accumulatorTolerance = 1.0e-6;

// The view's first refresh after a pause may report an enormous rate; frames limit it anyway.
constexpr float maxColumnsPerTick = 1.0e6f;

std::uint64_t packSize(int width, int height) noexcept
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(width)) << 32) |
           static_cast<std::uint32_t>(height);
}

size_t toIndex(int i) noexcept
{
    return static_cast<size_t>(i);
}

void storePixel(juce::uint8* p, juce::uint32 v) noexcept
{
    std::memcpy(p, &v, sizeof(v));
}

juce::uint32 nativePixel(juce::uint32 argb) noexcept
{
    return juce::Colour(argb).getPixelARGB().getNativeARGB();
}
} // namespace

//==============================================================================
SpectrogramImageBuilder::SpectrogramImageBuilder(FFTProcessor& fftProcessor, DisplayTick& displayTick,
                                                 ThreadMode mode)
    : juce::Thread("ima"), threadMode(mode), fft(fftProcessor), tick(displayTick),
      batchColumns(toIndex(maxColumnsPerBatch)), colourMap(std::make_shared<const ColourMap>(0))
{
    readyImage.value.store(reinterpret_cast<std::uintptr_t>(&slots[1]));
    lastSeenTick = tick.tickCount.load();
}

SpectrogramImageBuilder::~SpectrogramImageBuilder()
{
    // No time-out: run() looks at the exit request between frames, so this returns promptly and
    // the thread is never killed.
    if (threadMode == ThreadMode::automatic)
        stopThread(-1);
}

bool SpectrogramImageBuilder::startThread(juce::Thread::Priority threadPriority)
{
    if (threadMode == ThreadMode::manual)
        return false;

    if (isThreadRunning())
    {
        if (!threadShouldExit())
            return true;

        // An earlier stop that timed out: that run is about to end, and a second one cannot start
        // before it has.
        waitForThreadToExit(-1);
    }

    return juce::Thread::startThread(threadPriority);
}

bool SpectrogramImageBuilder::stopThread(int timeoutMs)
{
    if (threadMode == ThreadMode::manual || !isThreadRunning())
        return true;

    signalThreadShouldExit();
    notify();
    return waitForThreadToExit(timeoutMs);
}

bool SpectrogramImageBuilder::shouldStop() const noexcept
{
    return threadMode == ThreadMode::automatic && threadShouldExit();
}

//==============================================================================
void SpectrogramImageBuilder::setColourMap(std::unique_ptr<ColourMap> newMap)
{
    if (newMap == nullptr)
        return;

    std::shared_ptr<const ColourMap> shared(std::move(newMap));
    std::atomic_store(&colourMap, std::move(shared));
}

std::shared_ptr<const ColourMap> SpectrogramImageBuilder::getColourMap() const
{
    return std::atomic_load(&colourMap);
}

void SpectrogramImageBuilder::setFramesPerColumn(int frames) noexcept
{
    // A column needing more frames than can ever wait would never be drawn.
    framesPerColumn.store(std::clamp(frames, 1, FFTProcessor::frameFifoSize - 1));
}

void SpectrogramImageBuilder::setRenderSize(int width, int height) noexcept
{
    requestedSize.store(
        packSize(std::clamp(width, 0, maxRenderDimension), std::clamp(height, 0, maxRenderDimension)));
}

//==============================================================================
const juce::Image& SpectrogramImageBuilder::getNewestImage() noexcept
{
    if ((readyImage.value.load(std::memory_order_acquire) & 1u) != 0)
    {
        // Only the writer changes the slot meanwhile, and it only ever stores a fresh image.
        const auto old = readyImage.value.exchange(reinterpret_cast<std::uintptr_t>(frontImage),
                                                   std::memory_order_acq_rel);
        frontImage = reinterpret_cast<ImageSlot*>(old & ~static_cast<std::uintptr_t>(1));
    }
    return frontImage->image;
}

void SpectrogramImageBuilder::publish() noexcept
{
    const auto old = readyImage.value.exchange(reinterpret_cast<std::uintptr_t>(backImage) | 1u,
                                               std::memory_order_acq_rel);
    backImage = reinterpret_cast<ImageSlot*>(old & ~static_cast<std::uintptr_t>(1));
}

//==============================================================================
void SpectrogramImageBuilder::run()
{
    lastSeenTick = tick.tickCount.load(std::memory_order_acquire);

    while (!threadShouldExit())
    {
        const auto now = tick.tickCount.load(std::memory_order_acquire);
        if (now == lastSeenTick)
        {
            wait(1);
            continue;
        }

        lastSeenTick = now;
        processTick();
    }
}

bool SpectrogramImageBuilder::runTick()
{
    jassert(threadMode == ThreadMode::manual); // otherwise "ima" would run the same state
    if (threadMode != ThreadMode::manual)
        return false;

    const auto now = tick.tickCount.load(std::memory_order_acquire);
    if (now == lastSeenTick)
        return false;

    lastSeenTick = now;
    processTick();
    return true;
}

void SpectrogramImageBuilder::processTick()
{
    const int available = fft.getNumFramesReady();
    const int fpc = framesPerColumn.load();

    float rate = tick.columnsToAdvance.load(std::memory_order_relaxed);
    if (!(rate >= 0.0f))
        rate = 0.0f; // NaN would stick in the accumulator for good
    rate = std::min(rate, maxColumnsPerTick);

    columnAccumulator += static_cast<double>(rate);
    if (rate < 1.0f && columnAccumulator < 1.0 - accumulatorTolerance)
        return;

    const double r = std::max(static_cast<double>(rate), 1.0);
    columnAccumulator -= r;

    const int wanted = static_cast<int>(std::min(std::floor(fpc * r), static_cast<double>(available)));
    if (wanted < fpc)
        return;

    const int n = wanted - wanted % fpc;
    const bool backlog = available >= 3 * wanted;

    applyScrollModeChange();
    resizeIfNeeded();

    const bool canDraw = workingImage.isValid();
    batchCount = 0;

    if (fpc == 1 && !backlog)
    {
        for (int i = 0; i < n && !shouldStop(); ++i)
            if (fft.popFrame(frame) && canDraw && batchCount < maxColumnsPerBatch)
                mapInto(batchColumns[toIndex(batchCount++)]);

        if (batchCount > 0)
            drawColumns(batchCount);
        return;
    }

    for (int i = 0; i < n && !shouldStop(); ++i)
    {
        if (fft.popFrame(frame) && canDraw)
        {
            if (mergedFrameCount == 0)
            {
                mapInto(mergeColumn);
            }
            else
            {
                mapInto(scratchColumn);
                mergeInto(scratchColumn);
            }

            if (++mergedFrameCount >= fpc)
            {
                if (batchCount < maxColumnsPerBatch)
                    batchColumns[toIndex(batchCount++)] = mergeColumn; // same size: no allocation
                mergedFrameCount = 0;
            }
        }

        // Catching up: one extra frame at the start and one half way shortens the backlog. When a
        // column was just completed, the next column's first frame overwrites this one.
        if (backlog && (i == 0 || i == n / 2) && fft.popFrame(frame) && canDraw)
        {
            mapInto(scratchColumn);
            mergeInto(scratchColumn);
        }
    }

    if (batchCount > 0)
        drawColumns(batchCount);
    else if (threadMode == ThreadMode::automatic)
        wait(1);
}

void SpectrogramImageBuilder::mapInto(Column& column)
{
    mapFrameToColumn(frame, column);
}

void SpectrogramImageBuilder::mergeInto(const Column& source) noexcept
{
    const size_t count = std::min(source.size(), mergeColumn.size());
    for (size_t i = 0; i < count; ++i)
        mergeColumn[i] = std::max(mergeColumn[i], source[i]);
}

void SpectrogramImageBuilder::applyScrollModeChange()
{
    const bool scroll = scrollMode.load();
    if (scroll == lastScrollMode)
        return;

    if (!scroll)
    {
        const int half = workingImage.isValid() ? workingImage.getWidth() / 2 : 0;
        setWritePosition(writePosition < half ? 0 : half);
        ImageColumnScaler::fill(workingImage, juce::Colour(backgroundColour));
    }

    lastScrollMode = scroll;
}

void SpectrogramImageBuilder::setWritePosition(int position) noexcept
{
    writePosition = position;
    writePositionShared.store(position, std::memory_order_relaxed);
}

//==============================================================================
void SpectrogramImageBuilder::resizeIfNeeded()
{
    const auto packed = requestedSize.load();
    const int width = static_cast<int>(packed >> 32);
    const int height = static_cast<int>(packed & 0xffffffffu);

    if (width == renderWidth && height == renderHeight)
        return;

    renderWidth = width;
    renderHeight = height;

    if (width <= 0 || height <= 0)
    {
        // An image with a zero side cannot exist: no picture until a real size comes.
        workingImage = {};
        setWritePosition(0);
        prepareColumns(0);
        return;
    }

    juce::Image newImage(juce::Image::ARGB, 2 * width, height, false, imageType);
    ImageColumnScaler::fill(newImage, juce::Colour(backgroundColour));

    if (workingImage.isValid())
        setWritePosition(copyOldContent(workingImage, newImage, writePosition, lastScrollMode));
    else
        setWritePosition(0);

    workingImage = newImage;
    prepareColumns(height);
}

void SpectrogramImageBuilder::prepareColumns(int height)
{
    if (static_cast<int>(mergeColumn.size()) == height && pendingHeight == height)
        return;

    for (auto& column : batchColumns)
        column.assign(toIndex(height), 0.0f);
    mergeColumn.assign(toIndex(height), 0.0f);
    scratchColumn.assign(toIndex(height), 0.0f);
    rowEdgeHz.assign(toIndex(height) + 1, 0.0f);
    classicRows.assign(toIndex(height), ClassicRow{});
    classicRowsValid = false;

    // A half-merged column of the old height cannot be finished at the new one.
    mergedFrameCount = 0;
    ensurePendingColumns(std::max(pendingCount, 1), height);
}

int SpectrogramImageBuilder::copyOldContent(const juce::Image& oldImage, juce::Image& newImage,
                                            int oldWritePosition, bool scrolling)
{
    if (!oldImage.isValid() || !newImage.isValid())
        return 0;

    const int oW = oldImage.getWidth();
    const int nW = newImage.getWidth();
    const int nHalf = std::max(nW / 2, 1);
    const int p = std::clamp(oldWritePosition, 0, oW - 1);

    const auto quality = newImage.getHeight() % oldImage.getHeight() == 0
                             ? ImageColumnScaler::Quality::nearest
                             : ImageColumnScaler::Quality::smooth;
    const auto copy = [&](int sourceX, int sourceWidth, int destX, int destWidth)
    { ImageColumnScaler::copyColumns(oldImage, sourceX, sourceWidth, newImage, destX, destWidth, quality); };

    const bool doubled = nW == 2 * oW;
    const bool halved = oW == 2 * nW;
    int next = p;

    if (!scrolling)
    {
        if (doubled)
        {
            copy(0, p, 0, 2 * p);
            next = 2 * p;
        }
        else if (halved)
        {
            if (p < nW)
                copy(0, 2 * (p / 2), 0, p / 2);
            next = p / 2;
        }
        else if (p < nW)
        {
            copy(0, p, 0, p);
        }

        // The column static drawing would go to anyway, expressed inside the new image.
        return next < nW ? next : nHalf + (next - nHalf) % nHalf;
    }

    if (doubled)
    {
        // Old column d places before p lands 2d places before p, around the new ring.
        const int x = p - p / 2;
        copy(x, p / 2, 0, p);
        copy(0, x, nW - 2 * x, 2 * x);
        copy(p, oW - p, p, nW - 2 * x - p);
        return p;
    }

    const int q = std::min(p, nW - 1);

    if (halved)
    {
        const int h = std::min(q, p / 2);
        const int a = q - h;
        copy(0, 2 * h, a, h);

        const int c = std::min(oW - p, 2 * a);
        copy(oW - c, c, 0, a);

        const int e = std::min((oW - c - p) / 2, nW - q);
        copy(std::max(oW - c - 2 * e, 0), 2 * e, nW - e, e);
    }
    else
    {
        copy(0, p, 0, q);
        const int c = std::min(nW - q, oW - p);
        copy(oW - c, c, nW - c, c);
    }

    // The newest old column now sits just before q, so the ring continues there (q = p whenever
    // p fits the new ring).
    return q;
}

//==============================================================================
int SpectrogramImageBuilder::pendingColumnCount(int windowLength, int hop) noexcept
{
    if (windowLength <= 0 || hop <= 0)
        return 1;
    return static_cast<int>(std::ceil(static_cast<float>(windowLength) / static_cast<float>(hop))) + 1;
}

void SpectrogramImageBuilder::ensurePendingColumns(int count, int height)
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

float* SpectrogramImageBuilder::pendingColumn(int index) noexcept
{
    const int physical = (pendingHead + index) % pendingCount;
    return pendingStorage.data() + static_cast<std::ptrdiff_t>(physical) * pendingHeight;
}

void SpectrogramImageBuilder::shiftPendingColumns() noexcept
{
    // Column 0 left with the previous frame; its storage becomes the new, empty last column.
    std::fill_n(pendingColumn(0), pendingHeight, 0.0f);
    pendingHead = (pendingHead + 1) % pendingCount;
}

//==============================================================================
float SpectrogramImageBuilder::levelFromDb(float dB, float floor, float ceiling) noexcept
{
    const float range = ceiling - floor;
    if (range == 0.0f)
        return dB > floor ? 1.0f : 0.0f;

    const float level = (dB - floor) / range;
    if (!(level > 0.0f))
        return 0.0f; // also NaN
    return std::min(level, 1.0f);
}

void SpectrogramImageBuilder::setFrequencyScaleType(int type) noexcept
{
    if (juce::Thread::getCurrentThreadId() == ownerThread)
    {
        requestedScaleType.store(noScaleTypeRequest);
        frequencyScale.setScaleType(type);
    }
    else
    {
        requestedScaleType.store(type);
    }
}

void SpectrogramImageBuilder::mapFrameToColumn(const SpectralFrame& f, std::vector<float>& column)
{
    if (const int type = requestedScaleType.exchange(noScaleTypeRequest); type != noScaleTypeRequest)
        frequencyScale.setScaleType(type);

    const int height = workingImage.isValid() ? workingImage.getHeight() : 0;
    column.resize(toIndex(height));
    if (height == 0)
        return;

    const auto& format = f.getFormat();
    const auto sampleRate = static_cast<float>(format.sampleRate);
    if (format.fftSize <= 0 || format.windowLength <= 0 || format.hopSize <= 0 || !(sampleRate > 0.0f) ||
        !std::isfinite(sampleRate) || f.size() == 0)
    {
        std::fill(column.begin(), column.end(), 0.0f);
        return;
    }

    const float binWidth = sampleRate / static_cast<float>(format.fftSize);
    const float nyquist = sampleRate * 0.5f;

    float lowFraction = minFrequencyFraction.load();
    float highFraction = maxFrequencyFraction.load();
    if (std::isnan(lowFraction))
        lowFraction = 0.0f;
    if (std::isnan(highFraction))
        highFraction = 1.0f;

    const float low = juce::jlimit(0.0f, nyquist, nyquist * lowFraction);
    const float high = juce::jlimit(low, nyquist, nyquist * highFraction);
    minHz.store(low);
    maxHz.store(high);
    frequencyScale.setRange(low, high);

    ensurePendingColumns(pendingColumnCount(format.windowLength, format.hopSize), height);
    shiftPendingColumns();

    const float floor = floorDb.load();
    const float ceiling = ceilingDb.load();

    if (format.enhanced)
        mapEnhanced(f, height, binWidth, low, high, floor, ceiling);
    else
        mapClassic(f, pendingColumn(0), height, binWidth, low, high, floor, ceiling);

    std::copy_n(pendingColumn(0), height, column.begin());
}

void SpectrogramImageBuilder::mapEnhanced(const SpectralFrame& f, int height, float binWidth, float lowHz,
                                          float highHz, float floor, float ceiling) noexcept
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

        const float dB = std::max(20.0f * std::log10(bin.magnitude), minimumDb);
        const float level = levelFromDb(dB, floor, ceiling);
        if (!(level > 0.0f))
            continue;

        // One row (height 1) covers the whole range.
        const int row =
            height > 1
                ? juce::jlimit(
                      0, height - 1,
                      juce::roundToInt(rowScale * (1.0f - frequencyScale.frequencyToProportion(frequency))))
                : 0;

        // pendingColumn without its division: sub < pendingCount.
        int physical = pendingHead + static_cast<int>(sub);
        if (physical >= pendingCount)
            physical -= pendingCount;
        float& entry = pendingStorage[toIndex(physical) * toIndex(pendingHeight) + toIndex(row)];
        entry = std::max(entry, level);
    }
}

void SpectrogramImageBuilder::updateClassicRows(int height, float binWidth, float lowHz, float highHz,
                                                int lastBin, int frameSize)
{
    ClassicRowsKey key;
    key.scaleMin = frequencyScale.getMinFrequency();
    key.scaleMax = frequencyScale.getMaxFrequency();
    key.lowHz = lowHz;
    key.highHz = highHz;
    key.binWidth = binWidth;
    key.scaleType = frequencyScale.getScaleType();
    key.height = height;
    key.lastBin = lastBin;
    key.frameSize = frameSize;

    if (classicRowsValid && key == classicRowsKey && static_cast<int>(classicRows.size()) == height)
        return;

    rowEdgeHz.resize(toIndex(height) + 1);
    classicRows.resize(toIndex(height));

    // Row r spans the boundaries r and r + 1; boundary j sits at position j - 0.5 (kept inside the
    // image). A single row spans the whole range rather than dividing by zero.
    if (height == 1)
    {
        rowEdgeHz[0] = highHz;
        rowEdgeHz[1] = lowHz;
    }
    else
    {
        const auto lastRow = static_cast<float>(height - 1);
        for (int j = 0; j <= height; ++j)
        {
            const float position = juce::jlimit(0.0f, lastRow, static_cast<float>(j) - 0.5f);
            rowEdgeHz[toIndex(j)] =
                juce::jlimit(lowHz, highHz, frequencyScale.proportionToFrequency(1.0f - position / lastRow));
        }
    }

    for (int r = 0; r < height; ++r)
    {
        const float fa = rowEdgeHz[toIndex(r)];
        const float fb = rowEdgeHz[toIndex(r) + 1];
        const float lo = std::min(fa, fb);
        const float hi = std::max(fa, fb);

        const float x = lo / binWidth;
        auto& row = classicRows[toIndex(r)];
        row.i0 = static_cast<int>(std::floor(x));
        row.i1 = std::min(row.i0 + 1, lastBin);
        row.s = (1.0f - std::cos(pi * (x - static_cast<float>(row.i0)))) * 0.5f;
        row.first = juce::jlimit(0, lastBin, static_cast<int>(std::ceil(x)));
        row.end = std::max(row.first, juce::jlimit(0, lastBin, static_cast<int>(std::floor(hi / binWidth))));
    }

    classicRowsKey = key;
    classicRowsValid = true;
}

void SpectrogramImageBuilder::mapClassic(const SpectralFrame& f, float* column, int height, float binWidth,
                                         float lowHz, float highHz, float floor, float ceiling)
{
    const int size = f.size();
    const int lastBin = std::min(size - 1, f.getFormat().fftSize / 2);
    updateClassicRows(height, binWidth, lowHz, highHz, lastBin, size);

    const auto magnitudeAt = [&f, size](int k) { return k >= 0 && k < size ? f[k].magnitude : 0.0f; };

    for (int r = 0; r < height; ++r)
    {
        const auto& row = classicRows[toIndex(r)];

        // DC says nothing about the lowest rows.
        const float m1 = magnitudeAt(row.i1);
        float v = row.i0 == 0 ? m1 : (1.0f - row.s) * magnitudeAt(row.i0) + row.s * m1;

        for (int k = row.first; k < row.end; ++k)
            v = std::max(v, f[k].magnitude);

        const float dB = v > 0.0f ? std::max(20.0f * std::log10(v), minimumDb) : minimumDb;
        column[r] = levelFromDb(dB, floor, ceiling);
    }
}

//==============================================================================
void SpectrogramImageBuilder::drawColumns(int count)
{
    if (!workingImage.isValid() || count <= 0)
        return;
    count = std::min(count, maxColumnsPerBatch);

    const auto map = std::atomic_load(&colourMap);
    const auto& table = map->getLookupTable();
    std::array<juce::uint32, ColourMap::size> palette;
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = nativePixel(table[i]);

    // An inverted range shows silence at the far end of the map, not as background.
    const juce::uint32 silent =
        floorDb.load() > ceilingDb.load() ? palette.back() : nativePixel(backgroundColour);

    const int width = workingImage.getWidth();
    const int half = width / 2;
    const int height = workingImage.getHeight();
    const bool scroll = lastScrollMode;
    const int p = writePosition;
    const int base = p < half ? 0 : half;

    const int next = scroll ? (p + count) % width : base + (p - base + count) % half;
    setWritePosition(next);

    auto& back = backImage->image;
    if (back.getWidth() != half || back.getHeight() != height)
    {
        back = juce::Image(juce::Image::ARGB, half, height, false, imageType);
        ImageColumnScaler::fill(back, juce::Colour(backgroundColour));
    }

    // Columns of the wrong height still take their place but are not drawn.
    std::array<int, maxColumnsPerBatch> columnX{};
    std::array<const float*, maxColumnsPerBatch> columnLevels{};
    int drawn = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto& column = batchColumns[toIndex(i)];
        if (static_cast<int>(column.size()) != height)
            continue;
        columnX[toIndex(drawn)] = scroll ? (p + i) % width : base + (p - base + i) % half;
        columnLevels[toIndex(drawn)] = column.data();
        ++drawn;
    }

    // Scroll: the newest half of the ring, newest column at the right edge. Static: the whole half
    // being drawn, in place. Row by row, each row's new pixels and its copy into the published
    // image stay in cache (drawing column by column would touch a new row for every pixel).
    const int x0 = scroll ? (next - half + width) % width : base;
    const int firstPiece = std::min(half, width - x0);
    {
        juce::Image::BitmapData data(workingImage, juce::Image::BitmapData::readWrite);
        juce::Image::BitmapData to(back, juce::Image::BitmapData::writeOnly);
        const auto firstBytes = toIndex(firstPiece * data.pixelStride);
        const auto secondBytes = toIndex((half - firstPiece) * data.pixelStride);
        for (int y = 0; y < height; ++y)
        {
            juce::uint8* line = data.getLinePointer(y);
            for (int i = 0; i < drawn; ++i)
            {
                const int entry = ColourMap::getEntryForLevel(columnLevels[toIndex(i)][y]);
                storePixel(line + columnX[toIndex(i)] * data.pixelStride,
                           entry < 0 ? silent : palette[toIndex(entry)]);
            }

            std::memcpy(to.getLinePointer(y), line + x0 * data.pixelStride, firstBytes);
            if (secondBytes > 0)
                std::memcpy(to.getPixelPointer(firstPiece, y), line, secondBytes);
        }
    }

    publish();
}

} // namespace ov::kelo
