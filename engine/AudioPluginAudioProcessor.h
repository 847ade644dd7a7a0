#pragma once

#include "engine/LocalisedStringsManager.h"
#include "engine/UIView.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/PluginProcessor.h"

#include <atomic>
#include <functional>

namespace ov::kelo
{

/** Kelo's processor: passes audio through unchanged. */
class AudioPluginAudioProcessor : public pluginCore::PluginProcessor
{
public:
    AudioPluginAudioProcessor();
    ~AudioPluginAudioProcessor() override;

    void releaseResources() override {}
    void reset() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    void initialise() override;
    juce::String getReleaseNotesUrl() const override;
    juce::String getProductPageUrl() const override;
    void prepareToPlayInternal(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    int getBypassDelaySamples(const juce::dsp::ProcessSpec&) override { return 0; }
    void processBlockInternal(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    int getCopyrightYear() const override { return 2025; }
    juce::String getInfoText() const override;
    juce::AudioProcessorEditor* createEditorInternal() override;

    data::UIView& getUIView() { return uiView; }
    std::atomic<bool>& getAnalysisSuspended() { return analysisSuspended; }
    const std::atomic<bool>& getAutoFrozen() const { return autoFrozen; }
    juce::AudioParameterBool* getFreezeParam() const { return freezeParam; }
    juce::AudioParameterBool* getAutoFreezeParam() const { return autoFreezeParam; }

    /** Called on the preparing thread whenever the sample rate changes. */
    std::function<void(double)> onSampleRateChanged;

    static void downmixToMono(juce::AudioBuffer<float>& mono, const juce::AudioBuffer<float>& source);

private:
    pluginCore::PluginGlobalSettings productGlobalSettings;
    double lastSampleRate = 0.0;
    bool transportPlaying = false;
    std::atomic<bool> analysisSuspended{true};
    juce::AudioParameterChoice* fftSizeParam = nullptr;
    juce::AudioParameterBool* freezeParam = nullptr;
    juce::AudioParameterBool* autoFreezeParam = nullptr;
    std::atomic<bool> autoFrozen{false};
    juce::AudioParameterFloat* floorParam = nullptr;
    juce::AudioParameterFloat* ceilingParam = nullptr;
    juce::AudioParameterChoice* colourMapParam = nullptr;
    juce::AudioParameterChoice* modeParam = nullptr;
    juce::AudioBuffer<float> monoBuffer;
    data::UIView uiView;
    LocalisedStringsManager productStrings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioPluginAudioProcessor)
};

} // namespace ov::kelo
