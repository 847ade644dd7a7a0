/*
 * Drives a timer whose callbacks come from a component's display refreshes while its window is on
 * screen, and from a timer of its own otherwise. The tests run on the real message loop: a
 * counting callback is started, messages are pumped until the count or isRidingRefresh() reaches
 * the wanted state, and counts from before and after an event are compared. The time limits are
 * only upper bounds, since a wait ends as soon as its condition holds. What needs a real window is
 * skipped when there is no display.
 */
#include "X11AtomGuard.h"
#include "framework/gui/timing/RefreshTimer.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

using ov::pluginCore::RefreshTimer;

namespace
{
struct Window
{
    Window()
    {
        top.setBounds(100, 100, 300, 200);
        top.addAndMakeVisible(child);
        child.setBounds(10, 10, 50, 50);
        show();
    }
    ~Window()
    {
        // A failed ASSERT can leave a test while it has the window off the desktop, so it is
        // removed only if still there.
        if (top.isOnDesktop())
            top.removeFromDesktop();
    }
    void show()
    {
        top.addToDesktop(0);
        top.setVisible(true);
        // The result is dropped: a window that never shows is caught by the test's own wait for
        // isRidingRefresh().
        kelotest::pumpMessagesUntil([this] { return child.isShowing(); }, 2000);
    }

    juce::Component top, child;
};

/** Counts the window's refreshes, as the view does. */
struct RefreshCounter
{
    explicit RefreshCounter(juce::Component& c) : attachment(&c, [this] { ++refreshes; }) {}
    int refreshes = 0;
    // Declared after the count, so the count is set before the first callback and outlives the
    // last one. The callback holds this, so a counter must stay where it was built.
    juce::VBlankAttachment attachment;
};
} // namespace

TEST(RefreshTimer, OffScreenItIsAPlainTimer)
{
    juce::Component alone;
    int calls = 0;
    RefreshTimer timer(alone, [&] { ++calls; });
    timer.start(10);
    EXPECT_TRUE(timer.isRunning());
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return calls >= 3; }, 1000));
    EXPECT_FALSE(timer.isRidingRefresh());

    timer.stop();
    EXPECT_FALSE(timer.isRunning());
    const int stoppedAt = calls;
    // Six intervals long, so a timer that still ran would have moved the count.
    kelotest::pumpMessagesFor(60);
    EXPECT_EQ(calls, stoppedAt);
}

TEST(RefreshTimerOnScreen, CallsOnlyAtTheWindowsRefreshesAndKeepsItsInterval)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    // Asked for more often than the display refreshes, a timer of its own would call many times
    // between two refreshes: at the refreshes it calls at each one. Asked for every 45 ms, it calls
    // at the refresh that would otherwise make it late, so never twice within half the interval.
    for (const int intervalMs : {1, 45})
    {
        Window window;
        RefreshCounter counter(window.child);
        int calls = 0;
        RefreshTimer timer(window.child, [&] { ++calls; });
        timer.start(intervalMs);
        ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return timer.isRidingRefresh(); }, 2000)) << intervalMs;

        // Calls made before the timer rode the refresh are dropped. No message runs between the
        // two resets, so both counts start from the same moment.
        calls = 0;
        counter.refreshes = 0;
        const auto started = juce::Time::getMillisecondCounterHiRes();
        ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return counter.refreshes >= 40; }, 8000)) << intervalMs;
        const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - started;

        // Timer and counter hear a refresh one after the other, so when the wait ends one may be a
        // call ahead.
        EXPECT_LE(calls, counter.refreshes + 1) << intervalMs;
        if (intervalMs == 1)
            EXPECT_GE(calls, counter.refreshes - 1);
        else
        {
            EXPECT_GE(calls, 2);
            // At 60 Hz, 40 refreshes take about 667 ms: 667 / 22.5 gives 29, so at most 31 calls
            // pass.
            EXPECT_LE(calls, (int)(elapsedMs / (intervalMs / 2.0)) + 2) << elapsedMs;
        }
    }
}

TEST(RefreshTimerOnScreen, GoesOnWithoutTheWindowAndRidesItsRefreshAgainWhenItComesBack)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    Window window;
    int calls = 0;
    RefreshTimer timer(window.child, [&] { ++calls; });
    timer.start(20);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return timer.isRidingRefresh(); }, 2000));

    window.top.removeFromDesktop();
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !timer.isRidingRefresh(); },
                                            RefreshTimer::backstopMs + RefreshTimer::staleRefreshMs + 2000))
        << "no refresh comes any more: a timer of its own takes over";
    const int offAt = calls;
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return calls >= offAt + 3; }, 2000));

    // The timer is not started again here: it has to find the returned window by itself.
    window.show();
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return timer.isRidingRefresh(); }, 2000));
    const int backAt = calls;
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return calls >= backAt + 3; }, 2000));
}

TEST(RefreshTimerOnScreen, ACallbackMayDestroyItsTimer)
{
    const bool onScreen = kelotest::X11AtomGuard::isDisplayAvailable();
    for (const bool inWindow : {false, true})
    {
        if (inWindow && !onScreen)
            continue;
        std::unique_ptr<Window> window = inWindow ? std::make_unique<Window>() : nullptr;
        juce::Component alone;
        auto& component = inWindow ? window->child : alone;
        int calls = 0;
        // Declared before it is filled, because the callback captures the pointer that owns its
        // own timer. Being last, it also goes before the component it watches.
        std::unique_ptr<RefreshTimer> timer;
        timer = std::make_unique<RefreshTimer>(component,
                                               [&]
                                               {
                                                   if (++calls == 3)
                                                       timer.reset();
                                               });
        timer->start(5);
        EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return timer == nullptr; }, 2000)) << inWindow;
        kelotest::pumpMessagesFor(50);
        EXPECT_EQ(calls, 3) << inWindow;
    }
}

TEST(RefreshTimerOnScreen, OutlivesItsComponent)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    Window window;
    auto child = std::make_unique<juce::Component>();
    window.top.addAndMakeVisible(*child);
    child->setBounds(0, 0, 20, 20);
    int calls = 0;
    RefreshTimer timer(*child, [&] { ++calls; });
    timer.start(10);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return timer.isRidingRefresh(); }, 2000));

    child.reset();
    // No message has run since the component was deleted, so the timer must learn of it during the
    // deletion itself.
    EXPECT_FALSE(timer.isRidingRefresh());
    const int goneAt = calls;
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return calls >= goneAt + 3; }, 2000));
    timer.stop();
}

TEST(RefreshTimer, AStoppedTimerOutlivesItsComponent)
{
    // Stopped, it listens to nothing, so it hears nothing of its component going.
    auto component = std::make_unique<juce::Component>();
    int calls = 0;
    RefreshTimer timer(*component, [&] { ++calls; });
    timer.start(10);
    timer.stop();
    component.reset();

    // Starting again must work with the component already gone, on the timer's own clock.
    timer.start(10);
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return calls >= 2; }, 1000));
    timer.stop();
}
