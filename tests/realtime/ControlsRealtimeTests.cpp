// Host automation reaches the editor's controls on whichever thread the host uses, often the audio
// thread. The controls must add no allocation, lock, wait or system call there: they only raise flags
// that the message thread picks up. The reference is the same processor before any control exists.

#include "AudioThreadMonitor.h"
#include "RealtimeTestSupport.h"
#include "framework/gui/controls/AnimatedTextButton.h"
#include "framework/gui/controls/ComboBoxAttachment.h"
#include "framework/gui/controls/PluginComboBoxControl.h"
#include "framework/gui/controls/PluginSliderControl.h"
#include "framework/gui/controls/PluginToggleControl.h"
#include "framework/gui/controls/TabAttachment.h"
#include "unit/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <thread>
#include <vector>

using kelotest::AudioThreadMonitor;

namespace
{
constexpr int numChanges = 500;

AudioThreadMonitor::Counts automate(juce::RangedAudioParameter& parameter, const std::vector<float>& values)
{
    // Both runs start from the same value: JUCE's value-tree listeners skip unchanged values.
    parameter.setValueNotifyingHost(parameter.getDefaultValue());
    kelotest::pumpPendingMessages();

    std::atomic<bool> done{false};
    AudioThreadMonitor::reset();

    std::thread audioThread(
        [&]
        {
            {
                const AudioThreadMonitor::ScopedAudioThread mark;
                for (const float value : values)
                    parameter.setValueNotifyingHost(value);
            }
            done.store(true);
        });

    // The message thread keeps running meanwhile, as in a host, and applies what it finds.
    while (!done.load())
    {
        kelotest::pumpPendingMessages();
        kelotest::spinPause();
    }
    audioThread.join();
    return AudioThreadMonitor::counts();
}

std::vector<float> randomValues(unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<float> values;
    for (int i = 0; i < numChanges; ++i)
        values.push_back(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng));
    return values;
}
} // namespace

TEST(ControlsUnderHostAutomation, AddNothingOnTheAutomatingThread)
{
    kelotest::ScopedDataRoot root;
    kelotest::ControlsTestProcessor processor;
    const juce::StringArray ids{"gain", "low", "high", "freeze", "mode", "gapped", "tabs"};

    std::map<juce::String, std::vector<float>> values;
    std::map<juce::String, AudioThreadMonitor::Counts> reference;
    for (int i = 0; i < ids.size(); ++i)
    {
        values[ids[i]] = randomValues(7u + (unsigned)i);
        reference[ids[i]] = automate(processor.param(ids[i]), values[ids[i]]);
        ASSERT_EQ(reference[ids[i]].total(), reference[ids[i]].locks) << AudioThreadMonitor::report();
    }
    AudioThreadMonitor::reset();

    ov::pluginCore::PluginSliderControl gain(processor, "gain", "Gain");
    ov::pluginCore::PluginSliderControl range(processor, juce::StringArray{"low", "high"}, "Range");
    range.lookAndFeelChanged();
    ov::pluginCore::PluginToggleControl freeze(processor, "freeze", new juce::TextButton(), "Off", "On");
    ov::pluginCore::PluginComboBoxControl mode(processor, "mode");
    ov::pluginCore::PluginComboBoxControl gapped(processor, "gapped");
    std::vector<std::unique_ptr<ov::pluginCore::AnimatedTextButton>> tabButtons;
    std::vector<juce::Button*> tabPointers;
    for (int i = 0; i < 3; ++i)
    {
        tabButtons.push_back(std::make_unique<ov::pluginCore::AnimatedTextButton>(juce::String(i)));
        tabPointers.push_back(tabButtons.back().get());
    }
    ov::pluginCore::TabAttachment tabs(processor.param("tabs"), tabPointers, nullptr);
    juce::ComboBox direct;
    direct.addItemList({"A", "B", "C"}, 1);
    ov::pluginCore::ComboBoxAttachment directAttachment(processor.param("mode"), direct);

    for (const auto& id : ids)
    {
        const auto counts = automate(processor.param(id), values[id]);
        const auto& expected = reference[id];
        EXPECT_EQ(counts.allocations, 0) << id;
        EXPECT_EQ(counts.deallocations, 0) << id;
        EXPECT_EQ(counts.waits, 0) << id;
        EXPECT_EQ(counts.systemCalls, 0) << id;
        EXPECT_EQ(counts.locks, expected.locks)
            << id << ": JUCE's own parameter code takes " << expected.locks;
        EXPECT_EQ(counts.total(), expected.total()) << id << ":\n" << AudioThreadMonitor::report();
        AudioThreadMonitor::reset();
    }

    // The flags were raised: the message thread shows the last values.
    const auto shows = [&]
    {
        const auto tabIndex = juce::roundToInt(processor.value("tabs"));
        return gain.getSlider().getValue() == (double)processor.value("gain") &&
               // The pair's slider spans the minimum's range; the maximum may go beyond it.
               range.getSlider().getMaxValue() == juce::jlimit(range.getSlider().getMinimum(),
                                                               range.getSlider().getMaximum(),
                                                               (double)processor.value("high")) &&
               freeze.getButton().getToggleState() == (processor.value("freeze") >= 0.5f) &&
               mode.getComboBox().getSelectedId() == juce::roundToInt(processor.value("mode")) + 1 &&
               direct.getSelectedId() == mode.getComboBox().getSelectedId() &&
               tabButtons[(size_t)tabIndex]->getToggleState();
    };
    EXPECT_TRUE(kelotest::pumpMessagesUntil(shows));
    EXPECT_EQ(range.getValueBox(1)->getText(), range.getSlider().getTextFromValue(processor.value("high")));
}
