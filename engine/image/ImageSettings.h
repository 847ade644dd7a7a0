#pragma once

#include "engine/colour/ColourMap.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

namespace ov::kelo
{

/** What the message thread (and host automation on the audio thread) tells the image thread:
    every value is a single atomic (the colour map an atomic shared_ptr), so a setter never waits
    and the image thread picks a change up at its next frame or batch. */
class ImageSettings
{
public:
    /** Largest render width or height; larger requests are limited to it. */
    static constexpr int maxRenderDimension = 8192;

    ImageSettings();

    /** Replaces the colour map for the next batch; a null map is ignored. */
    void setColourMap(std::unique_ptr<ColourMap> newMap);
    std::shared_ptr<const ColourMap> getColourMap() const;

    /** Frames merged into one column, limited to 1 .. maxFrames. */
    void setFramesPerColumn(int frames, int maxFrames) noexcept
    {
        framesPerColumn.store(std::clamp(frames, 1, std::max(maxFrames, 1)));
    }
    int getFramesPerColumn() const noexcept { return framesPerColumn.load(); }

    /** Both sides change together; each is limited to 0 .. maxRenderDimension. */
    void setRenderSize(int width, int height) noexcept;
    void getRenderSize(int& width, int& height) const noexcept;

    void setScrollMode(bool shouldScroll) noexcept { scrollMode.store(shouldScroll); }
    bool isScrollMode() const noexcept { return scrollMode.load(); }

    /** Whether the reader paints the working image itself when scrolling, instead of a copy. */
    void setShareWorkingImage(bool shouldShare) noexcept { shareWorkingImage.store(shouldShare); }
    bool sharesWorkingImage() const noexcept { return shareWorkingImage.load(); }

    void setMinFrequencyFraction(float fraction) noexcept { minFrequencyFraction.store(fraction); }
    void setMaxFrequencyFraction(float fraction) noexcept { maxFrequencyFraction.store(fraction); }
    float getMinFrequencyFraction() const noexcept { return minFrequencyFraction.load(); }
    float getMaxFrequencyFraction() const noexcept { return maxFrequencyFraction.load(); }

    void setFloorDb(float dB) noexcept { floorDb.store(dB); }
    void setCeilingDb(float dB) noexcept { ceilingDb.store(dB); }
    float getFloorDb() const noexcept { return floorDb.load(); }
    float getCeilingDb() const noexcept { return ceilingDb.load(); }

    /** A scale kind for the image thread to apply with its next frame. */
    void requestScaleType(int type) noexcept { requestedScaleType.store(type); }
    void clearScaleTypeRequest() noexcept { requestedScaleType.store(noScaleTypeRequest); }
    /** The image thread: the kind requested since the last call, if any. */
    bool takeScaleTypeRequest(int& type) noexcept;

private:
    static constexpr int noScaleTypeRequest = std::numeric_limits<int>::min();

    std::atomic<int> framesPerColumn{1};
    std::atomic<float> floorDb{-100.0f}, ceilingDb{0.0f};
    std::atomic<bool> scrollMode{false};
    std::atomic<bool> shareWorkingImage{false};
    std::atomic<float> minFrequencyFraction{0.0f}, maxFrequencyFraction{1.0f};
    std::atomic<int> requestedScaleType{noScaleTypeRequest};
    // Packed width << 32 | height, so a reader never mixes two requests.
    std::atomic<std::uint64_t> requestedSize{0};
    std::shared_ptr<const ColourMap> colourMap;
};

} // namespace ov::kelo
