#pragma once

#include <juce_core/juce_core.h>

namespace ov::pluginCore
{

/** The text clipboard the presets manager copies to and pastes from: the system's by default, a stand-in
    in tests. */
class ClipboardAccess
{
public:
    virtual ~ClipboardAccess() = default;

    virtual void copyText(const juce::String& text);
    virtual juce::String getText();
};

} // namespace ov::pluginCore
