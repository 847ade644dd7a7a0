/*
 * Supplies JUCE images with pixel memory taken from the page allocator, while drawing itself is
 * left to JUCE's software renderer. The image type creates the pixel data, and each pixel data
 * object owns its block from construction to destruction.
 */
#include "engine/image/PageImageType.h"

#include "platform/PageMemory.h"

#include <cstring>
#include <new>

namespace ov::kelo
{

namespace
{
/** As JUCE's software pixel data, on pages of its own. New pages come zeroed: clear or not, the
    picture starts transparent black. */
class PagePixelData : public juce::ImagePixelData
{
public:
    // The initialisers build on each other in the order the members are declared, so that order
    // must stay. Lines are padded to a multiple of 4 bytes: RGB at width 5 needs 15 and gets 16. A
    // width or height of 0 counts as 1, so the allocation is never empty.
    PagePixelData(juce::Image::PixelFormat formatToUse, int w, int h)
        : juce::ImagePixelData(formatToUse, w, h),
          pixelStride(formatToUse == juce::Image::RGB ? 3 : (formatToUse == juce::Image::ARGB ? 4 : 1)),
          lineStride((pixelStride * juce::jmax(1, w) + 3) & ~3),
          bytes((size_t)lineStride * (size_t)juce::jmax(1, h)),
          pixels(static_cast<juce::uint8*>(platform::PageMemory::allocate(bytes)))
    {
        if (pixels == nullptr)
            throw std::bad_alloc();
    }

    ~PagePixelData() override { platform::PageMemory::release(pixels, bytes); }

    // Reports the change up front, since the renderer then draws into the pixels without further
    // notice.
    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer>(juce::Image(*this));
    }

    void initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode mode) override
    {
        const auto offset = (size_t)x * (size_t)pixelStride + (size_t)y * (size_t)lineStride;
        bitmap.data = pixels + offset;
        // Counts the bytes from the first requested pixel to the end of the whole block, not just
        // those of the requested area.
        bitmap.size = bytes - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = lineStride;
        bitmap.pixelStride = pixelStride;

        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

    juce::ImagePixelData::Ptr clone() override
    {
        auto* copy = new PagePixelData(pixelFormat, width, height);
        // Equal format and size give an equal layout, so one copy covers all lines with their
        // padding.
        std::memcpy(copy->pixels, pixels, bytes);
        return *copy;
    }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<PageImageType>(); }

private:
    const int pixelStride, lineStride;
    const size_t bytes;
    juce::uint8* const pixels;

    JUCE_DECLARE_NON_COPYABLE(PagePixelData)
};
} // namespace

juce::ImagePixelData::Ptr PageImageType::create(juce::Image::PixelFormat format, int width, int height,
                                                bool) const
{
    // The returned pointer is reference counted and takes ownership of the new object.
    return *new PagePixelData(format, width, height);
}

int PageImageType::getTypeID() const
{
    // Any id other than JUCE's own (1 native, 2 software, 3 OpenGL).
    return 0x4b506731;
}

} // namespace ov::kelo
