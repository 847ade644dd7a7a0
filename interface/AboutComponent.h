#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::kelo
{

class AudioPluginAudioProcessor;

/** The overlay over the whole editor that names the product, its version and format, its maker and
    the maker's web address. Any click hides it; a click on the address first opens the maker's page
    in the browser. */
class AboutComponent : public juce::Component
{
public:
    explicit AboutComponent(AudioPluginAudioProcessor& processor);
    ~AboutComponent() override;

    void mouseDown(const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override;

    /** The maker's page: the build's web base address. */
    static juce::URL getMakerWebsiteUrl();

    const juce::Label& getNameLabel() const noexcept { return nameLabel; }
    const juce::Label& getInfoLabel() const noexcept { return infoLabel; }
    const juce::Label& getCreditLabel() const noexcept { return creditLabel; }
    const juce::Label& getYearLabel() const noexcept { return yearLabel; }
    juce::Label& getLinkLabel() noexcept { return linkLabel; }
    const juce::Label& getFooterLabel() const noexcept { return footerLabel; }

private:
    AudioPluginAudioProcessor& processor;
    const juce::Colour backgroundColour{0xff111111};
    const juce::URL makerWebsiteUrl;
    juce::Label nameLabel;
    juce::Label infoLabel;
    juce::Label creditLabel;
    juce::Label yearLabel;
    juce::Label linkLabel;
    juce::Label footerLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AboutComponent)
};

} // namespace ov::kelo
