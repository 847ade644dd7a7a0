#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace juce
{
class FileChooser;
}

namespace ov::pluginCore
{

/** The save dialog of the presets manager: the operating system's own by default, a stand-in in tests. */
class PresetFileChooser
{
public:
    using Callback = std::function<void(const juce::File& chosenFile)>;

    PresetFileChooser();
    virtual ~PresetFileChooser();

    /** Opens the dialog and returns at once; onFinished gets the chosen file, or the empty file when the
        user cancels. flags are juce::FileBrowserComponent flags. Launching again replaces the previous
        dialog. */
    virtual void launchSaveDialog(const juce::String& title, const juce::File& startFolder,
                                  const juce::String& filePattern, int flags, Callback onFinished);

private:
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE(PresetFileChooser)
};

} // namespace ov::pluginCore
