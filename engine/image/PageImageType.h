#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ov::kelo
{

/** Software images whose pixels live in whole pages of their own (platform::PageMemory), so that a
    picture freed when the last view closes goes back to the system at once, whichever thread made
    it. Drawn into and read like JUCE's software images. */
class PageImageType : public juce::ImageType
{
public:
    juce::ImagePixelData::Ptr create(juce::Image::PixelFormat format, int width, int height,
                                     bool clearImage) const override;
    int getTypeID() const override;
};

} // namespace ov::kelo
