/*
 * Resamples a run of columns by building one weight table per axis and combining the two for each
 * destination pixel. Both qualities use the same table layout; nearest puts exactly one tap in
 * each entry, so its inner step is a plain byte copy, while smooth forms a weighted average.
 * Pixels are handled as untyped bytes, which is why source and destination must share a format.
 * Unsuitable input returns before anything is written. Filling works on the same bytes, repeating
 * one prepared pixel.
 */
#include "engine/image/ImageColumnScaler.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace ov::kelo
{

namespace
{
// Source pixels contributing to each destination pixel along one axis.
struct Taps
{
    // The taps of destination pixel d are the entries from first[d] up to but not including
    // first[d + 1]; the extra last entry closes the range of the last pixel.
    std::vector<int> first; // destination index -> offset into index and weight; one entry more
    std::vector<int> index;
    // Overlap in source pixels, not normalised: the weights of one destination pixel add up to
    // about sourceCount / destCount, so the user has to divide by their sum.
    std::vector<float> weight;
};

// Smooth example, 3 source pixels to 2: scale is 1.5, pixel 0 covers [0, 1.5) and gets source 0
// with weight 1 and source 1 with 0.5, pixel 1 covers [1.5, 3) and gets source 1 with 0.5 and
// source 2 with 1, so first becomes {0, 2, 4}.
Taps makeTaps(int sourceCount, int destCount, ImageColumnScaler::Quality quality)
{
    Taps taps;
    taps.first.reserve(static_cast<size_t>(destCount) + 1);

    for (int d = 0; d < destCount; ++d)
    {
        taps.first.push_back(static_cast<int>(taps.index.size()));

        // Integer arithmetic, widened to 64 bits for the product. From 4 pixels to 2 it picks
        // sources 1 and 3; from 2 to 4 it picks 0, 0, 1, 1.
        if (quality == ImageColumnScaler::Quality::nearest)
        {
            // The source pixel under the destination pixel's centre.
            const auto s = (static_cast<juce::int64>(2 * d + 1) * sourceCount) /
                           (2 * static_cast<juce::int64>(destCount));
            taps.index.push_back(juce::jlimit(0, sourceCount - 1, static_cast<int>(s)));
            taps.weight.push_back(1.0f);
            continue;
        }

        const double scale = static_cast<double>(sourceCount) / static_cast<double>(destCount);
        const double lo = d * scale;
        const double hi = (d + 1) * scale;
        // The test against sourceCount stops the loop at the last source pixel even if rounding
        // puts hi slightly past the end.
        for (int s = static_cast<int>(std::floor(lo)); s < sourceCount && static_cast<double>(s) < hi; ++s)
        {
            const double w = std::min(hi, static_cast<double>(s + 1)) - std::max(lo, static_cast<double>(s));
            // Rounding can leave an edge a hair beside a pixel boundary; this drops the
            // meaningless sliver of a neighbour that would result.
            if (w > 1.0e-9)
            {
                taps.index.push_back(s);
                taps.weight.push_back(static_cast<float>(w));
            }
        }
    }

    taps.first.push_back(static_cast<int>(taps.index.size()));
    return taps;
}

// Rounds to nearest rather than truncating, so an average of 199.9999 gives 200, and limits the
// result so that narrowing it to a byte cannot wrap.
juce::uint32 channelOf(float value) noexcept
{
    return static_cast<juce::uint32>(juce::jlimit(0, 255, juce::roundToInt(value)));
}

bool isSupported(const juce::Image& image) noexcept
{
    return image.isValid() &&
           (image.getFormat() == juce::Image::ARGB || image.getFormat() == juce::Image::RGB);
}

// Bytes of the widest supported pixel, ARGB. The pixel and sum buffers have this size and are
// indexed up to the pixel stride, so a wider format needs a larger value.
constexpr int maxPixelBytes = 4;
} // namespace

void ImageColumnScaler::copyColumns(const juce::Image& source, int sourceX, int sourceWidth,
                                    juce::Image& destination, int destX, int destWidth, Quality quality)
{
    if (!isSupported(source) || !isSupported(destination) || source.getFormat() != destination.getFormat())
        return;
    if (sourceWidth <= 0 || destWidth <= 0 || sourceX < 0 || destX < 0 ||
        sourceX + sourceWidth > source.getWidth() || destX + destWidth > destination.getWidth())
        return;

    const int sourceHeight = source.getHeight();
    const int destHeight = destination.getHeight();
    // The weights depend on the sizes alone, so each table is built once and shared by all rows or
    // columns.
    const auto columns = makeTaps(sourceWidth, destWidth, quality);
    const auto rows = makeTaps(sourceHeight, destHeight, quality);

    // Both views begin at their run, so the table indices and x count from the run's left edge,
    // not the image's.
    const juce::Image::BitmapData from(source, sourceX, 0, sourceWidth, sourceHeight);
    juce::Image::BitmapData to(destination, destX, 0, destWidth, destHeight,
                               juce::Image::BitmapData::writeOnly);
    // Every byte of a pixel is one channel (premultiplied in ARGB), so channels average alike.
    const auto pixelBytes = static_cast<size_t>(from.pixelStride);

    for (int y = 0; y < destHeight; ++y)
    {
        const int rowBegin = rows.first[static_cast<size_t>(y)];
        const int rowEnd = rows.first[static_cast<size_t>(y) + 1];

        for (int x = 0; x < destWidth; ++x)
        {
            const int columnBegin = columns.first[static_cast<size_t>(x)];
            const int columnEnd = columns.first[static_cast<size_t>(x) + 1];
            juce::uint8* out = to.getPixelPointer(x, y);

            // Each axis has exactly one tap here, so the begin entries are enough, and copying
            // bytes avoids any rounding.
            if (quality == Quality::nearest)
            {
                std::memcpy(out,
                            from.getPixelPointer(columns.index[static_cast<size_t>(columnBegin)],
                                                 rows.index[static_cast<size_t>(rowBegin)]),
                            pixelBytes);
                continue;
            }

            float sum[maxPixelBytes] = {0.0f, 0.0f, 0.0f, 0.0f};
            // The product of a row and a column weight is the overlapped area, and total is the
            // whole area. Source values 100 and 40 with weights 1 and 0.5 give 120 / 1.5 = 80.
            float total = 0.0f;
            for (int ty = rowBegin; ty < rowEnd; ++ty)
            {
                const int sy = rows.index[static_cast<size_t>(ty)];
                const float wy = rows.weight[static_cast<size_t>(ty)];
                for (int tx = columnBegin; tx < columnEnd; ++tx)
                {
                    const float w = wy * columns.weight[static_cast<size_t>(tx)];
                    const juce::uint8* v = from.getPixelPointer(columns.index[static_cast<size_t>(tx)], sy);
                    for (size_t c = 0; c < pixelBytes; ++c)
                        sum[c] += w * static_cast<float>(v[c]);
                    total += w;
                }
            }

            for (size_t c = 0; c < pixelBytes; ++c)
                out[c] = total > 0.0f ? static_cast<juce::uint8>(channelOf(sum[c] / total)) : 0;
        }
    }
}

void ImageColumnScaler::fill(juce::Image& image, juce::Colour colour)
{
    if (!isSupported(image))
        return;

    // The pixel as the image stores it, in its own byte order.
    juce::uint8 pixel[maxPixelBytes] = {};
    if (image.getFormat() == juce::Image::ARGB)
    {
        const auto value = colour.getPixelARGB().getNativeARGB();
        std::memcpy(pixel, &value, sizeof(value));
    }
    else
    {
        juce::PixelRGB rgb;
        // RGB has no alpha, but the colour was already premultiplied, so half-transparent white is
        // stored as a mid grey.
        rgb.set(colour.getPixelARGB());
        std::memcpy(pixel, &rgb, sizeof(rgb));
    }

    juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    const auto pixelBytes = static_cast<size_t>(data.pixelStride);
    for (int y = 0; y < data.height; ++y)
    {
        juce::uint8* line = data.getLinePointer(y);
        for (int x = 0; x < data.width; ++x)
            std::memcpy(line + static_cast<size_t>(x) * pixelBytes, pixel, pixelBytes);
    }
}

} // namespace ov::kelo
