/*
 * Draws one line of text on a rounded box. resized() chooses the font and setText() measures with
 * it, so the height has to be set before the text.
 */
#include "interface/spectrogram/FreqReadoutPopup.h"

#include "interface/look/ScaleFontUpdate.h"

#include <cmath>

namespace ov::kelo
{

FreqReadoutPopup::FreqReadoutPopup() = default;

FreqReadoutPopup::~FreqReadoutPopup() = default;

void FreqReadoutPopup::setText(const juce::String& newText, juce::Justification newJustification)
{
    text = newText;
    justification = newJustification;

    const int textWidth = (int)std::ceil(font.getStringWidthFloat(text));
    const int h = getHeight();
    // At height 20, a text 50 wide gives 50 + 10 = 60, and one 12 wide gives 20 + 10 = 30.
    setBounds(getX(), getY(), juce::jmax(h, textWidth) + h / 2, h);
    repaint();
}

void FreqReadoutPopup::paint(juce::Graphics& g)
{
    if (text.isEmpty())
        return;

    const int w = getWidth();
    const int h = getHeight();
    g.setColour(findColour(backgroundColourId));
    g.fillRoundedRectangle(0.5f, 0.5f, (float)juce::jmax(w - 1, 0), (float)juce::jmax(h - 1, 0),
                           (float)(int)((float)h * 0.2f));

    // Two quarter-height margins use up the half height added in setText().
    const int margin = (int)((float)h * 0.25f);
    g.setColour(findColour(textColourId));
    g.setFont(font);
    g.drawText(text, margin, 0, juce::jmax(0, w - 2 * margin), h, justification, true);
}

void FreqReadoutPopup::resized()
{
    font = updatedScaleFont(*this, font, 1.0f);
}

} // namespace ov::kelo
