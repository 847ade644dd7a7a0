/*
 * Looks up parameters by ID and feeds their values to setValue through one relay. The relay waits
 * for startListening, because setValue is pure virtual and cannot be called during this
 * constructor.
 */
#include "framework/gui/controls/AttachedParamsControlBase.h"

namespace ov::pluginCore
{

AttachedParamsControlBase::AttachedParamsControlBase(juce::AudioProcessorValueTreeState& stateIn,
                                                     const juce::StringArray& parameterIDsIn)
    : state(stateIn), parameterIDs(parameterIDsIn)
{
    // Both lists share one order, so an index fits either; an unknown ID keeps its place as null.
    for (const auto& id : parameterIDs)
        parameters.push_back(state.getParameter(id));
}

AttachedParamsControlBase::~AttachedParamsControlBase() = default;

juce::RangedAudioParameter*
AttachedParamsControlBase::getBoundParameter(const juce::String& parameterID) const
{
    const int index = parameterIDs.indexOf(parameterID);
    return index >= 0 ? parameters[(size_t)index] : nullptr;
}

void AttachedParamsControlBase::deliverPendingChanges()
{
    if (relay != nullptr)
        relay->deliverPendingChanges();
}

void AttachedParamsControlBase::startListening(juce::Component* control)
{
    relay = std::make_unique<ParameterChangeRelay>(
        parameters, [this](int index, float value) { setValue(parameterIDs[index], value); }, control);
    relay->sendInitialUpdate();
}

} // namespace ov::pluginCore
