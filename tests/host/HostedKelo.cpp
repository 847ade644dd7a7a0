/*
 * Creates plug-in instances through the shared HostEnvironment and reads or changes their
 * parameters through JUCE's host-side interface.
 */
#include "HostedKelo.h"

#include "HostEnvironment.h"

#include <gtest/gtest.h>

namespace ov::kelo::hosttest
{

std::unique_ptr<juce::AudioPluginInstance> createKelo(double sampleRate, int blockSize)
{
    juce::String error;
    auto instance = HostEnvironment::get().createInstance(sampleRate, blockSize, error);
    // ADD_FAILURE records the failure but does not leave the function, so callers still have to
    // check for null.
    if (instance == nullptr)
        ADD_FAILURE() << "the host could not create the plug-in: " << error;
    return instance;
}

std::vector<float> getParameterValues(const juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (const auto* parameter : instance.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

void setParameter(juce::AudioPluginInstance& instance, int index, float normalisedValue)
{
    auto* parameter = instance.getParameters()[index];
    // A bad index gives null; the assertion then leaves this helper, not the calling test.
    ASSERT_NE(parameter, nullptr) << "no parameter at index " << index;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(normalisedValue);
    parameter->endChangeGesture();
}

} // namespace ov::kelo::hosttest
