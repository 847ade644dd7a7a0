/*
 * Forwards both calls straight to JUCE's system clipboard and keeps nothing itself; a subclass can
 * override either one.
 */
#include "framework/presets/ClipboardAccess.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

void ClipboardAccess::copyText(const juce::String& text)
{
    juce::SystemClipboard::copyTextToClipboard(text);
}

juce::String ClipboardAccess::getText()
{
    return juce::SystemClipboard::getTextFromClipboard();
}

} // namespace ov::pluginCore
