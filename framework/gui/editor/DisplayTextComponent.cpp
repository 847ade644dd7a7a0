/*
 * Draws a rounded background and lays a text editor over it, one pixel in from each edge. Font
 * height, colours and size may be set before the editor exists: getTextEditor applies all three
 * when it makes the editor, and later changes go straight to it.
 */
#include "framework/gui/editor/DisplayTextComponent.h"

namespace ov::pluginCore
{

DisplayTextComponent::DisplayTextComponent()
{
    // The corners outside the rounded shape are left unpainted, so the parent has to be drawn
    // behind them.
    setOpaque(false);
}

juce::TextEditor& DisplayTextComponent::getTextEditor()
{
    if (textEditor == nullptr)
    {
        textEditor = std::make_unique<juce::TextEditor>();
        addAndMakeVisible(*textEditor);
        textEditor->setReadOnly(true);
        textEditor->setMultiLine(true, true);
        textEditor->setFont(juce::Font("arial", fontHeight, juce::Font::plain));
        textEditor->setCaretVisible(false);
        textEditor->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        textEditor->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        // Both calls return at once while textEditor is null, so they come after it is made.
        applyColours();
        resized();
    }
    return *textEditor;
}

void DisplayTextComponent::setFontHeight(float height)
{
    fontHeight = height;
    if (textEditor != nullptr)
        textEditor->applyFontToAllText(textEditor->getFont().withHeight(height), true);
}

void DisplayTextComponent::colourChanged()
{
    applyColours();
}

void DisplayTextComponent::applyColours()
{
    if (textEditor == nullptr)
        return;

    const auto background = findColour(backgroundColourId);
    textEditor->setColour(juce::TextEditor::backgroundColourId, background);
    textEditor->setColour(juce::TextEditor::highlightColourId, background.contrasting(0.1f));
    textEditor->setColour(juce::TextEditor::textColourId, findColour(textColourId));
    // Text already in the editor keeps the colour it was added with.
    textEditor->applyColourToAllText(findColour(textColourId), true);
}

void DisplayTextComponent::resized()
{
    // The floor at 0 keeps a tiny component from giving a negative size: a width of 1 gives 0, not
    // -1.
    if (textEditor != nullptr)
        textEditor->setBounds(1, 1, juce::jmax(0, getWidth() - 2), juce::jmax(0, getHeight() - 2));
}

void DisplayTextComponent::paint(juce::Graphics& g)
{
    g.setColour(findColour(backgroundColourId));
    g.fillRoundedRectangle(0.5f, 0.5f, static_cast<float>(juce::jmax(0, getWidth() - 1)),
                           static_cast<float>(juce::jmax(0, getHeight() - 1)), 2.0f);
}

} // namespace ov::pluginCore
