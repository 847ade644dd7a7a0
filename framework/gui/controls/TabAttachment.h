#pragma once

#include "framework/gui/controls/MessageThreadParameterAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ov::pluginCore
{

/** Binds a choice parameter to a row of buttons that act as tabs: button i stands for choice i, the
    buttons form one radio group, and clicking a tab is one host gesture. */
class TabAttachment : private juce::Button::Listener
{
public:
    /** Null entries are skipped, so later buttons move up one place. */
    TabAttachment(juce::RangedAudioParameter& parameter, const std::vector<juce::Button*>& buttons,
                  juce::UndoManager* undoManager);
    ~TabAttachment() override;

    /** The radio group of a row bound to the given parameter ID; never 0, which would mean no group. */
    static int radioGroupIdFor(const juce::String& parameterID);

private:
    void setValue(float newValue);
    void buttonClicked(juce::Button*) override;

    std::function<void(float)> callback;
    MessageThreadParameterAttachment attachment;
    std::vector<juce::Component::SafePointer<juce::Button>> buttons;

    JUCE_DECLARE_NON_COPYABLE(TabAttachment)
};

} // namespace ov::pluginCore
