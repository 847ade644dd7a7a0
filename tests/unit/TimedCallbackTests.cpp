/*
 * Runs a timer on the real message loop and checks that its calls end with stopTimer() or
 * destruction, and that it can tick without a function and be given one while running.
 */
#include "framework/gui/look/TimedCallback.h"

#include "support/TestHelpers.h"

#include <gtest/gtest.h>

using ov::pluginCore::TimedCallback;

TEST(TimedCallback, CallsItsFunctionUntilStoppedOrDestroyed)
{
    int calls = 0;
    auto timer = std::make_unique<TimedCallback>([&calls] { ++calls; });
    EXPECT_FALSE(timer->isTimerRunning());

    timer->startTimer(10);
    EXPECT_EQ(timer->getTimerInterval(), 10);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return calls >= 2; }));

    timer->stopTimer();
    const auto afterStop = calls;
    kelotest::pumpMessagesFor(60);
    EXPECT_EQ(calls, afterStop);

    // Restarted so that the reset destroys a running timer; the 60 ms that follow span several 10
    // ms periods.
    timer->startTimer(10);
    timer.reset();
    kelotest::pumpMessagesFor(60);
    EXPECT_EQ(calls, afterStop) << "a destroyed timer never fires";
}

TEST(TimedCallback, AnEmptyFunctionIsHarmlessAndCanBeSetLater)
{
    TimedCallback timer;
    timer.startTimer(5);
    kelotest::pumpMessagesFor(30);

    bool called = false;
    timer.callback = [&called] { called = true; };
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return called; }));
}
