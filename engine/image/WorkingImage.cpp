#include "engine/image/WorkingImage.h"

#include "engine/image/ImageColumnScaler.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ov::kelo
{

namespace
{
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

void WorkingImage::setScrollMode(bool shouldScroll)
{
    if (shouldScroll == scrollMode)
        return;

    if (!shouldScroll)
    {
        const int half = getVisibleWidth();
        writePosition = writePosition < half ? 0 : half;
        ImageColumnScaler::fill(ring, juce::Colour(backgroundColour));
        markAllChanged();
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
        columnChanged.clear();
        markAllChanged();
        return;
    }

    if (ring.isValid() && ring.getWidth() == 2 * width && ring.getHeight() == height)
        return;

    juce::Image newImage(juce::Image::ARGB, 2 * width, height, false, imageType);
    ImageColumnScaler::fill(newImage, juce::Colour(backgroundColour));
    writePosition = ring.isValid() ? copyOldContent(ring, newImage, writePosition, scrollMode) : 0;
    ring = newImage;
    columnChanged.assign(static_cast<size_t>(ring.getWidth()), 0);
    markAllChanged();
}

void WorkingImage::markAllChanged()
{
    wholeRingChanged = ++generation;
}

void WorkingImage::drawColumns(const float* const* levels, const int* lengths, int count,
                               const ColourMap& map, bool inverted, juce::Image& destination,
                               std::int64_t& destinationTag)
{
    if (!ring.isValid() || count <= 0)
        return;
    count = std::min(count, maxColumnsPerDraw);

    const auto& table = map.getLookupTable();
    std::array<juce::uint32, ColourMap::size> palette;
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = nativePixel(table[i]);

    // An inverted range shows silence at the far end of the map, not as background.
    const juce::uint32 silent = inverted ? palette.back() : nativePixel(backgroundColour);

    const int width = ring.getWidth();
    const int half = width / 2;
    const int height = ring.getHeight();
    const int p = writePosition;
    const int base = p < half ? 0 : half;

    const int next = scrollMode ? (p + count) % width : base + (p - base + count) % half;
    writePosition = next;
    ++generation;

    if (destination.getWidth() != half || destination.getHeight() != height)
    {
        destination = juce::Image(juce::Image::ARGB, half, height, false, imageType);
        ImageColumnScaler::fill(destination, juce::Colour(backgroundColour));
        destinationTag = -1;
    }

    // Columns of the wrong height still take their place but are not drawn.
    std::array<int, maxColumnsPerDraw> columnX{};
    std::array<const float*, maxColumnsPerDraw> columnLevels{};
    int drawn = 0;
    for (int i = 0; i < count; ++i)
    {
        if (lengths[i] != height)
            continue;
        const int x = scrollMode ? (p + i) % width : base + (p - base + i) % half;
        columnX[toIndex(drawn)] = x;
        columnLevels[toIndex(drawn)] = levels[i];
        columnChanged[toIndex(x)] = generation;
        ++drawn;
    }

    // Row by row: drawing column by column would touch a new row for every pixel.
    {
        juce::Image::BitmapData data(ring, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < height; ++y)
        {
            juce::uint8* line = data.getLinePointer(y);
            for (int i = 0; i < drawn; ++i)
            {
                const int entry = ColourMap::getEntryForLevel(columnLevels[toIndex(i)][y]);
                storePixel(line + columnX[toIndex(i)] * data.pixelStride,
                           entry < 0 ? silent : palette[toIndex(entry)]);
            }
        }
    }

    // Scroll: the newest half of the ring, newest column at the right edge, so every pixel moves.
    // Static: the whole half in place, of which an image that showed it before only lacks the
    // columns drawn since. The tag holds the draw it shows, times two, plus its half.
    const std::int64_t shown = destinationTag >= 0 ? destinationTag / 2 : -1;
    const bool sameHalf = destinationTag >= 0 && (destinationTag % 2 == 1) == (base != 0);
    if (scrollMode)
    {
        copyVisibleHalf((next - half + width) % width, destination);
        destinationTag = -1;
        return;
    }

    if (sameHalf && shown >= wholeRingChanged)
        copyChangedColumns(base, shown, destination);
    else
        copyVisibleHalf(base, destination);
    destinationTag = generation * 2 + (base != 0 ? 1 : 0);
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

void WorkingImage::copyChangedColumns(int base, std::int64_t since, juce::Image& destination) const
{
    const int half = ring.getWidth() / 2;

    // Runs of columns drawn after the destination was made: one batch gives one or two runs.
    std::array<std::pair<int, int>, maxColumnsPerDraw * 4> runs;
    size_t numRuns = 0;
    for (int x = 0; x < half; ++x)
    {
        if (columnChanged[toIndex(base + x)] <= since)
            continue;
        const int start = x;
        while (x < half && columnChanged[toIndex(base + x)] > since)
            ++x;
        if (numRuns == runs.size())
        {
            copyVisibleHalf(base, destination); // drawn here and there: copy it all
            return;
        }
        runs[numRuns++] = {start, x};
    }

    const juce::Image::BitmapData data(ring, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to(destination, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < data.height; ++y)
    {
        const juce::uint8* line = data.getLinePointer(y) + base * data.pixelStride;
        juce::uint8* out = to.getLinePointer(y);
        for (size_t r = 0; r < numRuns; ++r)
        {
            const auto offset = toIndex(runs[r].first * data.pixelStride);
            std::memcpy(out + offset, line + offset,
                        toIndex((runs[r].second - runs[r].first) * data.pixelStride));
        }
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
