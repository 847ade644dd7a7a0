#include "framework/presets/LoadPresetFileAction.h"

#include "framework/PluginProcessor.h"
#include "framework/presets/PresetsManager.h"

namespace ov::pluginCore
{

LoadPresetFileAction::LoadPresetFileAction(PluginProcessor& p, PresetsManager& m, const juce::File& file)
    : LoadPresetFileAction(p, m, file, p.createStateXml(true))
{
}

LoadPresetFileAction::LoadPresetFileAction(PluginProcessor& p, PresetsManager& m, const juce::File& file,
                                           std::unique_ptr<juce::XmlElement> state)
    : processor(p), manager(m), presetFile(file), previousPresetFile(m.getCurrentPresetFile()),
      previousState(std::move(state))
{
}

bool LoadPresetFileAction::perform()
{
    return manager.loadPresetFile(presetFile, nullptr);
}

bool LoadPresetFileAction::undo()
{
    manager.setCurrentPresetFile(previousPresetFile);
    // Not marked as a preset load: the values it changes make the preset dirty, as any other change does.
    if (previousState != nullptr)
        PresetsManager::applyPresetState(processor, *previousState);
    return true;
}

} // namespace ov::pluginCore
