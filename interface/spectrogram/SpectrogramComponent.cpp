#include "interface/spectrogram/SpectrogramComponent.h"

#include "engine/image/ViewTiming.h"
#include "engine/state/ParameterIds.h"

#include <cmath>
#include <vector>

namespace ov::kelo
{

SpectrogramComponent::SpectrogramComponent(AudioPluginAudioProcessor& processorToUse, FFTProcessor& fft,
                                           SpectrogramImageBuilder& builder)
    : processor(processorToUse), fftProcessor(fft), imageBuilder(builder)
{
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
    freezeAttachment = processor.createParameterAttachment(ParamIDs::freeze.getParamID(), [](float) {});
    speedAttachment = processor.createParameterAttachment(ParamIDs::speed.getParamID(),
                                                          [this](float) { updateColumnTiming(); });

    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    setOpaque(true);
    imageBuilder.addView();
}

SpectrogramComponent::~SpectrogramComponent()
{
    imageBuilder.stopThread(1000);
    fftProcessor.onSampleRateChanged = nullptr;
    vblankAttachment.reset();
    speedAttachment.reset();
    freezeAttachment.reset();
    fftSizeAttachment.reset();
    modeAttachment.reset();
    visibilityObserver.reset();
    // The last view gone, the images are freed; a new view has them made again.
    imageBuilder.removeView();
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
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate))
        sampleRate = 0.0;

    const ViewTiming timing(sampleRate, speed, enhanced, fftSize, hiDpi);
    secondsPerColumn = timing.getSecondsPerColumn();
    samplesPerColumn = timing.getSamplesPerColumn();
    hopSize = timing.getHop();

    if (hopSize > 0)
    {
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
    if (!(elapsed >= minimumRefreshInterval))
        return;

    lastVBlankTime = timeSeconds;

    // The first refresh measures from time 0 and a long pause gives a huge count: limited, so it
    // stays a number the image thread can take.
    float columns = 0.0f;
    if (secondsPerColumn > 0.0f)
        columns = (float)juce::jlimit(0.0, (double)maxColumnsPerRefresh, elapsed / (double)secondsPerColumn);

    // "ana" analyses what came since the last refresh, "ima" draws what is ready. The picture is
    // taken here, not in paint: only so does the view know what the screen shows.
    fftProcessor.lookAtSamples();
    const auto oldImageBounds = imageBuilder.getShownImage().getBounds();
    const auto oldStamp = imageBuilder.getShownStamp();
    // While the picture's pixels are the screen's, the view can paint the working image itself.
    imageBuilder.setViewPaintsWorkingImage(pixelsPerUnit() > 0);
    imageBuilder.takeNewestImageAndTick(columns);

    juce::RectangleList<int> changed;
    addChangedPicture(oldImageBounds, oldStamp, changed);

    const auto crosshair = currentCrosshair();
    if (crosshair != shownCrosshair)
    {
        addCrosshair(shownCrosshair, changed);
        shownCrosshair = crosshair;
    }
    // A line cut by a repainted strip would be drawn again in two pieces, whose anti-aliased ends
    // JUCE blends a shade differently from one whole line: a touched line is repainted whole.
    if (!changed.isEmpty())
        addCrosshair(shownCrosshair, changed);

    repaintWithOverlays(changed);
}

void SpectrogramComponent::addChangedPicture(const juce::Rectangle<int>& oldImageBounds,
                                             const ImageStamp& oldStamp,
                                             juce::RectangleList<int>& changed) const
{
    const auto& image = imageBuilder.getShownImage();
    if (image.getBounds() != oldImageBounds)
    {
        changed.add(getLocalBounds());
        return;
    }
    if (!image.isValid())
        return;

    const auto changes = ImageStamp::changesBetween(oldStamp, imageBuilder.getShownStamp(), image.getWidth());
    if (changes.all)
    {
        changed.add(getLocalBounds());
        return;
    }

    // Only a picture whose pixels are the screen's is painted in part: JUCE draws a scaled picture
    // a shade differently along the edges of whatever part it draws.
    const int f = pixelsPerUnit();
    if (f == 0 || image.getBounds() != getLocalBounds() * f)
    {
        changed.add(getLocalBounds());
        return;
    }

    for (int r = 0; r < changes.numRuns; ++r)
    {
        const int left = changes.start[r] / f;
        const int right = (changes.end[r] + f - 1) / f;
        changed.add(
            juce::Rectangle<int>(left, 0, right - left, getHeight()).getIntersection(getLocalBounds()));
    }
}

float SpectrogramComponent::getPhysicalPixelScale() const
{
    // As JUCE scales a component into its window, times the window's own scale on its display.
    juce::AffineTransform transform;
    for (const auto* c = static_cast<const juce::Component*>(this); c != nullptr; c = c->getParentComponent())
    {
        transform = transform.followedBy(c->getTransform());
        if (c->isOnDesktop())
            transform = transform.scaled(c->getDesktopScaleFactor());
    }
    const auto* peer = getPeer();
    const auto platformScale = peer != nullptr ? (float)peer->getPlatformScaleFactor() : 1.0f;
    return std::sqrt(std::abs(transform.getDeterminant())) * platformScale;
}

void SpectrogramComponent::repaintWithOverlays(const juce::RectangleList<int>& changed)
{
    if (changed.isEmpty())
        return;

    // Whatever lies over the view and is touched is repainted whole, for the same reason as the
    // crosshair: the readout, the tooltip strip and the buttons over the picture are never cut. One
    // taken in may touch another, so until nothing more is touched.
    std::vector<juce::Rectangle<int>> overlays;
    for (const juce::Component* c = this; auto* parent = c->getParentComponent(); c = parent)
        for (int i = parent->getIndexOfChildComponent(c) + 1; i < parent->getNumChildComponents(); ++i)
            if (const auto* above = parent->getChildComponent(i); above->isVisible())
            {
                const auto overlap =
                    getLocalArea(parent, above->getBounds()).getIntersection(getLocalBounds());
                if (!overlap.isEmpty())
                    overlays.push_back(overlap);
            }

    juce::RectangleList<int> area(changed);
    for (bool added = true; added;)
    {
        added = false;
        for (auto& overlap : overlays)
            if (!overlap.isEmpty() && area.intersectsRectangle(overlap))
            {
                area.add(overlap);
                overlap = {};
                added = true;
            }
    }

    for (const auto& r : area)
        repaint(r);
}

SpectrogramComponent::Crosshair SpectrogramComponent::currentCrosshair() const noexcept
{
    if (!crosshairVisible)
        return {};

    if (hiDpi)
        return {std::round(crosshairPosition.x * 2.0f) * 0.5f, std::round(crosshairPosition.y * 2.0f) * 0.5f,
                0.5f};
    return {std::round(crosshairPosition.x), std::round(crosshairPosition.y), 1.0f};
}

void SpectrogramComponent::addCrosshair(const Crosshair& crosshair, juce::RectangleList<int>& area) const
{
    if (crosshair.thickness <= 0.0f)
        return;

    // The lines' pixels, and the ones their edges touch.
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    const auto bounds = getLocalBounds();
    area.add(juce::Rectangle<float>(0.0f, crosshair.y, w, crosshair.thickness)
                 .getSmallestIntegerContainer()
                 .expanded(1)
                 .getIntersection(bounds));
    area.add(juce::Rectangle<float>(crosshair.x, 0.0f, crosshair.thickness, h)
                 .getSmallestIntegerContainer()
                 .expanded(1)
                 .getIntersection(bounds));
}

int SpectrogramComponent::pixelsPerUnit(float physicalScale) const
{
    // 1 or 2 picture pixels a view unit, one screen pixel each; 0 for anything else.
    const int f = hiDpi ? 2 : 1;
    return std::abs(physicalScale - (float)f) < 1.0e-4f ? f : 0;
}

int SpectrogramComponent::pixelsPerUnit() const
{
    return pixelsPerUnit(getPhysicalPixelScale());
}

void SpectrogramComponent::prefetchRows(const juce::Image& image, juce::Rectangle<int> area)
{
    // A few changed columns are a few bytes from each of a thousand rows, each on a page of its own,
    // where no hardware prefetcher follows: asking for all of them first lets the memory fetch them
    // side by side instead of one by one while JUCE copies.
#if defined(__GNUC__) || defined(__clang__)
    const juce::Image::BitmapData data(image, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    for (int y = 0; y < data.height; ++y)
        __builtin_prefetch(data.getLinePointer(y));
#else
    juce::ignoreUnused(image, area);
#endif
}

void SpectrogramComponent::paint(juce::Graphics& g)
{
    g.setImageResamplingQuality(resamplingQuality);

    const juce::Image& image = imageBuilder.getShownImage();
    const auto& stamp = imageBuilder.getShownStamp();
    const auto clip = g.getClipBounds().getIntersection(getLocalBounds());

    // The picture in one or two pieces: a working ring holds it from ringStart on, wrapping.
    const bool ring = image.isValid() && stamp.ringStart >= 0;
    const int pictureWidth = ring ? image.getWidth() / 2 : image.getWidth();
    const int height = image.getHeight();
    struct Piece
    {
        int sourceX, pictureX, width;
    };
    Piece pieces[2]{{ring ? stamp.ringStart : 0, 0, pictureWidth}, {0, 0, 0}};
    if (ring && stamp.ringStart + pictureWidth > image.getWidth())
    {
        pieces[0].width = image.getWidth() - stamp.ringStart;
        pieces[1] = {0, pieces[0].width, pictureWidth - pieces[0].width};
    }

    const int f = pixelsPerUnit(g.getInternalContext().getPhysicalPixelScaleFactor());
    if (!image.isValid())
    {
        g.fillAll(juce::Colour(SpectrogramImageBuilder::backgroundColour));
    }
    else if (f > 0 && pictureWidth == f * getWidth() && height == f * getHeight())
    {
        // Only the part to be painted: JUCE clips a whole image's area down to the painted region
        // line by line, which costs more than the few changed columns themselves. The picture's
        // pixels are the screen's, so the same pixels land where they would.
        const auto wanted = clip * f;
        for (const auto& piece : pieces)
        {
            const auto part =
                juce::Rectangle<int>(piece.pictureX, 0, piece.width, height).getIntersection(wanted);
            if (part.isEmpty())
                continue;
            const auto source = part.withX(piece.sourceX + part.getX() - piece.pictureX);
            prefetchRows(image, source);
            g.drawImageTransformed(
                image.getClippedImage(source),
                juce::AffineTransform::scale(1.0f / (float)f)
                    .translated((float)part.getX() / (float)f, (float)part.getY() / (float)f));
        }
    }
    else
    {
        const auto toView =
            juce::AffineTransform::scale((float)getWidth() / (float)juce::jmax(1, pictureWidth),
                                         (float)getHeight() / (float)juce::jmax(1, height));
        for (const auto& piece : pieces)
            if (piece.width > 0)
                g.drawImageTransformed(
                    image.getClippedImage({piece.sourceX, 0, piece.width, height}),
                    juce::AffineTransform::translation((float)piece.pictureX, 0.0f).followedBy(toView));
    }

    if (shownCrosshair.thickness <= 0.0f)
        return;

    g.setColour(juce::Colour(0xff808080));
    g.fillRect(juce::Rectangle<float>(0.0f, shownCrosshair.y, (float)getWidth(), shownCrosshair.thickness));
    g.fillRect(juce::Rectangle<float>(shownCrosshair.x, 0.0f, shownCrosshair.thickness, (float)getHeight()));
}

float SpectrogramComponent::frequencyAtY(float y) const noexcept
{
    const auto& scale = imageBuilder.getFrequencyScale();
    const float height = (float)getHeight();
    if (!(height > 0.0f) || !std::isfinite(y))
        return scale.proportionToFrequency(0.0f);

    const float yy = juce::jlimit(0.0f, height, y + 0.5f);
    return scale.proportionToFrequency(1.0f - yy / height);
}

void SpectrogramComponent::storeCrosshairPosition(const juce::MouseEvent& e)
{
    crosshairPosition = {juce::jlimit(0.0f, (float)getWidth(), e.position.x), e.position.y};
}

juce::MouseEvent SpectrogramComponent::eventAtCrosshair(const juce::MouseEvent& e) const
{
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
        if (freezeAttachment != nullptr && freezeParameter != nullptr)
            freezeAttachment->setValueAsCompleteGesture(freezeParameter->get() ? 0.0f : 1.0f);
        return;
    }

    if (onMouseDragFrequency)
    {
        crosshairVisible = true;
        setMouseCursor(juce::MouseCursor::NoCursor);
        onMouseDragFrequency(eventAtCrosshair(e), frequencyAtY(e.position.y));
    }
}

void SpectrogramComponent::mouseUp(const juce::MouseEvent& e)
{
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
    if (onMouseExited && !isMouseStillOver())
        onMouseExited(e);
}

bool SpectrogramComponent::isMouseStillOver() const
{
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        auto* under = source.getComponentUnderMouse();
        if (under != nullptr && (under == this || isParentOf(under)) &&
            (source.isDragging() || !source.isTouch()))
            return true;
    }
    return false;
}

} // namespace ov::kelo
