/*
 * Loads and saves preset files and tracks whether the state differs from the preset last loaded or
 * saved. A load with an undo manager is wrapped in an action, while one without reads the XML and
 * hands it to the processor. Dirty changes go through one atomic flag, and the notifier compares
 * it with the last value announced, either directly on the message thread or from its timer.
 */
#include "framework/PresetsManager.h"

#include "framework/LoadPresetFileAction.h"
#include "framework/PluginProcessor.h"
#include "framework/PresetLocation.h"

namespace ov::pluginCore
{

PresetsManager::DirtyNotifier::DirtyNotifier(PresetsManager& o) : owner(o)
{
    // Polls every 50 ms. The notifier is the owner's last member, so what deliver() reads is
    // already constructed here and still alive when the timer stops.
    startTimerHz(20);
}

PresetsManager::DirtyNotifier::~DirtyNotifier()
{
    stopTimer();
}

void PresetsManager::DirtyNotifier::deliver()
{
    // Compares states and does not count changes: if the flag goes true and back to false between
    // two ticks, listeners hear nothing.
    const bool now = owner.dirty.load();
    if (now == owner.lastNotifiedDirty)
        return;

    owner.lastNotifiedDirty = now;
    owner.listeners.call([now](Listener& l) { l.presetDirtyStateChanged(now); });
}

PresetsManager::PresetsManager(PluginProcessor& p, PresetsConfig c) : processor(p), config(std::move(c))
{
    // Reads the member config, because c has already been moved from. Unset folders are skipped.
    for (const auto& folder : {config.factoryFolder, config.userFolder, config.designerFolder})
        if (folder != juce::File())
            (void)folder.createDirectory();
}

PresetsManager::~PresetsManager() = default;

juce::String PresetsManager::toPresetText(const juce::XmlElement& element)
{
    return element.toString(juce::XmlElement::TextFormat());
}

void PresetsManager::setDirty(bool shouldBeDirty)
{
    // exchange() returns the previous value, so only a call that really flips the flag goes on.
    if (dirty.exchange(shouldBeDirty) == shouldBeDirty)
        return;

    // Off the message thread (host automation on the audio thread) the timer delivers it.
    if (juce::MessageManager::existsAndIsCurrentThread())
        dirtyNotifier.deliver();
}

void PresetsManager::loadPresetFile(const juce::File& file, juce::UndoManager* undoManager)
{
    if (undoManager != nullptr)
    {
        // A transaction of its own makes the load a separate undo step; the undo manager takes
        // ownership of the action.
        undoManager->beginNewTransaction();
        undoManager->perform(new LoadPresetFileAction(processor, *this, file));
        return;
    }

    loadingPreset = true;

    if (auto element = juce::parseXML(file))
    {
        // Reached only when the file parsed; otherwise the current preset, state and dirty flag
        // stay untouched and no listener is called.
        currentPresetFile = file;
        processor.setStateFromXml(*element, false);
        // Comes after the state is applied, so a dirty mark set while applying it does not survive
        // the load.
        setDirty(false);
        listeners.call([&file](Listener& l) { l.presetLoaded(file); });
    }

    loadingPreset = false;
}

bool PresetsManager::writePresetFile(const juce::File& file, bool loadAfterWriting)
{
    currentPresetFile = file;

    const auto state = processor.createStateXml(false);
    // XmlElement::writeTo goes through a temporary file, so a failed write never replaces a good file.
    if (state == nullptr || !state->writeTo(file, juce::XmlElement::TextFormat()))
        return false;

    if (loadAfterWriting)
        loadPresetFile(file, &processor.getUndoManager());
    else
        setDirty(false);

    return true;
}

void PresetsManager::savePreset()
{
    if (currentPresetFile.existsAsFile())
        writePresetFile(currentPresetFile, false);
}

bool PresetsManager::isPresetFile(const juce::File& file) const
{
    return file != juce::File() && file.existsAsFile() && !file.isHidden() &&
           file.hasFileExtension(config.fileExtension);
}

bool PresetsManager::setAsDefaultPreset(const juce::File& file)
{
    if (!isPresetFile(file))
        return false;

    // Only files inside a configured folder, at any depth, are accepted.
    for (const auto& folder : {config.factoryFolder, config.userFolder, config.designerFolder})
        if (folder != juce::File() && file.isAChildOf(folder))
        {
            processor.setDefaultPreset(file);
            return true;
        }

    return false;
}

bool PresetsManager::isCurrentPresetAUserPreset() const
{
    return currentPresetFile.existsAsFile() && currentPresetFile.isAChildOf(config.userFolder);
}

bool PresetsManager::isCurrentPresetWritable() const
{
    return currentPresetFile.existsAsFile() && currentPresetFile.hasWriteAccess();
}

} // namespace ov::pluginCore
