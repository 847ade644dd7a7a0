#include "interface/look/InterfaceHelpers.h"

#include "framework/PluginProcessor.h"

namespace ov::kelo
{

void nudgeInternalParameter(pluginCore::PluginProcessor& processor)
{
    auto* internal =
        dynamic_cast<juce::AudioParameterFloat*>(processor.getParameterState().getParameter("internal"));
    if (internal == nullptr)
        return;

    // The range is 0..1, so the plain value is also the normalised one.
    auto value = internal->get() + 0.01f;
    if (value >= 1.0f)
        value = 0.0f;

    internal->beginChangeGesture();
    internal->setValueNotifyingHost(value);
    internal->endChangeGesture();
}

} // namespace ov::kelo
