/*
 * Runs an asynchronous save dialog and hands its result to the caller's callback.
 */
#include "framework/presets/PresetFileChooser.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ov::pluginCore
{

PresetFileChooser::PresetFileChooser() = default;

// Defined here because the header only forward-declares juce::FileChooser, and the unique_ptr
// needs the full type to delete it.
PresetFileChooser::~PresetFileChooser() = default;

void PresetFileChooser::launchSaveDialog(const juce::String& title, const juce::File& startFolder,
                                         const juce::String& filePattern, int flags, Callback onFinished)
{
    // Held in a member because the chooser must outlive this call while its dialog is open.
    fileChooser = std::make_unique<juce::FileChooser>(title, startFolder, filePattern, true);
    fileChooser->launchAsync(flags,
                             [callback = std::move(onFinished)](const juce::FileChooser& chooser)
                             {
                                 if (callback)
                                     callback(chooser.getResult());
                             });
}

} // namespace ov::pluginCore
