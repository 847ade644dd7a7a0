#pragma once

#include "framework/gui/editor/DisplayTextComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ov::pluginCore
{

/** The notice of a newer version: it dims the whole editor and shows, on a panel in the middle, a
    title, the change log as plain text, a button to the download page and a close button. */
class UpdateChangeLogComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0xc89320
    };

    UpdateChangeLogComponent();

    /** After the download button opened the page (or found no page to open). */
    std::function<void()> onDownloadPageOpened;
    std::function<void()> onClose;

    void setDownloadUrl(const juce::String& url);
    void setChangeLog(const juce::String& changeLog);

    const juce::URL& getDownloadUrl() const noexcept { return downloadUrl; }
    /** The panel in the component's coordinates. */
    juce::Rectangle<int> getPanelBounds() const;

    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::TextButton& getDownloadButton() noexcept { return downloadButton; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    DisplayTextComponent& getChangeLogView() noexcept { return changeLogView; }

    void lookAndFeelChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

private:
    const float panelArea[4]{0.15f, 0.15f, 0.7f, 0.7f};
    juce::Label titleLabel;
    juce::TextButton downloadButton;
    juce::TextButton closeButton;
    DisplayTextComponent changeLogView;
    juce::URL downloadUrl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(UpdateChangeLogComponent)
};

} // namespace ov::pluginCore
