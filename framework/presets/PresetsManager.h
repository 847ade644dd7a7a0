#pragma once

#include "framework/presets/PresetsConfig.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace ov::pluginCore
{

class ClipboardAccess;
class PluginProcessor;
class PresetFileChooser;
class PresetFileWriter;

/** Preset files of one processor: loading (undoably), saving, the current preset and its dirty flag, the
    clipboard, and whether a folder holds presets. Message thread only, except setDirty. */
class PresetsManager
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A file became the current preset through a load. */
        virtual void presetLoaded(const juce::File& presetFile) = 0;
        /** The dirty flag changed. Always called on the message thread; a burst of changes made on
            another thread may arrive as its final value only. */
        virtual void presetDirtyStateChanged(bool isDirty) = 0;
    };

    /** Told when a "save..." dialog closes: the file saved to, which is the chosen one with the preset
        extension added when it lacked it (empty when cancelled), and whether it was written. */
    using SaveCallback = std::function<void(const juce::File& chosenFile, bool written)>;

    PresetsManager(PluginProcessor& processor, PresetsConfig config);
    ~PresetsManager();

    const PresetsConfig& getConfig() const { return config; }

    juce::File getCurrentPresetFile() const { return currentPresetFile; }
    /** No notification. */
    void setCurrentPresetFile(const juce::File& file) { currentPresetFile = file; }

    /** Undoable when an undo manager is given. False, with nothing changed and nothing recorded, when the
        file cannot be read, is not XML or is not a preset of this plug-in. */
    bool loadPresetFile(const juce::File& file, juce::UndoManager* undoManager);
    /** False when the file could not be written in full: the previous file, the current preset and the
        dirty flag then stay as they were, and nothing is reloaded. */
    bool writePresetFile(const juce::File& file, bool loadAfterWriting);
    /** Overwrites the current preset file when it exists as a file. */
    bool savePreset();
    /** Asks for a file name, then writes it; returns before the dialog closes. */
    void savePresetAs(bool loadAfterSaving, SaveCallback onFinished = {});

    bool isPresetFile(const juce::File& file) const;
    /** The file, with the presets' extension added unless it already ends in it (in any case). */
    juce::File withPresetExtension(const juce::File& file) const;
    bool setAsDefaultPreset(const juce::File& file);
    bool isCurrentPresetAUserPreset() const;
    bool isCurrentPresetWritable() const;
    bool hasPresetFiles(const juce::File& folder) const;

    /** False when there was no state to copy. */
    bool copyStateToClipboard();
    /** False, changing nothing, when the clipboard holds no state of this plug-in. */
    bool pasteStateFromClipboard();

    /** Safe on any thread, the audio thread included: one atomic exchange, no lock, no allocation.
        Listeners hear of it on the message thread: at once when called there, otherwise within a few
        tens of milliseconds. */
    void setDirty(bool shouldBeDirty);
    bool isDirty() const { return dirty.load(); }
    bool isLoadingPreset() const { return loadingPreset.load(); }

    /** Message thread only. Off-thread changes of the dirty flag are looked for only while a
        listener is attached. */
    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    bool isWatchingDirtyFlag() const { return dirtyNotifier.isWatching(); }

    /** Replace the dialog, the clipboard or the file writer; null restores the system's own. */
    void setFileChooser(std::unique_ptr<PresetFileChooser> chooser);
    void setClipboard(std::unique_ptr<ClipboardAccess> clipboard);
    void setFileWriter(std::unique_ptr<PresetFileWriter> writer);

    /** The preset file text of an element: XML declaration, 60-column wrap, "\r\n" line ends. */
    static juce::String toPresetText(const juce::XmlElement& element);

private:
    /** Hands dirty-flag changes made off the message thread to the listeners. The writer only flips an
        atomic; this timer polls it on the message thread, which costs nothing on the writer's side. It
        runs only while someone listens. */
    class DirtyNotifier : private juce::Timer
    {
    public:
        explicit DirtyNotifier(PresetsManager& owner);
        ~DirtyNotifier() override;
        void deliver();
        /** Starts with the first listener, from the flag as it is then; stops with the last. */
        void watch(bool shouldWatch);
        bool isWatching() const { return isTimerRunning(); }

    private:
        void timerCallback() override { deliver(); }
        PresetsManager& owner;
        bool lastNotifiedDirty = false;
    };

    friend class LoadPresetFileAction;

    /** A partial restore that is not itself recorded as an undo step. */
    static void applyPresetState(PluginProcessor& target, const juce::XmlElement& state);
    bool isOwnState(const juce::XmlElement& element) const;

    std::unique_ptr<PresetFileChooser> fileChooser;
    juce::ListenerList<Listener> listeners;
    PluginProcessor& processor;
    PresetsConfig config;
    juce::File currentPresetFile;
    std::atomic<bool> dirty{false};
    juce::File lastSaveFolder;
    std::atomic<bool> loadingPreset{false};
    // Captured at construction, which runs on the message thread; JUCE's own query takes a mutex.
    const juce::Thread::ThreadID messageThreadId = juce::Thread::getCurrentThreadId();
    std::unique_ptr<ClipboardAccess> clipboard;
    std::unique_ptr<PresetFileWriter> fileWriter;
    DirtyNotifier dirtyNotifier{*this};

    JUCE_DECLARE_WEAK_REFERENCEABLE(PresetsManager)
    JUCE_DECLARE_NON_COPYABLE(PresetsManager)
};

/** Whether the folder holds a matching child, counting Windows shortcuts (symbolic links elsewhere) as
    their targets. Ends on shortcut cycles. whatToLookFor takes juce::File::TypesOfFileToFind values. */
bool hasChildFilesFollowingShortcuts(const juce::File& folder, int whatToLookFor, bool recursive,
                                     const juce::String& wildcard);

/** The target of a shortcut, or the file itself. */
juce::File resolveShortcut(const juce::File& file);

} // namespace ov::pluginCore
