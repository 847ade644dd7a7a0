/*
 * Records the processor state and current preset file on construction, so the action has to be
 * built before the load it wraps; perform loads the new file and undo puts the recorded pair back.
 */
#include "framework/LoadPresetFileAction.h"

#include "framework/PluginProcessor.h"
#include "framework/PresetsManager.h"

namespace ov::pluginCore
{

LoadPresetFileAction::LoadPresetFileAction(PluginProcessor& p, PresetsManager& m, const juce::File& file)
    : processor(p), manager(m), presetFile(file), previousPresetFile(m.getCurrentPresetFile()),
      previousState(p.createStateXml(true))
{
}

bool LoadPresetFileAction::perform()
{
    manager.loadPresetFile(presetFile, nullptr);
    return true;
}

bool LoadPresetFileAction::undo()
{
    manager.setCurrentPresetFile(previousPresetFile);
    // Without a recorded state, only the current preset file is put back.
    if (previousState != nullptr)
        processor.setStateFromXml(*previousState, false);
    return true;
}

} // namespace ov::pluginCore
