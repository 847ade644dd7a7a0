#pragma once

#include "engine/analysis/FFTProcessor.h"
#include "engine/image/SpectrogramImageBuilder.h"
#include "engine/state/UIView.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/PluginProcessor.h"

#include <array>
#include <atomic>
#include <functional>
#include <mutex>

namespace ov::kelo
{

/** Kelo's processor: passes audio through unchanged and, while a spectrogram view shows, feeds the
    mono mix to the analysis thread, whose frames the image thread turns into pictures. */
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

    FFTProcessor& getFftProcessor() { return fftProcessor; }
    const DisplayTick& getDisplayTick() const noexcept { return displayTick; }
    SpectrogramImageBuilder& getImageBuilder() { return imageBuilder; }
    data::UIView& getUIView() { return uiView; }
    std::atomic<bool>& getAnalysisSuspended() { return analysisSuspended; }
    /** Message thread, when a spectrogram view shows (false) or hides (true). Resuming empties both
        analysis FIFOs and wakes "ana"; suspending lets "ana" block. */
    void setAnalysisSuspended(bool shouldBeSuspended);
    const std::atomic<bool>& getAutoFrozen() const { return autoFrozen; }
    juce::AudioParameterBool* getFreezeParam() const { return freezeParam; }
    juce::AudioParameterBool* getAutoFreezeParam() const { return autoFreezeParam; }

    /** Told of every new sample rate, on the thread that prepares the processor. Set and cleared on
        the message thread; once a clear returns, no call is running or will start. */
    void setOnSampleRateChanged(std::function<void(double)> callback);

    /** Mean of the channels into mono, resized to the source's length. */
    static void downmixToMono(juce::AudioBuffer<float>& mono, const juce::AudioBuffer<float>& source);

    /** Mean of the channels over [startSample, startSample + numSamples) into mono[0, numSamples);
        mono must hold numSamples values. Allocates nothing. */
    static void downmixToMono(float* mono, const juce::AudioBuffer<float>& source, int startSample,
                              int numSamples) noexcept;

    /** Window sizes of the "fftSize" choices; the padded choices behave as the last one. */
    static constexpr std::array<int, 6> fftSizeTable{256, 512, 1024, 2048, 4096, 8192};
    static int fftSizeForChoice(int choiceIndex) noexcept;

protected:
    void parameterChanged(const juce::String& parameterID, float newValue) override;

private:
    void forwardToEngine(const juce::String& parameterID, float value);
    void applyParametersToEngine();
    void updateLevelRange();

    std::mutex sampleRateCallbackMutex;
    std::function<void(double)> onSampleRateChanged;
    pluginCore::PluginGlobalSettings productGlobalSettings{getGlobalSettings()};
    double lastSampleRate = 0.0;
    FFTProcessor fftProcessor;
    DisplayTick displayTick;
    SpectrogramImageBuilder imageBuilder{fftProcessor, displayTick};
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
    // Until prepareToPlay announces the block size (a host may process before it).
    static constexpr int defaultMixBlockSize = 1024;
    juce::AudioBuffer<float> monoBuffer;
    data::UIView uiView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioPluginAudioProcessor)
};

} // namespace ov::kelo
