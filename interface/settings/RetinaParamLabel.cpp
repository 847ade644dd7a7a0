/*
 * Turns a text label into a switch for a choice parameter: the attachment's callback recolours the
 * text, and a press writes the opposite value back through the same attachment.
 */
#include "interface/settings/RetinaParamLabel.h"

#include "framework/PluginProcessor.h"
#include "framework/gui/controls/ComponentIgnoringRightButton.h"

namespace ov::kelo
{

RetinaParamLabel::RetinaParamLabel(pluginCore::PluginProcessor& processor) : juce::Label({}, "2x")
{
    setJustificationType(juce::Justification::centred);
    parameter = processor.getParameterAs<juce::AudioParameterChoice>("hiDPI");
    attachment =
        processor.createParameterAttachment("hiDPI", [this](float value) { updateRetinaLabelColour(value); });
    setTooltip(juce::translate("Enables sharper rendering on high-resolution displays"));
}

RetinaParamLabel::~RetinaParamLabel() = default;

void RetinaParamLabel::updateRetinaLabelColour(float)
{
    // The index is read from the parameter and the callback's argument is ignored; a missing
    // parameter counts as off.
    const bool on = parameter != nullptr && juce::roundToInt(parameter->getIndex()) != 0;
    setColour(juce::Label::textColourId, juce::Colour(on ? 0xffffffffu : 0xff808080u));
}

void RetinaParamLabel::mouseDown(const juce::MouseEvent& event)
{
    // Right clicks and Ctrl+Alt presses belong to the host, as on every other control.
    if (parameter == nullptr || attachment == nullptr ||
        pluginCore::ComponentIgnoringRightButton<juce::Component>::isIgnoredPress(event))
        return;

    // Index 0 becomes 1 and any higher index becomes 0, so a press always lands on one of the
    // first two choices.
    attachment->setValueAsCompleteGesture(parameter->getIndex() < 1 ? 1.0f : 0.0f);
}

} // namespace ov::kelo
