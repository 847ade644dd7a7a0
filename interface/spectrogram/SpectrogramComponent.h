#pragma once

#include "engine/AudioPluginAudioProcessor.h"
#include "framework/gui/editor/ComponentVisibilityObserver.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ov::kelo
{

/** Shows the newest picture of the image thread and sets its pace: on every display refresh (at most
    one per 10 ms) it takes the newest picture, repaints only what differs from the one on screen,
    and advances the shared DisplayTick by the columns that the elapsed time is worth. Painting
    always draws the picture and crosshair of the last refresh, so that whatever part of the view is
    painted, and for whatever reason, the screen shows what a repaint of the whole view would. It
    turns "speed", "mode", "fftSize", the sample rate and 2x rendering into the column period, the
    analysis hop and the frames per column, and runs the whole pipeline only while it can be seen.
    Mouse positions are reported as frequencies; a shift-click toggles "freeze".

    Message thread only; the worker threads see only atomics and the image exchange. */
class SpectrogramComponent : public juce::Component
{
public:
    SpectrogramComponent(AudioPluginAudioProcessor& processor, FFTProcessor& fftProcessor,
                         SpectrogramImageBuilder& imageBuilder);
    ~SpectrogramComponent() override;

    /** Mouse moved; the event (moved to the crosshair position) and the frequency in Hz. */
    std::function<void(const juce::MouseEvent&, float)> onMouseMoveFrequency;
    /** Left button pressed without shift, or dragged. */
    std::function<void(const juce::MouseEvent&, float)> onMouseDragFrequency;
    std::function<void(const juce::MouseEvent&)> onMouseReleased;
    std::function<void(const juce::MouseEvent&)> onMouseEntered;
    std::function<void(const juce::MouseEvent&)> onMouseExited;

    /** Seconds on the high-resolution clock; the display refresh reads it, tests replace it. */
    std::function<double()> refreshClock;

    void setHiDpi(bool shouldRenderAtDoubleSize);
    bool isHiDpi() const noexcept { return hiDpi; }

    /** Recomputes the column period, hop and frames per column and hands them on. */
    void updateColumnTiming();
    /** Hands the pixel size (doubled in 2x rendering) to the image builder. */
    void updateRenderSize();

    /** Showing: refreshes attached, image thread started, analysis resumed with empty FIFOs. Not
        showing: the reverse. Repeated reports of the same state change nothing. */
    void handleVisibilityChange(bool showing);
    /** One display refresh at time t in seconds. */
    void handleVBlank(double timeSeconds);

    float getSecondsPerColumn() const noexcept { return secondsPerColumn; }
    int getSamplesPerColumn() const noexcept { return samplesPerColumn; }
    int getHopSize() const noexcept { return hopSize; }
    bool isCrosshairVisible() const noexcept { return crosshairVisible; }
    bool isRefreshAttached() const noexcept { return vblankAttachment != nullptr; }

    /** The frequency in Hz at a height in the view: the top edge is the highest frequency. */
    float frequencyAtY(float y) const noexcept;

    /** Largest column count one refresh hands on, however long the pause before it. */
    static constexpr float maxColumnsPerRefresh = 1.0e6f;
    /** Refreshes closer together than this are dropped. */
    static constexpr double minimumRefreshInterval = 0.01;

    void mouseMove(const juce::MouseEvent&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;

private:
    /** The crosshair as painted: the lines' thickness, or 0 when none shows. */
    struct Crosshair
    {
        float x = 0.0f, y = 0.0f, thickness = 0.0f;
        bool operator==(const Crosshair& other) const noexcept
        {
            return x == other.x && y == other.y && thickness == other.thickness;
        }
        bool operator!=(const Crosshair& other) const noexcept { return !operator==(other); }
    };

    Crosshair currentCrosshair() const noexcept;
    void addCrosshair(const Crosshair&, juce::RectangleList<int>& area) const;
    void addChangedPicture(const juce::Rectangle<int>& oldImageBounds, const ImageStamp& oldStamp,
                           juce::RectangleList<int>& changed) const;
    void repaintWithOverlays(const juce::RectangleList<int>& changed);
    /** Picture pixels a view unit when each is one screen pixel (1, or 2 in 2x rendering), else 0. */
    int pixelsPerUnit(float physicalScale) const;
    int pixelsPerUnit() const;
    static void prefetchRows(const juce::Image& image, juce::Rectangle<int> area);
    /** Screen pixels per view unit: the window's display scale times every scale on the way. */
    float getPhysicalPixelScale() const;
    void storeCrosshairPosition(const juce::MouseEvent&);
    juce::MouseEvent eventAtCrosshair(const juce::MouseEvent&) const;
    bool isMouseStillOver() const;

    AudioPluginAudioProcessor& processor;
    std::unique_ptr<pluginCore::GuiUtils::ComponentVisibilityObserver> visibilityObserver;
    bool crosshairVisible = false;
    juce::Point<float> crosshairPosition;
    bool hiDpi = false;
    int samplesPerColumn = 0;
    float secondsPerColumn = 0.0f;
    int hopSize = 0;
    juce::Graphics::ResamplingQuality resamplingQuality = juce::Graphics::lowResamplingQuality;
    juce::AudioParameterChoice* modeParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> modeAttachment;
    juce::AudioParameterChoice* fftSizeParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> fftSizeAttachment;
    juce::AudioParameterBool* freezeParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> freezeAttachment;
    juce::AudioParameterFloat* speedParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> speedAttachment;
    FFTProcessor& fftProcessor;
    SpectrogramImageBuilder& imageBuilder;
    std::unique_ptr<juce::VBlankAttachment> vblankAttachment;
    double lastVBlankTime = 0.0;
    bool showing = false;
    Crosshair shownCrosshair;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpectrogramComponent)
};

} // namespace ov::kelo
