// A plug-in wrapper may make the editor on the host's thread while its own thread is still the message
// thread, holding the MessageManagerLock meanwhile, and hand the message thread over to the host's
// thread later (JUCE's Linux VST3 wrapper does both, until and when the host's run loop attaches).

#include "ControlsTestSupport.h"
#include "framework/gui/controls/ParameterChangeRelay.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using ov::pluginCore::ParameterChangeRelay;

namespace
{
/** What this process writes to its standard error while it lives (where JUCE prints its assertions). */
class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        std::fflush(stderr);
        saved = ::dup(STDERR_FILENO);
        ::dup2(::fileno(file), STDERR_FILENO);
    }

    ~StandardErrorCapture()
    {
        restore();
        std::fclose(file);
    }

    /** Stops capturing and gives what was written, after showing it on the real standard error. */
    std::string finish()
    {
        restore();
        std::string text;
        std::rewind(file);
        char buffer[512];
        for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
            text.append(buffer, n);
        std::fputs(text.c_str(), stderr);
        return text;
    }

private:
    void restore()
    {
        if (saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        saved = -1;
    }

    std::FILE* file = std::tmpfile();
    int saved = -1;
};

/** Which thread each value arrived on. */
struct Deliveries
{
    std::mutex lock;
    std::vector<std::pair<juce::Thread::ThreadID, float>> list;

    void add(float value)
    {
        const std::lock_guard<std::mutex> guard(lock);
        list.emplace_back(juce::Thread::getCurrentThreadId(), value);
    }

    bool any()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return !list.empty();
    }

    std::vector<std::pair<juce::Thread::ThreadID, float>> take()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return std::exchange(list, {});
    }
};
} // namespace

TEST(ParameterChangeRelayThreads,
     MadeUnderTheLockOnTheHostsThreadItDeliversOnTheMessageThreadWhereverThatMoves)
{
    kelotest::ScopedDataRoot root;
    kelotest::ControlsTestProcessor processor;
    auto* const messageManager = juce::MessageManager::getInstance();
    const auto pluginThread = juce::Thread::getCurrentThreadId();

    Deliveries deliveries;
    std::unique_ptr<ParameterChangeRelay> relay;
    juce::WaitableEvent made, takeOver;
    std::vector<std::pair<juce::Thread::ThreadID, float>> afterTakeOver, atOnce;
    juce::Thread::ThreadID hostThread{};
    StandardErrorCapture capture;

    std::thread host(
        [&]
        {
            hostThread = juce::Thread::getCurrentThreadId();
            {
                const juce::MessageManagerLock lock;
                relay = std::make_unique<ParameterChangeRelay>(
                    std::vector<juce::RangedAudioParameter*>{&processor.param("gain")},
                    [&deliveries](int, float value) { deliveries.add(value); });
            }
            // Not yet the message thread: the control must not be touched from here.
            processor.set("gain", -20.0f);
            made.signal();

            // The host's run loop attaches: this thread becomes the message thread. A change from
            // another thread arrives here at the next look, and after that look this thread's own
            // changes are delivered at once again.
            takeOver.wait();
            messageManager->setCurrentThreadAsMessageThread();
            std::thread([&] { processor.set("gain", -30.0f); }).join();
            kelotest::pumpMessagesUntil([&] { return deliveries.any(); });
            afterTakeOver = deliveries.take();
            processor.set("gain", -40.0f);
            atOnce = deliveries.take();
            relay.reset();
        });

    // This thread, the plug-in's message thread, is busy in the lock while the relay is made.
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return made.wait(0); }));
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return deliveries.any(); }));
    const auto beforeTakeOver = deliveries.take();
    takeOver.signal();
    host.join();
    messageManager->setCurrentThreadAsMessageThread();

    EXPECT_EQ(capture.finish().find("JUCE Assertion failure"), std::string::npos)
        << "making a relay under the MessageManagerLock is allowed";

    using Delivery = std::pair<juce::Thread::ThreadID, float>;
    EXPECT_EQ(beforeTakeOver, (std::vector<Delivery>{{pluginThread, -20.0f}}))
        << "the host thread's change arrives on the message thread of the time";
    EXPECT_EQ(afterTakeOver, (std::vector<Delivery>{{hostThread, -30.0f}}));
    EXPECT_EQ(atOnce, (std::vector<Delivery>{{hostThread, -40.0f}}))
        << "on the new message thread a change is delivered before the change returns";
}
