/*
 * Draws and lays out the update notice as fractions of the component's own size, so it scales with
 * the editor. getPanelBounds is the common base: paint fills that rectangle and resized divides it
 * into title, text and button row. The buttons only run the callbacks set from outside and, for
 * the download, open the stored address; hiding the notice is left to the owner. The text view's
 * colours are derived from the panel colour whenever colours or look-and-feel change.
 */
#include "framework/gui/editor/UpdateChangeLogComponent.h"

#include "framework/gui/editor/WebPageOpener.h"

namespace ov::pluginCore
{

UpdateChangeLogComponent::UpdateChangeLogComponent()
    : titleLabel({}, juce::translate("An update is available") + ":"),
      downloadButton(juce::translate("proceed to download page")), closeButton(juce::translate("close"))
{
    addAndMakeVisible(closeButton);
    addAndMakeVisible(downloadButton);
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(changeLogView);

    downloadButton.onClick = [this]
    {
        if (!downloadUrl.isEmpty())
            WebPageOpener::open(downloadUrl);
        if (onDownloadPageOpened)
            onDownloadPageOpened();
    };
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };

    // The area around the panel is only dimmed, so what lies behind must still be painted.
    setOpaque(false);
    colourChanged();
}

void UpdateChangeLogComponent::setDownloadUrl(const juce::String& url)
{
    downloadUrl = juce::URL(url);
}

void UpdateChangeLogComponent::setChangeLog(const juce::String& changeLog)
{
    changeLogView.getTextEditor().setText(changeLog, false);
}

juce::Rectangle<int> UpdateChangeLogComponent::getPanelBounds() const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // Fractions are cut to whole pixels: a component of 1000 x 800 gets a panel at 150, 120 with a
    // size of 700 x 560.
    return {static_cast<int>(panelArea[0] * w), static_cast<int>(panelArea[1] * h),
            static_cast<int>(panelArea[2] * w), static_cast<int>(panelArea[3] * h)};
}

void UpdateChangeLogComponent::lookAndFeelChanged()
{
    colourChanged();
}

void UpdateChangeLogComponent::colourChanged()
{
    // Made before it is given the framework's look-and-feel, it may not know the panel's colour yet:
    // lookAndFeelChanged comes back here once it does.
    if (!isColourSpecified(backgroundColourId) && !getLookAndFeel().isColourSpecified(backgroundColourId))
        return;
    const auto panel = findColour(backgroundColourId);
    // Both colours are set on the child, not on this component, so colourChanged does not trigger
    // itself.
    changeLogView.setColour(DisplayTextComponent::backgroundColourId, panel.darker(0.1f));
    changeLogView.setColour(DisplayTextComponent::textColourId, panel.contrasting(0.8f));
}

void UpdateChangeLogComponent::paint(juce::Graphics& g)
{
    // An alpha of 102 out of 255 is 40 percent black.
    g.fillAll(juce::Colours::black.withAlpha(static_cast<juce::uint8>(102)));

    const auto panel = getPanelBounds();
    const auto colour = findColour(backgroundColourId);
    const auto corner = 0.02f * static_cast<float>(panel.getHeight());
    g.setColour(colour);
    g.fillRoundedRectangle(panel.toFloat(), corner);

    g.setColour(colour.contrasting(0.5f));
    // The half-pixel inset centres the one-pixel line on the panel's edge pixels, so it stays
    // inside the filled area. jmax keeps the size from going negative when the panel is empty.
    g.drawRoundedRectangle(static_cast<float>(panel.getX()) + 0.5f, static_cast<float>(panel.getY()) + 0.5f,
                           static_cast<float>(juce::jmax(0, panel.getWidth() - 1)),
                           static_cast<float>(juce::jmax(0, panel.getHeight() - 1)), corner, 1.0f);
}

void UpdateChangeLogComponent::resized()
{
    const auto panel = getPanelBounds();
    // The smaller of the two margins is used on all four sides. For a 700 x 560 panel that is 44,
    // which leaves 612 x 472, rows of 56 and gaps of 18.
    const auto margin =
        juce::jmin(static_cast<int>(0.08 * panel.getHeight()), static_cast<int>(0.08 * panel.getWidth()));
    auto inner = panel.reduced(margin);

    const auto rowHeight = static_cast<int>(0.12 * inner.getHeight());
    const auto gap = rowHeight / 3;

    titleLabel.setBounds(inner.removeFromTop(rowHeight));
    inner.removeFromTop(gap);

    // A text button's font shrinks to the button's current width, so each button is measured as
    // wide as the room it may take, not at its old (or zero) width.
    const auto fitToText = [rowHeight](juce::TextButton& button, int room)
    {
        button.setSize(juce::jmax(room, 1), rowHeight);
        button.changeWidthToFitText(rowHeight);
        // The cap keeps a long translation from running past the room left in the row.
        return juce::jmin(button.getWidth(), room);
    };

    auto buttonRow = inner.removeFromBottom(rowHeight);
    // The close button is measured against the whole row and cut off first; the download button
    // gets what remains after a gap of one row height.
    closeButton.setBounds(buttonRow.removeFromRight(fitToText(closeButton, buttonRow.getWidth())));
    buttonRow.removeFromRight(rowHeight);
    downloadButton.setBounds(buttonRow.removeFromRight(fitToText(downloadButton, buttonRow.getWidth())));

    changeLogView.setFontHeight(0.5f * static_cast<float>(rowHeight));

    inner.removeFromBottom(gap);
    // Comes last because the view takes whatever the rows and gaps leave: 324 of the 472 pixels in
    // the example above.
    changeLogView.setBounds(inner);
}

} // namespace ov::pluginCore
