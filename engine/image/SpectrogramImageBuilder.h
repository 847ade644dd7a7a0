#pragma once

#include "engine/analysis/FFTProcessor.h"
#include "engine/colour/ColourMap.h"
#include "engine/image/DisplayTick.h"
#include "engine/image/ImageSettings.h"
#include "engine/image/ImageTickProcessor.h"
#include "engine/image/WorkingImage.h"
#include "engine/scale/FrequencyScale.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>

namespace ov::kelo
{

/** The image thread "ima": follows the view's DisplayTick and, for every tick, lets an
    ImageTickProcessor turn the waiting spectral frames into columns of the picture and publish it.

    Threads: the message thread constructs, destroys, starts and stops "ima", calls the setters and
    reads the exchange (getNewestImage). Every setter is a single atomic store (ImageSettings),
    picked up by "ima" between frames or batches. While the tick stands still "ima" blocks without
    a time-out; the view's tick (message thread) or a stop wakes it, never the audio thread. */
class alignas(128) SpectrogramImageBuilder : private juce::Thread
{
public:
    /** Largest render width or height taken from the view; larger requests are limited to it. */
    static constexpr int maxRenderDimension = ImageSettings::maxRenderDimension;

    SpectrogramImageBuilder(FFTProcessor& fftProcessor, DisplayTick& displayTick);
    ~SpectrogramImageBuilder() override;

    //==============================================================================
    /** Message thread. Starts "ima" unless it runs; a thread still finishing an earlier stop is
        waited for first, so a quick hide and show never leaves the picture stopped. */
    bool startThread(juce::Thread::Priority threadPriority = juce::Thread::Priority::high);

    /** Message thread. Asks "ima" to exit and waits up to timeoutMs (negative: no limit). Never
        kills the thread: false means it is still finishing and will exit on its own shortly. */
    bool stopThread(int timeoutMs);

    using juce::Thread::isThreadRunning;

    //==============================================================================
    /** Replaces the colour map for the next batch; a null map is ignored. */
    void setColourMap(std::unique_ptr<ColourMap> newMap) { settings.setColourMap(std::move(newMap)); }
    std::shared_ptr<const ColourMap> getColourMap() const { return settings.getColourMap(); }

    /** Frames merged into one column; limited to 1 .. the frames the FIFO can hold. */
    void setFramesPerColumn(int frames) noexcept
    {
        // A column needing more frames than can ever wait would never be drawn.
        settings.setFramesPerColumn(frames, FFTProcessor::frameFifoSize - 1);
    }

    /** Requested size in pixels (doubled for 2x rendering); both values change together. Applied by
        "ima" at its next batch. A size with a zero side means no picture. */
    void setRenderSize(int width, int height) noexcept { settings.setRenderSize(width, height); }
    /** The size last requested (as limited), before "ima" has applied it. */
    juce::Rectangle<int> getRequestedRenderSize() const noexcept
    {
        int width = 0, height = 0;
        settings.getRenderSize(width, height);
        return {width, height};
    }

    void setScrollMode(bool shouldScroll) noexcept { settings.setScrollMode(shouldScroll); }

    /** The view paints the working image itself while scrolling (its pixels are the screen's), so
        no copy of the newest half is made for each picture; see WorkingImage::setShareRing. */
    void setViewPaintsWorkingImage(bool shouldPaintIt) noexcept
    {
        settings.setShareWorkingImage(shouldPaintIt);
    }

    /** Kinds outside 0..4 (the padded "freqScale" choices) act as the last real kind. On the thread
        that made the builder (the message thread) the kind changes at once; from any other thread
        (host automation on the audio thread) it is only stored, and "ima" applies it with its next
        frame, so that the caller never posts a message. */
    void setFrequencyScaleType(int type) noexcept;

    /** Lowest and highest shown frequency as fractions of the Nyquist frequency. */
    void setMinFrequencyFraction(float fraction) noexcept { settings.setMinFrequencyFraction(fraction); }
    void setMaxFrequencyFraction(float fraction) noexcept { settings.setMaxFrequencyFraction(fraction); }

    /** Levels mapped to 0 and to 1; the floor may be above the ceiling (an inverted picture). */
    void setFloorDb(float dB) noexcept { settings.setFloorDb(dB); }
    void setCeilingDb(float dB) noexcept { settings.setCeilingDb(dB); }

    bool isScrollMode() const noexcept { return settings.isScrollMode(); }
    float getFloorDb() const noexcept { return settings.getFloorDb(); }
    float getCeilingDb() const noexcept { return settings.getCeilingDb(); }
    float getMinFrequencyFraction() const noexcept { return settings.getMinFrequencyFraction(); }
    float getMaxFrequencyFraction() const noexcept { return settings.getMaxFrequencyFraction(); }
    int getFramesPerColumn() const noexcept { return settings.getFramesPerColumn(); }

    /** The builder's own scale (rows of the image). The view may call proportionToFrequency and the
        getters on it from the message thread; its range and tables belong to "ima". */
    const FrequencyScale& getFrequencyScale() const noexcept { return ticks.getFrequencyScale(); }

    /** The shown range in Hz as last derived from a frame. */
    float getMinFrequencyHz() const noexcept { return ticks.getMinFrequencyHz(); }
    float getMaxFrequencyHz() const noexcept { return ticks.getMaxFrequencyHz(); }

    //==============================================================================
    /** Reader side of the image exchange, for one thread only (the view, at its refreshes): takes
        the newest published image if one waits, and returns the image to paint (null until the
        first image was published; paint it as opaque black). The picture it shows (see
        ImageStamp::ringStart) stays untouched by "ima" until the next call; when the view paints
        the working ring itself, "ima" goes on drawing into the ring's other columns meanwhile. */
    const juce::Image& getNewestImage() noexcept { return ticks.getNewestImage(); }

    /** The view's refresh: takes the newest image as getNewestImage does, then advances the
        DisplayTick by columns, which is what lets "ima" draw. Both in one call, the only way to
        tick: "ima" draws once per tick it sees, so a picture taken is at most two draws behind
        while it is painted, however many views refresh, and the working ring can be shared. */
    const juce::Image& takeNewestImageAndTick(float columns) noexcept
    {
        const auto& image = ticks.getNewestImage();
        tick.advance(columns);
        return image;
    }

    /** Reader side: the image the last getNewestImage returned, and what it shows (ImageStamp), so
        that the view can tell which of its columns a newer one changes. */
    const juce::Image& getShownImage() const noexcept { return ticks.getShownImage(); }
    const ImageStamp& getShownStamp() const noexcept { return ticks.getShownStamp(); }

    //==============================================================================
    /** Message thread: a view that shows the images came or went. When the last one goes, "ima" is
        stopped and the images and their buffers are freed; they are made again, black, once a view
        asks for a render size and ticks. */
    void addView() noexcept { ++numViews; }
    void removeView();
    int getNumViews() const noexcept { return numViews; }

    /** Message thread, while no view reads the exchange: stops "ima" and frees what the images
        take. */
    void releaseImages();

    static constexpr juce::uint32 backgroundColour = WorkingImage::backgroundColour;

private:
    void run() override;

    const juce::Thread::ThreadID ownerThread = juce::Thread::getCurrentThreadId();
    DisplayTick& tick;
    ImageSettings settings;
    ImageTickProcessor ticks;
    int numViews = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpectrogramImageBuilder)
};

} // namespace ov::kelo
