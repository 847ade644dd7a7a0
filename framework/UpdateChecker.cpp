/*
 * Runs one request per thread start, for either the latest version or the change log, and passes
 * the outcome to the message thread. The worker fetches the body under size and time limits,
 * stores the parsed result under resultLock and queues a report; the async update then empties
 * that queue and calls the listeners. A second lock, streamLock, guards the pointer to the stream
 * in flight, so that an exit signal from another thread can cancel it.
 */
#include "framework/UpdateChecker.h"

#include "framework/PluginProcessor.h"

namespace ov::pluginCore
{
namespace
{
constexpr int maxRedirects = 5;
constexpr int readChunkBytes = 512;
// A server that trickles just fast enough to dodge the stall time-out still gets cut off.
constexpr juce::uint32 maxTransferMs = 20000;

const juce::String notAvailableSentence("the page you're looking for is not available");

/** "key:value" tokens separated by ';' (a quoted ';' does not separate); keys without regard to case,
    a later duplicate replacing an earlier one. */
juce::StringPairArray parseVersionAnswer(const juce::String& text)
{
    // For example, "winVersion:1.2.1;winReleaseDate:5" gives two tokens and so two pairs.
    juce::StringArray tokens;
    tokens.addTokens(text, ";", "\"");

    juce::StringPairArray pairs(true);
    for (const auto& token : tokens)
    {
        // Only the first colon splits, so "a:b:c" becomes key "a" with value "b:c". A token
        // without a colon becomes a key with an empty value.
        const auto colon = token.indexOfChar(':');
        if (colon < 0)
            pairs.set(token, {});
        else
            pairs.set(token.substring(0, colon), token.substring(colon + 1));
    }
    return pairs;
}
} // namespace

UpdateChecker::UpdateChecker(PluginProcessor& processor)
    : UpdateChecker(processor.getName(), processor.getVersionString(false))
{
}

// The user agent needs hostType, which works because hostType is declared before userAgent and is
// therefore constructed first.
UpdateChecker::UpdateChecker(const juce::String& productName, const juce::String& versionString)
    : juce::Thread("Web Updater"),
      userAgent(buildUserAgent(productName, versionString, hostType.getHostDescription())),
      currentVersion(VersionNumber::fromString(versionString))
{
    juce::Thread::addListener(&exitWatcher);
}

UpdateChecker::~UpdateChecker()
{
    // The exit signal cancels any request in flight, so the thread ends within one network poll;
    // it is never killed, which could leave JUCE's or the system's network locks held.
    signalThreadShouldExit();
    // Wakes the thread if it is sitting in one of run()'s short waits.
    notify();
    // No time limit: the members below must outlive run(), which uses them until it returns.
    waitForThreadToExit(-1);

    juce::Thread::removeListener(&exitWatcher);
    // Only after the thread has ended can no new update be triggered, so this cancel is final.
    // Reports still queued are dropped.
    cancelPendingUpdate();
    masterReference.clear();
}

juce::String UpdateChecker::buildUserAgent(const juce::String& productName, const juce::String& versionString,
                                           const juce::String& hostDescription)
{
    // Whitespace is taken out of the version only: "1.2.1 beta 3" in a host "Host" on Windows 10
    // gives "Name/1.2.1beta3-Host (Windows 10)".
    const auto agent = productName + "/" + versionString.removeCharacters(" \t\r\n") + "-" + hostDescription +
                       " (" + getOperatingSystemName() + ")";
    // It goes into a header line of its own.
    return agent.removeCharacters("\r\n");
}

juce::String UpdateChecker::getOperatingSystemName()
{
    switch (juce::SystemStats::getOperatingSystemType())
    {
    case juce::SystemStats::Windows11:
        return "Windows 11";
    case juce::SystemStats::Windows10:
        return "Windows 10";
    case juce::SystemStats::Windows8_1:
        return "Windows 8.1";
    case juce::SystemStats::Windows8_0:
        return "Windows 8.0";
    case juce::SystemStats::Windows7:
        return "Windows 7";
    case juce::SystemStats::WinVista:
        return "Windows Vista";
    case juce::SystemStats::WinXP:
        return "Windows XP";
    case juce::SystemStats::Win2000:
        return "Windows 2000";
    default:
        return "Unknown OS";
    }
}

void UpdateChecker::addListener(Listener* listener)
{
    listeners.add(listener);
}

void UpdateChecker::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

bool UpdateChecker::isNewerVersionAvailable() const
{
    const juce::ScopedLock sl(resultLock);
    return currentVersion < latestVersion;
}

VersionNumber UpdateChecker::getLatestVersion() const
{
    const juce::ScopedLock sl(resultLock);
    return latestVersion;
}

juce::int64 UpdateChecker::getReleaseDate() const
{
    const juce::ScopedLock sl(resultLock);
    return releaseDate;
}

juce::String UpdateChecker::getLastChangeLog() const
{
    const juce::ScopedLock sl(resultLock);
    return changeLog;
}

//==============================================================================
void UpdateChecker::run()
{
    Report report;
    // Read once, so the kind of request stays fixed for this run even if the flag changes
    // meanwhile.
    report.isChangeLog = fetchChangeLog.load();

    if (!report.isChangeLog)
    {
        // Delays the version request by about 245 ms (49 waits of 5 ms), in small steps so that an
        // exit request is noticed quickly.
        for (int i = 0; i < 49; ++i)
        {
            if (threadShouldExit())
                return;
            wait(5);
        }

        // A failed request leaves the stored version and date alone, so the report below then
        // repeats what was known before.
        downloadVersionInfos();

        const juce::ScopedLock sl(resultLock);
        updateAvailable = currentVersion < latestVersion;
        report.updateAvailable = updateAvailable;
        report.releaseDate = releaseDate;
    }
    else
    {
        getChangeLog();

        const juce::ScopedLock sl(resultLock);
        report.changeLog = changeLog;
    }

    if (threadShouldExit())
        return;

    {
        const juce::ScopedLock sl(resultLock);
        // Queued rather than kept in a single slot, because several triggers can merge into one
        // async callback and each finished run still needs its own report.
        pendingReports.push_back(std::move(report));
    }
    triggerAsyncUpdate();
}

void UpdateChecker::downloadVersionInfos()
{
    const auto body = fetch("lastVersion.php", maxVersionAnswerBytes);
    if (!body.has_value())
        return;

    const auto pairs = parseVersionAnswer(
        juce::String::createStringFromData(body->getData(), static_cast<int>(body->getSize())));
    // An answer without this key reads as 0.0.0, which is not newer than any release.
    const auto latest = VersionNumber::fromString(pairs.getValue("winVersion", "0.0.0"));
    const auto date = pairs.getValue("winReleaseDate", "0").getLargeIntValue();

    // The lock is taken only to store the result, so getters on other threads do not wait for the
    // network.
    const juce::ScopedLock sl(resultLock);
    latestVersion = latest;
    releaseDate = date;
}

void UpdateChecker::getChangeLog()
{
    const auto body = fetch("changeLogWin.php", maxChangeLogBytes);
    if (!body.has_value())
        return;

    auto text = juce::String::createStringFromData(body->getData(), static_cast<int>(body->getSize()));
    // The service can answer with this sentence in place of a log; it is then stored as an empty
    // change log.
    if (text.containsIgnoreCase(notAvailableSentence))
        text = {};

    const juce::ScopedLock sl(resultLock);
    changeLog = text;
}

std::optional<juce::MemoryBlock> UpdateChecker::fetch(const juce::String& childPath, int maxBytes)
{
    if (threadShouldExit())
        return std::nullopt;

    juce::WebInputStream stream(baseUrl.getChildURL(childPath), false);
    stream.withExtraHeaders("User-Agent: " + userAgent + "\r\n")
        .withConnectionTimeout(connectionTimeoutMs.load())
        .withNumRedirectsToFollow(maxRedirects);

    {
        const juce::ScopedLock sl(streamLock);
        activeStream = &stream;
    }

    // An exit signal sent before the stream was published is seen by readAnswer's first check; one
    // sent after it cancels the stream.
    auto answer = readAnswer(stream, maxBytes);

    {
        // The stream is a local object, so the pointer must be cleared under the lock before it
        // goes out of scope. cancelActiveRequest() holds the same lock while cancelling and so
        // cannot touch a destroyed stream.
        const juce::ScopedLock sl(streamLock);
        activeStream = nullptr;
    }
    return answer;
}

std::optional<juce::MemoryBlock> UpdateChecker::readAnswer(juce::WebInputStream& stream, int maxBytes)
{
    if (threadShouldExit() || !stream.connect(nullptr) || stream.isError())
        return std::nullopt;

    // An error page is no answer, whatever its body says.
    if (const auto status = stream.getStatusCode(); status < 200 || status >= 300)
        return std::nullopt;

    // Refuses early when the server announces too much. An unknown length is -1 and passes, so the
    // loop below counts the real bytes as well.
    if (stream.getTotalLength() > maxBytes)
        return std::nullopt;

    // The unsigned difference stays right when the counter wraps: from 4294967290 to 4 is 10 ms.
    const auto started = juce::Time::getMillisecondCounter();
    juce::MemoryBlock body;
    char buffer[readChunkBytes];

    for (;;)
    {
        if (threadShouldExit() || juce::Time::getMillisecondCounter() - started > maxTransferMs)
            return std::nullopt;

        // Zero or less ends the loop for both a normal end and an error; the check after the loop
        // tells them apart.
        const auto bytesRead = stream.read(buffer, readChunkBytes);
        if (bytesRead <= 0)
            break;

        // Checked before appending, so the body never exceeds the limit: 16000 bytes held plus 512
        // read is over 16384 and is refused.
        if (body.getSize() + static_cast<size_t>(bytesRead) > static_cast<size_t>(maxBytes))
            return std::nullopt;

        body.append(buffer, static_cast<size_t>(bytesRead));
    }

    // A transfer cut short (time-out, reset, cancel) is not half-parsed.
    if (stream.isError() || threadShouldExit())
        return std::nullopt;

    return body;
}

// Runs on whichever thread signals the exit, and does nothing when no request is in flight.
void UpdateChecker::cancelActiveRequest()
{
    const juce::ScopedLock sl(streamLock);
    if (activeStream != nullptr)
        activeStream->cancel();
}

//==============================================================================
void UpdateChecker::handleAsyncUpdate()
{
    std::vector<Report> reports;
    {
        const juce::ScopedLock sl(resultLock);
        // Swapping empties the queue in one step, so listeners run without the lock and the worker
        // can queue further reports meanwhile.
        reports.swap(pendingReports);
    }

    for (const auto& report : reports)
    {
        if (report.isChangeLog)
        {
            // Cleared before the calls, so a value that a listener sets inside its callback is not
            // overwritten by this report.
            fetchChangeLog = false;
            listeners.call([&](Listener& l) { l.changeLogReceived(*this, report.changeLog); });
        }
        else
        {
            listeners.call([&](Listener& l)
                           { l.updateCheckFinished(*this, report.updateAvailable, report.releaseDate); });
        }
    }
}

} // namespace ov::pluginCore
