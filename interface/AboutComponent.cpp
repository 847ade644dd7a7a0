/*
 * Fills an about panel once, in the constructor, with labels taken from the processor and the
 * build's web address, then leaves only their geometry to resized(). Clicks end in mouseDown(),
 * which hides the panel; the link label reaches it through a mouse listener, the other labels by
 * letting clicks fall through. Hiding only clears visibility, so the panel can be shown again with
 * its texts intact.
 */
#include "interface/AboutComponent.h"

#include "engine/AudioPluginAudioProcessor.h"
#include "framework/gui/editor/WebPageOpener.h"

#include <cmath>

namespace ov::kelo
{

juce::URL AboutComponent::getMakerWebsiteUrl()
{
    return juce::URL(KELO_WEB_BASE);
}

AboutComponent::AboutComponent(AudioPluginAudioProcessor& processorIn)
    : processor(processorIn), makerWebsiteUrl(getMakerWebsiteUrl())
{
    const auto& identity = processor.getProductIdentity();

    nameLabel.setText(processor.getName().toUpperCase(), juce::dontSendNotification);
    infoLabel.setText(processor.getInfoText(), juce::dontSendNotification);
    creditLabel.setText(juce::translate("Design / DSP / GUI") + "\n" + identity.makerName,
                        juce::dontSendNotification);
    // fromUTF8 is needed for the two-byte sign, as juce::String's plain char constructor expects
    // ASCII.
    yearLabel.setText(juce::String::fromUTF8("\xc2\xa9 ") + juce::String(processor.getCopyrightYear()) + " " +
                          identity.makerName,
                      juce::dontSendNotification);
    linkLabel.setText(makerWebsiteUrl.getDomain(), juce::dontSendNotification);

    nameLabel.getProperties().set("fontScale", 6.0);
    linkLabel.getProperties().set("fontScale", 2.0);

    // Shared defaults for all six labels; the exceptions below must come after this loop or it
    // would overwrite them.
    for (auto* label : {&nameLabel, &infoLabel, &creditLabel, &yearLabel, &linkLabel, &footerLabel})
    {
        label->setJustificationType(juce::Justification::centred);
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }
    yearLabel.setJustificationType(juce::Justification::bottomLeft);
    // The link has to receive the mouse itself, or its cursor would not show and mouseDown() could
    // not tell it from the panel.
    linkLabel.setInterceptsMouseClicks(true, false);
    linkLabel.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    footerLabel.setJustificationType(juce::Justification::centredBottom);

    // A click on the link comes here too, so that it can open the page before the panel hides.
    linkLabel.addMouseListener(this, false);
}

AboutComponent::~AboutComponent()
{
    linkLabel.removeMouseListener(this);
}

void AboutComponent::mouseDown(const juce::MouseEvent& e)
{
    if (e.originalComponent == &linkLabel)
        pluginCore::WebPageOpener::open(makerWebsiteUrl); // a browser that cannot start is no news
    setVisible(false);
}

void AboutComponent::lookAndFeelChanged()
{
    // The link is as wide as its text in the look's font.
    resized();
}

void AboutComponent::paint(juce::Graphics& g)
{
    g.fillAll(backgroundColour);
}

// Sizes derive from the height. With H = 400: pad 12, h 376, u 37, v 30, f 18, so the name spans y
// 67 to 178, info 166 to 196, credit 184 to 244 and the link 244 to 274.
void AboutComponent::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    const int pad = -static_cast<int>((float)H * -0.03f);
    // A narrow, tall panel could go negative: W = 20 with pad 12 gives -4, held at 0.
    const int w = juce::jmax(W - 2 * pad, 0);
    const int h = juce::jmax(H - 2 * pad, 0);

    const int u = static_cast<int>((float)h * 0.1f);
    const int v = static_cast<int>((float)h * 0.08f);
    const int f = juce::jmin(static_cast<int>((float)h * 0.05f), h);

    // The footer strip is taken off first, so the rows above share what remains.
    footerLabel.setBounds(pad, pad + h - f, w, f);
    int remaining = h - f;

    const int a = juce::jmin(remaining, u);
    const int c = pad + a;
    remaining -= a;

    const int nameY = c + u / 2;
    const int b = juce::jmin(remaining, 3 * u);
    nameLabel.setBounds(pad, nameY, w, b);
    remaining -= b;

    // Version and credit overlap the line above a little, so the block reads as one.
    const int y1 = nameY + b - u / 3;
    const int d = juce::jmin(remaining, v);
    infoLabel.setBounds(pad, y1, w, d);
    remaining -= d;

    const int y2 = y1 + d - u / 3;
    const int e = juce::jmin(remaining, 2 * v);
    creditLabel.setBounds(pad, y2, w, e);

    const juce::Rectangle<int> linkRow(pad, y2 + e, w, juce::jmin(remaining - e, v));
    // Only the text itself takes the click.
    const auto font = getLookAndFeel().getLabelFont(linkLabel);
    // Rounded up so that a fractional width does not lose its last pixel: 80.2 becomes 81.
    const int textWidth = static_cast<int>(std::ceil(font.getStringWidthFloat(linkLabel.getText())));
    linkLabel.setBounds(linkRow.getX() + (linkRow.getWidth() - textWidth) / 2, linkRow.getY(), textWidth,
                        linkRow.getHeight());

    // Both share the strip, the year at its left and the footer text centred.
    yearLabel.setBounds(footerLabel.getBounds());
}

} // namespace ov::kelo
