#pragma once

#include "framework/PluginGlobalSettings.h"
#include "framework/gui/editor/PluginEditor.h"
#include "interface/MainComponent.h"
#include "interface/look/PluginLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace ov::kelo
{

class AudioPluginAudioProcessor;
class SpectrogramImageBuilder;

/** Kelo's editor window: the main component over the whole window, the full and the standard view
    each with its own remembered size (free ratio in the full view, 1818:1000 in the standard one),
    the colour map and the 2x rendering the spectrogram paints with. Closing it suspends the
    analysis. Message thread only. */
class AudioPluginAudioProcessorEditor : public pluginCore::PluginEditor, private juce::Value::Listener
{
public:
    /** The product look-and-feel, JUCE's default while any Kelo editor is open. */
    struct DefaultPluginLookAndFeel
    {
        DefaultPluginLookAndFeel();
        ~DefaultPluginLookAndFeel();

        juce::WeakReference<juce::LookAndFeel> previousDefault;
        PluginLookAndFeel lookAndFeel;

        JUCE_DECLARE_NON_COPYABLE(DefaultPluginLookAndFeel)
    };

    static constexpr double standardViewAspectRatio = 1.818;

    explicit AudioPluginAudioProcessorEditor(
        AudioPluginAudioProcessor& processor,
        pluginCore::EditorServices services = pluginCore::EditorServices::system());
    ~AudioPluginAudioProcessorEditor() override;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;

    pluginCore::SizeLimits getSizeLimits() override;
    double getFixedAspectRatio() override;

    /** Kept to itself in the full view; the base still records the finished check. */
    void updateCheckFinished(pluginCore::UpdateChecker&, bool updateAvailable,
                             juce::int64 releaseDate) override;
    void retinaDisplayChanged(pluginCore::PluginMoveDetector&, bool onRetina) override;
    void editorWindowShownChanged(bool shown) override;

    bool isCleanView() const;
    MainComponent& getMainComponent() noexcept { return mainComponent; }

private:
    void valueChanged(juce::Value&) override;
    void saveViewBounds();
    void applyColourMap();
    void updateHiDpiRendering();
    /** The look-and-feel is one per process: this editor's resizer colour and size go into it while
        the pointer is inside this editor, so that two open editors never show each other's. */
    void claimSharedLookAndFeel();

    std::shared_ptr<DefaultPluginLookAndFeel> sharedLookAndFeel;
    pluginCore::PluginGlobalSettings globalSettings;
    AudioPluginAudioProcessor& processor;
    bool onRetinaDisplay = false;
    MainComponent mainComponent;
    juce::Value cleanViewValue;
    juce::Value cleanBoundsValue;
    juce::Value normalBoundsValue;
    SpectrogramImageBuilder& imageBuilder;
    std::unique_ptr<juce::ParameterAttachment> colourMapAttachment;
    juce::AudioParameterChoice* hiDpiParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> hiDpiAttachment;
    int colourMapIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioPluginAudioProcessorEditor)
};

} // namespace ov::kelo
