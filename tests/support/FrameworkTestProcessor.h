/*
 * Gives the framework's processor base a small concrete product to be tested with. The constructor
 * hands the base its identity, parameter layout, presets configuration and a settings hook, then
 * marks two parameters as locked. From then on the overrides answer the base: some count their
 * calls, others return what the public fields hold. A test steers the processor by setting those
 * fields and checks it by reading the counters.
 */
#pragma once

#include "engine/state/DataFolders.h"
#include "engine/state/KeloIdentity.h"
#include "framework/PluginProcessor.h"

#include <atomic>
#include <functional>

namespace kelotest
{

/** A small product on the framework base: two plain parameters, a locked "freeze" and "internal",
    and counters for the hooks. It goes by Kelo's identity and folders unless told otherwise. */
class FrameworkTestProcessor : public ov::pluginCore::PluginProcessor
{
public:
    explicit FrameworkTestProcessor(
        int bypassDelay = 0, ov::pluginCore::PresetsConfig config = ov::kelo::createPresetsConfig(),
        ov::pluginCore::ProductIdentity productIdentity = ov::kelo::createKeloIdentity())
        : PluginProcessor(std::move(productIdentity), createLayout(), std::move(config), {},
                          [](juce::ValueTree& settings)
                          { settings.appendChild(juce::ValueTree("UIVIEW"), nullptr); }),
          bypassDelaySamples(bypassDelay)
    {
        getLockedParameterIds().add("freeze");
        getLockedParameterIds().add("internal");
    }

    // Static, since the constructor needs the layout for the base class, before this object's own
    // members exist.
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add(std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID{"gain", 1}, "Gain", juce::NormalisableRange<float>{-60.0f, 0.0f}, -6.0f));
        layout.add(
            std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"freeze", 1}, "Freeze", false));
        layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"mode", 1}, "Mode",
                                                                juce::StringArray{"A", "B", "C"}, 0));
        layout.add(createInternalParam(3));
        return layout;
    }

    void releaseResources() override {}
    void reset() override { ++resetCalls; }
    double getTailLengthSeconds() const override { return 0.0; }
    juce::String getReleaseNotesUrl() const override { return releaseNotesUrl; }
    juce::String getProductPageUrl() const override { return "https://www.example.com/product"; }
    void prepareToPlayInternal(double, int) override {}
    int getBypassDelaySamples(const juce::dsp::ProcessSpec&) override { return bypassDelaySamples; }
    void processBlockInternal(juce::AudioBuffer<float>&, juce::MidiBuffer&) override { ++processedBlocks; }
    int getCopyrightYear() const override { return 2025; }
    juce::AudioProcessorEditor* createEditorInternal() override
    {
        return makeEditor ? makeEditor(*this) : nullptr;
    }
    bool isBeta() const override { return beta; }
    int getBetaNumber() const override { return betaNumber; }

    // The id must name a parameter of the layout, since getParameter returns null for others.
    juce::RangedAudioParameter& param(const juce::String& id)
    {
        return *getParameterState().getParameter(id);
    }
    // Parameters hold 0 to 1, so the value is scaled back to the real range: gain at its default
    // is held as 0.9 and read as -6.
    float value(const juce::String& id) { return param(id).convertFrom0to1(param(id).getValue()); }
    void set(const juce::String& id, float realValue)
    {
        param(id).setValueNotifyingHost(param(id).convertTo0to1(realValue));
    }

    // Atomic, so that a test can read the counts while another thread runs the hooks.
    std::atomic<int> resetCalls{0};
    std::atomic<int> processedBlocks{0};
    // A plain field, unlike the counters: change it only while no other thread may call the hook
    // that reads it.
    int bypassDelaySamples = 0;
    bool beta = false;
    juce::String releaseNotesUrl{"https://www.example.com/notes"};
    /** What createEditor makes; none unless a test says. */
    std::function<juce::AudioProcessorEditor*(FrameworkTestProcessor&)> makeEditor;
    int betaNumber = 0;
};

} // namespace kelotest
