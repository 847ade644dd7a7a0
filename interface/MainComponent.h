#pragma once

#include "framework/gui/controls/PluginToggleControl.h"
#include "interface/AboutComponent.h"
#include "interface/FrozenStatePoll.h"
#include "interface/SideBarComponent.h"
#include "interface/settings/SettingsComponent.h"
#include "interface/spectrogram/SpectrogramContainer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ov::pluginCore
{
class PluginEditor;
}

namespace ov::kelo
{

class AudioPluginAudioProcessor;

/** The whole content of the editor window. The standard view shows the side bar, the settings panel
    when asked for and the spectrogram; the full view shows only the spectrogram, with a freeze toggle
    and an export button at its top left while the picture stands still. The view toggle at the top
    right shows while the pointer is inside the window. Message thread only. */
class MainComponent : public juce::Component, private juce::Value::Listener
{
public:
    MainComponent(pluginCore::PluginEditor& editor, AudioPluginAudioProcessor& processor);
    ~MainComponent() override;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;

    void setHiDpiRendering(bool shouldRenderAtDoubleSize);

    juce::DrawableButton& getViewToggleButton() noexcept { return viewToggleButton; }
    juce::DrawableButton& getExportButton() noexcept { return exportButton; }
    pluginCore::PluginToggleControl& getFreezeControl() noexcept { return *freezeControl; }
    SideBarComponent& getSideBar() noexcept { return sideBar; }
    SettingsComponent& getSettingsPanel() noexcept { return settingsPanel; }
    SpectrogramContainer& getSpectrogramContainer() noexcept { return spectrogramContainer; }
    AboutComponent& getAboutPanel() noexcept { return aboutPanel; }
    /** Whether the automatic freeze is polled: only in the full view, and there only while
        "autoFreeze" is on or its flag is still set. */
    bool isPollingFrozenState() const { return frozenStateTimer->isPolling(); }

private:
    using IconButton = pluginCore::ComponentIgnoringRightButton<juce::DrawableButton>;

    void valueChanged(juce::Value&) override;
    void updateViewToggleVisibility();
    bool showFrozenState(const FrozenStatePoll::State&);
    bool isCleanView() const;
    static bool isOn(const juce::RangedAudioParameter* parameter);

    AudioPluginAudioProcessor& processor;
    std::unique_ptr<pluginCore::PluginToggleControl> freezeControl;
    IconButton exportButton{juce::String(), juce::DrawableButton::ImageFitted};
    juce::Value cleanViewValue;
    IconButton viewToggleButton{juce::String(), juce::DrawableButton::ImageFitted};
    juce::RangedAudioParameter* rulerParameter = nullptr;
    juce::RangedAudioParameter* keyboardParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> rulerAttachment;
    std::unique_ptr<juce::ParameterAttachment> keyboardAttachment;
    std::unique_ptr<FrozenStatePoll> frozenStateTimer;
    SideBarComponent sideBar;
    SettingsComponent settingsPanel;
    bool settingsShown = false;
    SpectrogramContainer spectrogramContainer;
    AboutComponent aboutPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComponent)
};

} // namespace ov::kelo
