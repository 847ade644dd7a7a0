#pragma once

#include "framework/VersionNumber.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <optional>
#include <vector>

namespace ov::pluginCore
{

class PluginProcessor;

/** Asks the maker's web service on the thread "Web Updater" whether a newer version exists, or
    fetches the change log, and tells its listeners on the message thread.

    Every finished run brings exactly one listener call, also when the request failed; a run that was
    asked to stop brings none. Stopping (stopThread, signalThreadShouldExit or destruction) cancels a
    request in flight, so it never waits for the network. */
class UpdateChecker : public juce::Thread, private juce::AsyncUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** After every finished version check, whatever its result. */
        virtual void updateCheckFinished(UpdateChecker& checker, bool updateAvailable,
                                         juce::int64 releaseDate) = 0;
        /** After every finished change-log fetch; empty when none could be had. */
        virtual void changeLogReceived(UpdateChecker& checker, const juce::String& changeLog) = 0;
    };

    /** Takes name and version from the processor. */
    explicit UpdateChecker(PluginProcessor& processor);
    /** The version text may hold a beta part ("1.2.1 beta 3"). */
    UpdateChecker(const juce::String& productName, const juce::String& versionString);
    ~UpdateChecker() override;

    /** Address of the update service; assign while the thread is not running. */
    juce::URL baseUrl;
    /** The next run fetches the change log instead of the version; cleared when it is delivered. */
    std::atomic<bool> fetchChangeLog{false};

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    /** Whether the latest version known from the service is newer than this build. */
    bool isNewerVersionAvailable() const;

    VersionNumber getCurrentVersion() const { return currentVersion; }
    VersionNumber getLatestVersion() const;
    juce::int64 getReleaseDate() const;
    juce::String getLastChangeLog() const;
    const juce::String& getUserAgent() const noexcept { return userAgent; }

    /** Connection time-out of both requests; a stalled transfer is given up after as long. Set while
        the thread is not running. */
    void setConnectionTimeoutMs(int milliseconds) noexcept { connectionTimeoutMs = milliseconds; }

    /** Answers longer than these are refused as a whole. */
    static constexpr int maxVersionAnswerBytes = 16 * 1024;
    static constexpr int maxChangeLogBytes = 1024 * 1024;

    static juce::String buildUserAgent(const juce::String& productName, const juce::String& versionString,
                                       const juce::String& hostDescription);
    static juce::String getOperatingSystemName();

    void run() override;

private:
    struct Report
    {
        bool isChangeLog = false;
        bool updateAvailable = false;
        juce::int64 releaseDate = 0;
        juce::String changeLog;
    };

    /** Cancels the request in flight as soon as anyone asks the thread to exit. */
    struct ExitWatcher : juce::Thread::Listener
    {
        explicit ExitWatcher(UpdateChecker& c) : checker(c) {}
        void exitSignalSent() override { checker.cancelActiveRequest(); }
        UpdateChecker& checker;
    };

    void handleAsyncUpdate() override;
    void downloadVersionInfos();
    void getChangeLog();
    std::optional<juce::MemoryBlock> fetch(const juce::String& childPath, int maxBytes);
    std::optional<juce::MemoryBlock> readAnswer(juce::WebInputStream& stream, int maxBytes);
    void cancelActiveRequest();

    juce::PluginHostType hostType;
    const juce::String userAgent;
    const VersionNumber currentVersion;
    std::atomic<int> connectionTimeoutMs{4000};

    juce::ListenerList<Listener> listeners;

    mutable juce::CriticalSection resultLock;
    VersionNumber latestVersion{0, 0, 0, false, 0};
    bool updateAvailable = false;
    juce::int64 releaseDate = 0;
    juce::String changeLog;
    std::vector<Report> pendingReports;

    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr;
    ExitWatcher exitWatcher{*this};

    JUCE_DECLARE_WEAK_REFERENCEABLE(UpdateChecker)
    JUCE_DECLARE_NON_COPYABLE(UpdateChecker)
};

} // namespace ov::pluginCore
