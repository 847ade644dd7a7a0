#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kelobaseline
{

/** A do-nothing plug-in with Kelo's buses and host parameters: what any JUCE VST3 with those
    parameters costs a host, the yardstick for Kelo's own cost there. The audio passes through
    untouched; the editor only fills itself. */
class BaselineProcessor : public juce::AudioProcessor
{
public:
    BaselineProcessor();

    const juce::String getName() const override { return "KeloBaseline"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return "Default"; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

private:
    juce::AudioProcessorValueTreeState parameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BaselineProcessor)
};

} // namespace kelobaseline
