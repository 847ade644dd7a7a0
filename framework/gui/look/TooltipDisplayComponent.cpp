#include "framework/gui/look/TooltipDisplayComponent.h"

#include "platform/HostFocusProbe.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

namespace ov::pluginCore
{

namespace
{
const juce::String boldMarker("**");

// Under a look-and-feel that doesn't know the strip, it keeps the framework's colours.
juce::Colour colourOf(const juce::Component& c, int colourId)
{
    if (c.isColourSpecified(colourId) || c.getLookAndFeel().isColourSpecified(colourId))
        return c.findColour(colourId);

    switch (colourId)
    {
    case TooltipDisplayComponent::textColourId:
        return juce::Colour(0xffaaaaaa);
    case TooltipDisplayComponent::boldTextColourId:
        return juce::Colour(0xfff2f2f2);
    case TooltipDisplayComponent::defaultTextColourId:
        return juce::Colour(0xfff08080);
    default:
        return juce::Colour(0xff111111);
    }
}
} // namespace

TooltipDisplayComponent::TooltipDisplayComponent()
{
    layout.setJustification(juce::Justification::centredLeft);
    layout.setWordWrap(juce::AttributedString::byWord);
    layout.setLineSpacing(0.0f);

    hostHasFocus = [this]
    {
        auto* peer = getPeer();
        return platform::HostFocusProbe::hostHasFocus(peer != nullptr ? peer->getNativeHandle() : nullptr);
    };

    componentUnderMouse = []() -> juce::Component*
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        return source.isTouch() ? nullptr : source.getComponentUnderMouse();
    };

    setOpaque(colourOf(*this, backgroundColourId).getAlpha() == 255);
    startTimer(pollIntervalMs);
}

TooltipDisplayComponent::~TooltipDisplayComponent()
{
    stopTimer();
    if (auto* window = watchedWindow.getComponent())
        window->removeMouseListener(this);
}

void TooltipDisplayComponent::parentHierarchyChanged()
{
    watchWindow();
}

void TooltipDisplayComponent::watchWindow()
{
    auto* window = getTopLevelComponent();
    if (window == watchedWindow.getComponent())
        return;

    if (auto* old = watchedWindow.getComponent())
        old->removeMouseListener(this);
    watchedWindow = window;
    // The strip itself hears its own events anyway; listening on itself would double them.
    if (window != nullptr && window != this)
        window->addMouseListener(this, true);
}

void TooltipDisplayComponent::mouseEnter(const juce::MouseEvent&)
{
    if (!isTimerRunning())
        startTimer(pollIntervalMs);
}

void TooltipDisplayComponent::mouseMove(const juce::MouseEvent&)
{
    if (!isTimerRunning())
        startTimer(pollIntervalMs);
}

std::vector<TooltipDisplayComponent::Run> TooltipDisplayComponent::splitRichText(const juce::String& text)
{
    std::vector<Run> runs;
    bool bold = false;
    auto rest = text;

    for (;;)
    {
        const auto marker = rest.indexOf(boldMarker);
        if (marker < 0)
        {
            // Whatever follows the last marker is plain, even after an unpaired one.
            runs.push_back({rest, false});
            return runs;
        }

        runs.push_back({rest.substring(0, marker), bold});
        bold = !bold;
        rest = rest.substring(marker + boldMarker.length());
        if (rest.isEmpty())
            return runs;
    }
}

void TooltipDisplayComponent::layoutRichText()
{
    layout.clear();

    const bool isTooltip = shownTooltip.isNotEmpty();
    const auto& text = isTooltip ? shownTooltip : defaultText;

    if (hideWhenEmpty)
        setVisible(text.isNotEmpty());
    if (text.isEmpty())
    {
        // A strip that stays on screen must not keep showing the text just cleared.
        if (!hideWhenEmpty)
            repaint();
        return;
    }

    if (!isTooltip)
    {
        layout.append(text, regularFont, colourOf(*this, defaultTextColourId));
    }
    else
    {
        const auto plainColour = colourOf(*this, textColourId);
        const auto boldColour = colourOf(*this, boldTextColourId);
        for (const auto& run : splitRichText(text))
            layout.append(run.text, run.bold ? boldFont : regularFont, run.bold ? boldColour : plainColour);
    }

    repaint();
}

void TooltipDisplayComponent::timerCallback()
{
    const bool overWindow = poll();

    // Off the window with nothing shown, nothing can change until the pointer comes back, and
    // coming back is a mouse event of the window.
    if (!overWindow && shownTooltip.isEmpty())
        stopTimer();
}

bool TooltipDisplayComponent::poll()
{
    auto* candidate = componentUnderMouse ? componentUnderMouse() : nullptr;
    auto* window = getTopLevelComponent();
    const bool overWindow =
        candidate != nullptr && window != nullptr && (candidate == window || window->isParentOf(candidate));
    juce::String tooltip;

    if (candidate != nullptr)
    {
        // Over another window of this process the strip keeps its text; the editor's own background
        // does not count as inside it.
        if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>())
            if (!editor->isParentOf(candidate))
                return overWindow;

        if (auto* client = dynamic_cast<juce::TooltipClient*>(candidate))
            if (!candidate->isCurrentlyBlockedByAnotherModalComponent())
                tooltip = client->getTooltip();

        // Asked only when there is a tooltip to hide: the question costs round trips to the
        // window system, and over a component without a tooltip the answer changes nothing.
        if (tooltip.isNotEmpty() && hostHasFocus && !hostHasFocus())
            tooltip.clear();
    }

    if (tooltip == lastFetchedTooltip && candidate == lastComponent)
        return overWindow;

    lastFetchedTooltip = tooltip;
    lastComponent = candidate;

    if (tooltip.isNotEmpty())
    {
        shownTooltip = tooltip;
    }
    else
    {
        if (shownTooltip.isEmpty())
            return overWindow;
        shownTooltip.clear();
    }

    layoutRichText();
    return overWindow;
}

void TooltipDisplayComponent::paint(juce::Graphics& g)
{
    g.fillAll(colourOf(*this, backgroundColourId));

    const auto margin = std::min(getWidth(), getHeight() / 3);
    layout.draw(g, juce::Rectangle<int>(margin, 0, getWidth() - margin, getHeight()).toFloat());
}

void TooltipDisplayComponent::resized()
{
    const auto fontHeight = static_cast<float>(getHeight()) * 0.5f;
    regularFont.setHeight(fontHeight);
    boldFont.setHeight(fontHeight);
    layoutRichText();
}

void TooltipDisplayComponent::colourChanged()
{
    setOpaque(colourOf(*this, backgroundColourId).getAlpha() == 255);
}

} // namespace ov::pluginCore
