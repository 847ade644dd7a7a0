/*
 * Checks that parameters, the current preset and the dirty flag come back correctly from a host
 * state chunk, a preset file or the default-preset setting. One processor instance sets values and
 * saves them; another, still at its defaults, then loads them and is compared. The saved gain
 * differs from its default of -6 dB, so a load that did nothing would show. MacroProcessor adds a
 * parameter that overwrites another one when it moves, which makes the order of restoring visible
 * in the result.
 */
#include "support/FrameworkTestProcessor.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

using kelotest::FrameworkTestProcessor;
using kelotest::ScopedDataRoot;

namespace
{
juce::MemoryBlock chunkOf(juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

/** A parameter that sets other parameters when it moves, as a macro control does. */
struct MacroParameter : juce::AudioParameterFloat
{
    // With a range of 0 to 1, the real and the normalised value are the same number.
    MacroParameter()
        : juce::AudioParameterFloat(juce::ParameterID{"macro", 1}, "Macro",
                                    juce::NormalisableRange<float>{0.0f, 1.0f}, 0.0f)
    {
    }
    // JUCE's mark for a parameter that may change other parameters; the default answer is false.
    bool isMetaParameter() const override { return true; }
};

/** A product with a macro after the parameter it drives: moving "macro" to m sets "gain" to -60 m. */
class MacroProcessor : public ov::pluginCore::PluginProcessor, private juce::AudioProcessorParameter::Listener
{
public:
    MacroProcessor()
        : PluginProcessor(ov::kelo::createKeloIdentity(), createLayout(), ov::kelo::createPresetsConfig(), {},
                          {})
    {
        // Only the macro is listened to, so the gain change made in the callback does not call
        // back in here.
        param("macro").addListener(this);
    }
    // The parameters belong to the base class and are still alive here, since this body runs
    // before the base destructor.
    ~MacroProcessor() override { param("macro").removeListener(this); }

    // Static because the constructor passes the layout to the base class, before this class's own
    // part of the object exists.
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        // Gain is added before the macro: a restore in plain layout order would set the macro last
        // and lose the saved gain.
        layout.add(std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID{"gain", 1}, "Gain", juce::NormalisableRange<float>{-60.0f, 0.0f}, -6.0f));
        layout.add(std::make_unique<MacroParameter>());
        return layout;
    }

    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    juce::String getReleaseNotesUrl() const override { return {}; }
    juce::String getProductPageUrl() const override { return {}; }
    void prepareToPlayInternal(double, int) override {}
    int getBypassDelaySamples(const juce::dsp::ProcessSpec&) override { return 0; }
    void processBlockInternal(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    int getCopyrightYear() const override { return 2025; }
    juce::AudioProcessorEditor* createEditorInternal() override { return nullptr; }

    juce::RangedAudioParameter& param(const juce::String& id)
    {
        // getParameter returns null for an unknown ID, so the ID must be one from the layout.
        return *getParameterState().getParameter(id);
    }
    float value(const juce::String& id) { return param(id).convertFrom0to1(param(id).getValue()); }
    // Takes the real value and hands on the normalised one: a gain of -20 becomes (-20 + 60) / 60
    // = 0.667. Listeners run before this returns, so setting the macro has already moved the gain
    // when the caller goes on.
    void set(const juce::String& id, float realValue)
    {
        param(id).setValueNotifyingHost(param(id).convertTo0to1(realValue));
    }

private:
    // The unused argument is the normalised value; the macro already holds it, so it can be read
    // back as a real value. A macro of 0.5 sets the gain to -30.
    void parameterValueChanged(int, float) override { set("gain", -60.0f * value("macro")); }
    void parameterGestureChanged(int, bool) override {}
};

struct PluginProcessorRestoreTest : ::testing::Test
{
    // Outlives the processors, which are locals of the test bodies.
    ScopedDataRoot root;
};
} // namespace

TEST_F(PluginProcessorRestoreTest, HostRestoreLeavesTheCurrentPresetClean)
{
    // Chunks whose own dirty flag cannot clean up after the restore: none saved with a preset, and one
    // whose preset carries no flag.
    for (const bool withPreset : {false, true})
    {
        SCOPED_TRACE(withPreset ? "preset without a dirty flag" : "no preset");
        juce::MemoryBlock chunk;
        // Stays an empty File in the round without a preset, which is then also the current preset
        // expected after the restore.
        juce::File preset;
        {
            FrameworkTestProcessor source;
            source.initialise();
            source.set("gain", -30.0f);
            source.set("mode", 2.0f);
            if (withPreset)
            {
                preset = source.getPresetsManager().getConfig().userFolder.getChildFile("Warm.ovpreset");
                source.getPresetsManager().setCurrentPresetFile(preset);
            }
            // Both temporary blocks live until the end of this statement, so the data pointer
            // stays valid while the XML is read.
            const auto state = juce::AudioProcessor::getXmlFromBinary(chunkOf(source).getData(),
                                                                      (int)chunkOf(source).getSize());
            ASSERT_NE(state, nullptr);
            if (auto* lastPreset = state->getChildByName("lastPreset"))
                lastPreset->removeAttribute("dirty");
            // Proves that the two rounds really differ: the element is in the chunk exactly when a
            // preset was set.
            ASSERT_EQ(state->getChildByName("lastPreset") != nullptr, withPreset);
            juce::AudioProcessor::copyXmlToBinary(*state, chunk);
        }

        FrameworkTestProcessor processor;
        processor.initialise();
        // Clean before the restore, so a flag found set afterwards could only come from the
        // restore moving the parameters.
        ASSERT_FALSE(processor.getPresetsManager().isDirty());

        processor.setStateInformation(chunk.getData(), (int)chunk.getSize());

        EXPECT_FLOAT_EQ(processor.value("gain"), -30.0f);
        EXPECT_FLOAT_EQ(processor.value("mode"), 2.0f);
        EXPECT_EQ(processor.getPresetsManager().getCurrentPresetFile(), preset);
        EXPECT_FALSE(processor.getPresetsManager().isDirty());

        // The flag still follows the user's own changes afterwards.
        processor.set("gain", -31.0f);
        EXPECT_TRUE(processor.getPresetsManager().isDirty());
    }
}

TEST_F(PluginProcessorRestoreTest, RestoreSetsMacrosBeforeTheParametersTheyDrive)
{
    // The user moved the macro, then fine-tuned the gain it had set.
    juce::MemoryBlock chunk;
    {
        MacroProcessor source;
        source.initialise();
        source.set("macro", 0.5f);
        ASSERT_FLOAT_EQ(source.value("gain"), -30.0f);
        // The macro stays at 0.5 while the gain leaves the -30 it was given. Restoring the macro
        // last would bring back -30 instead of -20.
        source.set("gain", -20.0f);
        chunk = chunkOf(source);
    }

    MacroProcessor processor;
    processor.initialise();
    processor.setStateInformation(chunk.getData(), (int)chunk.getSize());
    EXPECT_FLOAT_EQ(processor.value("macro"), 0.5f);
    EXPECT_FLOAT_EQ(processor.value("gain"), -20.0f);

    // A preset load goes through the same restore.
    const auto preset = processor.getPresetsManager().getConfig().userFolder.getChildFile("Tuned.ovpreset");
    ASSERT_TRUE(preset.getParentDirectory().createDirectory());
    ASSERT_TRUE(processor.getPresetsManager().writePresetFile(preset, false));
    // A new instance, so the values checked below must come from the file and not from the chunk
    // restored above.
    MacroProcessor loader;
    loader.initialise();
    ASSERT_TRUE(loader.getPresetsManager().loadPresetFile(preset, nullptr));
    EXPECT_FLOAT_EQ(loader.value("macro"), 0.5f);
    EXPECT_FLOAT_EQ(loader.value("gain"), -20.0f);
}

TEST_F(PluginProcessorRestoreTest, DefaultPresetLoadsOnlyAPresetFile)
{
    juce::File folder;
    {
        // The scope ends this instance before the loop starts; while it lived, the writer below
        // would not be the last one to go.
        FrameworkTestProcessor author;
        author.initialise();
        folder = author.getPresetsManager().getConfig().userFolder;
        ASSERT_TRUE(folder.createDirectory());
        author.set("gain", -20.0f);
        const auto preset = folder.getChildFile("Warm.ovpreset");
        ASSERT_TRUE(author.getPresetsManager().writePresetFile(preset, false));
        // The same preset text under names the presets list never shows.
        ASSERT_TRUE(preset.copyFileTo(folder.getChildFile("Warm.xml")));
        ASSERT_TRUE(preset.copyFileTo(folder.getChildFile("Warm")));
        ASSERT_TRUE(preset.copyFileTo(folder.getChildFile(".Warm.ovpreset")));
        // A directory with the right extension: the name alone must not be enough.
        ASSERT_TRUE(folder.getChildFile("Folder.ovpreset").createDirectory());
        ASSERT_TRUE(preset.copyFileTo(folder.getChildFile("Folder.ovpreset/Inner.ovpreset")));
    }

    struct Case
    {
        const char* name;
        bool loads;
    };
    const Case cases[] = {{"Warm.ovpreset", true},
                          {"Warm.xml", false},
                          {"Warm", false},
                          {".Warm.ovpreset", false},
                          {"Folder.ovpreset", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            FrameworkTestProcessor writer;
            writer.setDefaultPreset(folder.getChildFile(c.name));
        } // the last instance going writes the settings file

        FrameworkTestProcessor processor;
        processor.initialise();
        // -6 is the gain's default, so a refused file leaves the parameters untouched as well as
        // the current preset empty.
        EXPECT_FLOAT_EQ(processor.value("gain"), c.loads ? -20.0f : -6.0f);
        EXPECT_EQ(processor.getPresetsManager().getCurrentPresetFile(),
                  c.loads ? folder.getChildFile(c.name) : juce::File());
        EXPECT_FALSE(processor.getPresetsManager().isDirty());
    }
}
