/*
 * Checks the plug-in's parameters as a host sees them against a table of expected names, kinds,
 * defaults and choices. The kind of a row decides its range, label, step count and text, and small
 * conversion functions turn real values into the normalised 0 to 1 values that hosts exchange. One
 * test checks the list as a whole, a parameterised fixture checks each row on a fresh instance,
 * and a last group checks how typed text is converted back. The table is the common reference for
 * all of them, so a change to a parameter has to be made there.
 */
#include "HostedKelo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace ov::kelo::hosttest
{
namespace
{

// A new kind needs a decision in rangeOf, isFloat, expectedLabel and expectedText, and in the
// branches of the table tests.
enum class Kind
{
    choice,
    toggle,
    gain,
    percent,
    frequency,
    internal
};

struct ParameterRow
{
    // This is both the host's parameter index and the row's position in parameterTable, and
    // TextEntryTest relies on the two being equal.
    int index;
    // The host's numeric identifier is a hash of this text, so a changed spelling gives a
    // different identifier.
    std::string id;
    std::string name;
    Kind kind;
    float defaultValue; // the real value; the index for choices, 0 or 1 for toggles
    // Empty for kinds other than choice. A choice needs at least two entries, because conversions
    // divide by the size minus one.
    std::vector<std::string> choices;
};

void PrintTo(const ParameterRow& row, std::ostream* os)
{
    *os << row.index << " \"" << row.id << "\"";
}

struct FloatRange
{
    float start, end, skew;
};

// The frequency skew is the float one unit in the last place below the float nearest to log10(2).
const float frequencySkew = std::nextafter((float)std::log10(2.0), 0.0f);

// Choices and toggles share the plain 0 to 1 range at the end, although normalisedFromReal handles
// them before it gets here.
FloatRange rangeOf(Kind kind)
{
    switch (kind)
    {
    case Kind::gain:
        return {-140.0f, 0.0f, 1.0f};
    case Kind::percent:
        return {0.0f, 100.0f, 1.0f};
    case Kind::frequency:
        return {0.0f, 100.0f, frequencySkew};
    case Kind::internal:
    case Kind::choice:
    case Kind::toggle:
        break;
    }
    return {0.0f, 1.0f, 1.0f};
}

bool isFloat(Kind kind)
{
    return kind == Kind::gain || kind == Kind::percent || kind == Kind::frequency || kind == Kind::internal;
}

// A skewed range maps a proportion p of the span to p^skew.
double normalisedFromReal(const ParameterRow& row, double real)
{
    // Choices are spread evenly from 0 to 1: index 3 of the ten FFT size entries becomes 3 / 9,
    // about 0.333.
    if (row.kind == Kind::choice)
        return real / (double)(row.choices.size() - 1);
    if (row.kind == Kind::toggle)
        return real;
    // A floor gain of -100 dB gives (-100 + 140) / 140, about 0.2857. The real value must not lie
    // below the start, since pow of a negative base with a fractional skew is not a number.
    const auto range = rangeOf(row.kind);
    return std::pow((real - (double)range.start) / (double)(range.end - range.start), (double)range.skew);
}

// Inverse of normalisedFromReal for the continuous kinds. With the frequency skew of about
// 0.30103, a normalised 0.5 becomes 100 * 0.5^3.32, about 10.
double realFromNormalised(const ParameterRow& row, double normalised)
{
    const auto range = rangeOf(row.kind);
    return (double)range.start +
           (double)(range.end - range.start) * std::pow(normalised, 1.0 / (double)range.skew);
}

// Fills the list up with empty strings, so spare entries count as steps and show blank text:
// fftSize has 6 names but 10 steps. A count below the number of names would cut names off.
std::vector<std::string> padded(std::vector<std::string> names, size_t count)
{
    names.resize(count);
    return names;
}

// The order matters, because the position in this list is the parameter's value. With the list
// padded to 128 entries, position k sits at k / 127 whatever the number of names.
const std::vector<std::string>& colourMapNames()
{
    static const std::vector<std::string> names{
        "gray",    "cubehelix",  "viridis", "plasma",     "inferno",  "magma",    "cividis",   "rocket",
        "mako",    "turbo",      "amber",   "amethyst",   "apple",    "arctic",   "bubblegum", "chroma",
        "cosmic",  "dusk",       "eclipse", "ember",      "emerald",  "fall",     "flamingo",  "freeze",
        "gem",     "ghostlight", "gothic",  "horizon",    "jungle",   "lavender", "lilac",     "neon",
        "nuclear", "ocean",      "pepper",  "rainforest", "sapphire", "savanna",  "sepia",     "sunburst",
        "swamp",   "torch",      "toxic",   "tree",       "tropical", "voltage"};
    return names;
}

std::vector<ParameterRow> parameterTable()
{
    return {
        {0, "mode", "Mode", Kind::choice, 1.0f, {"Classic", "Enhanced"}},
        {1, "fftSize", "FFT Size", Kind::choice, 3.0f,
         padded({"256", "512", "1024", "2048", "4096", "8192"}, 10)},
        {2, "hiDPI", "HiDPI", Kind::choice, 0.0f, {"Normal", "2x"}},
        {3, "freeze", "Freeze", Kind::toggle, 0.0f, {}},
        {4, "drawMode", "Draw Mode", Kind::choice, 0.0f, {"Static", "Scroll"}},
        {5, "floor", "Floor Gain", Kind::gain, -100.0f, {}},
        {6, "ceiling", "Ceiling Gain", Kind::gain, 0.0f, {}},
        {7, "minFreq", "Min Freq", Kind::frequency, 0.0f, {}},
        {8, "maxFreq", "Max Freq", Kind::frequency, 100.0f, {}},
        {9, "speed", "Speed", Kind::percent, 40.0f, {}},
        {10, "ruler", "Show Ruler", Kind::toggle, 0.0f, {}},
        {11, "freqScale", "Freq Scale", Kind::choice, 1.0f,
         padded({"Linear", "Log", "Mel", "Bark", "ERB"}, 6)},
        {12, "keyboard", "Show Piano", Kind::toggle, 0.0f, {}},
        {13, "autoFreeze", "Auto Freeze", Kind::toggle, 0.0f, {}},
        {14, "internal", "internal", Kind::internal, 0.0f, {}},
        {15, "colourMap", "Colour Map", Kind::choice, 0.0f, padded(colourMapNames(), 128)},
    };
}

// The spaces are part of the expected label and are compared exactly, including the one after the
// percent sign.
std::string expectedLabel(Kind kind)
{
    if (kind == Kind::gain)
        return " dB";
    if (kind == Kind::percent)
        return " % ";
    return {};
}

// The text the plug-in shows for a real value, for every kind whose text is not a free decimal.
std::string expectedText(const ParameterRow& row, double real)
{
    switch (row.kind)
    {
    case Kind::choice:
        // The real value of a choice is its index; rounding absorbs small conversion errors that
        // truncation would turn into the previous entry.
        return row.choices[(size_t)std::lround(real)];
    case Kind::toggle:
        return real >= 0.5 ? "On" : "Off";
    case Kind::gain:
    case Kind::percent:
        // Rounding to an integer also avoids a "-0": a gain of -0.014 dB is expected as "0".
        return std::to_string(std::lround(real)); // whole numbers, the label comes separately
    case Kind::internal:
        return "-";
    case Kind::frequency:
        break;
    }
    // Frequencies end here with an empty string, so callers compare their text as a number with a
    // tolerance.
    return {};
}

// Gives test names such as "0_mode"; the index in front keeps them unique.
std::string rowName(const ::testing::TestParamInfo<ParameterRow>& info)
{
    return std::to_string(info.param.index) + "_" + info.param.id;
}

//==============================================================================
using ParameterListTest = HostedKeloTest;

TEST_F(ParameterListTest, HostSeesTheSixteenParametersInOrderThenTheWrapperBypass)
{
    const auto instance = createKelo();
    ASSERT_NE(instance, nullptr);

    const auto& parameters = instance->getParameters();
    const auto table = parameterTable();
    // Fatal, because the lines below index the list by row and by numPluginParameters.
    ASSERT_EQ(parameters.size(), numPluginParameters + 1);

    for (const auto& row : table)
        EXPECT_EQ(parameters[row.index]->getName(1024), juce::String(row.name)) << "index " << row.index;

    // The VST3 wrapper appends its own bypass switch after the plug-in's parameters.
    auto* bypass = parameters[numPluginParameters];
    EXPECT_EQ(instance->getBypassParameter(), bypass);
    EXPECT_EQ(bypass->getName(1024), "Bypass");
    EXPECT_EQ(bypass->getNumSteps(), 2);
    EXPECT_EQ(bypass->getValue(), 0.0f);

    // Duplicates are dropped and a parameter without an identifier is not added, so either one
    // leaves the list shorter than the parameter count.
    juce::StringArray hostIds;
    for (const auto* parameter : parameters)
        if (const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*>(parameter))
            hostIds.addIfNotAlreadyThere(hosted->getParameterID());
    EXPECT_EQ(hostIds.size(), parameters.size()) << "host identifiers must be unique";
}

//==============================================================================
class ParameterTableTest : public HostedKeloTest, public ::testing::WithParamInterface<ParameterRow>
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
    // parameter without checking it for null.
    void SetUp() override
    {
        instance = createKelo();
        ASSERT_NE(instance, nullptr);
        ASSERT_GT(instance->getParameters().size(), GetParam().index);
        parameter =
            dynamic_cast<juce::HostedAudioProcessorParameter*>(instance->getParameters()[GetParam().index]);
        ASSERT_NE(parameter, nullptr);
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    // Points into the instance, which owns the parameter, so it must not be used after the
    // instance is gone.
    juce::HostedAudioProcessorParameter* parameter = nullptr;
};

TEST_P(ParameterTableTest, DeclaresNameLabelStepsDefaultAndAutomation)
{
    const auto& row = GetParam();

    EXPECT_EQ(parameter->getName(1024), juce::String(row.name));
    EXPECT_EQ(parameter->getLabel(), juce::String(expectedLabel(row.kind)));

    // Hosts store automation under the numeric identifier the wrapper derives from the text ID.
    const auto expectedHostId = (juce::uint32)juce::String(row.id).hashCode() & 0x7fffffffu;
    // hashCode is signed; the mask clears the top bit, which keeps the identifier in the lower
    // half that VST3 leaves to plug-ins.
    EXPECT_EQ(parameter->getParameterID(), juce::String(expectedHostId));

    // Padding counts here: the colour map is expected to report 128 steps, not the number of named
    // maps.
    if (row.kind == Kind::choice)
        EXPECT_EQ(parameter->getNumSteps(), (int)row.choices.size());
    else if (row.kind == Kind::toggle)
        EXPECT_EQ(parameter->getNumSteps(), 2);
    else
        EXPECT_EQ(parameter->getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
    EXPECT_EQ(parameter->isDiscrete(), !isFloat(row.kind));

    // "internal" only exists so the editor can mark the state as changed; no host may automate it.
    EXPECT_EQ(parameter->isAutomatable(), row.kind != Kind::internal);

    const double expectedDefault = normalisedFromReal(row, (double)row.defaultValue);
    EXPECT_NEAR(parameter->getDefaultValue(), expectedDefault, 1.0e-6);
    EXPECT_NEAR(parameter->getValue(), expectedDefault, 1.0e-6) << "a fresh instance starts on its defaults";

    const auto defaultText = parameter->getText(parameter->getDefaultValue(), 1024);
    if (row.kind == Kind::frequency)
        EXPECT_NEAR(defaultText.getDoubleValue(), row.defaultValue, 1.0e-4) << defaultText;
    else
        EXPECT_EQ(defaultText, juce::String(expectedText(row, row.defaultValue)));
    // Holds because nothing has changed the parameter yet, so its current value is still the
    // default.
    EXPECT_EQ(parameter->getCurrentValueAsText(), defaultText);
}

TEST_P(ParameterTableTest, ShowsTheExpectedTextAcrossItsRange)
{
    const auto& row = GetParam();

    // Choices are tested at every entry, blank ones included. The continuous kinds share a list
    // with both ends and values close to them; 0.2857142857 is the floor gain's default of -100
    // dB.
    std::vector<double> normalisedValues;
    if (row.kind == Kind::choice)
        for (size_t i = 0; i < row.choices.size(); ++i)
            normalisedValues.push_back((double)i / (double)(row.choices.size() - 1));
    else if (row.kind == Kind::toggle)
        normalisedValues = {0.0, 1.0};
    else
        normalisedValues = {0.0, 0.0029, 0.25, 0.2857142857, 0.396, 0.5, 0.75, 0.9999, 1.0};

    for (const double normalised : normalisedValues)
    {
        SCOPED_TRACE("normalised " + std::to_string(normalised));
        // The text is requested for a given value, so the parameter itself does not move during
        // the loop.
        const auto text = parameter->getText((float)normalised, 1024);

        // Multiplying back by the size minus one may land just beside a whole number, hence
        // lround.
        if (row.kind == Kind::choice)
            EXPECT_EQ(text,
                      juce::String(
                          row.choices[(size_t)std::lround(normalised * (double)(row.choices.size() - 1))]));
        else if (row.kind == Kind::toggle)
            EXPECT_EQ(text, juce::String(expectedText(row, normalised)));
        else if (row.kind == Kind::frequency)
            EXPECT_NEAR(text.getDoubleValue(), realFromNormalised(row, normalised), 1.0e-3) << text;
        else if (row.kind == Kind::internal)
            EXPECT_EQ(text, "-");
        else
            EXPECT_EQ(text, juce::String(expectedText(row, realFromNormalised(row, normalised))));
    }
}

INSTANTIATE_TEST_SUITE_P(Parameters, ParameterTableTest, ::testing::ValuesIn(parameterTable()), rowName);

//==============================================================================
struct TextEntryCase
{
    // Selects both the host parameter and the table row that supplies the range.
    int index;
    const char* text;
    double expectedReal;
};

void PrintTo(const TextEntryCase& entry, std::ostream* os)
{
    *os << "parameter " << entry.index << " <- \"" << entry.text << "\"";
}

class TextEntryTest : public HostedKeloTest, public ::testing::WithParamInterface<TextEntryCase>
{
};

TEST_P(TextEntryTest, TypedTextSetsTheValue)
{
    const auto& entry = GetParam();
    const auto instance = createKelo();
    ASSERT_NE(instance, nullptr);

    // The row is copied because the table is a temporary that is destroyed at the end of this
    // statement.
    const auto row = parameterTable()[(size_t)entry.index];
    auto* parameter = instance->getParameters()[entry.index];
    // getValueForText only converts and returns a normalised value. For parameter 5, "12" means
    // -12 dB, so the expected result is 128 / 140, about 0.914.
    EXPECT_NEAR(parameter->getValueForText(entry.text), normalisedFromReal(row, entry.expectedReal), 1.0e-5)
        << row.name << " <- \"" << entry.text << "\"";
}

// Several entries share a parameter, so the running number in front is what keeps the test names
// unique, as in "0_parameter5".
INSTANTIATE_TEST_SUITE_P(
    Entries, TextEntryTest,
    ::testing::Values(
        // Gains are never positive: a typed 12 means -12 dB; text without a number is 0 dB.
        TextEntryCase{5, "12", -12.0}, TextEntryCase{5, "-12", -12.0}, TextEntryCase{5, "-12 dB", -12.0},
        TextEntryCase{5, "0", 0.0}, TextEntryCase{5, "level", 0.0}, TextEntryCase{5, "-140", -140.0},
        TextEntryCase{6, "6", -6.0}, TextEntryCase{6, "-100", -100.0}, TextEntryCase{9, "40", 40.0},
        TextEntryCase{9, "75", 75.0}, TextEntryCase{7, "10", 10.0}, TextEntryCase{8, "50", 50.0},
        TextEntryCase{8, "100", 100.0}),
    [](const ::testing::TestParamInfo<TextEntryCase>& testInfo)
    { return std::to_string(testInfo.index) + "_parameter" + std::to_string(testInfo.param.index); });

} // namespace
} // namespace ov::kelo::hosttest
