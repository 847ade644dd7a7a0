/*
 * Checks the services of the base processor that do not depend on any sound processing of its own:
 * number comparison, parameter text, parameter lookup, names and versions, the published sample
 * rate and the bypass path. Each test that creates a processor first creates a ScopedDataRoot, so
 * settings go to a temporary place that outlives the processor. The bypass tests send seeded noise
 * through the processor in place and compare the result with a copy taken before. Calls to
 * prepareToPlay() mark the stages, as behaviour before, after and between them is part of what is
 * checked.
 */
#include "framework/ApproximatelyEqual.h"
#include "framework/ParameterHelpers.h"
#include "support/FrameworkTestProcessor.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

using kelotest::FrameworkTestProcessor;
using kelotest::ScopedDataRoot;

namespace
{
// Noise between -1 and 1, the same for the same seed. Since neighbouring samples and channels
// differ, a shift by one sample or a swapped channel shows up.
juce::AudioBuffer<float> randomBuffer(int channels, int samples, juce::int64 seed)
{
    juce::Random random(seed);
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(c, i, random.nextFloat() * 2.0f - 1.0f);
    return buffer;
}

// Compares bit by bit, which is stricter than ==: 0 and -0 count as different. The length is taken
// from the first buffer, so the second must be at least as long, and both need the given number of
// channels.
bool sameSamples(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channels)
{
    for (int c = 0; c < channels; ++c)
        if (std::memcmp(a.getReadPointer(c), b.getReadPointer(c),
                        sizeof(float) * (size_t)a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace

TEST(ApproximatelyEqual, UsesRelativeEpsilonAndTheSmallestNormalAsTolerance)
{
    using ov::pluginCore::approximatelyEqual;
    constexpr float eps = std::numeric_limits<float>::epsilon();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // In float arithmetic 1 + eps/2 rounds to 1, so both sides are the same number here. The next
    // line has a real difference, the smallest possible step from -1 towards zero, which is eps/2.
    EXPECT_TRUE(approximatelyEqual(-100.0f, -100.0f * (1.0f + eps / 2.0f)));
    EXPECT_TRUE(approximatelyEqual(-1.0f, std::nextafter(-1.0f, 0.0f)));
    // A difference of 4 eps at magnitude 1 lies clearly beyond the relative tolerance of one eps.
    EXPECT_FALSE(approximatelyEqual(-1.0f, -1.0f + 4.0f * eps));
    EXPECT_FALSE(approximatelyEqual(-1.0f, 1.0f));
    // Near zero the relative tolerance vanishes, so the smallest normal number, about 1.2e-38,
    // takes over. The smallest denormal lies below it, while 1e-30 on the next line lies far
    // above.
    EXPECT_TRUE(approximatelyEqual(0.0f, std::numeric_limits<float>::denorm_min()));
    EXPECT_FALSE(approximatelyEqual(0.0f, 1.0e-30f));
    // The difference of two equal infinities is NaN, so a test on the difference alone would fail
    // here.
    EXPECT_TRUE(approximatelyEqual(inf, inf));
    EXPECT_FALSE(approximatelyEqual(inf, -inf));
    EXPECT_FALSE(approximatelyEqual(nan, nan));
    // Doubles near 48000 are about 7e-12 apart, so adding 1e-12 rounds back to 48000.
    EXPECT_TRUE(approximatelyEqual(48000.0, 48000.0 + 1.0e-12));
    EXPECT_FALSE(approximatelyEqual(44100.0, 48000.0));
}

TEST(ParameterHelpers, DecimalTextFunctions)
{
    struct Case
    {
        int decimals;
        float value;
        int maximumLength;
        const char* text;
    };
    // The maximum length limits the decimals and not the characters: 3.14159 with a limit of 1
    // gives "3.1", and 2.5 with three decimals and a limit of 2 gives "2.50". Zero means no limit,
    // and a limit of 8 adds no digits beyond the two asked for. Rounding -0.4 must give "0" and
    // not "-0", and -99.5 goes away from zero to "-100".
    const Case cases[] = {{0, 39.6f, 0, "40"},     {0, -0.4f, 0, "0"},       {0, -99.5f, 0, "-100"},
                          {2, 3.14159f, 1, "3.1"}, {2, 3.14159f, 0, "3.14"}, {2, 3.14159f, 8, "3.14"},
                          {3, 2.5f, 2, "2.50"}};

    for (const auto& c : cases)
    {
        const auto attributes = ov::pluginCore::getFloatParameterAttributesWithNDecimals(c.decimals);
        juce::AudioParameterFloat parameter(juce::ParameterID{"p", 1}, "P", {-200.0f, 200.0f}, 0.0f,
                                            attributes);
        // AudioParameterFloat overrides getText() privately, so it is called through the base
        // class, which takes a normalised value.
        const juce::AudioProcessorParameter& base = parameter;
        EXPECT_EQ(base.getText(parameter.convertTo0to1(c.value), c.maximumLength), c.text)
            << c.decimals << " decimals, value " << c.value;
    }

    juce::AudioParameterFloat parameter(juce::ParameterID{"p", 1}, "P", {-200.0f, 200.0f}, 0.0f,
                                        ov::pluginCore::getFloatParameterAttributesWithNDecimals(0));
    const juce::AudioProcessorParameter& base = parameter;
    EXPECT_FLOAT_EQ(parameter.convertFrom0to1(base.getValueForText("12.5 dB")), 12.5f);
    // Text without a number reads as 0. That is the middle of this range, not its lower end of
    // -200, so the result is not merely a clamped value.
    EXPECT_FLOAT_EQ(parameter.convertFrom0to1(base.getValueForText("loud")), 0.0f);
}

TEST(ParameterHelpers, InternalParameterIsHiddenFromAutomationOutsideReaper)
{
    const auto internalParameter = ov::pluginCore::PluginProcessor::createInternalParam(3);
    const juce::AudioProcessorParameter& base = *internalParameter;
    const auto* internal = internalParameter.get();
    EXPECT_EQ(internal->getParameterID(), "internal");
    EXPECT_EQ(internal->getVersionHint(), 3);
    EXPECT_EQ(internal->getName(100), "internal");
    EXPECT_FALSE(internal->isAutomatable());
    EXPECT_FLOAT_EQ(base.getDefaultValue(), 0.0f);
    EXPECT_EQ(internal->range.start, 0.0f);
    EXPECT_EQ(internal->range.end, 1.0f);
    for (const float v : {0.0f, 0.37f, 1.0f})
        EXPECT_EQ(base.getText(v, 10), "-");
}

TEST(ProcessorBase, LooksUpParametersAndAttachments)
{
    ScopedDataRoot root;
    FrameworkTestProcessor processor;

    EXPECT_NE(processor.getParameterAs<juce::AudioParameterChoice>("mode"), nullptr);
    // An existing parameter of another type gives nullptr, just like a missing one, so callers
    // need a single check.
    EXPECT_EQ(processor.getParameterAs<juce::AudioParameterBool>("mode"), nullptr);
    EXPECT_EQ(processor.getParameterAs<juce::AudioParameterBool>("missing"), nullptr);

    int calls = 0;
    // For an unknown id no attachment is made and the callback never runs.
    EXPECT_EQ(processor.createParameterAttachment("missing", [&](float) { ++calls; }), nullptr);
    EXPECT_EQ(calls, 0);

    float seen = 0.0f;
    // The callback refers to "seen" and "calls", which are declared before the attachment and so
    // outlive it.
    auto attachment = processor.createParameterAttachment("gain",
                                                          [&](float v)
                                                          {
                                                              seen = v;
                                                              ++calls;
                                                          });
    ASSERT_NE(attachment, nullptr);
    // Creating the attachment has already called back once, without any change to the parameter.
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(seen, -6.0f) << "attachments receive the real value at once";
}

TEST(ProcessorBase, VersionStrings)
{
    ScopedDataRoot root;
    FrameworkTestProcessor processor;
    const juce::String version(KELO_VERSION_TEXT);
    EXPECT_EQ(processor.getVersionString(false), version);
    EXPECT_EQ(processor.getVersionString(true), version);
    EXPECT_EQ(processor.getName(), "Kelo");
    EXPECT_EQ(processor.getStateTagName(), "Kelo");

    // The flags are changed on a living processor, so the version text has to be put together on
    // each call and not stored at construction.
    processor.beta = true;
    EXPECT_EQ(processor.getVersionString(false), version + " beta");
    processor.betaNumber = 3;
    EXPECT_EQ(processor.getVersionString(false), version + " beta 3");
    // The compact form drops the blanks, "beta3" for " beta 3", so that it can be used in a web
    // address.
    EXPECT_EQ(processor.getVersionString(true), version + "beta3");

    // Info text: name, wrapper, version and a build date written as "Mon d yyyy".
    juce::LocalisedStrings::setCurrentMappings(nullptr);
    const auto info = processor.getInfoText();
    EXPECT_TRUE(info.startsWith("Kelo - ")) << info;
    EXPECT_TRUE(info.contains(" Beta \n\nversion " + version + " beta 3  (")) << info;
    juce::StringArray date;
    date.addTokens(processor.getBuildDate(), " ", {});
    // Exactly three parts also means single blanks: a day padded as in "Jan  5" would produce an
    // empty fourth part.
    ASSERT_EQ(date.size(), 3);
    EXPECT_TRUE(juce::StringArray(
                    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"})
                    .contains(date[0]));
    EXPECT_TRUE(date[1].getIntValue() >= 1 && date[1].getIntValue() <= 31 && !date[1].startsWith("0"));
    EXPECT_GE(date[2].getIntValue(), 2025);
}

TEST(ProcessorBase, NamesVersionAndDateComeFromTheProductsIdentity)
{
    ScopedDataRoot root;
    ov::pluginCore::ProductIdentity identity;
    identity.makerName = "Acme";
    // The blank is deliberate: it stays in the name and the settings path, but has to go from the
    // state's tag, as XML names cannot contain one.
    identity.productName = "Wid get";
    identity.versionText = "3.0.12";
    // The leading zero of the day must be dropped, giving "Mar 5 2031".
    identity.buildDate = "Mar 05 2031";

    {
        FrameworkTestProcessor processor(0, ov::kelo::createPresetsConfig(), identity);
        EXPECT_EQ(processor.getName(), "Wid get");
        EXPECT_EQ(processor.getStateTagName(), "Widget");
        EXPECT_EQ(processor.getVersionString(false), "3.0.12");
        EXPECT_EQ(processor.getBuildDate(), "Mar 5 2031");
        EXPECT_TRUE(processor.getInfoText().endsWith("3.0.12  (Mar 5 2031)")) << processor.getInfoText();

        const auto stateRoot = processor.createStateRootXml();
        EXPECT_EQ(stateRoot->getTagName(), "Widget");
        EXPECT_EQ(stateRoot->getStringAttribute("company"), "Acme");
        EXPECT_EQ(stateRoot->getStringAttribute("version"), "3.0.12");

        // Gives the settings something to store. The processor is destroyed at the end of this
        // scope, so the file is looked for only after its last chance to write.
        processor.getGlobalSettings().setProperty("defaultWidth", 700);
    }

    // Its per-user settings live under its own names, and nothing under Kelo's.
    EXPECT_TRUE(root.userFolder().getChildFile("Acme/Wid get/Wid get.settings").existsAsFile());
    EXPECT_FALSE(root.settingsFile().exists());
}

TEST(ProcessorBase, EveryProgramHasAName)
{
    ScopedDataRoot root;
    FrameworkTestProcessor processor;
    ASSERT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getProgramName(0), "Default");
}

TEST(ProcessorBase, PreparedSampleRateIsVisibleOnOtherThreads)
{
    ScopedDataRoot root;
    FrameworkTestProcessor processor;
    // Zero stands for "not prepared yet".
    EXPECT_EQ(processor.getPreparedSampleRate().load(), 0.0);
    processor.prepareToPlay(48000.0, 512);
    double seen = 0.0;
    // Only the rate itself is read across threads. The plain variable "seen" needs no protection,
    // because join() completes before it is read.
    std::thread reader([&] { seen = processor.getPreparedSampleRate().load(); });
    reader.join();
    EXPECT_EQ(seen, 48000.0);
    processor.prepareToPlay(48000.0, 256);
    EXPECT_EQ(processor.getPreparedSampleRate().load(), 48000.0);
}

TEST(BypassPath, ZeroDelayIsIdentityAndUnpreparedIsUntouched)
{
    ScopedDataRoot root;
    FrameworkTestProcessor processor;
    juce::MidiBuffer midi;

    // Before any prepare the host gets its audio back unchanged, even with more inputs than outputs.
    auto wide = randomBuffer(4, 300, 1);
    const auto wideCopy = wide;
    processor.processBlockBypassed(wide, midi);
    EXPECT_TRUE(sameSamples(wide, wideCopy, 4));

    processor.prepareToPlay(44100.0, 512);
    // The sizes run from a single sample up to the full prepared block, with an odd length in
    // between.
    for (const int samples : {1, 17, 512})
    {
        auto buffer = randomBuffer(2, samples, samples);
        const auto copy = buffer;
        processor.processBlockBypassed(buffer, midi);
        EXPECT_TRUE(sameSamples(buffer, copy, 2)) << samples;
    }

    // A buffer with more channels than the outputs the line was prepared for.
    auto extra = randomBuffer(4, 128, 7);
    const auto extraCopy = extra;
    processor.processBlockBypassed(extra, midi);
    EXPECT_TRUE(sameSamples(extra, extraCopy, 4));
}

TEST(BypassPath, DelaysByTheReportedLatencyAndKeepsALargerLine)
{
    ScopedDataRoot root;
    // 64 is the longest delay the line is asked to hold, while the latency set next, 10, is the
    // delay actually applied.
    FrameworkTestProcessor processor(64);
    processor.setLatencySamples(10);
    processor.prepareToPlay(48000.0, 256);
    juce::MidiBuffer midi;

    auto input = randomBuffer(2, 256, 3);
    auto buffer = input;
    processor.processBlockBypassed(buffer, midi);
    for (int c = 0; c < 2; ++c)
    {
        // The line starts out silent, so the first 10 outputs are exact zeros and not leftovers.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(buffer.getSample(c, i), 0.0f);
        // Output i is input i - 10: sample 10 is the first input sample and sample 255 is input
        // 245. The last 10 inputs remain in the line.
        for (int i = 10; i < 256; ++i)
            ASSERT_EQ(buffer.getSample(c, i), input.getSample(c, i - 10)) << c << " " << i;
    }

    // A smaller delay on the next prepare keeps the line that can hold 64; latency 40 still works.
    processor.bypassDelaySamples = 8;
    processor.setLatencySamples(40);
    processor.prepareToPlay(48000.0, 256);
    buffer = input;
    processor.processBlockBypassed(buffer, midi);
    // Starts at 40, where the first sample of this block comes out again; what precedes it does
    // not stem from this input.
    for (int i = 40; i < 256; ++i)
        ASSERT_EQ(buffer.getSample(1, i), input.getSample(1, i - 40)) << i;
}
