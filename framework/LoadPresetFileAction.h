#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ov::pluginCore
{

class PluginProcessor;
class PresetsManager;

/** One undoable preset load: undo restores the state and current preset from before the load. */
class LoadPresetFileAction : public juce::UndoableAction
{
public:
    LoadPresetFileAction(PluginProcessor& processor, PresetsManager& manager, const juce::File& presetFile);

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
