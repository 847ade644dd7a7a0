#pragma once

#include "framework/gui/controls/ComponentIgnoringRightButton.h"
#include "framework/gui/controls/PluginToggleControl.h"
#include "interface/FrozenStatePoll.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ov::kelo
{

class AudioPluginAudioProcessor;

/** The narrow strip at the left of the standard view: from the top the settings button, the freeze
    toggle and, while the picture stands still, the export button; the upright wordmark at the bottom
    opens the about panel. It only reports clicks; its owner decides what they do. */
class SideBarComponent : public juce::Component
{
public:
    using IconButton = pluginCore::ComponentIgnoringRightButton<juce::DrawableButton>;

    explicit SideBarComponent(AudioPluginAudioProcessor& processor);
    ~SideBarComponent() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    std::function<void()> onAboutClicked;
    std::function<void()> onExportClicked;
    /** Called with the settings button's new state: true when the panel should show. */
    std::function<void(bool)> onSettingsToggled;

    juce::DrawableButton& getSettingsButton() noexcept { return settingsButton; }
    juce::DrawableButton& getExportButton() noexcept { return exportButton; }
    pluginCore::PluginToggleControl& getFreezeControl() noexcept { return *freezeControl; }
    juce::DrawableButton& getAboutButton() noexcept { return aboutButton; }
    /** Whether the bar polls the automatic freeze: only while "autoFreeze" is on or its flag is still
        set, since nothing else changes the flag. */
    bool isPollingFrozenState() const { return frozenStateTimer->isPolling(); }

private:
    void settingsButtonClicked();
    bool showFrozenState(const FrozenStatePoll::State&);

    AudioPluginAudioProcessor& processor;
    IconButton settingsButton{juce::String(), juce::DrawableButton::ImageFitted};
    IconButton exportButton{juce::String(), juce::DrawableButton::ImageFitted};
    std::unique_ptr<pluginCore::PluginToggleControl> freezeControl;
    IconButton aboutButton{juce::String(), juce::DrawableButton::ImageFitted};
    std::unique_ptr<FrozenStatePoll> frozenStateTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SideBarComponent)
};

} // namespace ov::kelo
