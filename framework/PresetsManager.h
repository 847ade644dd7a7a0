#pragma once

#include "framework/PresetsConfig.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace ov::pluginCore
{

class PluginProcessor;

/** Preset files of one processor: loading (undoably), saving, the current preset and its dirty flag. */
class PresetsManager
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void presetLoaded(const juce::File& presetFile) = 0;
        /** Always called on the message thread. */
        virtual void presetDirtyStateChanged(bool isDirty) = 0;
    };

    PresetsManager(PluginProcessor& processor, PresetsConfig config);
    ~PresetsManager();

    const PresetsConfig& getConfig() const { return config; }

    juce::File getCurrentPresetFile() const { return currentPresetFile; }
    void setCurrentPresetFile(const juce::File& file) { currentPresetFile = file; }

    void loadPresetFile(const juce::File& file, juce::UndoManager* undoManager);
    /** False when the file could not be written; the dirty flag then stays as it was. */
    bool writePresetFile(const juce::File& file, bool loadAfterWriting);
    void savePreset();

    bool isPresetFile(const juce::File& file) const;
    bool setAsDefaultPreset(const juce::File& file);
    bool isCurrentPresetAUserPreset() const;
    bool isCurrentPresetWritable() const;

    /** Safe on any thread; listeners hear of the change on the message thread. */
    void setDirty(bool shouldBeDirty);
    bool isDirty() const { return dirty.load(); }
    bool isLoadingPreset() const { return loadingPreset.load(); }

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    /** The preset file text of an element: XML declaration, 60-column wrap, "\r\n" line ends. */
    static juce::String toPresetText(const juce::XmlElement& element);

private:
    /** Delivers dirty-flag changes made off the message thread, without locking the caller. */
    class DirtyNotifier : private juce::Timer
    {
    public:
        explicit DirtyNotifier(PresetsManager& owner);
        ~DirtyNotifier() override;
        void deliver();

    private:
        void timerCallback() override { deliver(); }
        PresetsManager& owner;
    };

    friend class LoadPresetFileAction;

    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::ListenerList<Listener> listeners;
    PluginProcessor& processor;
    PresetsConfig config;
    juce::File currentPresetFile;
    std::atomic<bool> dirty{false};
    juce::File lastSaveFolder;
    std::atomic<bool> loadingPreset{false};
    bool lastNotifiedDirty = false;
    DirtyNotifier dirtyNotifier{*this};

    JUCE_DECLARE_NON_COPYABLE(PresetsManager)
};

} // namespace ov::pluginCore
