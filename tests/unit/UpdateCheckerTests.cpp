/*
 * Drives an update checker against a small HTTP server run by the test, and checks what it
 * requests, what it reports and how quickly it can be stopped. A test queues responses with
 * serve(), points a checker at that server and starts it. The request is made on the checker's own
 * thread, and the report comes back through the message loop into the fixture's listener, so
 * messages have to be pumped before it can be seen. The tests at the end need no server: they
 * parse version strings and compare them.
 */
#include "LocalHttpServer.h"
#include "support/FrameworkTestProcessor.h"
#include "support/TestHelpers.h"

#include "framework/UpdateChecker.h"
#include "framework/VersionNumber.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <deque>

namespace
{
using kelotest::LocalHttpServer;
using ov::pluginCore::UpdateChecker;
using ov::pluginCore::VersionNumber;

using kelotest::pumpMessagesFor;
using kelotest::pumpMessagesUntil;

// Stores both kinds of callback in one list, in the order they arrive, so a test can tell which
// kind came and that only one did. The thread is noted inside the callback, because it cannot be
// found out afterwards.
struct RecordingListener : UpdateChecker::Listener
{
    struct Call
    {
        bool isChangeLog = false;
        bool updateAvailable = false;
        juce::int64 releaseDate = 0;
        juce::String changeLog;
        bool onMessageThread = false;
    };

    void updateCheckFinished(UpdateChecker&, bool available, juce::int64 date) override
    {
        calls.push_back({false, available, date, {}, isMessageThread()});
    }

    void changeLogReceived(UpdateChecker&, const juce::String& text) override
    {
        calls.push_back({true, false, 0, text, isMessageThread()});
    }

    static bool isMessageThread() { return juce::MessageManager::getInstance()->isThisTheMessageThread(); }

    std::vector<Call> calls;
};

/** A server answering each request with the next queued response (the last one repeats). */
class UpdateCheckerTest : public ::testing::Test
{
protected:
    // Call this before makeChecker(), which asks the server for its address, and with at least one
    // response, since the handler reads the front of the queue without checking for an empty one.
    // The queue is filled before the server starts, so that step needs no lock.
    void serve(std::vector<LocalHttpServer::Response> responses)
    {
        queue.assign(responses.begin(), responses.end());
        server = std::make_unique<LocalHttpServer>(
            [this](const LocalHttpServer::Request& request)
            {
                // The handler runs on the server's thread.
                const juce::ScopedLock sl(queueLock);
                // The target of a redirect is answered separately and takes nothing from the
                // queue. Otherwise a lone redirect, which repeats, would send the client round in
                // circles.
                if (request.path.startsWith("/moved/"))
                    return movedResponse;
                auto response = queue.front();
                // Keeps the last response in place, so that the queue never runs empty and further
                // requests get the same answer.
                if (queue.size() > 1)
                    queue.pop_front();
                return response;
            });
        ASSERT_TRUE(server->start());
    }

    std::unique_ptr<UpdateChecker> makeChecker(const juce::String& installedVersion = "1.2.1")
    {
        auto checker = std::make_unique<UpdateChecker>("Kelo", installedVersion);
        checker->baseUrl = juce::URL(server->getBaseUrl());
        // Short, so that a test with a silent server ends soon. Tests in which only a stop may end
        // the request raise it.
        checker->setConnectionTimeoutMs(1000);
        checker->addListener(&listener);
        return checker;
    }

    /** Starts a run and waits for the one listener call it brings. */
    const RecordingListener::Call& runOnce(UpdateChecker& checker)
    {
        // The index the new call will have, if it comes. The result is a reference into the
        // listener's vector, which the next call may reallocate, so a caller that starts another
        // run has to copy it first.
        const auto before = listener.calls.size();
        checker.startThread();
        EXPECT_TRUE(pumpMessagesUntil([&] { return listener.calls.size() > before; }, 20000));
        // Nothing else may follow for the same run.
        pumpMessagesUntil([&] { return !checker.isThreadRunning(); }, 5000);
        pumpMessagesFor(20);
        EXPECT_EQ(listener.calls.size(), before + 1);
        // Static, so that the reference returned after a failed wait stays valid.
        static const RecordingListener::Call none{};
        return listener.calls.size() > before ? listener.calls[before] : none;
    }

    juce::CriticalSection queueLock;
    std::deque<LocalHttpServer::Response> queue;
    LocalHttpServer::Response movedResponse;
    RecordingListener listener;
    // Last, so that its thread stops before the queue it reads goes away.
    std::unique_ptr<LocalHttpServer> server;
};

// Adds whole fields of 6 characters until the text is longer than totalBytes, by 1 to 6. For
// "winVersion:9.9.9" (16 characters) and 65536 this gives 65520 / 6 + 1 = 10921 fields and 65542
// characters. The start stays in front, so a checker that used a cut-off body would still find the
// version there.
juce::String padded(const juce::String& start, int totalBytes)
{
    return start + juce::String::repeatedString(";pad:x", (totalBytes - start.length()) / 6 + 1);
}

//==============================================================================
struct VersionCase
{
    const char* name;
    const char* installed;
    LocalHttpServer::Response response;
    bool expectUpdate;
    juce::int64 expectReleaseDate;
};

// Found by the test library through the argument's namespace; prints the case's name in place of
// the raw bytes of the struct.
void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<VersionCase> versionCases()
{
    using R = LocalHttpServer::Response;
    // Without a Content-Length header the size is not announced, so the limit has to hold while
    // the body is being read.
    auto noLength = R::text(200, padded("winVersion:9.9.9", 64 * 1024));
    noLength.sendContentLength = false;

    // Bodies that must be ignored carry 9.9.9, so using one by mistake would show up as an update.
    // Parts are compared as numbers from left to right: for 1.2.10 against 1.3.0 the second part
    // decides, 2 < 3, whereas the digits run together would give 1210 against 130. Where a key
    // appears twice the later one counts, so 1.3.0 followed by 1.2.0 is no update for 1.2.1. A
    // semicolon inside quotes starts no new field.
    return {
        {"NewerVersion", "1.2.1", R::text(200, "winVersion:1.2.2;winReleaseDate:1735689600000"), true,
         1735689600000},
        {"SameVersion", "1.2.1", R::text(200, "winVersion:1.2.1;winReleaseDate:1735689600000"), false,
         1735689600000},
        {"BetaOfInstalledRelease", "1.2.1", R::text(200, "winVersion:1.2.1 beta 5"), false, 0},
        {"ReleaseOfInstalledBeta", "1.2.1 beta 5", R::text(200, "winVersion:1.2.1"), true, 0},
        {"KeyInCapitals", "1.2.1", R::text(200, "WINVERSION:1.3.0;WinReleaseDate:1700000000000"), true,
         1700000000000},
        {"TwoDigitPartsCompareAsNumbers", "1.2.10", R::text(200, "winVersion:1.3.0"), true, 0},
        {"TenthMinorIsBelowNextMajor", "1.10.0", R::text(200, "winVersion:2.0.0"), true, 0},
        {"OlderServedVersion", "1.3.0", R::text(200, "winVersion:1.2.10"), false, 0},
        {"QuotedSemicolonDoesNotSplit", "1.2.1", R::text(200, "winVersion:1.2.0;note:\"a;winVersion:9.0.0\""),
         false, 0},
        {"LaterDuplicateWins", "1.2.1", R::text(200, "winVersion:1.3.0;winVersion:1.2.0"), false, 0},
        {"MalformedBody", "1.2.1", R::text(200, "<html><body>Welcome</body></html>"), false, 0},
        {"MalformedVersion", "1.2.1", R::text(200, "winVersion:soon;winReleaseDate:never"), false, 0},
        {"NotFoundPageIsNoAnswer", "1.2.1", R::text(404, "winVersion:9.9.9;winReleaseDate:1"), false, 0},
        {"ServerErrorIsNoAnswer", "1.2.1", R::text(500, "winVersion:9.9.9;winReleaseDate:1"), false, 0},
        {"OverlongBodyWithLength", "1.2.1", R::text(200, padded("winVersion:9.9.9", 64 * 1024)), false, 0},
        {"OverlongBodyWithoutLength", "1.2.1", noLength, false, 0},
    };
}

class UpdateCheckerVersionTest : public UpdateCheckerTest, public ::testing::WithParamInterface<VersionCase>
{
};

TEST_P(UpdateCheckerVersionTest, ReportsOneFinishedCheckOnTheMessageThread)
{
    const auto& c = GetParam();
    serve({c.response});
    auto checker = makeChecker(c.installed);

    // A failed or unreadable answer must be reported as well, with no update and a date of 0, so
    // each case expects exactly one call.
    const auto call = runOnce(*checker);
    EXPECT_FALSE(call.isChangeLog);
    EXPECT_TRUE(call.onMessageThread);
    EXPECT_EQ(call.updateAvailable, c.expectUpdate);
    EXPECT_EQ(call.releaseDate, c.expectReleaseDate);
    EXPECT_EQ(checker->isNewerVersionAvailable(), c.expectUpdate);

    const auto requests = server->getRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/lastVersion.php");
    EXPECT_EQ(requests[0].headers["User-Agent"], checker->getUserAgent());
    // Spaces are taken out of the version: "1.2.1 beta 5" is sent as "Kelo/1.2.1beta5-", followed
    // by more text that this check leaves open.
    EXPECT_TRUE(requests[0].headers["User-Agent"].startsWith(
        "Kelo/" + juce::String(c.installed).removeCharacters(" ") + "-"))
        << requests[0].headers["User-Agent"];
}

// The case names become part of the test names, so they must be unique and contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Answers, UpdateCheckerVersionTest, ::testing::ValuesIn(versionCases()),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(UpdateCheckerTest, FollowsARedirect)
{
    // Set before serve(), because the server's thread may read it as soon as the server runs.
    movedResponse = LocalHttpServer::Response::text(200, "winVersion:1.2.2");
    serve({LocalHttpServer::Response::redirect("/moved/lastVersion.php")});
    auto checker = makeChecker();

    EXPECT_TRUE(runOnce(*checker).updateAvailable);
    const auto requests = server->getRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, "/moved/lastVersion.php");
}

TEST_F(UpdateCheckerTest, AFailedCheckKeepsTheEarlierResult)
{
    // The 503 carries a version and a date of its own that differ from the first answer, so taking
    // anything from it would change the second report.
    serve({LocalHttpServer::Response::text(200, "winVersion:1.2.2;winReleaseDate:1735689600000"),
           LocalHttpServer::Response::text(503, "winVersion:0.0.1;winReleaseDate:5")});
    auto checker = makeChecker();

    const auto first = runOnce(*checker);
    EXPECT_TRUE(first.updateAvailable);

    // Still one report for the failed check, and the earlier answer stands.
    const auto second = runOnce(*checker);
    EXPECT_TRUE(second.updateAvailable);
    EXPECT_EQ(second.releaseDate, 1735689600000);
    EXPECT_EQ(checker->getLatestVersion(), VersionNumber::fromString("1.2.2"));
    EXPECT_EQ(server->getNumRequests(), 2);
}

TEST_F(UpdateCheckerTest, AServerThatNeverAnswersEndsInAFinishedCheck)
{
    // The 1000 ms timeout set by makeChecker() has to end this run, well within the 20 s that
    // runOnce() waits.
    serve({LocalHttpServer::Response::hang()});
    auto checker = makeChecker();

    const auto call = runOnce(*checker);
    EXPECT_FALSE(call.isChangeLog);
    EXPECT_FALSE(call.updateAvailable);
    EXPECT_EQ(server->getNumRequests(), 1);
    // The checker gave up and closed the connection rather than the server timing out.
    EXPECT_TRUE(pumpMessagesUntil([&] { return server->getNumClientsThatLeft() == 1; }, 5000));
}

TEST_F(UpdateCheckerTest, ARefusedConnectionEndsInAFinishedCheck)
{
    // The server is started only to obtain an address that was in use a moment ago; its response
    // is never fetched.
    serve({LocalHttpServer::Response::text(200, "winVersion:9.9.9")});
    const auto baseUrl = server->getBaseUrl();
    server.reset(); // nothing listens on that port any more

    // Built by hand because makeChecker() would ask the server, which is gone, for its address.
    UpdateChecker checker("Kelo", "1.2.1");
    checker.baseUrl = juce::URL(baseUrl);
    checker.addListener(&listener);

    const auto call = runOnce(checker);
    EXPECT_FALSE(call.updateAvailable);
    EXPECT_EQ(call.releaseDate, 0);
}

//==============================================================================
TEST_F(UpdateCheckerTest, DestroyingTheCheckerWhileARequestHangsReturnsPromptly)
{
    serve({LocalHttpServer::Response::hang()});
    auto checker = makeChecker();
    checker->setConnectionTimeoutMs(30000); // only the stop may end this request

    checker->startThread();
    // The request must have reached the server before the checker is destroyed, or the test would
    // cover the wait before the request instead. The sleep then leaves the checker time to settle
    // into waiting for the reply.
    ASSERT_TRUE(pumpMessagesUntil([&] { return server->getNumRequests() == 1; }, 5000));
    juce::Thread::sleep(100);

    // The counter is unsigned, so the difference comes out right even if it wraps round in
    // between.
    const auto started = juce::Time::getMillisecondCounter();
    checker.reset();
    const auto elapsed = juce::Time::getMillisecondCounter() - started;

    // The server would hold the request for 20 s and the old rule waited up to 15 s.
    EXPECT_LT(elapsed, 5000u);
    EXPECT_TRUE(pumpMessagesUntil([&] { return server->getNumClientsThatLeft() == 1; }, 5000));
    // A cancelled run must not report anything, not even a failed check.
    pumpMessagesFor(50);
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(UpdateCheckerTest, StoppingAHangingRequestLeavesTheCheckerUsable)
{
    // The first request uses up the hanging response, so the run after the stop gets the real one.
    serve({LocalHttpServer::Response::hang(), LocalHttpServer::Response::text(200, "winVersion:1.2.2")});
    auto checker = makeChecker();
    checker->setConnectionTimeoutMs(30000);

    checker->startThread();
    ASSERT_TRUE(pumpMessagesUntil([&] { return server->getNumRequests() == 1; }, 5000));

    // An owner using the plain thread interface gets the same prompt cancel, not a kill.
    const auto started = juce::Time::getMillisecondCounter();
    // stopThread() returns true only when the thread ended by itself within the time given; after
    // a forced kill it returns false.
    EXPECT_TRUE(checker->stopThread(15000));
    EXPECT_LT(juce::Time::getMillisecondCounter() - started, 5000u);
    pumpMessagesFor(50);
    EXPECT_TRUE(listener.calls.empty());

    EXPECT_TRUE(runOnce(*checker).updateAvailable);
}

TEST_F(UpdateCheckerTest, StoppingDuringTheInitialWaitSendsNoRequest)
{
    serve({LocalHttpServer::Response::text(200, "winVersion:1.2.2")});
    auto checker = makeChecker();

    // A run starts with a short wait, and the checker is destroyed during it. The 400 ms pumped
    // afterwards give a stray request or report time to appear.
    checker->startThread();
    checker.reset();

    pumpMessagesFor(400);
    EXPECT_EQ(server->getNumRequests(), 0);
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(UpdateCheckerTest, DestroyingTheCheckerDropsAReportNotYetDelivered)
{
    serve({LocalHttpServer::Response::text(200, "winVersion:1.2.2")});
    auto checker = makeChecker();

    // The wait below blocks the message thread, so the run must be able to finish without it: the
    // report is queued, not handed over in person. Destroying the checker has to withdraw the
    // queued report, or the pumping afterwards would deliver it.
    checker->startThread();
    // Let the run finish without pumping messages, so its report is still pending.
    ASSERT_TRUE(checker->waitForThreadToExit(10000));
    EXPECT_EQ(server->getNumRequests(), 1);
    checker.reset();

    pumpMessagesFor(100);
    EXPECT_TRUE(listener.calls.empty());
}

//==============================================================================
TEST_F(UpdateCheckerTest, FetchesTheChangeLogWhenAsked)
{
    // The second body has accented letters, so it only matches if the bytes are decoded as UTF-8.
    serve({LocalHttpServer::Response::text(200, "winVersion:1.2.2"),
           LocalHttpServer::Response::text(200,
                                           juce::String::fromUTF8("1.2.2\n- Améliorations de l'affichage"))});
    auto checker = makeChecker();

    ASSERT_TRUE(runOnce(*checker).updateAvailable);

    // What the owner does on a newer version.
    ASSERT_TRUE(checker->waitForThreadToExit(50));
    // The flag selects what the next run fetches, so it is set while no run is active. The run
    // clears it again, as checked below, and a later start without setting it would be a version
    // check.
    checker->fetchChangeLog = true;
    const auto call = runOnce(*checker);

    EXPECT_TRUE(call.isChangeLog);
    EXPECT_TRUE(call.onMessageThread);
    EXPECT_EQ(call.changeLog, juce::String::fromUTF8("1.2.2\n- Améliorations de l'affichage"));
    EXPECT_FALSE(checker->fetchChangeLog.load());

    const auto requests = server->getRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, "/changeLogWin.php");
    EXPECT_EQ(requests[1].headers["User-Agent"], checker->getUserAgent());
}

// One answer to a second change log request, and the text the checker must hold and report
// afterwards.
struct ChangeLogCase
{
    const char* name;
    LocalHttpServer::Response second;
    const char* expected;
};

void PrintTo(const ChangeLogCase& c, std::ostream* os)
{
    *os << c.name;
}

class UpdateCheckerChangeLogTest : public UpdateCheckerTest,
                                   public ::testing::WithParamInterface<ChangeLogCase>
{
};

TEST_P(UpdateCheckerChangeLogTest, KeepsOrDropsTheChangeLog)
{
    const auto& c = GetParam();
    serve({LocalHttpServer::Response::text(200, "first log"), c.second});
    auto checker = makeChecker();

    // The first run puts a known log in place, so that the second can be seen to keep it, replace
    // it or empty it.
    checker->fetchChangeLog = true;
    ASSERT_EQ(runOnce(*checker).changeLog, "first log");

    checker->fetchChangeLog = true;
    const auto call = runOnce(*checker);
    EXPECT_TRUE(call.isChangeLog);
    // The listener gets the log that is now held, even when the request failed: after a 500 it is
    // told "first log" again.
    EXPECT_EQ(call.changeLog, juce::String(c.expected));
    EXPECT_EQ(checker->getLastChangeLog(), juce::String(c.expected));
}

std::vector<ChangeLogCase> changeLogCases()
{
    using R = LocalHttpServer::Response;
    // Rounds the limit down to whole 16-byte blocks and adds one, which is longer than any limit:
    // for 100 bytes it would be 7 blocks, or 112 bytes.
    auto overlong = R::text(
        200, juce::String::repeatedString("0123456789abcdef", UpdateChecker::maxChangeLogBytes / 16 + 1));
    overlong.sendContentLength = false;
    // A page that arrives with status 200 but says that it is not available counts as an answer
    // and empties the log. An error status or an overlong body counts as none and leaves the
    // earlier log alone.
    return {
        {"NotAvailableSentenceInAnyCase",
         R::text(200, "<h1>Sorry</h1> The page you're looking for is NOT available."), ""},
        {"ErrorStatusKeepsTheEarlierLog", R::text(500, "new log"), "first log"},
        {"OverlongLogKeepsTheEarlierLog", overlong, "first log"},
        {"NewLogReplacesTheEarlierOne", R::text(200, "second log"), "second log"},
    };
}

INSTANTIATE_TEST_SUITE_P(Answers, UpdateCheckerChangeLogTest, ::testing::ValuesIn(changeLogCases()),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

//==============================================================================
TEST_F(UpdateCheckerTest, UserAgentNamesProductVersionHostAndSystem)
{
    kelotest::ScopedDataRoot root;
    kelotest::FrameworkTestProcessor processor;
    // Makes the installed version 1.2.1 beta 3, which the agent text below shows as "1.2.1beta3".
    processor.beta = true;
    processor.betaNumber = 3;

    serve({LocalHttpServer::Response::text(200, "winVersion:1.2.1")});
    UpdateChecker checker(processor);
    checker.baseUrl = juce::URL(server->getBaseUrl());
    checker.addListener(&listener);

    // A beta build is older than the served release.
    EXPECT_TRUE(runOnce(checker).updateAvailable);

    const auto requests = server->getRequests();
    ASSERT_EQ(requests.size(), 1u);
    // The system type is a set of flags, so the Windows bit is tested by itself; on other systems
    // the checker is expected to send "Unknown OS".
    const juce::String expectedSystem =
        (juce::SystemStats::getOperatingSystemType() & juce::SystemStats::Windows) != 0 ? "Windows"
                                                                                        : "Unknown OS";
    const auto agent = requests[0].headers["User-Agent"];
    EXPECT_TRUE(agent.startsWith("Kelo/1.2.1beta3-" +
                                 juce::String(juce::PluginHostType().getHostDescription()) + " (" +
                                 expectedSystem))
        << agent;
    EXPECT_TRUE(agent.endsWith(")")) << agent;
    // The host's description goes into this header, and a line break in it would end the header
    // early.
    EXPECT_FALSE(agent.containsAnyOf("\r\n"));
}

//==============================================================================
struct ParseCase
{
    const char* text;
    int major, minor, patch;
    bool isBeta;
    int betaNumber;
};

TEST(VersionNumber, ParsesReleasesAndBetas)
{
    // A release gets beta number 99 and a beta without a number gets 0. A part that is absent or
    // not a number becomes 0 without disturbing the others: "2.x.7" gives 2, 0, 7. Space around
    // the text, the space before the beta number and the case of "beta" make no difference.
    const ParseCase cases[] = {
        {"1.2.1", 1, 2, 1, false, 99},
        {"  1.2.1 \n", 1, 2, 1, false, 99},
        {"1.2.1 beta 3", 1, 2, 1, true, 3},
        {"1.2.1beta3", 1, 2, 1, true, 3},
        {"1.2.1 Beta", 1, 2, 1, true, 0},
        {"1.2", 1, 2, 0, false, 99},
        {"", 0, 0, 0, false, 99},
        {"2.x.7", 2, 0, 7, false, 99},
        {"10.20.30", 10, 20, 30, false, 99},
        {"1.2.1 BETA12", 1, 2, 1, true, 12},
    };

    for (const auto& c : cases)
    {
        // Preset to values no case expects, with isBeta the opposite of the expected one, so that
        // an output the parser leaves untouched fails.
        int major = -1, minor = -1, patch = -1, betaNumber = -1;
        bool isBeta = !c.isBeta;
        ov::pluginCore::parseVersionString(c.text, major, minor, patch, isBeta, betaNumber);
        EXPECT_EQ(major, c.major) << c.text;
        EXPECT_EQ(minor, c.minor) << c.text;
        EXPECT_EQ(patch, c.patch) << c.text;
        EXPECT_EQ(isBeta, c.isBeta) << c.text;
        EXPECT_EQ(betaNumber, c.betaNumber) << c.text;
    }
}

// Whether a version is a beta has to be compared before the beta number: 1.2.1 beta 120 is older
// than 1.2.1, although 120 is more than the 99 a release carries. The main parts come before both,
// so 1.2.0 is older than 1.2.1 beta 1.
TEST(VersionNumber, OrdersPartByPart)
{
    // Each pair is strictly older, newer.
    const std::pair<const char*, const char*> ordered[] = {
        {"1.2.1", "1.2.2"},        {"1.2.1 beta 5", "1.2.1"},   {"1.2.1 beta 3", "1.2.1 beta 4"},
        {"1.9.0", "1.10.0"},       {"1.10.0", "2.0.0"},         {"1.2.10", "1.3.0"},
        {"1.2.9", "1.2.10"},       {"1.2.19", "1.3.5"},         {"0.0.0", "0.0.1"},
        {"1.2.0", "1.2.1 beta 1"}, {"1.2.1 beta 120", "1.2.1"}, {"9.99.99", "10.0.0"},
    };

    for (const auto& [older, newer] : ordered)
    {
        const auto a = VersionNumber::fromString(older);
        const auto b = VersionNumber::fromString(newer);
        EXPECT_TRUE(a < b) << older << " < " << newer;
        EXPECT_FALSE(b < a) << newer << " < " << older;
        // The operator and compare() must agree in both directions; only the sign of the result
        // matters.
        EXPECT_LT(a.compare(b), 0);
        EXPECT_GT(b.compare(a), 0);
    }

    // Equality looks at the parsed parts and not at the text, so spacing is ignored, while a beta
    // never equals its release.
    EXPECT_EQ(VersionNumber::fromString("1.2.1"), VersionNumber::fromString(" 1.2.1"));
    EXPECT_EQ(VersionNumber::fromString("1.2.1 beta 2"), VersionNumber::fromString("1.2.1beta2"));
    EXPECT_NE(VersionNumber::fromString("1.2.1 beta 2"), VersionNumber::fromString("1.2.1"));
}

} // namespace
