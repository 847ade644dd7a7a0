#include "engine/image/WorkingImage.h"

#include "engine/image/ImageColumnScaler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace ov::kelo
{

namespace
{
size_t toIndex(int i) noexcept
{
    return static_cast<size_t>(i);
}

juce::PixelRGB nativePixel(juce::uint32 argb) noexcept
{
    juce::PixelRGB pixel;
    pixel.set(juce::Colour(argb).getPixelARGB());
    return pixel;
}

void storePixel(juce::uint8* p, const juce::PixelRGB& pixel) noexcept
{
    std::memcpy(p, &pixel, sizeof(pixel));
}

// Rows lie kilobytes apart, each on a page of its own, where no hardware prefetcher follows: a
// batch of a few columns would wait for memory at every row.
void prefetchForWrite(const void* address) noexcept
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address, 1);
#else
    juce::ignoreUnused(address);
#endif
}

constexpr int prefetchRowsAhead = 16;

// The few columns of one batch are a handful of bytes a row: a call to memcpy would cost more than
// the copy, so short runs go pixel by pixel with copies of a size the compiler knows.
void copyPixels(juce::uint8* to, const juce::uint8* from, int numPixels, size_t stride) noexcept
{
    if (numPixels > 64 || stride != sizeof(juce::PixelRGB))
    {
        std::memcpy(to, from, static_cast<size_t>(numPixels) * stride);
        return;
    }
    for (int i = 0; i < numPixels; ++i, to += sizeof(juce::PixelRGB), from += sizeof(juce::PixelRGB))
        std::memcpy(to, from, sizeof(juce::PixelRGB));
}
} // namespace

void WorkingImage::setScrollMode(bool shouldScroll)
{
    if (shouldScroll == scrollMode)
        return;

    if (!shouldScroll)
    {
        const int half = getVisibleWidth();
        writePosition = writePosition < half ? 0 : half;
        // A ring handed out may be on screen: the clean one is a new one.
        if (ringHandedOut && ring.isValid())
            ring = juce::Image(pixelFormat, ring.getWidth(), ring.getHeight(), false, imageType);
        ringHandedOut = false;
        ImageColumnScaler::fill(ring, juce::Colour(backgroundColour));
        startEpoch();
    }

    scrollMode = shouldScroll;
}

void WorkingImage::resize(int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        // An image with a zero side cannot exist: no picture until a real size comes.
        ring = {};
        writePosition = 0;
        ringHandedOut = false;
        startEpoch();
        return;
    }

    if (ring.isValid() && ring.getWidth() == 2 * width && ring.getHeight() == height)
        return;

    juce::Image newImage(pixelFormat, 2 * width, height, false, imageType);
    ImageColumnScaler::fill(newImage, juce::Colour(backgroundColour));
    writePosition = ring.isValid() ? copyOldContent(ring, newImage, writePosition, scrollMode) : 0;
    ring = newImage;
    ringHandedOut = false;
    startEpoch();
}

void WorkingImage::startEpoch() noexcept
{
    ++epoch;
    epochColumns = 0;
}

void WorkingImage::drawColumns(const float* const* levels, const int* lengths, int count,
                               const ColourMap& map, bool inverted, juce::Image& destination,
                               ImageStamp& destinationStamp)
{
    if (!ring.isValid() || count <= 0)
        return;
    count = std::min(count, maxColumnsPerDraw);

    static_assert(sizeof(juce::PixelRGB) == 3);
    const auto& table = map.getLookupTable();
    std::array<juce::PixelRGB, ColourMap::size> palette;
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = nativePixel(table[i]);

    // An inverted range shows silence at the far end of the map, not as background.
    const juce::PixelRGB silent = inverted ? palette.back() : nativePixel(backgroundColour);

    const int width = ring.getWidth();
    const int half = width / 2;
    const int height = ring.getHeight();
    const int p = writePosition;
    const int base = p < half ? 0 : half;

    const int next = scrollMode ? (p + count) % width : base + (p - base + count) % half;
    writePosition = next;

    // Scrolling moves every pixel; static drawing changes only the columns drawn.
    if (scrollMode)
        startEpoch();
    epochColumns += count;
    ImageStamp drawn{epoch, epochColumns, scrollMode ? 0 : next - base};

    // Columns of the wrong height still take their place but are not drawn.
    std::array<int, maxColumnsPerDraw> columnX{};
    std::array<const float*, maxColumnsPerDraw> columnLevels{};
    int numDrawn = 0;
    for (int i = 0; i < count; ++i)
    {
        if (lengths[i] != height)
            continue;
        columnX[toIndex(numDrawn)] = scrollMode ? (p + i) % width : base + (p - base + i) % half;
        columnLevels[toIndex(numDrawn)] = levels[i];
        ++numDrawn;
    }

    // Two draws' worth of columns must fit behind a shared picture, which the reader may still show.
    if (scrollMode && shareRing && half > 2 * maxColumnsPerDraw)
    {
        drawPixels(columnX.data(), columnLevels.data(), numDrawn, palette.data(), silent, nullptr, {}, 0);
        drawn.ringStart = (next - half + width) % width;
        destination = ring;
        destinationStamp = drawn;
        ringHandedOut = true;
        return;
    }

    if (destination.getWidth() != half || destination.getHeight() != height ||
        destination.getFormat() != pixelFormat)
    {
        destination = juce::Image(pixelFormat, half, height, false, imageType);
        destinationStamp = {};
    }

    // Static: an image that showed this half before only lacks the columns drawn since, copied row
    // by row while each ring row is at hand. Scroll: the newest half of the ring, newest column at
    // the right edge, so every pixel moves.
    const auto changes =
        scrollMode ? ImageStamp::Changes{true} : ImageStamp::changesBetween(destinationStamp, drawn, half);
    drawPixels(columnX.data(), columnLevels.data(), numDrawn, palette.data(), silent,
               changes.all ? nullptr : &destination, changes, base);
    if (changes.all)
        copyVisibleHalf(scrollMode ? (next - half + width) % width : base, destination);
    destinationStamp = drawn;
}

void WorkingImage::drawPixels(const int* columnX, const float* const* columnLevels, int numColumns,
                              const juce::PixelRGB* palette, juce::PixelRGB silent, juce::Image* copyTo,
                              const ImageStamp::Changes& runs, int base)
{
    // Row by row: drawing column by column would touch a new row for every pixel.
    juce::Image::BitmapData data(ring, juce::Image::BitmapData::readWrite);
    const auto stride = toIndex(data.pixelStride);
    std::optional<juce::Image::BitmapData> to;
    if (copyTo != nullptr)
        to.emplace(*copyTo, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < data.height; ++y)
    {
        if (y + prefetchRowsAhead < data.height && numColumns > 0)
        {
            const auto ahead = y + prefetchRowsAhead;
            prefetchForWrite(data.getLinePointer(ahead) + toIndex(columnX[0]) * stride);
            if (to.has_value() && runs.numRuns > 0)
                prefetchForWrite(to->getLinePointer(ahead) + toIndex(runs.start[0]) * stride);
        }

        juce::uint8* line = data.getLinePointer(y);
        for (int i = 0; i < numColumns; ++i)
        {
            const int entry = ColourMap::getEntryForLevel(columnLevels[i][y]);
            storePixel(line + toIndex(columnX[i]) * stride, entry < 0 ? silent : palette[entry]);
        }

        if (!to.has_value())
            continue;
        const juce::uint8* from = line + toIndex(base) * stride;
        juce::uint8* out = to->getLinePointer(y);
        for (int r = 0; r < runs.numRuns; ++r)
            copyPixels(out + toIndex(runs.start[r]) * stride, from + toIndex(runs.start[r]) * stride,
                       runs.end[r] - runs.start[r], stride);
    }
}

void WorkingImage::copyVisibleHalf(int x0, juce::Image& destination) const
{
    const int width = ring.getWidth();
    const int half = width / 2;
    const int firstPiece = std::min(half, width - x0);
    const juce::Image::BitmapData data(ring, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to(destination, juce::Image::BitmapData::writeOnly);
    const auto firstBytes = toIndex(firstPiece * data.pixelStride);
    const auto secondBytes = toIndex((half - firstPiece) * data.pixelStride);
    for (int y = 0; y < data.height; ++y)
    {
        const juce::uint8* line = data.getLinePointer(y);
        std::memcpy(to.getLinePointer(y), line + x0 * data.pixelStride, firstBytes);
        if (secondBytes > 0)
            std::memcpy(to.getPixelPointer(firstPiece, y), line, secondBytes);
    }
}

int WorkingImage::copyOldContent(const juce::Image& oldImage, juce::Image& newImage, int oldWritePosition,
                                 bool scrolling)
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

} // namespace ov::kelo
