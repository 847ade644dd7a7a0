/*
 * Binds a button to a parameter and switches its tooltip with the toggle state. The attachment
 * links button and parameter, while buttonStateChanged only picks the text.
 */
#include "framework/gui/controls/PluginToggleControl.h"

#include "framework/PluginProcessor.h"

namespace ov::pluginCore
{

// Takes ownership of buttonIn; null gives a plain ToggleButton, so the button always exists. With
// an unknown parameter ID it is still shown, but nothing is attached.
PluginToggleControl::PluginToggleControl(PluginProcessor& processor, const juce::String& parameterIDIn,
                                         juce::Button* buttonIn, const juce::String& tooltipWhenOffIn,
                                         const juce::String& tooltipWhenOnIn)
    : parameterID(parameterIDIn), tooltipWhenOff(tooltipWhenOffIn), tooltipWhenOn(tooltipWhenOnIn),
      button(buttonIn != nullptr ? buttonIn : new juce::ToggleButton())
{
    button->addListener(this);
    button->setTriggeredOnMouseDown(true);
    button->setClickingTogglesState(true);
    addAndMakeVisible(*button);

    if (auto* parameter = processor.getParameterState().getParameter(parameterID))
    {
        attachment = std::make_unique<ParameterButtonAttachment>(*parameter, *button,
                                                                 processor.getParameterState().undoManager);
    }
    else
    {
        DBG("PluginToggleControl: no parameter " << parameterID);
        jassertfalse;
    }

    // No change has been reported yet, so the first tooltip is set by hand.
    buttonStateChanged(button.get());
}

PluginToggleControl::~PluginToggleControl()
{
    // The attachment refers to the button and therefore goes before it.
    button->removeListener(this);
    attachment.reset();
    button.reset();
}

void PluginToggleControl::resized()
{
    button->setBounds(getLocalBounds());
}

void PluginToggleControl::buttonStateChanged(juce::Button* changed)
{
    changed->setTooltip(changed->getToggleState() ? tooltipWhenOn : tooltipWhenOff);
}

} // namespace ov::pluginCore
