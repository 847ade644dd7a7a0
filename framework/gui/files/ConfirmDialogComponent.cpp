/*
 * Wires two buttons to a single result callback and takes its colours and layout from the current
 * look-and-feel. Colours go through colourOf, which has a fallback, while the layout has none: it
 * is skipped if the look-and-feel lacks LookAndFeelMethods. A change of look therefore refreshes
 * both.
 */
#include "framework/gui/files/ConfirmDialogComponent.h"

namespace ov::pluginCore
{

namespace
{
// Under a look-and-feel that doesn't know the dialog, it keeps the framework's colours.
juce::Colour colourOf(const juce::Component& c, int colourId)
{
    if (c.isColourSpecified(colourId) || c.getLookAndFeel().isColourSpecified(colourId))
        return c.findColour(colourId);
    return colourId == ConfirmDialogComponent::textColourId ? juce::Colour(0xff000000)
                                                            : juce::Colour(0xffd3d3d3);
}
} // namespace

ConfirmDialogComponent::ConfirmDialogComponent(const juce::String& message,
                                               const juce::String& firstButtonText,
                                               const juce::String& secondButtonText)
    : messageLabel({}, message), firstButton(firstButtonText), secondButton(secondButtonText)
{
    messageLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(messageLabel);
    addAndMakeVisible(firstButton);
    addAndMakeVisible(secondButton);

    firstButton.onClick = [this] { report(true); };
    secondButton.onClick = [this] { report(false); };

    updateColours();
}

void ConfirmDialogComponent::report(bool result)
{
    if (onResult)
        onResult(result);
}

void ConfirmDialogComponent::paint(juce::Graphics& g)
{
    g.fillAll(colourOf(*this, backgroundColourId));
}

void ConfirmDialogComponent::resized()
{
    // Under any other look-and-feel the children keep the bounds they have.
    if (auto* methods = dynamic_cast<LookAndFeelMethods*>(&getLookAndFeel()))
        methods->layoutConfirmDialog(*this, messageLabel, firstButton, secondButton);
}

void ConfirmDialogComponent::colourChanged()
{
    updateColours();
}

void ConfirmDialogComponent::lookAndFeelChanged()
{
    updateColours();
    // A new look may place the children differently, and the unchanged size would not trigger a
    // layout by itself.
    resized();
}

void ConfirmDialogComponent::updateColours()
{
    // An opaque component must cover all its pixels, so a background with an alpha below 255 has
    // to let the parent paint behind it.
    setOpaque(colourOf(*this, backgroundColourId).getAlpha() == 255);
    messageLabel.setColour(juce::Label::textColourId, colourOf(*this, textColourId));
    repaint();
}

} // namespace ov::pluginCore
