/*
 * Checks that images made by PageImageType hold the same bytes as JUCE's software images, through
 * creation, drawing, copying and clipping. On Linux it also asks the kernel whether the memory
 * behind a freed picture or a released PageMemory block is still mapped.
 */
#include "engine/image/PageImageType.h"
#include "platform/PageMemory.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#if JUCE_LINUX
#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>
#endif

using ov::kelo::PageImageType;

namespace
{
/** The picture's bytes, row by row, without the padding at the end of a row. */
std::vector<juce::uint8> bytesOf(const juce::Image& image)
{
    // Rows can end in padding whose content means nothing. A 13 pixel RGB row at three bytes a
    // pixel has 39 bytes of picture, so only width times pixel stride is taken from each line.
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    std::vector<juce::uint8> bytes;
    for (int y = 0; y < data.height; ++y)
        bytes.insert(bytes.end(), data.getLinePointer(y),
                     data.getLinePointer(y) + data.width * data.pixelStride);
    return bytes;
}

// Mixes an opaque rectangle with a half transparent ellipse, so that plain writing and blending
// are both compared.
void drawSomething(juce::Image& image)
{
    juce::Graphics g(image);
    g.setColour(juce::Colour(0xff20c040));
    g.fillRect(1, 1, image.getWidth() / 2, image.getHeight() / 2);
    g.setColour(juce::Colour(0x80e01060));
    g.fillEllipse(0.0f, 0.0f, (float)image.getWidth(), (float)image.getHeight());
}

#if JUCE_LINUX
/** Whether the page holding the address is still mapped into the process. */
bool isMapped(const void* address)
{
    const auto page = (std::uintptr_t)sysconf(_SC_PAGESIZE);
    // mincore only takes an address at the start of a page, so the address is rounded down: with
    // pages of 4096, 0x12345 becomes 0x12000.
    auto* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) & ~(page - 1));
    unsigned char resident = 0;
    // ENOMEM is the answer for an address that is not mapped. Any other failure counts as mapped,
    // so an unexpected error cannot pass for freed memory.
    return mincore(start, 1, &resident) == 0 || errno != ENOMEM;
}
#endif
} // namespace

TEST(PageImageType, DrawsAndReadsLikeJucesSoftwareImages)
{
    struct Case
    {
        juce::Image::PixelFormat format;
        int width, height;
    };
    for (const auto& c : {Case{juce::Image::RGB, 1, 1}, Case{juce::Image::RGB, 13, 7},
                          Case{juce::Image::ARGB, 13, 7}, Case{juce::Image::SingleChannel, 13, 7},
                          Case{juce::Image::RGB, 301, 200}, Case{juce::Image::ARGB, 300, 201}})
    {
        // Ours is created without asking for a clear and the reference with one, so equal bytes
        // mean that the pages were already zero.
        juce::Image ours(c.format, c.width, c.height, false, PageImageType());
        juce::Image reference(c.format, c.width, c.height, true, juce::SoftwareImageType());
        ASSERT_TRUE(ours.isValid());
        EXPECT_EQ(ours.getFormat(), c.format);

        const juce::Image::BitmapData a(ours, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b(reference, juce::Image::BitmapData::readOnly);
        EXPECT_EQ(a.lineStride, b.lineStride) << c.width;
        EXPECT_EQ(a.pixelStride, b.pixelStride) << c.width;
        EXPECT_EQ(bytesOf(ours), bytesOf(reference)) << "new pages come cleared, as a cleared image";

        drawSomething(ours);
        drawSomething(reference);
        EXPECT_EQ(bytesOf(ours), bytesOf(reference)) << c.width << "x" << c.height;

        const auto copy = ours.createCopy();
        EXPECT_EQ(bytesOf(copy), bytesOf(ours));
        // A copy has to keep the image type, or it would quietly move to another kind of memory.
        EXPECT_EQ(copy.getPixelData()->createType()->getTypeID(), PageImageType().getTypeID());
        // Half of a 1 pixel side rounds to 0, so the clip is kept at one pixel or more.
        const juce::Rectangle<int> part(0, 0, juce::jmax(1, c.width / 2), juce::jmax(1, c.height / 2));
        EXPECT_EQ(bytesOf(ours.getClippedImage(part)), bytesOf(reference.getClippedImage(part)));
    }
}

#if JUCE_LINUX
TEST(PageImageType, AFreedPictureGoesBackToTheSystemAtOnce)
{
    // From the heap, a large block freed on a thread of its own can stay with the process for good.
    const void* pixels = nullptr;
    {
        juce::Image picture(juce::Image::RGB, 3456, 1000, false, PageImageType());
        // The pointer outlives the picture on purpose. After the block it serves only as an
        // address to ask about and is never read through.
        pixels = juce::Image::BitmapData(picture, juce::Image::BitmapData::writeOnly).data;
        ASSERT_TRUE(isMapped(pixels));
    }
    // Asked straight after the release, before another mapping could take the same address.
    EXPECT_FALSE(isMapped(pixels));

    auto* block = ov::platform::PageMemory::allocate(100000);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(isMapped(block));
    // The size is passed again on release and must be the one allocated.
    ov::platform::PageMemory::release(block, 100000);
    EXPECT_FALSE(isMapped(block));
    EXPECT_EQ(ov::platform::PageMemory::allocate(0), nullptr);
}
#endif
