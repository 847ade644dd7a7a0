/*
 * Pins down what hosts, presets and saved settings can observe of the processor: its parameter
 * list and texts, bus layouts, state restore, data folders, translations, editor and plain audio
 * pass-through. Many tests work in two steps. A first processor or settings object writes a state
 * chunk, preset or global setting, then a processor built afterwards has to pick it up. The order
 * matters, since the default preset and the preferred colour map are read while a processor is
 * being built and initialised. The fixture's data root outlives the processors, which are locals
 * of the tests.
 */
#include "engine/AudioPluginAudioProcessor.h"
#include "engine/state/DataFolders.h"
#include "engine/state/KeloIdentity.h"
#include "engine/state/ParameterIds.h"
#include "framework/PluginGlobalSettings.h"
#include "interface/AudioPluginAudioProcessorEditor.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using kelotest::ScopedDataRoot;
using ov::kelo::AudioPluginAudioProcessor;

namespace
{
// Construction and initialise() are two steps, and callers rely on both being done: a default
// preset or preferred colour map has taken effect when this returns. Anything such a processor
// should find must therefore be written before the call.
std::unique_ptr<AudioPluginAudioProcessor> makeProcessor()
{
    auto processor = std::make_unique<AudioPluginAudioProcessor>();
    processor->initialise();
    return processor;
}

// Throws instead of returning null, so that a wrong id fails the test with the id in the message
// rather than crashing it. The processor owns the parameter, so the reference must not outlive it.
juce::RangedAudioParameter& parameter(AudioPluginAudioProcessor& p, const juce::String& id)
{
    auto* found = p.getParameterState().getParameter(id);
    if (found == nullptr)
        throw std::runtime_error(("no parameter " + id).toStdString());
    return *found;
}

float realValue(AudioPluginAudioProcessor& p, const juce::String& id)
{
    auto& param = parameter(p, id);
    return param.convertFrom0to1(param.getValue());
}

struct KeloProcessorTest : ::testing::Test
{
    ScopedDataRoot root;
};
} // namespace

TEST_F(KeloProcessorTest, ParametersInHostOrderWithTheirAttributes)
{
    auto processor = makeProcessor();

    // One row per parameter in host order. The limits and the default are in the parameter's own
    // units, and a null defaultText leaves the exact wording of the default open.
    struct Expected
    {
        const char* id;
        int versionHint;
        const char* name;
        float minimum;
        float maximum;
        float defaultValue;
        const char* defaultText;
        const char* label;
    };
    const Expected expected[] = {
        {"mode", 1, "Mode", 0, 1, 1, "Enhanced", ""},
        {"fftSize", 1, "FFT Size", 0, 9, 3, "2048", ""},
        {"hiDPI", 1, "HiDPI", 0, 1, 0, "Normal", ""},
        {"freeze", 1, "Freeze", 0, 1, 0, "Off", ""},
        {"drawMode", 1, "Draw Mode", 0, 1, 0, "Static", ""},
        {"floor", 1, "Floor Gain", -140, 0, -100, "-100", " dB"},
        {"ceiling", 2, "Ceiling Gain", -140, 0, 0, "0", " dB"},
        {"minFreq", 2, "Min Freq", 0, 100, 0, nullptr, ""},
        {"maxFreq", 2, "Max Freq", 0, 100, 100, nullptr, ""},
        {"speed", 2, "Speed", 0, 100, 40, "40", " % "},
        {"ruler", 2, "Show Ruler", 0, 1, 0, "Off", ""},
        {"freqScale", 1, "Freq Scale", 0, 5, 1, "Log", ""},
        {"keyboard", 3, "Show Piano", 0, 1, 0, "Off", ""},
        {"autoFreeze", 3, "Auto Freeze", 0, 1, 0, "Off", ""},
        {"internal", 3, "internal", 0, 1, 0, "-", ""},
        {"colourMap", 1, "Colour Map", 0, 127, 0, "gray", ""},
    };

    const auto& params = processor->getParameters();
    // Must stop the test on a mismatch, because the loop runs over the processor's parameters and
    // indexes the table with the same i.
    ASSERT_EQ(params.size(), (int)std::size(expected));

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& e = expected[i];
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(params[i]);
        ASSERT_NE(ranged, nullptr);
        SCOPED_TRACE(e.id);
        EXPECT_EQ(ranged->getParameterID(), e.id);
        EXPECT_EQ(ranged->getVersionHint(), e.versionHint);
        EXPECT_EQ(ranged->getName(100), e.name);
        EXPECT_EQ(ranged->getNormalisableRange().start, e.minimum);
        EXPECT_EQ(ranged->getNormalisableRange().end, e.maximum);
        EXPECT_FLOAT_EQ(ranged->convertFrom0to1(ranged->getDefaultValue()), e.defaultValue);
        const auto text = ranged->getText(ranged->getDefaultValue(), 100);
        if (e.defaultText == nullptr) // JUCE's own float text: only its number matters
            EXPECT_FLOAT_EQ(text.getFloatValue(), e.defaultValue) << text;
        else
            EXPECT_EQ(text, e.defaultText);
        EXPECT_EQ(ranged->getLabel(), e.label);
        EXPECT_EQ(ranged->isAutomatable(), juce::String(e.id) != "internal");
    }
}

TEST_F(KeloProcessorTest, ChoiceListsArePaddedWithEmptyNames)
{
    auto processor = makeProcessor();
    // The named entries come first and the rest up to count are empty. For fftSize, indices 0 to 5
    // have names, index 5 is "8192" and indices 6 to 9 are blank; for mode both numbers are 2, so
    // there is no padding to check.
    struct Case
    {
        const char* id;
        int count;
        int named;
        const char* last;
    };
    for (const auto& c : {Case{"fftSize", 10, 6, "8192"}, Case{"freqScale", 6, 5, "ERB"},
                          Case{"colourMap", 128, 46, "voltage"}, Case{"mode", 2, 2, "Enhanced"}})
    {
        auto* choice = processor->getParameterAs<juce::AudioParameterChoice>(c.id);
        ASSERT_NE(choice, nullptr) << c.id;
        EXPECT_EQ(choice->choices.size(), c.count) << c.id;
        EXPECT_EQ(choice->choices[c.named - 1], c.last) << c.id;
        for (int i = c.named; i < c.count; ++i)
            EXPECT_TRUE(choice->choices[i].isEmpty()) << c.id << " " << i;
    }
    auto* colourMap = processor->getParameterAs<juce::AudioParameterChoice>("colourMap");
    // AudioParameterChoice makes its getText override private, but the base class has it public,
    // so the call goes through a base reference. Index 127 is a padded entry and therefore has no
    // text.
    const juce::AudioProcessorParameter& base = *colourMap;
    EXPECT_EQ(base.getText(colourMap->convertTo0to1(127.0f), 100), "");
}

TEST_F(KeloProcessorTest, GainAndPercentTexts)
{
    auto processor = makeProcessor();
    auto& floorGain = parameter(*processor, "floor");
    struct Case
    {
        const char* text;
        float value;
    };
    // Typed gains end up at or below zero: "12" and "-12" both mean -12. A unit after the number
    // is ignored, text without a number reads as 0, and -200 is held at the range's lower end,
    // -140.
    for (const auto& c : {Case{"12", -12.0f}, Case{"-12", -12.0f}, Case{"0", 0.0f}, Case{"quiet", 0.0f},
                          Case{"6 dB", -6.0f}, Case{"-200", -140.0f}})
        EXPECT_FLOAT_EQ(floorGain.convertFrom0to1(floorGain.getValueForText(c.text)), c.value) << c.text;

    auto& speed = parameter(*processor, "speed");
    EXPECT_EQ(speed.getText(speed.convertTo0to1(40.0f), 0), "40");
    EXPECT_FLOAT_EQ(speed.convertFrom0to1(speed.getValueForText("55")), 55.0f);

    // The frequency skew is the float one ulp below the float nearest log10(2).
    const auto skew = parameter(*processor, "minFreq").getNormalisableRange().skew;
    // The mapping raises the normalised position to the power 1/skew, so the middle of the 0 to
    // 100 range lands on 0.5^(1/0.30103) = 0.1, which is 10. The comparison is exact because even
    // a last-bit change of the skew can move the value that a given position stands for.
    EXPECT_EQ(skew, std::nextafter((float)std::log10(2.0), 0.0f));
}

TEST_F(KeloProcessorTest, BusesAreMonoOrStereoAndMatched)
{
    auto processor = makeProcessor();
    EXPECT_EQ(processor->getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(processor->getBus(false, 0)->getName(), "Output");

    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool supported;
    };
    // Two matching sides are not enough: 5.1 on both and disabled on both are refused, as are mono
    // to stereo and stereo to mono, so only equal mono or equal stereo passes.
    const Case cases[] = {{Set::mono(), Set::mono(), true},
                          {Set::stereo(), Set::stereo(), true},
                          {Set::mono(), Set::stereo(), false},
                          {Set::stereo(), Set::mono(), false},
                          {Set::create5point1(), Set::create5point1(), false},
                          {Set::disabled(), Set::stereo(), false},
                          {Set::disabled(), Set::disabled(), false}};
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(processor->checkBusesLayoutSupported(layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST_F(KeloProcessorTest, PassesAudioThroughUnchangedWithoutAView)
{
    auto processor = makeProcessor();
    juce::MidiBuffer midi;
    juce::Random random(5);
    for (const double rate : {44100.0, 96000.0})
    {
        processor->prepareToPlay(rate, 512);
        // Hosts may send fewer samples than the 512 announced in prepareToPlay, so a block of one
        // sample and a partly filled one are tried as well.
        for (const int samples : {1, 100, 512})
        {
            juce::AudioBuffer<float> buffer(2, samples);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < samples; ++i)
                    buffer.setSample(c, i, random.nextFloat() - 0.5f);
            const auto copy = buffer;
            processor->processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(std::memcmp(buffer.getReadPointer(c), copy.getReadPointer(c),
                                      sizeof(float) * (size_t)samples),
                          0);
        }
    }
}

TEST_F(KeloProcessorTest, MonoMixIsTheMeanOfTheChannels)
{
    juce::AudioBuffer<float> source(2, 4);
    const float left[] = {1.0f, 0.5f, -0.25f, 0.0f};
    const float right[] = {-1.0f, 0.25f, -0.25f, 1.0f};
    source.copyFrom(0, 0, left, 4);
    source.copyFrom(1, 0, right, 4);

    juce::AudioBuffer<float> mono;
    // mono starts without channels or samples, so the call must size it from the source. The
    // second pair, for instance, gives (0.5 + 0.25) / 2 = 0.375.
    AudioPluginAudioProcessor::downmixToMono(mono, source);
    ASSERT_EQ(mono.getNumChannels(), 1);
    ASSERT_EQ(mono.getNumSamples(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(mono.getSample(0, i), (left[i] + right[i]) / 2.0f);

    juce::AudioBuffer<float> empty(2, 0);
    // mono still holds four samples from the first call, so a source of length zero must shrink it
    // rather than leave the old mix in place.
    AudioPluginAudioProcessor::downmixToMono(mono, empty);
    EXPECT_EQ(mono.getNumSamples(), 0);
}

TEST_F(KeloProcessorTest, LocksFreezeAndInternalAndStartsWithAFreshViewState)
{
    auto processor = makeProcessor();
    EXPECT_EQ(processor->getLockedParameterIds(), (juce::StringArray{"freeze", "internal"}));

    auto& view = processor->getUIView();
    EXPECT_FALSE(view.cleanViewMode.get());
    EXPECT_TRUE(view.cleanBounds.get().isEmpty());
    EXPECT_TRUE(view.normalBounds.get().isEmpty());
    // ValueTree equality asks whether both refer to the same node, not whether the contents match.
    // The view state therefore lives inside the settings tree, and a change to one is a change to
    // the other.
    EXPECT_EQ(processor->getSettingsTree().getChildWithName(ov::kelo::ViewIds::UIVIEW), view.getTree());
    EXPECT_TRUE(processor->getAnalysisSuspended().load());
}

TEST_F(KeloProcessorTest, ViewStateFollowsHostRestoresButNotPresets)
{
    juce::MemoryBlock chunk;
    std::unique_ptr<juce::XmlElement> preset;
    {
        auto source = makeProcessor();
        source->getUIView().cleanViewMode = true;
        source->getUIView().cleanBounds = "10 10 1818 1000";
        source->getStateInformation(chunk);
        preset = source->createStateXml(false);
    }

    auto processor = makeProcessor();
    // The preset goes first, while cleanViewMode is still false. After the host restore it would
    // be true anyway, and a preset that wrongly carried the flag would go unnoticed.
    processor->setStateFromXml(*preset, false);
    EXPECT_FALSE(processor->getUIView().cleanViewMode.get());

    processor->setStateInformation(chunk.getData(), (int)chunk.getSize());
    EXPECT_TRUE(processor->getUIView().cleanViewMode.get());
    EXPECT_EQ(processor->getUIView().cleanBounds.get(), "10 10 1818 1000");
}

TEST_F(KeloProcessorTest, PaddedFftSizeRestoresAsStored)
{
    juce::MemoryBlock chunk;
    {
        auto source = makeProcessor();
        auto& fftSize = parameter(*source, "fftSize");
        // Index 9 is a blank entry beyond the six named sizes. The parameter must come back as 9
        // and not be pulled down to the last named index, 5.
        fftSize.setValueNotifyingHost(fftSize.convertTo0to1(9.0f));
        source->getStateInformation(chunk);
    }
    auto processor = makeProcessor();
    processor->setStateInformation(chunk.getData(), (int)chunk.getSize());
    EXPECT_FLOAT_EQ(realValue(*processor, "fftSize"), 9.0f);
}

TEST_F(KeloProcessorTest, PreferredColourMapReplacesTheDefaultPresetsMap)
{
    struct Case
    {
        juce::var stored;
        float expectedIndex;
    };
    // The stored number counts from 1 and the parameter index from 0: 5 selects index 4 and 46
    // selects 45, the last named map. Missing, non-numeric and too large values, such as 47, leave
    // index 0.
    const Case cases[] = {{juce::var(), 0.0f}, {5, 4.0f},    {1, 0.0f}, {46, 45.0f},
                          {"abc", 0.0f},       {1000, 0.0f}, {47, 0.0f}};
    for (const auto& c : cases)
    {
        {
            ov::pluginCore::PluginGlobalSettings settings(ov::kelo::createKeloIdentity());
            if (c.stored.isVoid())
                settings.getTree().removeProperty("preferedMap", nullptr);
            else
                settings.setProperty("preferedMap", c.stored);
        }
        ov::pluginCore::PluginGlobalSettings keep(ov::kelo::createKeloIdentity());
        if (!c.stored.isVoid())
            keep.setProperty("preferedMap", c.stored);
        auto processor = makeProcessor();
        EXPECT_FLOAT_EQ(realValue(*processor, "colourMap"), c.expectedIndex) << c.stored.toString();
    }
}

TEST_F(KeloProcessorTest, ConstructionCreatesTheDataFolders)
{
    auto processor = makeProcessor();
    const auto& config = processor->getPresetsManager().getConfig();
    EXPECT_EQ(config.userFolder, root.userFolder().getChildFile("Orvane/Kelo/presets"));
    EXPECT_EQ(config.factoryFolder, root.commonFolder().getChildFile("Orvane/Kelo/presets"));
    EXPECT_EQ(config.designerFolder, root.commonFolder().getChildFile("Orvane/Kelo/DesignersPresets"));
    EXPECT_EQ(config.initPresetFile, config.factoryFolder.getChildFile("Init.ovpreset"));
    EXPECT_EQ(config.fileExtension, ".ovpreset");
    for (const auto& folder : {config.userFolder, config.factoryFolder, config.designerFolder})
        EXPECT_TRUE(folder.isDirectory()) << folder.getFullPathName();
    EXPECT_FALSE(config.initPresetFile.exists());
}

TEST_F(KeloProcessorTest, DataFoldersBelowAnEmptyBaseAreEmpty)
{
    ov::platform::SystemFolders::setRootOverride({});
    kelotest::ScopedEnvironment noOverride(ov::platform::SystemFolders::rootOverrideVariable, nullptr);
    kelotest::ScopedEnvironment noHome("HOME", nullptr);
    kelotest::ScopedEnvironment noConfig("XDG_CONFIG_HOME", nullptr);
    kelotest::ScopedEnvironment noData("XDG_DATA_HOME", nullptr);

    // A child path appended to an empty base would name a folder at the top of the file system,
    // which is why /Orvane is looked for below. These paths must stay empty instead.
    const auto config = ov::kelo::createPresetsConfig();
    EXPECT_EQ(config.userFolder, juce::File());
    EXPECT_EQ(config.factoryFolder, juce::File());
    EXPECT_EQ(config.initPresetFile, juce::File());
    EXPECT_FALSE(juce::File("/Orvane").exists());

    AudioPluginAudioProcessor processor; // still constructs
    EXPECT_EQ(processor.getName(), "Kelo");
}

TEST_F(KeloProcessorTest, DefaultPresetLoadsOnlyFromInsideItsRoot)
{
    // Write a preset with a distinctive floor into the user folder and make it the default.
    juce::File presetFile;
    {
        // This processor is gone before the next one is built, so the floor of -77 can reach the
        // next one only through the preset saved here.
        auto source = makeProcessor();
        auto& floorGain = parameter(*source, "floor");
        floorGain.setValueNotifyingHost(floorGain.convertTo0to1(-77.0f));
        presetFile = source->getPresetsManager().getConfig().userFolder.getChildFile("Dark.ovpreset");
        ASSERT_TRUE(source->getPresetsManager().writePresetFile(presetFile, false));
        ASSERT_TRUE(source->getPresetsManager().setAsDefaultPreset(presetFile));
    }
    {
        auto fresh = makeProcessor();
        EXPECT_FLOAT_EQ(realValue(*fresh, "floor"), -77.0f);
        EXPECT_EQ(fresh->getPresetsManager().getCurrentPresetFile(), presetFile);
        EXPECT_FALSE(fresh->getPresetsManager().isDirty());
    }

    // Hand-edited settings that point elsewhere, or at a deleted file, leave the defaults.
    const auto outside = root.get().getChildFile("outside.ovpreset");
    // The copy is a valid preset with a floor of -77. If a path led to it, the floor would show
    // that, so a floor of -100 means that the reference was refused and not that the file was
    // unreadable.
    ASSERT_TRUE(presetFile.copyFileTo(outside));
    // In turn: a path that climbs out of the presets folder, a root name in the wrong case, no
    // root name, a file that does not exist, and text that isn't XML. Each one must leave both the
    // default floor and an empty current preset.
    for (const char* reference :
         {"<defaultPreset root=\"USER\" path=\"../../../outside.ovpreset\"/>",
          "<defaultPreset root=\"user\" path=\"Dark.ovpreset\"/>", "<defaultPreset path=\"Dark.ovpreset\"/>",
          "<defaultPreset root=\"USER\" path=\"Gone.ovpreset\"/>", "not xml"})
    {
        ov::pluginCore::PluginGlobalSettings settings(ov::kelo::createKeloIdentity());
        settings.setProperty("defaultPreset", reference);
        auto fresh = makeProcessor();
        EXPECT_FLOAT_EQ(realValue(*fresh, "floor"), -100.0f) << reference;
        EXPECT_EQ(fresh->getPresetsManager().getCurrentPresetFile(), juce::File()) << reference;
    }
}

TEST_F(KeloProcessorTest, GoesByTheIdentityTheBuildGivesIt)
{
    const auto processor = makeProcessor();
    EXPECT_EQ(processor->getName(), "Kelo");
    EXPECT_EQ(processor->getVersionString(false), KELO_VERSION_TEXT);
    EXPECT_EQ(processor->getProductIdentity().makerName, "Orvane");
    EXPECT_EQ(processor->createStateRootXml()->getStringAttribute("company"), "Orvane");
    EXPECT_EQ(processor->getInfoText(), juce::String("v") + KELO_VERSION_TEXT + " - " +
                                            processor->getWrapperTypeDescription(processor->wrapperType));

    // The presets and the settings file sit below the same maker and product folders.
    const auto& config = processor->getPresetsManager().getConfig();
    EXPECT_EQ(config.userFolder, root.userFolder().getChildFile("Orvane/Kelo/presets"));
    EXPECT_EQ(config.factoryFolder, root.commonFolder().getChildFile("Orvane/Kelo/presets"));
    EXPECT_EQ(ov::pluginCore::PluginGlobalSettings::getSettingsFile(processor->getProductIdentity()),
              root.settingsFile());
}

#if JUCE_LINUX || JUCE_BSD
TEST_F(KeloProcessorTest, ItsOneLocalisationManagerInstallsTheFrameworksAndKelosTexts)
{
    // LANGUAGE, LC_ALL and LC_MESSAGES rank before LANG when the message language is chosen, so
    // they are cleared to let LANG decide.
    const kelotest::ScopedEnvironment language("LANGUAGE", nullptr), all("LC_ALL", nullptr),
        messages("LC_MESSAGES", nullptr), lang("LANG", "fr_FR.UTF-8");
    juce::LocalisedStrings::setCurrentMappings(nullptr);

    {
        const AudioPluginAudioProcessor processor;
        EXPECT_EQ(juce::translate("Freeze"), juce::String::fromUTF8("Figer"));
        EXPECT_EQ(juce::translate("Save"), "Enregistrer");
        // Kelo's shorter text replaces the framework's.
        EXPECT_EQ(juce::translate("proceed to download page"),
                  juce::String::fromUTF8("page de téléchargement"));
    }
    // The mappings belong to the whole process, so they are dropped again to keep French texts out
    // of later tests.
    juce::LocalisedStrings::setCurrentMappings(nullptr);
}
#endif

TEST_F(KeloProcessorTest, ItsEditorComesFromTheProductsFactory)
{
    const auto processor = makeProcessor();
    // Opening the editor would otherwise start the update check against the network.
    processor->getGlobalSettings().setProperty("checkForUpdates", "0");
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(&editor->processor, processor.get());
    EXPECT_NE(dynamic_cast<ov::kelo::AudioPluginAudioProcessorEditor*>(editor.get()), nullptr);
    // JUCE expects the processor to be told before an editor is destroyed. The editor is declared
    // after the processor and so is destroyed first, while the processor it refers to still
    // exists.
    processor->editorBeingDeleted(editor.get());
}

TEST_F(KeloProcessorTest, DefaultPresetSettingsReachTheEngine)
{
    // A preset whose picture settings all differ from the parameters' defaults.
    const std::map<juce::String, float> values{{"drawMode", 1.0f}, {"freqScale", 3.0f}, {"floor", -77.0f},
                                               {"ceiling", -6.0f}, {"minFreq", 10.0f},  {"maxFreq", 60.0f}};
    {
        auto source = makeProcessor();
        for (const auto& [id, value] : values)
        {
            auto& p = parameter(*source, id);
            // A value equal to the default would pass below even if the preset never reached the
            // engine.
            ASSERT_NE(p.convertFrom0to1(p.getDefaultValue()), value) << id;
            p.setValueNotifyingHost(p.convertTo0to1(value));
        }
        const auto presetFile =
            source->getPresetsManager().getConfig().userFolder.getChildFile("Bark.ovpreset");
        ASSERT_TRUE(source->getPresetsManager().writePresetFile(presetFile, false));
        ASSERT_TRUE(source->getPresetsManager().setAsDefaultPreset(presetFile));
    }

    auto fresh = makeProcessor();
    for (const auto& [id, value] : values)
        ASSERT_FLOAT_EQ(realValue(*fresh, id), value) << id;

    auto& builder = fresh->getImageBuilder();
    EXPECT_TRUE(builder.isScrollMode());
    EXPECT_EQ(builder.getFrequencyScale().getScaleType(), 3);
    EXPECT_FLOAT_EQ(builder.getFloorDb(), -77.0f);
    EXPECT_FLOAT_EQ(builder.getCeilingDb(), -6.0f);
    EXPECT_NEAR(builder.getMinFrequencyFraction(), 0.1f, 1.0e-6f);
    EXPECT_NEAR(builder.getMaxFrequencyFraction(), 0.6f, 1.0e-6f);
    // -77 dB is the lower of floor and ceiling, so the threshold is 10^(-77/20), about 0.000141.
    EXPECT_NEAR(fresh->getFftProcessor().getFloorThreshold(), std::pow(10.0f, -77.0f / 20.0f), 1.0e-9f);
}

TEST_F(KeloProcessorTest, WithoutAViewAReportedLatencyStillDelaysTheAudio)
{
    auto processor = makeProcessor();
    processor->prepareToPlay(48000.0, 64);
    processor->setLatencySamples(2);
    ASSERT_TRUE(processor->getAnalysisSuspended().load());

    juce::MidiBuffer midi;
    std::vector<float> output;
    for (int block = 0; block < 3; ++block)
    {
        juce::AudioBuffer<float> buffer(2, 16);
        // Each sample holds its own position in the stream, 1 to 48 over the three blocks, so the
        // delay can be read off the output: index 2 gives 1, and index 16, the start of the second
        // block, gives 15 from the block before.
        for (int i = 0; i < 16; ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample(c, i, (float)(block * 16 + i + 1));
        processor->processBlock(buffer, midi);
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ(buffer.getSample(0, i), buffer.getSample(1, i));
            output.push_back(buffer.getSample(0, i));
        }
    }

    // Input n (counting from 1) comes out two samples later, after two silent ones.
    for (size_t i = 0; i < output.size(); ++i)
        EXPECT_EQ(output[i], i < 2 ? 0.0f : (float)(i - 1)) << i;
}
