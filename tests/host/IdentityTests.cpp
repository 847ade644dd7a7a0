/*
 * Checks what a host can learn about the plug-in before it processes audio: its scanned
 * description, name, buses, factory classes, program names and accepted channel layouts. The first
 * test reads the types HostEnvironment found during its scan, while the others create an instance
 * of their own through createKelo. Two tests go below JUCE and query the VST3 interfaces directly,
 * so they have to balance the references they take. The layout test runs once for each row of a
 * table and compares the host's answer with the row's expected result.
 */
#include "HostEnvironment.h"
#include "HostedKelo.h"

#include <gtest/gtest.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <cstring>
#include <ostream>

namespace ov::kelo::hosttest
{
namespace
{

using IdentityTest = HostedKeloTest;

TEST_F(IdentityTest, BundleHoldsOneEffectDescribedAsKeloByOrvane)
{
    const auto& types = HostEnvironment::get().getFoundTypes();
    // The count is asserted before getFirst is dereferenced, because an empty list would give a
    // null pointer.
    ASSERT_EQ(types.size(), 1) << HostEnvironment::getBundle().getFullPathName();

    const auto& description = *types.getFirst();
    EXPECT_EQ(description.pluginFormatName, "VST3");
    EXPECT_EQ(description.name, "Kelo");
    EXPECT_EQ(description.descriptiveName, "Kelo");
    EXPECT_EQ(description.manufacturerName, "Orvane");
    EXPECT_EQ(description.version, KELO_VERSION_TEXT);
    EXPECT_EQ(description.category, "Fx|Analyzer");
    EXPECT_FALSE(description.isInstrument);
    EXPECT_EQ(description.numInputChannels, 2);
    EXPECT_EQ(description.numOutputChannels, 2);
    EXPECT_EQ(HostEnvironment::getBundle().getFileName(), "Orvane-Kelo.vst3");
}

TEST_F(IdentityTest, InstanceShowsItsNameBusesAndNoMidi)
{
    const auto instance = createKelo();
    ASSERT_NE(instance, nullptr);

    EXPECT_EQ(instance->getName(), "Kelo");
    EXPECT_EQ(instance->getPluginDescription().manufacturerName, "Orvane");
    EXPECT_EQ(instance->getPluginDescription().version, KELO_VERSION_TEXT);

    // The bus counts are asserted because getBus returns null for an index that does not exist.
    // The argument true selects inputs and false outputs.
    ASSERT_EQ(instance->getBusCount(true), 1);
    ASSERT_EQ(instance->getBusCount(false), 1);
    EXPECT_EQ(instance->getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(instance->getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(instance->getBus(true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ(instance->getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE(instance->getBus(true, 0)->isEnabled());
    EXPECT_TRUE(instance->getBus(false, 0)->isEnabled());

    EXPECT_FALSE(instance->acceptsMidi());
    EXPECT_FALSE(instance->producesMidi());
    EXPECT_TRUE(instance->hasEditor());
    EXPECT_EQ(instance->getLatencySamples(), 0);
    EXPECT_EQ(instance->getTailLengthSeconds(), 0.0);
}

// The class identifiers are what hosts store in projects; they end in the maker's and the
// plug-in's four-character codes.
TEST_F(IdentityTest, FactoryClassIdentifiersEndInTheMakerAndPluginCodes)
{
    const auto instance = createKelo(); // keeps the module loaded and entered
    ASSERT_NE(instance, nullptr);

    const auto bundle = HostEnvironment::getBundle();
    // This is the VST3 bundle layout for 64-bit x86 Linux: Orvane-Kelo.vst3 leads to
    // Contents/x86_64-linux/Orvane-Kelo.so inside it.
    const auto module = bundle.getChildFile("Contents/x86_64-linux")
                            .getChildFile(bundle.getFileNameWithoutExtension() + ".so");
    ASSERT_TRUE(module.existsAsFile()) << module.getFullPathName();

    // Opening a library the process has already loaded yields the same module with a higher
    // reference count, so this is the factory of the module the instance uses. Being declared
    // after the instance, the library handle is closed before the instance goes.
    juce::DynamicLibrary library;
    ASSERT_TRUE(library.open(module.getFullPathName()));
    using GetFactory = Steinberg::IPluginFactory*(PLUGIN_API*)();
    const auto getFactory = reinterpret_cast<GetFactory>(library.getFunction("GetPluginFactory"));
    ASSERT_NE(getFactory, nullptr);

    // GetPluginFactory hands over a reference, which is given back by the release at the end of
    // the test.
    auto* factory = getFactory();
    ASSERT_NE(factory, nullptr);

    Steinberg::PFactoryInfo factoryInfo{};
    EXPECT_EQ(factory->getFactoryInfo(&factoryInfo), Steinberg::kResultOk);
    EXPECT_STREQ(factoryInfo.vendor, "Orvane");

    // A successful queryInterface adds a reference of its own. The check is not fatal, so without
    // this interface factory2 stays null and the remaining class checks still run.
    Steinberg::IPluginFactory2* factory2 = nullptr;
    EXPECT_EQ(factory->queryInterface(Steinberg::IPluginFactory2::iid, reinterpret_cast<void**>(&factory2)),
              Steinberg::kResultOk);

    const auto numClasses = factory->countClasses();
    EXPECT_GE(numClasses, 2) << "an audio module and its controller";

    int audioModules = 0;
    for (Steinberg::int32 i = 0; i < numClasses; ++i)
    {
        Steinberg::PClassInfo info{};
        ASSERT_EQ(factory->getClassInfo(i, &info), Steinberg::kResultOk);
        SCOPED_TRACE(info.category);
        // A class identifier is 16 raw bytes with no terminator, hence memcmp and not a string
        // comparison. Only bytes 8 to 15 are compared; the first eight may differ between the
        // classes.
        EXPECT_EQ(std::memcmp(info.cid + 8, "OvNeKelo", 8), 0);
        EXPECT_STREQ(info.name, "Kelo");

        // The controller class has to pass the identifier and name checks above, but
        // subcategories, vendor and version are compared for the audio module alone.
        if (std::strcmp(info.category, "Audio Module Class") == 0)
        {
            ++audioModules;
            if (factory2 != nullptr)
            {
                Steinberg::PClassInfo2 info2{};
                ASSERT_EQ(factory2->getClassInfo2(i, &info2), Steinberg::kResultOk);
                EXPECT_STREQ(info2.subCategories, "Fx|Analyzer");
                EXPECT_STREQ(info2.vendor, "Orvane");
                EXPECT_STREQ(info2.version, KELO_VERSION_TEXT);
            }
        }
    }
    EXPECT_EQ(audioModules, 1);

    if (factory2 != nullptr)
        factory2->release();
    factory->release();
}

// The conformance suite's program scan asks the plug-in's unit information for every program's name.
TEST_F(IdentityTest, EveryProgramHasAName)
{
    const auto instance = createKelo();
    ASSERT_NE(instance, nullptr);

    // JUCE calls the visitor method that matches the instance's format, so the pointer stays null
    // unless the instance is a VST3 client. The pointer is borrowed: it is valid while the
    // instance lives and is not released here.
    struct ComponentOf : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override
        {
            component = static_cast<Steinberg::Vst::IComponent*>(client.getIComponentPtr());
        }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    instance->getExtensions(visitor);
    auto* component = visitor.component;
    ASSERT_NE(component, nullptr);

    // Unit information normally belongs to the edit controller, but the query starts from the
    // component, so the component has to answer for it too.
    Steinberg::Vst::IUnitInfo* unitInfo = nullptr;
    ASSERT_EQ(component->queryInterface(Steinberg::Vst::IUnitInfo::iid, reinterpret_cast<void**>(&unitInfo)),
              Steinberg::kResultOk);
    ASSERT_NE(unitInfo, nullptr);

    ASSERT_EQ(unitInfo->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list{};
    ASSERT_EQ(unitInfo->getProgramListInfo(0, list), Steinberg::kResultOk);
    EXPECT_EQ(list.programCount, 1);

    for (Steinberg::int32 program = 0; program < list.programCount; ++program)
    {
        // The buffer starts zeroed, so a call that reports success without writing a name is
        // caught by the check of the first character.
        Steinberg::Vst::String128 name{};
        ASSERT_EQ(unitInfo->getProgramName(list.id, program, name), Steinberg::kResultOk);
        EXPECT_NE(name[0], 0) << "program " << program << " has no name";
    }

    // This returns the reference taken by queryInterface.
    unitInfo->release();
}

//==============================================================================
struct LayoutCase
{
    // The name becomes part of the test name, so it has to be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    // Made on demand: channel sets held in static test tables would outlive JUCE's leak checks.
    juce::AudioChannelSet (*input)();
    juce::AudioChannelSet (*output)();
    bool supported;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const LayoutCase& layoutCase, std::ostream* os)
{
    *os << layoutCase.name;
}

class BusLayoutTest : public HostedKeloTest, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P(BusLayoutTest, AcceptsOnlyMonoOrStereoWithMatchingInputAndOutput)
{
    const auto& layoutCase = GetParam();
    const auto instance = createKelo();
    ASSERT_NE(instance, nullptr);

    juce::AudioProcessor::BusesLayout layout;
    // One bus is added in each direction, matching the default arrangement, so a refusal comes
    // from the channel sets and not from the number of buses.
    layout.inputBuses.add(layoutCase.input());
    layout.outputBuses.add(layoutCase.output());

    // The first call only asks and the second tries to apply the layout; both have to agree with
    // the table.
    EXPECT_EQ(instance->checkBusesLayoutSupported(layout), layoutCase.supported);
    EXPECT_EQ(instance->setBusesLayout(layout), layoutCase.supported);

    // A refused layout leaves the default in place; an accepted one is what the host now gets.
    const auto current = instance->getBusesLayout();
    // For example, MonoToStereo is refused and must leave stereo on both sides, while MonoToMono
    // must now report mono on both.
    EXPECT_EQ(current.getMainInputChannelSet(),
              layoutCase.supported ? layoutCase.input() : juce::AudioChannelSet::stereo());
    EXPECT_EQ(current.getMainOutputChannelSet(),
              layoutCase.supported ? layoutCase.output() : juce::AudioChannelSet::stereo());
}

// The unequal pairs test the matching rule. LCR, quad and 5.1 have equal sides, so their refusal
// shows that matching alone is not enough.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BusLayoutTest,
    ::testing::Values(
        LayoutCase{"MonoToMono", &juce::AudioChannelSet::mono, &juce::AudioChannelSet::mono, true},
        LayoutCase{"StereoToStereo", &juce::AudioChannelSet::stereo, &juce::AudioChannelSet::stereo, true},
        LayoutCase{"MonoToStereo", &juce::AudioChannelSet::mono, &juce::AudioChannelSet::stereo, false},
        LayoutCase{"StereoToMono", &juce::AudioChannelSet::stereo, &juce::AudioChannelSet::mono, false},
        LayoutCase{"LcrToLcr", &juce::AudioChannelSet::createLCR, &juce::AudioChannelSet::createLCR, false},
        LayoutCase{"QuadToQuad", &juce::AudioChannelSet::quadraphonic, &juce::AudioChannelSet::quadraphonic,
                   false},
        LayoutCase{"FivePointOneToFivePointOne", &juce::AudioChannelSet::create5point1,
                   &juce::AudioChannelSet::create5point1, false},
        LayoutCase{"StereoToFivePointOne", &juce::AudioChannelSet::stereo,
                   &juce::AudioChannelSet::create5point1, false}),
    [](const ::testing::TestParamInfo<LayoutCase>& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace ov::kelo::hosttest
