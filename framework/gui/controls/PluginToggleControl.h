#pragma once

#include "framework/gui/controls/ParameterButtonAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ov::pluginCore
{

class PluginProcessor;

/** A button bound to a boolean parameter. It toggles as soon as the mouse button goes down, and its
    tooltip follows its state. */
class PluginToggleControl : public juce::Component, public juce::Button::Listener
{
public:
    /** Takes ownership of the button. An ID that names no parameter binds nothing (and a debug build
        asserts); the button then stays unbound. */
    PluginToggleControl(PluginProcessor& processor, const juce::String& parameterID, juce::Button* button,
                        const juce::String& tooltipWhenOff, const juce::String& tooltipWhenOn);
    ~PluginToggleControl() override;

    const juce::String& getParameterID() const noexcept { return parameterID; }
    juce::Button& getButton() noexcept { return *button; }
    bool isBound() const noexcept { return attachment != nullptr; }

    void resized() override;
    void buttonClicked(juce::Button*) override {}
    void buttonStateChanged(juce::Button*) override;

private:
    const juce::String parameterID;
    const juce::String tooltipWhenOff;
    const juce::String tooltipWhenOn;
    std::unique_ptr<juce::Button> button;
    std::unique_ptr<ParameterButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginToggleControl)
};

} // namespace ov::pluginCore
