#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace ov::pluginCore
{

class PluginProcessor;
class PresetsManager;

/** One undoable preset load: undo restores the state and current preset from before the load. */
class LoadPresetFileAction : public juce::UndoableAction
{
public:
    /** Takes the processor's full state now as the state to go back to. */
    LoadPresetFileAction(PluginProcessor& processor, PresetsManager& manager, const juce::File& presetFile);
    LoadPresetFileAction(PluginProcessor& processor, PresetsManager& manager, const juce::File& presetFile,
                         std::unique_ptr<juce::XmlElement> previousState);

    /** False when the file could not be loaded; the undo manager then records nothing. */
    bool perform() override;
    bool undo() override;

private:
    PluginProcessor& processor;
    PresetsManager& manager;
    juce::File presetFile;
    juce::File previousPresetFile;
    std::unique_ptr<juce::XmlElement> previousState;
};

} // namespace ov::pluginCore
