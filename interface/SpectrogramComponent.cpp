/*
 * Shows the image builder's newest picture, paces its scrolling and turns mouse positions into
 * frequencies. Parameter, sample rate and 2x changes go through updateColumnTiming, which hands
 * hop size and frames per column on to the FFT processor and the image builder, followed by the
 * render size. Becoming visible starts the vertical blank callback, the image thread and the
 * analysis; being hidden stops them. Each accepted blank advances displayTick by the columns due
 * and asks for a repaint, which also draws the crosshair that the mouse handlers merely store.
 */
#include "interface/SpectrogramComponent.h"

#include "engine/image/ViewTiming.h"
#include "engine/state/ParameterIds.h"

#include <cmath>

namespace ov::kelo
{

SpectrogramComponent::SpectrogramComponent(AudioPluginAudioProcessor& processorToUse, FFTProcessor& fft,
                                           SpectrogramImageBuilder& builder)
    : processor(processorToUse), displayTick(processorToUse.getDisplayTick()), fftProcessor(fft),
      imageBuilder(builder)
{
    // Gives seconds, the unit in which handleVBlank measures the time between refreshes.
    refreshClock = [] { return juce::Time::getMillisecondCounterHiRes() * 0.001; };

    visibilityObserver = std::make_unique<pluginCore::GuiUtils::ComponentVisibilityObserver>(*this);
    visibilityObserver->callback = [this](bool isShowing) { handleVisibilityChange(isShowing); };

    // The new rate itself is read back from the FFT processor.
    fftProcessor.onSampleRateChanged = [this](double) { updateColumnTiming(); };
    fftProcessor.flushFifos();

    // All four parameters are looked up first, so that the first timing, computed as soon as
    // "fftSize" is attached, already uses the real speed instead of handing on one for speed 0.
    modeParameter = processor.getParameterAs<juce::AudioParameterChoice>(ParamIDs::mode.getParamID());
    fftSizeParameter = processor.getParameterAs<juce::AudioParameterChoice>(ParamIDs::fftSize.getParamID());
    freezeParameter = processor.getParameterAs<juce::AudioParameterBool>(ParamIDs::freeze.getParamID());
    speedParameter = processor.getParameterAs<juce::AudioParameterFloat>(ParamIDs::speed.getParamID());

    modeAttachment = processor.createParameterAttachment(ParamIDs::mode.getParamID(),
                                                         [this](float) { updateColumnTiming(); });
    fftSizeAttachment = processor.createParameterAttachment(ParamIDs::fftSize.getParamID(),
                                                            [this](float) { updateColumnTiming(); });
    // The callback is empty because the value is read straight from freezeParameter; the
    // attachment is kept for mouseDown, which writes through it.
    freezeAttachment = processor.createParameterAttachment(ParamIDs::freeze.getParamID(), [](float) {});
    speedAttachment = processor.createParameterAttachment(ParamIDs::speed.getParamID(),
                                                          [this](float) { updateColumnTiming(); });

    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    setOpaque(true);
}

SpectrogramComponent::~SpectrogramComponent()
{
    // The image thread is stopped first, with up to a second to finish. The sample rate callback
    // and the attachments capture this component, so they are released before its members go.
    imageBuilder.stopThread(1000);
    fftProcessor.onSampleRateChanged = nullptr;
    vblankAttachment.reset();
    speedAttachment.reset();
    freezeAttachment.reset();
    fftSizeAttachment.reset();
    modeAttachment.reset();
    visibilityObserver.reset();
}

void SpectrogramComponent::setHiDpi(bool shouldRenderAtDoubleSize)
{
    if (shouldRenderAtDoubleSize == hiDpi)
        return;

    hiDpi = shouldRenderAtDoubleSize;
    updateColumnTiming();
    updateRenderSize();
}

void SpectrogramComponent::updateColumnTiming()
{
    if (modeParameter == nullptr || fftSizeParameter == nullptr)
        return;

    // The padded "fftSize" choices have no size of their own and act as the largest, as in the
    // processor.
    const int fftSize = AudioPluginAudioProcessor::fftSizeForChoice(fftSizeParameter->getIndex());
    const bool enhanced = modeParameter->getIndex() != 0;
    const float speed = speedParameter != nullptr ? speedParameter->get() : 0.0f;

    double sampleRate = fftProcessor.getSampleRate();
    // Written as a negated comparison so that NaN fails it too. An unusable rate becomes 0 and the
    // timing is still computed from it; the check on hopSize below then decides whether anything
    // is handed on.
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate))
        sampleRate = 0.0;

    const ViewTiming timing(sampleRate, speed, enhanced, fftSize, hiDpi);
    secondsPerColumn = timing.getSecondsPerColumn();
    samplesPerColumn = timing.getSamplesPerColumn();
    hopSize = timing.getHop();

    if (hopSize > 0)
    {
        // The hop is set only when it differs, while the frames per column are passed on each
        // time, since they can change under an unchanged hop.
        if (fftProcessor.getHopSize() != hopSize)
            fftProcessor.setHopSize(hopSize);
        imageBuilder.setFramesPerColumn(timing.getFramesPerColumn());
    }

    // The view may have been laid out before its timing was known (a Linux host delivers the first
    // parameter values only once its own message thread takes over): its size goes on now, or the
    // image would wait for the next resize.
    updateRenderSize();
}

void SpectrogramComponent::updateRenderSize()
{
    // Called from both the layout and the timing, in whichever order they come: the size goes on
    // once the timing is known and the view has an area. In 2x mode a view of 800 by 300 asks for
    // 1600 by 600.
    if (samplesPerColumn < 1 || hopSize < 1 || getWidth() < 1 || getHeight() < 1)
        return;

    const int factor = hiDpi ? 2 : 1;
    imageBuilder.setRenderSize(factor * getWidth(), factor * getHeight());
}

void SpectrogramComponent::resized()
{
    updateRenderSize();
}

void SpectrogramComponent::handleVisibilityChange(bool isShowing)
{
    // A repeated report of the same state must not rebuild the blank callback or stop and start
    // the thread again.
    if (isShowing == showing)
        return;
    showing = isShowing;

    if (isShowing)
    {
        vblankAttachment =
            std::make_unique<juce::VBlankAttachment>(this, [this] { handleVBlank(refreshClock()); });
        if (!imageBuilder.isThreadRunning())
            imageBuilder.startThread(juce::Thread::Priority::high);
        processor.setAnalysisSuspended(false);
        fftProcessor.flushFifos();
    }
    else
    {
        processor.setAnalysisSuspended(true);
        vblankAttachment.reset();
        imageBuilder.stopThread(1000);
    }
}

void SpectrogramComponent::handleVBlank(double timeSeconds)
{
    const double elapsed = timeSeconds - lastVBlankTime;
    // A blank that comes too early leaves lastVBlankTime alone, so its time counts towards the
    // next accepted one and the scrolling loses nothing. The negated form also turns away NaN.
    if (!(elapsed >= minimumRefreshInterval))
        return;

    lastVBlankTime = timeSeconds;

    // The first refresh measures from time 0 and a long pause gives a huge count: limited, so it
    // stays a number the image thread can take.
    float columns = 0.0f;
    // The count keeps its fraction: 0.025 s at 0.01 s per column is 2.5 columns, as far as the
    // limit allows. Without a known timing it stays 0, yet the repaint still follows.
    if (secondsPerColumn > 0.0f)
        columns = (float)juce::jlimit(0.0, (double)maxColumnsPerRefresh, elapsed / (double)secondsPerColumn);

    displayTick.advance(columns);
    repaint();
}

void SpectrogramComponent::paint(juce::Graphics& g)
{
    g.setImageResamplingQuality(resamplingQuality);

    const juce::Image& image = imageBuilder.getNewestImage();
    if (!image.isValid())
    {
        g.fillAll(juce::Colour(SpectrogramImageBuilder::backgroundColour));
    }
    else if (image.getWidth() == getWidth() && image.getHeight() == getHeight())
    {
        if (!g.getClipBounds().isEmpty())
            g.drawImageAt(image, 0, 0);
    }
    else
    {
        // Reached by a 2x image, such as 1600 by 600 in a view of 800 by 300, and by an image
        // still of the previous size after a resize, which is stretched over the whole view until
        // a fitting one arrives.
        g.drawImage(image, getLocalBounds().toFloat(),
                    juce::RectanglePlacement::stretchToFit | juce::RectanglePlacement::xLeft |
                        juce::RectanglePlacement::yTop);
    }

    if (!crosshairVisible)
        return;

    float thickness = 1.0f;
    float x = std::round(crosshairPosition.x);
    float y = std::round(crosshairPosition.y);
    // In 2x mode the lines snap to half units and are half a unit thick: x = 10.3 becomes 21 * 0.5
    // = 10.5, where the normal mode gives 10.
    if (hiDpi)
    {
        thickness = 0.5f;
        x = std::round(crosshairPosition.x * 2.0f) * 0.5f;
        y = std::round(crosshairPosition.y * 2.0f) * 0.5f;
    }

    g.setColour(juce::Colour(0xff808080));
    g.fillRect(juce::Rectangle<float>(0.0f, y, (float)getWidth(), thickness));
    g.fillRect(juce::Rectangle<float>(x, 0.0f, thickness, (float)getHeight()));
}

float SpectrogramComponent::frequencyAtY(float y) const noexcept
{
    const auto& scale = imageBuilder.getFrequencyScale();
    const float height = (float)getHeight();
    if (!(height > 0.0f) || !std::isfinite(y))
        return scale.proportionToFrequency(0.0f);

    // Half a unit is added to aim at the middle of a row, and the top is the highest proportion:
    // at height 100, y = 0 gives 0.995 and y = 99 gives 0.005. Positions beyond the edges, as in a
    // drag that leaves the view, are held at 1 or 0.
    const float yy = juce::jlimit(0.0f, height, y + 0.5f);
    return scale.proportionToFrequency(1.0f - yy / height);
}

void SpectrogramComponent::storeCrosshairPosition(const juce::MouseEvent& e)
{
    // Only x is limited here; y stays as it came, and frequencyAtY does its own limiting. A drag
    // to x = -12 is stored as 0.
    crosshairPosition = {juce::jlimit(0.0f, (float)getWidth(), e.position.x), e.position.y};
}

juce::MouseEvent SpectrogramComponent::eventAtCrosshair(const juce::MouseEvent& e) const
{
    // Listeners get the limited position, so what they show lines up with the crosshair.
    return e.withNewPosition(crosshairPosition);
}

void SpectrogramComponent::mouseMove(const juce::MouseEvent& e)
{
    if (e.mouseWasDraggedSinceMouseDown())
        return;

    storeCrosshairPosition(e);
    if (!e.mods.isRightButtonDown() && onMouseMoveFrequency)
        onMouseMoveFrequency(eventAtCrosshair(e), frequencyAtY(e.position.y));
}

void SpectrogramComponent::mouseDrag(const juce::MouseEvent& e)
{
    storeCrosshairPosition(e);
    if (!e.mods.isRightButtonDown() && onMouseDragFrequency)
        onMouseDragFrequency(eventAtCrosshair(e), frequencyAtY(e.position.y));
}

void SpectrogramComponent::mouseDown(const juce::MouseEvent& e)
{
    storeCrosshairPosition(e);
    if (e.mods.isRightButtonDown())
        return;

    if (e.mods.isShiftDown())
    {
        // The attachment takes the plain value, 0 or 1, and wraps it in a begin and end of
        // gesture, so the host sees one finished change. A shift click shows no crosshair.
        if (freezeAttachment != nullptr && freezeParameter != nullptr)
            freezeAttachment->setValueAsCompleteGesture(freezeParameter->get() ? 0.0f : 1.0f);
        return;
    }

    if (onMouseDragFrequency)
    {
        // Setting the flag is enough, as the next refresh repaints the view. The drag callback is
        // called on the press itself, so a listener has a frequency before the pointer moves.
        crosshairVisible = true;
        setMouseCursor(juce::MouseCursor::NoCursor);
        onMouseDragFrequency(eventAtCrosshair(e), frequencyAtY(e.position.y));
    }
}

void SpectrogramComponent::mouseUp(const juce::MouseEvent& e)
{
    // Done for whichever button was released, so the hidden cursor comes back even if the press
    // had started no crosshair.
    crosshairVisible = false;
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    if (onMouseReleased)
        onMouseReleased(e);
}

void SpectrogramComponent::mouseEnter(const juce::MouseEvent& e)
{
    if (onMouseEntered)
        onMouseEntered(e);
}

void SpectrogramComponent::mouseExit(const juce::MouseEvent& e)
{
    // Leaving for a child component also counts as an exit in JUCE, so the listener is told only
    // when no mouse source remains over this view or its children.
    if (onMouseExited && !isMouseStillOver())
        onMouseExited(e);
}

bool SpectrogramComponent::isMouseStillOver() const
{
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        auto* under = source.getComponentUnderMouse();
        // A touch counts only while it is dragging, so a lifted finger does not keep the view
        // entered.
        if (under != nullptr && (under == this || isParentOf(under)) &&
            (source.isDragging() || !source.isTouch()))
            return true;
    }
    return false;
}

} // namespace ov::kelo
