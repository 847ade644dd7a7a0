// The editor's polls run only while something needs them: each of them is checked here to run while
// it is needed and to stop otherwise, and to still do its job when it runs.

#include "ControlsTestSupport.h"
#include "PresetsTestSupport.h"
#include "ThreadActivity.h"
#include "X11AtomGuard.h"
#include "engine/analysis/FFTProcessor.h"
#include "framework/gui/controls/ParameterChangeRelay.h"
#include "framework/gui/editor/DisplayTextComponent.h"
#include "framework/gui/look/LookAndFeel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using ov::pluginCore::ParameterChangeRelay;

namespace
{
struct RelayFixture : ::testing::Test
{
    kelotest::ScopedDataRoot root;
    kelotest::ControlsTestProcessor processor;

    std::unique_ptr<ParameterChangeRelay> makeRelay(std::vector<float>& received)
    {
        return std::make_unique<ParameterChangeRelay>(
            std::vector<juce::RangedAudioParameter*>{&processor.param("gain")},
            [&received](int, float value) { received.push_back(value); });
    }

    void setFromAnotherThread(float value)
    {
        std::thread([&] { processor.set("gain", value); }).join();
    }
};
} // namespace

TEST_F(RelayFixture, OneTimerServesAllRelaysAndRunsOnlyWhileOneExists)
{
    ASSERT_FALSE(ParameterChangeRelay::isPolling()) << "no relay, no timer";
    std::vector<float> first, second;
    auto a = makeRelay(first);
    EXPECT_TRUE(ParameterChangeRelay::isPolling());
    auto b = makeRelay(second);
    EXPECT_EQ(ParameterChangeRelay::getPollingInterval(), ParameterChangeRelay::pollIntervalMs);

    // Both hear a change made on another thread, through the one timer.
    setFromAnotherThread(-20.0f);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !first.empty() && !second.empty(); }));
    EXPECT_FLOAT_EQ(first.back(), -20.0f);
    EXPECT_FLOAT_EQ(second.back(), -20.0f);

    a.reset();
    EXPECT_TRUE(ParameterChangeRelay::isPolling());
    b.reset();
    EXPECT_FALSE(ParameterChangeRelay::isPolling()) << "the last relay gone, the timer stops";
}

TEST_F(RelayFixture, AQuietSecondSlowsTheLookAndAChangeSpeedsItUpAgain)
{
    std::vector<float> received;
    auto relay = makeRelay(received);

    ASSERT_TRUE(kelotest::pumpMessagesUntil(
        [] { return ParameterChangeRelay::getPollingInterval() == ParameterChangeRelay::idlePollIntervalMs; },
        3000))
        << "nothing changed for a second";

    // Still heard at the idle rate, and the look speeds up for what may follow.
    setFromAnotherThread(-30.0f);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !received.empty(); }, 1000));
    EXPECT_FLOAT_EQ(received.back(), -30.0f);
    EXPECT_EQ(ParameterChangeRelay::getPollingInterval(), ParameterChangeRelay::pollIntervalMs);
}

TEST_F(RelayFixture, ARelayDestroyedByItsOwnDeliveryLeavesTheOthersPolled)
{
    std::vector<float> kept;
    auto survivor = makeRelay(kept);
    std::unique_ptr<ParameterChangeRelay> doomed;
    doomed = std::make_unique<ParameterChangeRelay>(
        std::vector<juce::RangedAudioParameter*>{&processor.param("low")},
        [&doomed](int, float) { juce::MessageManager::callAsync([&doomed] { doomed.reset(); }); });

    std::thread([&] { processor.set("low", 50.0f); }).join();
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return doomed == nullptr; }));
    EXPECT_TRUE(ParameterChangeRelay::isPolling());

    setFromAnotherThread(-12.0f);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !kept.empty(); }));
    EXPECT_FLOAT_EQ(kept.back(), -12.0f);
}

TEST_F(RelayFixture, OnScreenTheLookRidesOnTheControlsWindowAndFollowsTheNextSeenControl)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    juce::Component window, first, second;
    window.setBounds(100, 100, 200, 100);
    for (auto* c : {&first, &second})
    {
        window.addAndMakeVisible(*c);
        c->setBounds(0, 0, 50, 50);
    }
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return window.isShowing(); }, 2000));

    std::vector<float> a, b;
    const std::vector<juce::RangedAudioParameter*> gain{&processor.param("gain")};
    auto relayA = std::make_unique<ParameterChangeRelay>(
        gain, [&a](int, float v) { a.push_back(v); }, &first);
    auto relayB = std::make_unique<ParameterChangeRelay>(
        gain, [&b](int, float v) { b.push_back(v); }, &second);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([] { return ParameterChangeRelay::isPollingAtRefresh(); }, 2000));

    // A quiet second costs nothing at the refresh: the look stays fast for the next change.
    kelotest::pumpMessagesFor(1300);
    EXPECT_EQ(ParameterChangeRelay::getPollingInterval(), ParameterChangeRelay::pollIntervalMs);
    setFromAnotherThread(-20.0f);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !a.empty() && !b.empty(); }, 1000));

    // The control it rode on goes: the other one's window carries it on.
    relayA.reset();
    EXPECT_TRUE(kelotest::pumpMessagesUntil([] { return ParameterChangeRelay::isPollingAtRefresh(); }, 2000));
    setFromAnotherThread(-25.0f);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return b.back() == -25.0f; }, 1000));

    // Off screen, it falls back to a timer and still delivers.
    relayB.reset();
    window.removeFromDesktop();
    auto relayC = makeRelay(a);
    EXPECT_FALSE(ParameterChangeRelay::isPollingAtRefresh());
    setFromAnotherThread(-30.0f);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return a.back() == -30.0f; }, 1000));
}

//==============================================================================
TEST(PresetsDirtyPoll, RunsOnlyWhileSomeoneListensAndReportsOffThreadChanges)
{
    presetstest::TempRoot root;
    presetstest::FrameworkTestProcessor processor;
    auto& presets = processor.getPresetsManager();
    EXPECT_FALSE(presets.isWatchingDirtyFlag()) << "nobody listens";

    // Raised on another thread while nobody listens: nothing to report to anyone.
    std::thread([&] { presets.setDirty(true); }).join();

    presetstest::Recorder recorder;
    {
        presetstest::ScopedListener listening(presets, recorder);
        EXPECT_TRUE(presets.isWatchingDirtyFlag());
        kelotest::pumpMessagesFor(150);
        EXPECT_TRUE(recorder.dirtyCalls.empty()) << "what happened before the listener is not news";

        std::thread([&] { presets.setDirty(false); }).join();
        ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !recorder.dirtyCalls.empty(); }));
        EXPECT_EQ(recorder.dirtyCalls, std::vector<bool>{false});
    }
    EXPECT_FALSE(presets.isWatchingDirtyFlag()) << "the last listener gone, the poll stops";
}

//==============================================================================
TEST(ChangeLogView, MakesItsTextEditorOnlyWhenTheTextIsWanted)
{
    // Every JUCE text editor listens to the mouse globally, which keeps JUCE polling the pointer.
    ov::pluginCore::LookAndFeel lookAndFeel; // it knows the view's colours, as in an editor
    ov::pluginCore::DisplayTextComponent view;
    view.setLookAndFeel(&lookAndFeel);
    view.setBounds(0, 0, 300, 200);
    view.setFontHeight(17.5f);
    EXPECT_FALSE(view.hasTextEditor());

    auto& editor = view.getTextEditor();
    EXPECT_TRUE(view.hasTextEditor());
    EXPECT_FLOAT_EQ(editor.getFont().getHeight(), 17.5f) << "the height set before takes effect";
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(1, 1, 298, 198));
    EXPECT_TRUE(editor.isReadOnly());

    view.setFontHeight(12.0f);
    EXPECT_FLOAT_EQ(editor.getFont().getHeight(), 12.0f);
}

//==============================================================================
// "ana" looks for work by itself only now and then; the view's refreshes wake it to analyse at once.
TEST(AnalysisWakeUps, RunningWithoutRefreshesItWakesOnlyAtItsIdlePollAndARefreshWakesItAtOnce)
{
    const auto before = kelotest::ThreadActivity::findThreads("ana");
    ov::kelo::FFTProcessor fft;
    fft.prepareToPlay(48000.0);
    fft.setWindowLength(1023);
    fft.setHopSize(256);
    fft.setRunning(true);

    int id = -1;
    kelotest::pumpMessagesUntil(
        [&]
        {
            for (int candidate : kelotest::ThreadActivity::findThreads("ana"))
                if (std::find(before.begin(), before.end(), candidate) == before.end())
                    id = candidate;
            return id != -1;
        },
        3000);
    if (id == -1)
        GTEST_SKIP() << "the system does not tell about threads";

    // Half a second running with nothing to do: about 25 looks, where a millisecond poll made 500.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = kelotest::ThreadActivity::getContextSwitches(id);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto switches = kelotest::ThreadActivity::getContextSwitches(id) - start;
    EXPECT_LE(switches, 500 / ov::kelo::FFTProcessor::idlePollMs + 15);

    // Samples that wait are analysed at the next look; a refresh makes that look now. Rounds of one
    // hop each, first left to the idle look, then each followed by a refresh.
    const auto rounds = [&fft](bool refresh)
    {
        std::vector<float> hop(256, 0.25f);
        const auto t0 = std::chrono::steady_clock::now();
        int frames = 0;
        for (int round = 0; round < 40; ++round)
        {
            fft.pushSamples(hop.data(), (int)hop.size());
            if (refresh)
                fft.lookAtSamples();
            while (fft.getNumFramesReady() == 0 &&
                   std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20))
                std::this_thread::yield();
            ov::kelo::SpectralFrame frame;
            frames += fft.popFrame(frame) ? 1 : 0;
        }
        EXPECT_EQ(frames, 40);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    const double waitingForTheLook = rounds(false);
    const double refreshed = rounds(true);
    EXPECT_LT(refreshed * 4.0, waitingForTheLook) << refreshed << " s against " << waitingForTheLook << " s";
}
