/*
 * Replaces what a presets manager works with by parts a test can control and inspect: its
 * listener, clipboard, save dialog and file writer. A test passes a fake to the manager, drives
 * the manager and then reads the fake's public fields. The save dialog finishes only when the test
 * calls finish(), so the state between opening and choosing can be examined. The two failing
 * writers break a save at different points: one after a set number of bytes, the other when the
 * data is flushed. configBelow() ties the manager to folders the test names.
 */
#pragma once

#include "engine/AudioPluginAudioProcessor.h"
#include "framework/PluginProcessor.h"
#include "framework/presets/ClipboardAccess.h"
#include "framework/presets/PresetFileChooser.h"
#include "framework/presets/PresetFileWriter.h"
#include "framework/presets/PresetsManager.h"
#include "platform/SystemFolders.h"
#include "support/FrameworkTestProcessor.h"
#include "support/TestHelpers.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace presetstest
{

using kelotest::FrameworkTestProcessor;

using TempRoot = kelotest::ScopedDataRoot;

inline void pumpFor(int milliseconds)
{
    kelotest::pumpMessagesFor(milliseconds);
}

inline bool pumpUntil(const std::function<bool()>& condition, int maxMilliseconds = 3000)
{
    return kelotest::pumpMessagesUntil(condition, maxMilliseconds);
}

/** Reads and writes parameters by id in real (denormalised) units. */
struct Params
{
    // Only a reference is held, so the processor must outlive this object.
    ov::pluginCore::PluginProcessor& processor;

    juce::RangedAudioParameter& param(const juce::String& id) const
    {
        // The id has to exist. The assertion is active in debug builds only, and the pointer is
        // dereferenced either way.
        auto* p = processor.getParameterState().getParameter(id);
        jassert(p != nullptr);
        return *p;
    }
    float get(const juce::String& id) const { return param(id).convertFrom0to1(param(id).getValue()); }
    void set(const juce::String& id, float value) const
    {
        // Goes through the notifying setter, so listeners and the host see the change as they
        // would one made in the editor.
        param(id).setValueNotifyingHost(param(id).convertTo0to1(value));
    }
    void set(const std::map<juce::String, float>& values) const
    {
        // The values are set one by one in the order of their ids, each with a notification of its
        // own.
        for (const auto& [id, value] : values)
            set(id, value);
    }
};

/** Records what the presets manager reports, and on which thread. */
struct Recorder : ov::pluginCore::PresetsManager::Listener
{
    void presetLoaded(const juce::File& file) override { loaded.push_back(file); }
    void presetDirtyStateChanged(bool isDirty) override
    {
        dirtyCalls.push_back(isDirty);
        if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
            offMessageThreadCalls++;
    }

    std::vector<juce::File> loaded;
    std::vector<bool> dirtyCalls;
    // Atomic, because it is incremented precisely when the call comes from a thread other than the
    // message thread.
    std::atomic<int> offMessageThreadCalls{0};
};

// Keeps a recorder registered for exactly one scope. Both manager and recorder must outlive it,
// since the destructor still uses them, so it is declared after both.
class ScopedListener
{
public:
    ScopedListener(ov::pluginCore::PresetsManager& m, Recorder& r) : manager(m), recorder(r)
    {
        manager.addListener(&recorder);
    }
    ~ScopedListener() { manager.removeListener(&recorder); }

private:
    ov::pluginCore::PresetsManager& manager;
    Recorder& recorder;
};

/** A clipboard that is only a string. */
struct FakeClipboard : ov::pluginCore::ClipboardAccess
{
    void copyText(const juce::String& newText) override { text = newText; }
    juce::String getText() override { return text; }
    juce::String text;
};

/** A save dialog that remembers how it was opened and closes when the test says so. */
struct FakeChooser : ov::pluginCore::PresetFileChooser
{
    struct Launch
    {
        juce::String title;
        juce::File startFolder;
        juce::String pattern;
        int flags = 0;
        Callback onFinished;
    };

    void launchSaveDialog(const juce::String& title, const juce::File& startFolder,
                          const juce::String& pattern, int flags, Callback onFinished) override
    {
        // The callback is stored and not called, so the dialog counts as open until finish().
        launches.push_back({title, startFolder, pattern, flags, std::move(onFinished)});
    }

    void finish(const juce::File& chosen)
    {
        // Needs at least one earlier launch and answers the latest. The callback is copied first,
        // because it may open another dialog, and the growing vector would then move the stored
        // one while it runs.
        auto callback = launches.back().onFinished;
        callback(chosen);
    }

    std::vector<Launch> launches;
};

/** A stream that passes on its first bytes to the real temporary file and then fails, as a disk that
    fills up does. */
class FailingStream : public juce::OutputStream
{
public:
    FailingStream(std::unique_ptr<juce::OutputStream> destination, size_t bytesBeforeFailure)
        : inner(std::move(destination)), remaining(bytesBeforeFailure)
    {
    }

    void flush() override { inner->flush(); }
    bool setPosition(juce::int64 position) override { return inner->setPosition(position); }
    juce::int64 getPosition() override { return inner->getPosition(); }

    bool write(const void* data, size_t numBytes) override
    {
        // Passes on what still fits and reports failure if that was not everything. With a limit
        // of 100, a write of 60 succeeds and leaves 40; a second write of 60 passes on 40 and
        // returns false, as does every later write of at least one byte.
        const auto accepted = juce::jmin(numBytes, remaining);
        if (accepted > 0)
            inner->write(data, accepted);
        remaining -= accepted;
        return accepted == numBytes;
    }

private:
    std::unique_ptr<juce::OutputStream> inner;
    size_t remaining;
};

struct FailingWriter : ov::pluginCore::PresetFileWriter
{
    explicit FailingWriter(size_t bytesBeforeFailure) : limit(bytesBeforeFailure) {}

    std::unique_ptr<juce::OutputStream> createStream(const juce::File& temporaryFile) override
    {
        // Counts each attempt to open a stream, and every stream starts with the full limit again.
        ++streamsOpened;
        return std::make_unique<FailingStream>(std::make_unique<juce::FileOutputStream>(temporaryFile),
                                               limit);
    }

    size_t limit;
    int streamsOpened = 0;
};

/** Writes into the kernel's always-full device: a real "no space left" error at flush time. */
struct FullDeviceWriter : ov::pluginCore::PresetFileWriter
{
    std::unique_ptr<juce::OutputStream> createStream(const juce::File&) override
    {
        // The given path is ignored, so this writer leaves no temporary file behind.
        return std::make_unique<juce::FileOutputStream>(juce::File("/dev/full"));
    }
};

inline ov::pluginCore::PresetsConfig configBelow(const juce::File& factory, const juce::File& user,
                                                 const juce::File& designer)
{
    ov::pluginCore::PresetsConfig config;
    config.factoryFolder = factory;
    config.userFolder = user;
    config.designerFolder = designer;
    // The initial preset is expected inside the factory folder. Nothing is created on disk here;
    // that is up to the test.
    config.initPresetFile = factory.getChildFile("Init.ovpreset");
    config.fileExtension = ".ovpreset";
    return config;
}

/** Names of everything directly inside a folder, hidden entries included. */
inline juce::StringArray entriesOf(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry :
         juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
        names.add(entry.getFile().getFileName());
    // Directories are read in no fixed order, so the names are sorted, with regard to case, to
    // make them comparable.
    names.sort(false);
    return names;
}

} // namespace presetstest
