#pragma once

#include "engine/AudioPluginAudioProcessor.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kelotest
{

/** Kelo's real processor, initialised and prepared as a host does it, with per-user files kept in a
    temporary folder. */
struct KeloProcessorFixture : ::testing::Test
{
    KeloProcessorFixture()
    {
        processor = std::make_unique<ov::kelo::AudioPluginAudioProcessor>();
        processor->initialise();
    }

    ~KeloProcessorFixture() override
    {
        processor->setAnalysisSuspended(true);
        processor.reset();
        pumpPendingMessages();
    }

    /** The rate the processor reports, then the prepare call; the FFT processor's report arrives
        on the message thread. */
    void prepare(double rate, int blockSize = 512)
    {
        processor->setRateAndBufferSizeDetails(rate, blockSize);
        processor->prepareToPlay(rate, blockSize);
        pumpPendingMessages();
    }

    juce::RangedAudioParameter& param(const juce::String& id)
    {
        return *processor->getParameterState().getParameter(id);
    }
    float value(const juce::String& id) { return param(id).convertFrom0to1(param(id).getValue()); }
    void set(const juce::String& id, float realValue)
    {
        param(id).setValueNotifyingHost(param(id).convertTo0to1(realValue));
        pumpPendingMessages();
    }

    ScopedDataRoot root;
    std::unique_ptr<ov::kelo::AudioPluginAudioProcessor> processor;
};

/** Row (0 = top) where a frequency sits on an axis of the given height. */
inline float rowOf(float proportion, int height)
{
    return (1.0f - proportion) * (float)height;
}

} // namespace kelotest
