/*
 * Checks that the hosted plug-in hands audio on bit for bit, in mono and stereo, in normal
 * processing and in bypass. PassThroughTest runs a table of sample rates, channel counts and fixed
 * block sizes; StreamTest varies the block size, the path and the sample rate within the life of
 * one instance. Each test sets the layout before prepareToPlay, since passesThroughUnchanged sizes
 * its buffers from the instance's channel counts. The signals come from fixed seeds, so a failure
 * can be repeated.
 */
#include "AudioChecks.h"
#include "HostedKelo.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace ov::kelo::hosttest
{
namespace
{

// 64 bits wide because the multiples by 3 and 5 used below exceed a 32-bit int.
constexpr juce::int64 randomSeed = 0x4b656c6f;

// Enough blocks that every case runs at least a few thousand samples, and never fewer than three.
int blocksFor(int blockSize)
{
    // Blocks of 1 run 6000 times and blocks of 441 run 13 times; for 4096 the division gives 1, so
    // the minimum of 3 applies.
    return juce::jmax(3, 6000 / blockSize);
}

// Gives input and output the same set; a count other than 1 means stereo. Returns false if the
// plug-in refuses the layout.
bool applyLayout(juce::AudioPluginInstance& instance, int numChannels)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    return instance.setBusesLayout(layout);
}

std::vector<int> blockSizeTable()
{
    std::vector<int> sizes{1, 2, 3, 64, 441, 512, 1024, 4096};
    juce::Random random(randomSeed);
    // Adds three odd sizes from 5 to 4094. The generator is seeded anew on each call, so all rate
    // and channel combinations get the same sizes.
    for (int i = 0; i < 3; ++i)
        sizes.push_back(5 + random.nextInt(4090));
    return sizes;
}

struct PassThroughCase
{
    double sampleRate;
    int numChannels;
    int blockSize;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PassThroughCase.
void PrintTo(const PassThroughCase& passCase, std::ostream* os)
{
    *os << passCase.sampleRate << " Hz, " << passCase.numChannels << " channel(s), blocks of "
        << passCase.blockSize;
}

// 3 rates, 2 channel counts and 11 block sizes make 66 cases.
std::vector<PassThroughCase> passThroughTable()
{
    std::vector<PassThroughCase> cases;
    for (const double rate : {44100.0, 48000.0, 96000.0})
        for (const int channels : {1, 2})
            for (const int size : blockSizeTable())
                cases.push_back({rate, channels, size});
    return cases;
}

class PassThroughTest : public HostedKeloTest, public ::testing::WithParamInterface<PassThroughCase>
{
};

TEST_P(PassThroughTest, AudioLeavesBitExactThroughProcessAndBypass)
{
    const auto& params = GetParam();
    const auto instance = createKelo(params.sampleRate, params.blockSize);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(applyLayout(*instance, params.numChannels));

    instance->prepareToPlay(params.sampleRate, params.blockSize);
    ASSERT_EQ(instance->getTotalNumInputChannels(), params.numChannels);
    ASSERT_EQ(instance->getTotalNumOutputChannels(), params.numChannels);

    juce::Random random(randomSeed + params.blockSize);
    const int blocks = blocksFor(params.blockSize);
    // The three runs share one generator, so each gets a different signal. The last one shows that
    // a spell in bypass leaves no trace in normal processing.
    EXPECT_TRUE(passesThroughUnchanged(*instance, params.blockSize, blocks, ProcessPath::normal, random));
    EXPECT_TRUE(passesThroughUnchanged(*instance, params.blockSize, blocks, ProcessPath::bypassed, random));
    EXPECT_EQ(instance->getBypassParameter()->getValue(), 1.0f) << "the host's bypass reached the plug-in";
    EXPECT_TRUE(passesThroughUnchanged(*instance, params.blockSize, blocks, ProcessPath::normal, random))
        << "after leaving bypass";

    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P(Blocks, PassThroughTest, ::testing::ValuesIn(passThroughTable()),
                         [](const ::testing::TestParamInfo<PassThroughCase>& testInfo)
                         {
                             // GoogleTest requires unique names of letters, digits and
                             // underscores, such as 44100Hz_mono_64; a size listed twice would
                             // clash here.
                             return std::to_string((int)testInfo.param.sampleRate) + "Hz_" +
                                    (testInfo.param.numChannels == 1 ? "mono_" : "stereo_") +
                                    std::to_string(testInfo.param.blockSize);
                         });

//==============================================================================
class StreamTest : public HostedKeloTest, public ::testing::WithParamInterface<int>
{
};

// Hosts send blocks of any size up to the announced maximum, not one fixed size.
TEST_P(StreamTest, VaryingBlockSizesStayBitExact)
{
    const int channels = GetParam();
    const auto instance = createKelo(48000.0, 4096);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(applyLayout(*instance, channels));
    instance->prepareToPlay(48000.0, 4096);

    juce::Random random(randomSeed * 3);
    for (int block = 0; block < 200; ++block)
    {
        const int size = 1 + random.nextInt(4096);
        // About one block in five is bypassed, so the path also switches between neighbouring
        // blocks.
        const auto path = random.nextInt(5) == 0 ? ProcessPath::bypassed : ProcessPath::normal;
        ASSERT_TRUE(passesThroughUnchanged(*instance, size, 1, path, random)) << "block " << block;
    }
    instance->releaseResources();
}

TEST_P(StreamTest, SampleRateChangeMidStreamKeepsPassingAudio)
{
    const int channels = GetParam();
    const auto instance = createKelo(44100.0, 512);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(applyLayout(*instance, channels));

    juce::Random random(randomSeed * 5);
    struct Stage
    {
        double rate;
        int maxBlock;
        bool releaseFirst;
    };
    // The fourth stage repeats the third's settings after a release; the last raises the maximum
    // from 256 to 4096 by preparing again without one.
    const std::vector<Stage> stages{{44100.0, 512, false},
                                    {96000.0, 1024, true},
                                    {48000.0, 256, true},
                                    {48000.0, 256, true},
                                    {44100.0, 4096, false}};

    for (const auto& stage : stages)
    {
        SCOPED_TRACE(std::to_string(stage.rate) + " Hz, blocks up to " + std::to_string(stage.maxBlock));
        if (stage.releaseFirst)
            instance->releaseResources();
        instance->prepareToPlay(stage.rate, stage.maxBlock);
        EXPECT_EQ(instance->getSampleRate(), stage.rate);

        for (int block = 0; block < 20; ++block)
        {
            // The first block has the full announced size, so buffers still sized for an earlier,
            // smaller stage are put to the test at once.
            const int size = block == 0 ? stage.maxBlock : 1 + random.nextInt(stage.maxBlock);
            ASSERT_TRUE(passesThroughUnchanged(*instance, size, 1, ProcessPath::normal, random));
        }
        ASSERT_TRUE(passesThroughUnchanged(*instance, stage.maxBlock, 3, ProcessPath::bypassed, random));
        ASSERT_TRUE(passesThroughUnchanged(*instance, stage.maxBlock, 3, ProcessPath::normal, random));
    }
    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P(Layouts, StreamTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& testInfo)
                         { return std::string(testInfo.param == 1 ? "mono" : "stereo"); });

} // namespace
} // namespace ov::kelo::hosttest
