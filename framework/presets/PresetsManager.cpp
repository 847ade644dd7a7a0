#include "framework/presets/PresetsManager.h"

#include "framework/PluginProcessor.h"
#include "framework/presets/ClipboardAccess.h"
#include "framework/presets/LoadPresetFileAction.h"
#include "framework/presets/PresetFileChooser.h"
#include "framework/presets/PresetFileWriter.h"
#include "platform/ShortcutResolver.h"

#include <set>

namespace ov::pluginCore
{
namespace
{
// Off-thread dirty changes reach the listeners within this period.
constexpr int dirtyPollIntervalMs = 50;

// FileBrowserComponent::saveMode | canSelectFiles | warnAboutOverwriting, without pulling in the GUI here.
constexpr int saveDialogFlags = 2 | 4 | 128;

// Backstop for loops that canonical paths cannot see (Windows junctions).
constexpr int maxSearchDepth = 64;

/** Depth-first search for files with the extension, following shortcuts into folders. Folders already
    searched are skipped, so a link back to a parent ends the walk instead of looping. */
bool containsFileFollowingShortcuts(const juce::File& folder, const juce::String& extension, bool recursive,
                                    std::set<juce::String>& visited, int depth)
{
    for (const auto& entry :
         juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto target = resolveShortcut(entry.getFile());

        if (target.hasFileExtension(extension))
            return true;

        if (recursive && depth < maxSearchDepth && target.isDirectory() &&
            visited.insert(platform::ShortcutResolver::getCanonicalPath(target)).second &&
            containsFileFollowingShortcuts(target, extension, recursive, visited, depth + 1))
            return true;
    }

    return false;
}
} // namespace

juce::File resolveShortcut(const juce::File& file)
{
    return platform::ShortcutResolver::resolve(file);
}

bool hasChildFilesFollowingShortcuts(const juce::File& folder, int whatToLookFor, bool recursive,
                                     const juce::String& wildcard)
{
    const auto resolved = resolveShortcut(folder);
    if (!resolved.isDirectory())
        return false;

    const int kinds = whatToLookFor & juce::File::findFilesAndDirectories;
    if (kinds == 0)
        return false;

    if (wildcard != "*" && (kinds & juce::File::findFiles) != 0)
    {
        std::set<juce::String> visited{platform::ShortcutResolver::getCanonicalPath(resolved)};
        return containsFileFollowingShortcuts(resolved, wildcard.removeCharacters("*"), recursive, visited,
                                              0);
    }

    if (kinds != juce::File::findDirectories)
    {
        juce::RangedDirectoryIterator iterator(resolved, recursive, wildcard, whatToLookFor,
                                               juce::File::FollowSymlinks::noCycles);
        return iterator != juce::RangedDirectoryIterator();
    }

    for (const auto& entry :
         juce::RangedDirectoryIterator(resolved, false, "*", juce::File::findFilesAndDirectories))
        if (resolveShortcut(entry.getFile()).isDirectory())
            return true;

    return false;
}

//==============================================================================
PresetsManager::DirtyNotifier::DirtyNotifier(PresetsManager& o) : owner(o) {}

PresetsManager::DirtyNotifier::~DirtyNotifier()
{
    stopTimer();
}

void PresetsManager::DirtyNotifier::watch(bool shouldWatch)
{
    if (shouldWatch == isTimerRunning())
        return;

    if (shouldWatch)
    {
        // Changes from before anyone listened are nobody's news.
        lastNotifiedDirty = owner.dirty.load();
        startTimer(dirtyPollIntervalMs);
    }
    else
    {
        stopTimer();
    }
}

void PresetsManager::DirtyNotifier::deliver()
{
    const bool now = owner.dirty.load();
    if (now == lastNotifiedDirty)
        return;

    lastNotifiedDirty = now;
    owner.listeners.call([now](Listener& l) { l.presetDirtyStateChanged(now); });
}

//==============================================================================
PresetsManager::PresetsManager(PluginProcessor& p, PresetsConfig c)
    : fileChooser(std::make_unique<PresetFileChooser>()), processor(p), config(std::move(c)),
      clipboard(std::make_unique<ClipboardAccess>()), fileWriter(std::make_unique<PresetFileWriter>())
{
    for (const auto& folder : {config.factoryFolder, config.userFolder, config.designerFolder})
        if (folder != juce::File())
            (void)folder.createDirectory();
}

PresetsManager::~PresetsManager() = default;

void PresetsManager::setFileChooser(std::unique_ptr<PresetFileChooser> chooser)
{
    fileChooser = chooser != nullptr ? std::move(chooser) : std::make_unique<PresetFileChooser>();
}

void PresetsManager::setClipboard(std::unique_ptr<ClipboardAccess> newClipboard)
{
    clipboard = newClipboard != nullptr ? std::move(newClipboard) : std::make_unique<ClipboardAccess>();
}

void PresetsManager::setFileWriter(std::unique_ptr<PresetFileWriter> writer)
{
    fileWriter = writer != nullptr ? std::move(writer) : std::make_unique<PresetFileWriter>();
}

juce::String PresetsManager::toPresetText(const juce::XmlElement& element)
{
    return element.toString(juce::XmlElement::TextFormat());
}

//==============================================================================
void PresetsManager::addListener(Listener* listener)
{
    listeners.add(listener);
    dirtyNotifier.watch(!listeners.isEmpty());
}

void PresetsManager::removeListener(Listener* listener)
{
    listeners.remove(listener);
    dirtyNotifier.watch(!listeners.isEmpty());
}

void PresetsManager::setDirty(bool shouldBeDirty)
{
    if (dirty.exchange(shouldBeDirty) == shouldBeDirty)
        return;

    // Elsewhere (host automation on the audio thread) the notifier's timer delivers it.
    if (juce::Thread::getCurrentThreadId() == messageThreadId)
        dirtyNotifier.deliver();
}

bool PresetsManager::isOwnState(const juce::XmlElement& element) const
{
    return element.getTagName() == processor.getStateTagName();
}

void PresetsManager::applyPresetState(PluginProcessor& target, const juce::XmlElement& state)
{
    target.setStateFromXml(state, false);

    // The parameter tree records its changes in the processor's undo manager when it next catches up
    // with the parameters. Bring it up to date now, unrecorded: a load without undo manager (the default
    // preset at start-up) must not turn into an undo step, and an undoable load is undone by its action.
    auto& parameterState = target.getParameterState();
    for (auto* base : target.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(base))
        {
            auto node = parameterState.state.getChildWithProperty("id", parameter->getParameterID());
            if (auto* value = parameterState.getRawParameterValue(parameter->getParameterID());
                node.isValid() && value != nullptr)
                node.setProperty("value", value->load(), nullptr);
        }
}

bool PresetsManager::loadPresetFile(const juce::File& file, juce::UndoManager* undoManager)
{
    if (undoManager != nullptr)
    {
        // The snapshot also brings the parameter tree up to date; taking it before the new transaction
        // keeps the user's last unrecorded changes in their own undo step instead of this one.
        auto previousState = processor.createStateXml(true);
        undoManager->beginNewTransaction();
        return undoManager->perform(
            new LoadPresetFileAction(processor, *this, file, std::move(previousState)));
    }

    struct LoadingScope
    {
        explicit LoadingScope(std::atomic<bool>& f) : flag(f) { flag = true; }
        ~LoadingScope() { flag = false; }
        std::atomic<bool>& flag;
    } loadingScope(loadingPreset);

    const auto element = file.existsAsFile() ? juce::parseXML(file) : nullptr;

    // A preset of another plug-in is refused: it would not change the state, so it must not become
    // the current clean preset either.
    if (element == nullptr || !isOwnState(*element))
        return false;

    currentPresetFile = file;
    applyPresetState(processor, *element);
    setDirty(false);
    listeners.call([&file](Listener& l) { l.presetLoaded(file); });
    return true;
}

bool PresetsManager::writePresetFile(const juce::File& file, bool loadAfterWriting)
{
    const auto state = processor.createStateXml(false);
    if (state == nullptr || !fileWriter->write(file, toPresetText(*state)))
        return false;

    // Current before the reload, so that undoing the reload keeps the file just written current.
    currentPresetFile = file;

    if (loadAfterWriting && loadPresetFile(file, &processor.getUndoManager()))
        return true;

    setDirty(false);
    return true;
}

bool PresetsManager::savePreset()
{
    return currentPresetFile.existsAsFile() && writePresetFile(currentPresetFile, false);
}

juce::File PresetsManager::withPresetExtension(const juce::File& file) const
{
    // Save dialogs on Linux return the name as typed: a bare "Warm" would be a file no preset list shows.
    // Any other extension stays part of the name ("Warm.v2" becomes "Warm.v2.ovpreset").
    if (config.fileExtension.isEmpty() || file.hasFileExtension(config.fileExtension))
        return file;
    return file.getSiblingFile(file.getFileName() + config.fileExtension);
}

void PresetsManager::savePresetAs(bool loadAfterSaving, SaveCallback onFinished)
{
    auto startFolder = config.userFolder;
    if (lastSaveFolder.isDirectory())
        startFolder = lastSaveFolder;
    else if (isCurrentPresetAUserPreset())
        startFolder = currentPresetFile.getParentDirectory();

    juce::WeakReference<PresetsManager> weakThis(this);

    fileChooser->launchSaveDialog("save...", startFolder, "*" + config.fileExtension, saveDialogFlags,
                                  [weakThis, loadAfterSaving, onFinished](const juce::File& result)
                                  {
                                      auto* self = weakThis.get();
                                      if (self == nullptr)
                                          return;

                                      bool written = false;
                                      auto file = result;
                                      if (file != juce::File())
                                      {
                                          file = self->withPresetExtension(file);
                                          if (file.isAChildOf(self->config.userFolder))
                                              self->lastSaveFolder = file.getParentDirectory();
                                          written = self->writePresetFile(file, loadAfterSaving);
                                      }

                                      if (onFinished)
                                          onFinished(file, written);
                                  });
}

//==============================================================================
bool PresetsManager::isPresetFile(const juce::File& file) const
{
    return file != juce::File() && file.existsAsFile() && !file.isHidden() &&
           file.hasFileExtension(config.fileExtension);
}

bool PresetsManager::setAsDefaultPreset(const juce::File& file)
{
    if (!isPresetFile(file))
        return false;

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
    return currentPresetFile.existsAsFile() && config.userFolder != juce::File() &&
           currentPresetFile.isAChildOf(config.userFolder);
}

bool PresetsManager::isCurrentPresetWritable() const
{
    return currentPresetFile.existsAsFile() && currentPresetFile.hasWriteAccess();
}

bool PresetsManager::hasPresetFiles(const juce::File& folder) const
{
    return hasChildFilesFollowingShortcuts(folder, juce::File::findFiles, true, "*" + config.fileExtension);
}

//==============================================================================
bool PresetsManager::copyStateToClipboard()
{
    const auto state = processor.createStateXml(false);
    if (state == nullptr)
        return false;

    clipboard->copyText(toPresetText(*state));
    return true;
}

bool PresetsManager::pasteStateFromClipboard()
{
    const auto text = clipboard->getText();
    if (text.isEmpty())
        return false;

    const auto element = juce::parseXML(text);
    // Another plug-in's state would change nothing; it must not mark the preset as changed either.
    if (element == nullptr || !isOwnState(*element))
        return false;

    processor.setStateFromXml(*element, false);
    setDirty(true);
    return true;
}

} // namespace ov::pluginCore
