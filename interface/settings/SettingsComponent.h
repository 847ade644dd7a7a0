/*
 * Declares the panel that owns the settings controls and connects them with the processor, the
 * editor's move detector and the presets manager. Those three are only referred to, so they have
 * to outlive the panel. State that belongs together is kept in pairs: the menu with its file list,
 * and the current colour-map index with the one in the preview. The order of the members matters,
 * since they are initialised from top to bottom and destroyed in reverse.
 */
#pragma once

#include "framework/PluginGlobalSettings.h"
#include "framework/gui/controls/ComponentIgnoringRightButton.h"
#include "framework/gui/controls/PluginComboBoxControl.h"
#include "framework/gui/controls/PluginSliderControl.h"
#include "framework/gui/controls/PluginToggleControl.h"
#include "framework/gui/editor/PluginMoveDetector.h"
#include "framework/gui/timing/TimerWhileShowing.h"
#include "interface/settings/ButtonBarComponent.h"
#include "interface/settings/ColourComboBoxControl.h"
#include "interface/settings/ColourMapPreviewComponent.h"
#include "interface/settings/CyclingArrowsComponent.h"
#include "interface/settings/RetinaParamLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace ov::pluginCore
{
// Names are enough here, as this header uses the three classes only through references and
// pointers.
class PluginEditor;
class PluginProcessor;
class PresetsManager;
} // namespace ov::pluginCore

namespace ov::kelo
{

/** The side panel with every setting of the spectrogram but freeze, the colour-map chooser and the
    presets menu. It lays its children out in 402 x 1000 units spanning the panel, keeps the frequency
    sliders' texts in hertz for the current sample rate and remembers the chosen colour map per user. */
class SettingsComponent : public juce::Component, public pluginCore::PluginMoveDetector::Listener
{
public:
    // Registers the panel with the editor's move detector and starts the sample-rate poll; the
    // destructor undoes both.
    SettingsComponent(pluginCore::PluginEditor& editor, pluginCore::PluginProcessor& processor);
    ~SettingsComponent() override;

    // Receives the presses on the colour preview too, because the panel is registered as its mouse
    // listener.
    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;

    // Moves and focus changes have no effect on the panel, so these two callbacks stay empty.
    void pluginMoved(pluginCore::PluginMoveDetector&) override {}
    void hostFocusChanged(pluginCore::PluginMoveDetector&, bool) override {}
    void retinaDisplayChanged(pluginCore::PluginMoveDetector&, bool onRetinaDisplay) override;

    /** Shows the frequency sliders' values in hertz at this rate; a rate of 0 or less changes nothing. */
    void updateFreqSliderTextFunctions(double sampleRate);

    // Rebuilds the menu and its file list without showing anything; getPresetsMenu() and
    // getPresetMenuFiles() then return the result.
    void createPresetsMenu();
    void showPresetsMenu();
    // Expects an id from the latest createPresetsMenu(), since preset ids are looked up in the
    // list that call filled. A result below 1 means that nothing was chosen.
    void handlePresetsMenuResult(int result, const juce::File& presetFileAtOpening);

    // The children, for the product's main component and for tests.
    ButtonBarComponent& getModeBar() noexcept { return modeBar; }
    ButtonBarComponent& getDrawModeBar() noexcept { return drawModeBar; }
    pluginCore::PluginComboBoxControl& getFreqScaleControl() noexcept { return freqScaleControl; }
    pluginCore::PluginComboBoxControl& getFftSizeControl() noexcept { return fftSizeControl; }
    // The three icon switches can be dereferenced here because the constructor creates them and
    // nothing replaces them later.
    pluginCore::PluginToggleControl& getAutoFreezeToggle() noexcept { return *autoFreezeToggle; }
    pluginCore::PluginToggleControl& getKeyboardToggle() noexcept { return *keyboardToggle; }
    pluginCore::PluginToggleControl& getRulerToggle() noexcept { return *rulerToggle; }
    pluginCore::PluginSliderControl& getSpeedSlider() noexcept { return speedSlider; }
    pluginCore::PluginSliderControl& getMinFreqSlider() noexcept { return minFreqSlider; }
    pluginCore::PluginSliderControl& getMaxFreqSlider() noexcept { return maxFreqSlider; }
    pluginCore::PluginSliderControl& getFloorSlider() noexcept { return floorSlider; }
    pluginCore::PluginSliderControl& getCeilingSlider() noexcept { return ceilingSlider; }
    CyclingArrowsComponent& getColourArrows() noexcept { return colourArrows; }
    ColourComboBoxControl& getColourControl() noexcept { return colourControl; }
    ColourMapPreviewComponent& getColourPreview() noexcept { return colourPreview; }
    RetinaParamLabel& getRetinaLabel() noexcept { return retinaLabel; }
    juce::DrawableButton& getPresetsButton() noexcept { return presetsButton; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    const juce::PopupMenu& getPresetsMenu() const noexcept { return presetsMenu; }
    // The file at position i belongs to the menu item with the id getFirstPresetItemId() + i.
    const juce::Array<juce::File>& getPresetMenuFiles() const noexcept { return presetMenuFiles; }
    int getFirstPresetItemId() const noexcept { return firstPresetItemId; }
    int getCurrentColourMapIndex() const noexcept { return currentColourMapIndex; }

private:
    void pollSampleRate();
    void colourMapParameterChanged(float value);
    void storePreferredColourMap();
    void selectPreviousColourMap();
    void selectNextColourMap();
    // Wraps around at both ends of the list and does nothing when the list is empty.
    void selectColourMapAtOffset(int offset);
    // The next id and the file list are both read and advanced, so the caller has to pass a pair
    // that is in step.
    void addFolderToMenu(juce::PopupMenu& menu, const juce::File& folder, int& nextItemId,
                         juce::Array<juce::File>& files);

    pluginCore::PluginProcessor& processor;
    // Belongs to the processor; handed to the presets manager with each preset that is loaded.
    juce::UndoManager* undoManager;
    pluginCore::PluginMoveDetector* moveDetector;
    // Starts at 0, which is no valid rate, so the first valid one counts as a change.
    double lastSampleRate = 0.0;
    pluginCore::PluginGlobalSettings globalSettings;

    juce::Label titleLabel{{}, "Settings"};
    juce::Label analysisLabel{{}, "Analysis"};
    juce::Label displayLabel{{}, "Display"};
    juce::Label colourLabel{{}, "Colour"};
    RetinaParamLabel retinaLabel;
    ButtonBarComponent modeBar;
    juce::Label scaleLabel{{}, "Scale"};
    pluginCore::PluginComboBoxControl freqScaleControl;
    // Held by pointer because the constructor's body builds them through a helper; they are null
    // until then.
    std::unique_ptr<pluginCore::PluginToggleControl> autoFreezeToggle;
    std::unique_ptr<pluginCore::PluginToggleControl> keyboardToggle;
    std::unique_ptr<pluginCore::PluginToggleControl> rulerToggle;
    juce::Label fftSizeLabel{{}, "FFT Size"};
    pluginCore::PluginComboBoxControl fftSizeControl;
    ButtonBarComponent drawModeBar;
    juce::Label speedLabel{{}, "Speed"};
    pluginCore::PluginSliderControl speedSlider;
    juce::Label minFreqLabel{{}, "Min Freq"};
    juce::Label maxFreqLabel{{}, "Max Freq"};
    pluginCore::PluginSliderControl minFreqSlider;
    pluginCore::PluginSliderControl maxFreqSlider;
    pluginCore::PluginSliderControl floorSlider;
    pluginCore::PluginSliderControl ceilingSlider;
    CyclingArrowsComponent colourArrows;
    ColourComboBoxControl colourControl;
    ColourMapPreviewComponent colourPreview{0, false};
    int currentColourMapIndex = 0;
    // Declared after the preview that its callback writes to, so it is destroyed first and cannot
    // call back into a preview that is gone.
    std::unique_ptr<juce::ParameterAttachment> colourMapAttachment;
    // Used to carry the colour map over when the initial preset is loaded. It may be null, which
    // that code allows for.
    juce::AudioParameterChoice* colourMapParameter = nullptr;
    pluginCore::ComponentIgnoringRightButton<juce::DrawableButton> presetsButton{
        juce::String(), juce::DrawableButton::ImageFitted};
    pluginCore::PresetsManager& presetsManager;
    juce::PopupMenu presetsMenu;
    juce::Array<juce::File> presetMenuFiles;
    // Stays 0 until the first menu is built. The file list is empty up to then, so no result can
    // pick a file.
    int firstPresetItemId = 0;
    // Comes after the members that the poll reads and changes, so it goes before they do. It does
    // not run until the constructor's last step starts it.
    pluginCore::TimerWhileShowing sampleRatePoll{*this, [this] { pollSampleRate(); }};

    JUCE_DECLARE_WEAK_REFERENCEABLE(SettingsComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettingsComponent)
};

} // namespace ov::kelo
