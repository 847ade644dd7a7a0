#pragma once

#include "engine/AudioPluginAudioProcessor.h"
#include "engine/scale/FrequencyScale.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/gui/look/TooltipDisplayComponent.h"
#include "interface/spectrogram/FreqReadoutPopup.h"
#include "interface/spectrogram/FreqScaleComponent.h"
#include "interface/spectrogram/KeyboardScaleComponent.h"
#include "interface/spectrogram/SpectrogramComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ov::kelo
{

/** The spectrogram area of the editor: the view with its own frequency axis drawn as a ruler and a
    piano keyboard along its right edge, the readout of the frequency and note under the mouse, and
    the tooltip strip along the bottom. A right-click anywhere in it opens the context menu (freeze,
    PNG export, view switch, piano, ruler, manual).

    Message thread only. */
class SpectrogramContainer : public juce::Component
{
public:
    enum MenuItemIds
    {
        freezeItem = 1,
        exportItem = 2,
        rulerItem = 3,
        keyboardItem = 4,
        viewItem = 5,
        manualItem = 6
    };

    SpectrogramContainer(AudioPluginAudioProcessor& processor, FFTProcessor& fftProcessor,
                         SpectrogramImageBuilder& imageBuilder);
    ~SpectrogramContainer() override;

    void mouseDown(const juce::MouseEvent&) override;
    void resized() override;

    /** Asks for a file and saves a snapshot of the whole area there as PNG. */
    void exportAsImage();

    /** Ignored when not above 0 or the current rate. */
    void setSampleRate(float newSampleRate);
    float getSampleRate() const noexcept { return sampleRate; }

    /** A callback for the processor's sample-rate reports, from any thread: it posts the rate to the
        message thread, where it reaches the container only if that still exists. */
    static std::function<void(double)> makeSampleRateForwarder(SpectrogramContainer& container);

    void updateFrequencyRange();

    void buildContextMenu();
    const juce::PopupMenu& getContextMenu() const noexcept { return contextMenu; }
    void handleContextMenuResult(int itemId);
    /** The menu's item height: the list-item height scaled with the editor's diagonal. */
    int getMenuItemHeight() const;

    /** "440.00Hz (A3)", "445.00Hz (A3 +20cents)"; no note at or outside 20 Hz and 10 kHz. */
    static juce::String formatReadout(double frequency);

    void showReadout(const juce::MouseEvent& event, const juce::String& text, bool followMouse);

    /** Writes the image as PNG over the file's content; false when it could not be written. */
    static bool writeImageToFile(const juce::Image& image, const juce::File& file);

    /** Where the save dialog starts: the last exported file, else the Pictures folder. */
    juce::File getExportStartLocation() const;

    /** Saves the snapshot to the chosen file (an empty file is a cancelled dialog): ".png" is added
        when missing and the file is replaced only once the new picture is completely written.
        False when nothing was written. */
    bool saveSnapshotTo(const juce::File& chosenFile);

    /** The save dialog: shows it at the start location and calls back with the chosen file (empty
        when cancelled). Tests replace it; by default a native file chooser. */
    std::function<void(const juce::File& startLocation, std::function<void(const juce::File&)> onChosen)>
        launchSaveDialog;

    /** Tells the user that a picture could not be saved; tests replace it. */
    std::function<void(const juce::String& title, const juce::String& message)> reportExportFailure;

    SpectrogramComponent& getSpectrogram() noexcept { return spectrogram; }
    FrequencyScale& getFrequencyScale() noexcept { return frequencyScale; }
    FreqScaleComponent& getRuler() noexcept { return rulerComponent; }
    KeyboardScaleComponent& getKeyboard() noexcept { return keyboardComponent; }
    FreqReadoutPopup& getReadoutPopup() noexcept { return readoutPopup; }
    pluginCore::TooltipDisplayComponent& getTooltipDisplay() noexcept { return tooltipDisplay; }

private:
    static bool isOn(const juce::AudioParameterBool* parameter);
    static void toggle(juce::ParameterAttachment* attachment, const juce::AudioParameterBool* parameter);
    int sideStripWidth(int available) const;

    AudioPluginAudioProcessor& processor;
    SpectrogramComponent spectrogram;
    FrequencyScale frequencyScale;
    FreqScaleComponent rulerComponent;
    KeyboardScaleComponent keyboardComponent;
    FreqReadoutPopup readoutPopup;
    juce::PopupMenu contextMenu;
    pluginCore::TooltipDisplayComponent tooltipDisplay;
    juce::Value cleanViewValue;
    std::unique_ptr<juce::ParameterAttachment> rulerAttachment;
    juce::AudioParameterBool* rulerParam = nullptr;
    std::unique_ptr<juce::ParameterAttachment> keyboardAttachment;
    juce::AudioParameterBool* keyboardParam = nullptr;
    juce::AudioParameterBool* freezeParam = nullptr;
    std::unique_ptr<juce::ParameterAttachment> freezeAttachment;
    float sampleRate = 0.0f;
    float minFreqFraction = 0.0f;
    float maxFreqFraction = 1.0f;
    std::unique_ptr<juce::ParameterAttachment> freqScaleAttachment;
    std::unique_ptr<juce::ParameterAttachment> minFreqAttachment;
    std::unique_ptr<juce::ParameterAttachment> maxFreqAttachment;
    std::unique_ptr<juce::FileChooser> fileChooser;
    pluginCore::PluginGlobalSettings globalSettings;
    // The container listens to its own events as well as its children's: one click, one menu.
    juce::Time lastMenuEventTime;
    juce::Point<float> lastMenuEventPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpectrogramContainer)
};

} // namespace ov::kelo
