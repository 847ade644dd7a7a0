/*
 * Checks a timer that ticks only while its component can be seen. Each test counts the calls while
 * it shows, hides or moves components, and reads isTicking() straight after the change, with no
 * messages pumped in between, so the timer has to react inside the call that made the change. The
 * on-screen tests skip without a display and must do so before they build a Window, whose
 * constructor opens a desktop window.
 */
#include "X11AtomGuard.h"
#include "framework/gui/timing/TimerWhileShowing.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using ov::pluginCore::TimerWhileShowing;

namespace
{
struct Window
{
    Window()
    {
        top.setBounds(100, 100, 300, 200);
        top.addAndMakeVisible(parent);
        parent.setBounds(0, 0, 300, 200);
        parent.addAndMakeVisible(child);
        child.setBounds(10, 10, 50, 50);
        top.addToDesktop(0);
        top.setVisible(true);
        // The child counts as showing only once it, its parent and the top component are visible
        // and the top has a desktop window, so this wait covers the whole chain.
        kelotest::pumpMessagesUntil([this] { return child.isShowing(); }, 2000);
    }
    ~Window() { top.removeFromDesktop(); }

    juce::Component top, parent, child;
};
} // namespace

TEST(TimerWhileShowing, OffScreenItRunsLikeAnyTimer)
{
    // With neither a parent nor a desktop window, this component is not showing, and the timer
    // must tick all the same.
    juce::Component alone;
    int calls = 0;
    TimerWhileShowing timer(alone, [&] { ++calls; });
    timer.start(10);
    EXPECT_TRUE(timer.isTicking());
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return calls >= 3; }, 1000));

    timer.stop();
    const int stoppedAt = calls;
    kelotest::pumpMessagesFor(60);
    EXPECT_EQ(calls, stoppedAt);
}

TEST(TimerWhileShowingOnScreen, PausesWhileAParentIsHiddenAndCatchesUpAtOnceWhenShownAgain)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    Window window;
    int calls = 0;
    TimerWhileShowing timer(window.child, [&] { ++calls; });
    timer.start(10);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return calls >= 2; }, 1000));

    window.parent.setVisible(false);
    EXPECT_FALSE(timer.isTicking());
    const int hiddenAt = calls;
    kelotest::pumpMessagesFor(80);
    EXPECT_EQ(calls, hiddenAt) << "no polling while nobody can see it";

    window.parent.setVisible(true);
    EXPECT_EQ(calls, hiddenAt + 1) << "one call at once, to catch up";
    EXPECT_TRUE(timer.isTicking());
    // The catch-up call is one of the three, so at least two ordinary ticks must follow it.
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return calls >= hiddenAt + 3; }, 1000));

    window.child.setVisible(false);
    EXPECT_FALSE(timer.isTicking()) << "its own visibility counts too";
}

TEST(TimerWhileShowingOnScreen, WatchingTheParentsKeepsAHiddenComponentPolling)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    Window window;
    int calls = 0;
    TimerWhileShowing timer(
        window.child, [&] { ++calls; }, TimerWhileShowing::Watch::parents);
    timer.start(10);
    window.child.setVisible(false);
    EXPECT_TRUE(timer.isTicking()) << "a component that hides itself goes on polling";

    window.top.setVisible(false);
    EXPECT_FALSE(timer.isTicking());
    window.top.setVisible(true);
    EXPECT_TRUE(timer.isTicking());
}

TEST(TimerWhileShowingOnScreen, FollowsTheComponentIntoAnotherParent)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    Window window;
    juce::Component hiddenParent;
    window.top.addChildComponent(hiddenParent);
    int calls = 0;
    // Declared last, so the timer is destroyed before the components it watches.
    TimerWhileShowing timer(window.child, [&] { ++calls; });
    timer.start(10);
    ASSERT_TRUE(timer.isTicking());

    hiddenParent.addAndMakeVisible(window.child);
    EXPECT_FALSE(timer.isTicking()) << "its new parent is hidden";
    hiddenParent.setVisible(true);
    EXPECT_TRUE(timer.isTicking()) << "it listens to the new parent";
    window.top.removeChildComponent(&hiddenParent);
}
