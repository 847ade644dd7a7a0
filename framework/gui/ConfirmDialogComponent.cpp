/*
 * Shows a message with two buttons and passes the answer to onResult, true for the first button
 * and false for the second. The look-and-feel places the children, while the colours come from the
 * component's own colour IDs.
 */
#include "framework/gui/ConfirmDialogComponent.h"

namespace ov::pluginCore
{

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
    g.fillAll(findColour(backgroundColourId));
}

void ConfirmDialogComponent::resized()
{
    // A look-and-feel without LookAndFeelMethods leaves the children's bounds as they are.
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
    // A new look may place things differently at the same size, so the layout is redone by hand.
    resized();
}

void ConfirmDialogComponent::updateColours()
{
    // JUCE paints nothing behind an opaque component, so even an alpha of 254 must clear the flag.
    setOpaque(findColour(backgroundColourId).getAlpha() == 255);
    messageLabel.setColour(juce::Label::textColourId, findColour(textColourId));
    repaint();
}

} // namespace ov::pluginCore
