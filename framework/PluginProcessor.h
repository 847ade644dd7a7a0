/*
 * Defines the base class that stands between the host and a product. The host's overrides do the
 * shared work and call the virtual hooks for what differs per product. Construction alone is not
 * enough: initialise has to run afterwards, since it loads the default preset and starts listening
 * to parameters. Member order is part of the design, as members built later read the identity and
 * are destroyed before the X error filter.
 */
#pragma once

#include "framework/LocalisedStringsManager.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/ProductIdentity.h"
#include "framework/presets/PresetsConfig.h"
#include "framework/presets/PresetsManager.h"
#include "platform/X11ErrorFilter.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace ov::pluginCore
{

/** The host-facing processor of a product: parameters, state chunk, presets, locked parameters and a
    latency-aligned bypass path. Products derive from it, hand it their identity and fill in the hooks. */
class PluginProcessor : public juce::AudioProcessor, public juce::AudioProcessorValueTreeState::Listener
{
public:
    using TreeInitialiser = std::function<void(juce::ValueTree&)>;

    PluginProcessor(ProductIdentity identity, juce::AudioProcessorValueTreeState::ParameterLayout layout,
                    PresetsConfig config, TreeInitialiser initialiseDataTree,
                    TreeInitialiser initialiseSettingsTree);
    ~PluginProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    // One fixed program; presets are handled by PresetsManager instead.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    // Hosts and validators expect every program to have a name.
    const juce::String getProgramName(int) override { return "Default"; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destData) override;
    // Incomplete chunks and those with another root tag change nothing.
    void setStateInformation(const void* data, int sizeInBytes) override;

    //==============================================================================
    virtual void initialise();
    virtual juce::String getReleaseNotesUrl() const = 0;
    virtual juce::String getProductPageUrl() const = 0;
    virtual juce::URL getManualUrl() const { return {}; }
    // Called from prepareToPlay before getBypassDelaySamples and before the bypass line is
    // prepared.
    virtual void prepareToPlayInternal(double sampleRate, int maximumExpectedSamplesPerBlock) = 0;
    // Runs inside processBlock, ahead of the block's audio, so an override must not block or
    // allocate.
    virtual void handleStateRestored() { reset(); }
    // Gives the capacity of the bypass line, not its delay, which follows getLatencySamples.
    // Return at least the highest latency the product will report; negative values count as 0.
    virtual int getBypassDelaySamples(const juce::dsp::ProcessSpec& processSpec) = 0;
    virtual void processBlockInternal(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;
    virtual int getCopyrightYear() const = 0;
    virtual juce::String getInfoText() const;
    virtual juce::String getExtraInfoText() const { return {}; }
    virtual juce::String getVersionString(bool removeWhitespace) const;
    virtual bool isBeta() const { return false; }
    virtual int getBetaNumber() const { return 0; }
    // Ownership goes to the caller of createEditor. A PluginEditor must not be initialised here,
    // as createEditor does that.
    virtual juce::AudioProcessorEditor* createEditorInternal() = 0;
    // An override must keep the root tag from getStateTagName, or setStateFromXml will ignore the
    // result.
    virtual std::unique_ptr<juce::XmlElement> createStateXml(bool fullState);
    virtual void setStateFromXml(const juce::XmlElement& state, bool fullState);
    // Called before the merge; changes to the incoming tree go into the data tree.
    virtual void dataTreeAboutToBeRestored(juce::ValueTree incomingData);
    virtual void settingsTreeAboutToBeRestored(juce::ValueTree incomingSettings);
    virtual std::unique_ptr<juce::XmlElement> createStateRootXml();

    //==============================================================================
    void loadDefaultPreset();
    // Takes effect when a processor is next initialised; the current parameters stay as they are.
    void setDefaultPreset(const juce::File& presetFile);
    // Expects children with an "id" and a "value" in the parameter's own units, not normalised.
    // Locked ids are not considered here; setStateFromXml handles them.
    void restoreParameterValues(juce::ValueTree paramsTree);

    /** The root tag of state and preset XML: the plug-in name without " _-:". */
    juce::String getStateTagName() const;
    /** The build date as "Mon d yyyy". */
    juce::String getBuildDate() const;
    const ProductIdentity& getProductIdentity() const { return identity; }

    /** The hidden "internal" parameter every product's layout ends with (createInternalParameter). */
    static std::unique_ptr<juce::AudioParameterFloat> createInternalParam(int versionHint);
    std::unique_ptr<juce::ParameterAttachment>
    createParameterAttachment(const juce::String& parameterID, std::function<void(float)> onValueChanged);
    // Null when the id is unknown or the parameter is not a T.
    template <typename T> T* getParameterAs(const juce::String& parameterID)
    {
        return dynamic_cast<T*>(parameters.getParameter(parameterID));
    }

    juce::AudioProcessorValueTreeState& getParameterState() { return parameters; }
    juce::UndoManager& getUndoManager() { return undoManager; }
    PresetsManager& getPresetsManager() { return presetsManager; }
    const PresetsManager& getPresetsManager() const { return presetsManager; }
    PluginGlobalSettings& getGlobalSettings() { return globalSettings; }
    juce::ValueTree& getDataTree() { return dataTree; }
    juce::ValueTree& getSettingsTree() { return settingsTree; }
    // Changes to the returned list take effect at the next restore and are saved with the full
    // state.
    juce::StringArray& getLockedParameterIds() { return lockedParameterIds; }
    // A reference, so the size can be stored here for the next full state; values of 0 or less are
    // not saved.
    int& getEditorWidth() { return editorWidth; }
    int& getEditorHeight() { return editorHeight; }
    const std::atomic<double>& getPreparedSampleRate() const { return preparedSampleRate; }

protected:
    /** Runs the block through the bypass delay line; leaves it untouched before the first prepare. */
    void processThroughBypassDelay(juce::AudioBuffer<float>& buffer);

    // Marks the preset as dirty unless a state or preset is loading.
    void parameterChanged(const juce::String& parameterID, float newValue) override;

private:
    void forEachParameterId(const std::function<void(const juce::String&)>& fn);

    // First, so that it goes last: X errors on our connections stay ours while anything of ours runs.
    platform::X11ErrorFilter::Scope xErrorFilter;
    // Must stay above the members whose constructors read it.
    const ProductIdentity identity;
    juce::AudioProcessorValueTreeState parameters;
    juce::ValueTree dataTree;
    juce::ValueTree settingsTree;
    LocalisedStringsManager localisedStrings;
    std::atomic<double> preparedSampleRate{0.0};
    PluginGlobalSettings globalSettings;
    juce::UndoManager undoManager;
    PresetsManager presetsManager;
    int editorWidth = -1;
    int editorHeight = -1;
    juce::StringArray lockedParameterIds;
    // Raised by setStateFromXml and taken by processBlock, which may run on different threads.
    std::atomic<bool> stateRestoredPending{false};
    // The delay the line was built for, and below it the channel count of the last prepare, which
    // limits how many buffer channels are delayed.
    int bypassDelayCapacity = 0;
    int bypassDelayChannels = 0;
    std::unique_ptr<juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None>>
        bypassDelayLine;
    // Atomic because parameterChanged may be called on another thread than the one restoring the
    // state.
    std::atomic<bool> stateLoading{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginProcessor)
};

} // namespace ov::pluginCore
