/*
 * Carries settings between threads through atomics, with the render size packed into one word and
 * the scale request consumed by whoever takes it.
 */
#include "engine/image/ImageSettings.h"

namespace ov::kelo
{

ImageSettings::ImageSettings() : colourMap(std::make_shared<const ColourMap>(0)) {}

void ImageSettings::setColourMap(std::unique_ptr<ColourMap> newMap)
{
    if (newMap == nullptr)
        return;

    std::shared_ptr<const ColourMap> shared(std::move(newMap));
    // A reader that loaded the old map keeps it alive through its own reference; the last holder
    // to let go destroys it.
    std::atomic_store(&colourMap, std::move(shared));
}

std::shared_ptr<const ColourMap> ImageSettings::getColourMap() const
{
    return std::atomic_load(&colourMap);
}

void ImageSettings::setRenderSize(int width, int height) noexcept
{
    // Limiting comes before the unsigned cast, so a negative size becomes 0 instead of a huge
    // number.
    const auto w = static_cast<std::uint32_t>(std::clamp(width, 0, maxRenderDimension));
    const auto h = static_cast<std::uint32_t>(std::clamp(height, 0, maxRenderDimension));
    requestedSize.store((static_cast<std::uint64_t>(w) << 32) | h);
}

void ImageSettings::getRenderSize(int& width, int& height) const noexcept
{
    const auto packed = requestedSize.load();
    width = static_cast<int>(packed >> 32);
    height = static_cast<int>(packed & 0xffffffffu);
}

bool ImageSettings::takeScaleTypeRequest(int& type) noexcept
{
    // Reading and clearing are one step, so a request stored at the same moment is either returned
    // now or kept for the next call.
    const int requested = requestedScaleType.exchange(noScaleTypeRequest);
    if (requested == noScaleTypeRequest)
        return false;
    type = requested;
    return true;
}

} // namespace ov::kelo
