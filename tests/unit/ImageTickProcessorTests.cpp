/*
 * Checks how audio samples become picture columns, from whole analysis and tick runs down to
 * single mapped frames and image resizes. Pipeline feeds samples to a manually run FFT processor
 * and then ticks the image processor on the same thread, so frames are queued before a tick asks
 * for them. CodedPipeline builds on it with frames whose loudness carries their number, and
 * MapDecoder turns pixels back into colour-map entries, so a test can tell which frame a column
 * shows. ImageBuilderMapping skips the analysis and hands prepared spectral frames to the column
 * mapper. The resize tests work on plain images whose columns are coded by colour.
 */
#include "engine/analysis/FFTProcessor.h"
#include "engine/analysis/SpectralFrame.h"
#include "engine/colour/ColourMap.h"
#include "engine/image/FrameColumnMapper.h"
#include "engine/image/ImageSettings.h"
#include "engine/image/ImageTickProcessor.h"
#include "engine/image/WorkingImage.h"
#include "engine/scale/FrequencyScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using ov::kelo::ColourMap;
using ov::kelo::FFTProcessor;
using ov::kelo::FrameColumnMapper;
using ov::kelo::FrequencyScale;
using ov::kelo::ImageSettings;
using ov::kelo::ImageTickProcessor;
using ov::kelo::SpectralFrame;
using ov::kelo::WorkingImage;

constexpr double pi = 3.14159265358979323846;
constexpr double sampleRate = 48000.0;
constexpr double nyquist = sampleRate / 2.0;
constexpr int turbo = 9; // 256 distinct colours, none of them black

//==============================================================================
// Reads colours back as colour-map entries.
class MapDecoder
{
public:
    // Inverts the lookup table into colour to index. If two entries shared a colour the later
    // index would win and numDistinct() would fall below ColourMap::size, so decoding is only
    // reliable for a map without repeated colours.
    explicit MapDecoder(int mapIndex) : map(mapIndex)
    {
        for (int i = 0; i < ColourMap::size; ++i)
            entries[map.getLookupTable()[(size_t)i]] = i;
    }

    /** The entry of a colour, or -1 when the colour is not in the map (the background). */
    int entryOf(juce::Colour colour) const
    {
        const auto it = entries.find(colour.getARGB());
        return it == entries.end() ? -1 : it->second;
    }

    /** Entry per row of one image column. */
    std::vector<int> column(const juce::Image& image, int x) const
    {
        std::vector<int> out;
        for (int y = 0; y < image.getHeight(); ++y)
            out.push_back(entryOf(image.getPixelAt(x, y)));
        return out;
    }

    size_t numDistinct() const { return entries.size(); }
    juce::uint32 last() const { return map.getLookupTable().back(); }

private:
    ColourMap map;
    std::map<juce::uint32, int> entries;
};

// Returns the index of the first of equal maxima. On a decoded column this is the topmost
// brightest row, because row 0 is the top of the image.
int argMax(const std::vector<int>& values)
{
    return (int)(std::max_element(values.begin(), values.end()) - values.begin());
}

//==============================================================================
/** A sine (or linear chirp) whose phase runs on from block to block. */
class Tone
{
public:
    Tone(double startHz, double hzPerSecond = 0.0) : frequency(startHz), sweep(hzPerSecond) {}

    // Each sample is taken before phase and frequency advance, and both are kept in the object.
    // Consecutive calls therefore join without a jump, which would otherwise spread energy over
    // other bins and blur the row under test.
    std::vector<float> next(int count, double amplitude = 1.0)
    {
        std::vector<float> out((size_t)count);
        for (auto& s : out)
        {
            s = (float)(amplitude * std::sin(phase));
            phase += 2.0 * pi * frequency / sampleRate;
            frequency += sweep / sampleRate;
        }
        return out;
    }

private:
    double frequency, sweep;
    double phase = 0.4;
};

/** An analysis and the image steps of one tick, both run by the test on its own thread. */
class Pipeline
{
public:
    Pipeline(int windowLength, int hop, bool enhanced, int width, int height)
    {
        fft.prepareToPlay(sampleRate);
        fft.setWindowLength(windowLength);
        fft.setHopSize(hop);
        fft.setEnhanced(enhanced);
        fft.setFloorDb(-100.0f);
        settings.setColourMap(std::make_unique<ColourMap>(turbo));
        settings.setRenderSize(width, height);
        settings.setScrollMode(true);
    }

    // Pushes the samples and runs the analysis pass at once. Calls to tick() must come after this,
    // since a tick can only draw from frames that are already waiting.
    void analyse(const std::vector<float>& samples)
    {
        fft.pushSamples(samples.data(), (int)samples.size());
        fft.runAnalysisPass();
    }

    void tick(float columns) { images.processTick(columns); }

    void setFramesPerColumn(int frames)
    {
        settings.setFramesPerColumn(frames, FFTProcessor::frameFifoSize - 1);
    }
    void setFrequencyScaleType(int type) { images.getFrequencyScale().setScaleType(type); }

    // Manual mode leaves the analysis to runAnalysisPass(), so the number of frames ready is the
    // same on every run. The images member is built from fft and settings and must stay declared
    // after them, as members are initialised in declaration order.
    FFTProcessor fft{FFTProcessor::ThreadMode::manual};
    ImageSettings settings;
    ImageTickProcessor images{fft, settings};
};

//==============================================================================
// Frames that identify themselves in the picture: a 255-sample window and a hop of 256, so each
// frame sees only its own block; a sine on bin 32 (6 kHz) whose level encodes a number. With floor
// -100 dB and ceiling 0 dB a code c reads 20 log10(10^(-c/10) * 255/256) dB, i.e. map entry
// 255 * (1 - 0.02 c - 0.00034), so codes are 5.1 entries apart.
constexpr int codedWindow = 255;
constexpr int codedHop = 256;
// The quietest code is 36, at -72 dB, which still lands near entry 71 and well clear of the floor.
// Codes repeat every 37 frames, so expectations are compared modulo numCodes, and a shift by
// exactly 37 columns would look the same.
constexpr int numCodes = 37;

// The sample index restarts in each block, yet the sine stays continuous in phase because 32 whole
// cycles fit into 256 samples. Only the amplitude steps from frame to frame: code 10, for example,
// gives 0.1, which is -20 dB.
std::vector<float> codedFrames(int firstFrame, int count)
{
    std::vector<float> out;
    for (int f = firstFrame; f < firstFrame + count; ++f)
    {
        const double amplitude = std::pow(10.0, -(double)(f % numCodes) / 10.0);
        for (int i = 0; i < codedHop; ++i)
            out.push_back((float)(amplitude * std::sin(2.0 * pi * 32.0 * i / 256.0 + 0.3)));
    }
    return out;
}

// Takes the brightest entry of the column, wherever its row is, and inverts the level formula.
// Code 10 is drawn near entry 204, and (255 - 204) / 5.1 gives 10 again. Rounding absorbs the
// small window loss and the whole-number entries. A column of pure background gives -1.
int decodeColumn(const MapDecoder& decoder, const juce::Image& image, int x)
{
    const auto entries = decoder.column(image, x);
    const int peak = *std::max_element(entries.begin(), entries.end());
    return peak < 0 ? -1 : (int)std::lround((255.0 - peak) / 5.1);
}

class CodedPipeline : public Pipeline
{
public:
    CodedPipeline(int width = 400, int height = 16) : Pipeline(codedWindow, codedHop, false, width, height) {}

    /** Draws count more coded columns, at most 40 per tick (below the backlog threshold). */
    void draw(int count)
    {
        while (count > 0)
        {
            const int n = std::min(count, 40);
            analyse(codedFrames(nextFrame, n));
            tick((float)n);
            nextFrame += n;
            count -= n;
        }
    }

    // Number of the next frame to generate. It runs on across calls to draw(), so with one frame
    // per column it also equals the total number of columns drawn so far.
    int nextFrame = 0;
};

//==============================================================================
// The published frequency scales, written from their definitions, over the range 0 .. max Hz.
double referenceProportion(int scale, double f, double maxHz)
{
    const auto mel = [](double x) { return 2595.0 * std::log10(1.0 + x / 700.0); };
    const auto bark = [](double x) { return 26.81 * x / (1960.0 + x) - 0.53; };
    const auto erb = [](double x) { return 21.4 * std::log10(1.0 + 0.00437 * x); };

    switch (scale)
    {
    case 0:
        return f / maxHz;
    case 1:
    {
        // Linear from the minimum (0, so the segment gets one octave's share) up to 50 Hz, then
        // logarithmic up to the maximum.
        const double octaves = std::log2(maxHz / 50.0);
        // At a maximum of 24000 Hz there are about 8.91 octaves above 50 Hz, so the linear segment
        // gets 1 / 9.91, roughly 0.101 of the height. Both branches meet at that share when f is
        // 50.
        const double share = 1.0 / (1.0 + octaves);
        return f <= 50.0 ? f / 50.0 * share : share + std::log2(f / 50.0) / octaves * (1.0 - share);
    }
    case 2:
        return mel(f) / mel(maxHz);
    case 3:
        // This formula gives -0.53 at 0 Hz, so the offset has to be subtracted from both parts.
        // The mel and ERB formulas are already zero there and need only the division.
        return (bark(f) - bark(0.0)) / (bark(maxHz) - bark(0.0));
    default:
        return erb(f) / erb(maxHz);
    }
}

//==============================================================================
struct SineCase
{
    int scale;
    bool enhanced;
};

class ImageBuilderSineRow : public ::testing::TestWithParam<SineCase>
{
};

TEST_P(ImageBuilderSineRow, FullScaleSineOnABinCentreLandsOnItsRowAtLevelOne)
{
    const auto [scale, enhanced] = GetParam();
    constexpr int height = 96;
    constexpr int width = 32;
    constexpr int fftSize = 1024;
    constexpr double binWidth = sampleRate / fftSize;

    // A bin near 5 kHz sitting well inside one row: 1.5 bins to either side stay in the row.
    const auto position = [&](double f)
    { return (height - 1) * (1.0 - referenceProportion(scale, f, nyquist)); };
    // Takes the first suitable bin, and 0 means none was found. On the linear scale bin 100 sits
    // at 76.45, too far from a row centre, and bin 101 at 76.26 spills into row 77 at its lower
    // edge. Bin 102 sits at 76.07 and stays within row 76 on both sides, so it is chosen.
    int bin = 0;
    for (int k = 100; k < 300 && bin == 0; ++k)
    {
        const double f = k * binWidth;
        const double row = std::round(position(f));
        if (std::round(position(f - 1.5 * binWidth)) == row &&
            std::round(position(f + 1.5 * binWidth)) == row && std::abs(position(f) - row) < 0.3)
            bin = k;
    }
    ASSERT_NE(bin, 0);
    const double frequency = bin * binWidth;
    const int expectedRow = (int)std::round(position(frequency));

    const int hop = enhanced ? 256 : 512;
    Pipeline p(1023, hop, enhanced, width, height);
    p.setFrequencyScaleType(scale);
    p.settings.setFloorDb(-100.0f);
    p.settings.setCeilingDb(0.0f);

    Tone tone(frequency);
    // Forty blocks cover far more than the 1023-sample window, so the newest column shows the
    // steady tone and not its onset from silence.
    for (int i = 0; i < 40; ++i)
    {
        p.analyse(tone.next(hop));
        p.tick(1.0f);
    }

    const auto& image = p.images.getNewestImage();
    ASSERT_EQ(image.getWidth(), width);
    ASSERT_EQ(image.getHeight(), height);

    const MapDecoder decoder(turbo);
    const auto newest = decoder.column(image, width - 1);
    EXPECT_EQ(argMax(newest), expectedRow);
    EXPECT_GE(newest[(size_t)expectedRow], 253); // level above 0.99
}

INSTANTIATE_TEST_SUITE_P(AllScalesBothModes, ImageBuilderSineRow,
                         ::testing::Values(SineCase{0, false}, SineCase{1, false}, SineCase{2, false},
                                           SineCase{3, false}, SineCase{4, false}, SineCase{0, true},
                                           SineCase{1, true}, SineCase{2, true}, SineCase{3, true},
                                           SineCase{4, true}));

// Guards the assumption behind MapDecoder: a repeated colour would make entries ambiguous, and a
// background colour inside the map would make an undrawn column look like a quiet one.
TEST(ImageTickProcessor, TurboDecodesEveryEntryUniquely)
{
    const MapDecoder decoder(turbo);
    EXPECT_EQ(decoder.numDistinct(), (size_t)ColourMap::size);
    EXPECT_EQ(decoder.entryOf(juce::Colour(WorkingImage::backgroundColour)), -1);
}

//==============================================================================
TEST(ImageTickProcessor, EnhancedDrawsALinearChirpAtLeastThreeTimesNarrower)
{
    constexpr int height = 512;
    constexpr float maxFraction = 0.25f; // 0 .. 6 kHz: 128 bins of 46.9 Hz on 512 rows
    // There must be more rows than bins, here 511 against 128, or the two widths would be limited
    // by the row height and could not differ by a factor of three.
    ASSERT_GT(height - 1, (int)(maxFraction * 512));

    // Runs the same chirp through a new pipeline, so neither mode inherits the other's state, and
    // counts the rows of the newest column that reach half the peak entry.
    const auto widthAtHalfPeak = [&](bool enhanced)
    {
        Pipeline p(1023, 256, enhanced, 16, height);
        p.setFrequencyScaleType(0);
        p.settings.setMaxFrequencyFraction(maxFraction);
        p.settings.setFloorDb(-60.0f);
        p.settings.setCeilingDb(0.0f);

        Tone chirp(1000.0, 2000.0);
        // 120 blocks of 256 samples last 0.64 s, so the chirp climbs from 1000 to 2280 Hz and
        // stays well inside the 6 kHz range shown.
        for (int i = 0; i < 120; ++i)
        {
            p.analyse(chirp.next(256));
            p.tick(1.0f);
        }

        const MapDecoder decoder(turbo);
        const auto column = decoder.column(p.images.getNewestImage(), 15);
        const int peak = *std::max_element(column.begin(), column.end());
        EXPECT_GT(peak, 200);
        // Entries follow decibels, so half the peak entry is not half the amplitude. With a 60 dB
        // range and a peak at 255, the limit lies about 30 dB below the peak. The test for e >= 0
        // keeps background rows out.
        return std::count_if(column.begin(), column.end(), [&](int e) { return e >= 0 && 2 * e >= peak; });
    };

    const auto classic = widthAtHalfPeak(false);
    const auto enhanced = widthAtHalfPeak(true);
    // Without this check an enhanced width of zero would satisfy the ratio below for any classic
    // width.
    EXPECT_GE(enhanced, 1);
    EXPECT_GE(classic, 3 * enhanced);
}

//==============================================================================
struct AccountingCase
{
    float rate;
    int framesPerColumn;
    int framesWaiting;
    int expectedColumns;
    int expectedConsumed;
};

class ImageBuilderColumnAccounting : public ::testing::TestWithParam<AccountingCase>
{
};

// Drawn columns and consumed frames are checked separately because they can differ. At rate 4 with
// 30 frames waiting, 4 columns are drawn but 6 frames leave the queue, so 24 remain.
TEST_P(ImageBuilderColumnAccounting, DrawsAndConsumesAsTheRateAllows)
{
    const auto c = GetParam();
    CodedPipeline p;
    p.setFramesPerColumn(c.framesPerColumn);
    p.analyse(codedFrames(0, c.framesWaiting));
    ASSERT_EQ(p.fft.getNumFramesReady(), c.framesWaiting);

    p.tick(c.rate);

    EXPECT_EQ(p.images.getWritePosition(), c.expectedColumns);
    EXPECT_EQ(p.fft.getNumFramesReady(), c.framesWaiting - c.expectedConsumed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageBuilderColumnAccounting,
    ::testing::Values(AccountingCase{2.7f, 1, 5, 2, 2},   // truncated
                      AccountingCase{1.0f, 4, 6, 1, 4},   // one merged column, two frames stay
                      AccountingCase{4.0f, 1, 30, 4, 6},  // backlog: two extra frames dropped
                      AccountingCase{1.0f, 4, 3, 0, 0},   // not enough frames for a column
                      AccountingCase{0.5f, 1, 5, 0, 0})); // first tick of a slow rate

class ImageBuilderFractionalRate : public ::testing::TestWithParam<int>
{
};

// One new frame arrives before each tick and no rate exceeds one column, so a missing column
// cannot be blamed on a lack of frames.
TEST_P(ImageBuilderFractionalRate, DrawsOneColumnWheneverTheSumCrossesAWholeNumber)
{
    const int tenths = GetParam(); // 0.4: the 3rd, 5th, 8th and 10th tick; 0.7 lies just below 0.7 in binary
    CodedPipeline p;
    for (int n = 1; n <= 20; ++n)
    {
        p.analyse(codedFrames(n, 1));
        const int before = p.images.getWritePosition();
        p.tick((float)tenths / 10.0f);

        // Integer arithmetic keeps the expectation exact. For 0.7 at tick 10 it is 70 / 10 - 63 /
        // 10, which is 1, although ten times the float value stays just under 7. The running sum
        // therefore has to tolerate that rounding error.
        const int expected = (tenths * n) / 10 - (tenths * (n - 1)) / 10; // floor(r n) - floor(r (n - 1))
        EXPECT_EQ(p.images.getWritePosition() - before, expected) << "tick " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, ImageBuilderFractionalRate, ::testing::Values(4, 7, 1));

TEST(ImageTickProcessor, FractionAboveOneIsNotCarried)
{
    CodedPipeline p;
    // Eight frames are more than the two ticks could draw even with the fraction carried over, so
    // only the rate decides the outcome.
    p.analyse(codedFrames(0, 8));
    p.tick(2.7f);
    ASSERT_EQ(p.images.getWritePosition(), 2);

    p.tick(0.5f); // 0.7 carried over would make this tick reach 1
    EXPECT_EQ(p.images.getWritePosition(), 2);
}

// A NaN that got into the running sum would make every later sum NaN as well. The normal tick at
// the end shows that the state is still usable after the NaN, negative and infinite rates.
TEST(ImageTickProcessor, NonFiniteRatesNeitherDrawNorStopLaterTicks)
{
    CodedPipeline p;
    p.analyse(codedFrames(0, 10));
    p.tick(std::nanf(""));
    p.tick(-3.0f);
    EXPECT_EQ(p.images.getWritePosition(), 0);

    p.tick(std::numeric_limits<float>::infinity()); // limited by the frames waiting
    EXPECT_EQ(p.images.getWritePosition(), 10);

    p.analyse(codedFrames(10, 1));
    p.tick(1.0f);
    EXPECT_EQ(p.images.getWritePosition(), 11);
}

// Even with no picture to draw on, the tick has to empty the queue, while the write position stays
// at 0 and the newest image stays null.
TEST(ImageTickProcessor, WithoutARenderSizeFramesArePoppedButNothingIsPublished)
{
    CodedPipeline p(0, 0);
    p.analyse(codedFrames(0, 5));
    p.tick(5.0f);
    EXPECT_EQ(p.fft.getNumFramesReady(), 0);
    EXPECT_TRUE(p.images.getNewestImage().isNull());
    EXPECT_EQ(p.images.getWritePosition(), 0);
}

//==============================================================================
TEST(ImageTickProcessor, ScrollRingShowsTheNewestColumnsAtTheRight)
{
    CodedPipeline p(400, 16);
    p.draw(1000);
    // The ring is twice as wide as the picture, 800 columns for 400, and 1000 columns wrap once to
    // position 200.
    EXPECT_EQ(p.images.getWritePosition(), 200);

    const auto& image = p.images.getNewestImage();
    ASSERT_EQ(image.getWidth(), 400);
    const MapDecoder decoder(turbo);
    // Ring columns 600 .. 799 then 0 .. 199 hold frames 600 .. 999.
    for (int x = 0; x < 400; ++x)
        ASSERT_EQ(decodeColumn(decoder, image, x), (600 + x) % numCodes) << "column " << x;
}

TEST(ImageTickProcessor, StaticDrawingWrapsInsideItsHalf)
{
    CodedPipeline p(400, 16);
    p.settings.setScrollMode(false);
    p.draw(398);
    ASSERT_EQ(p.images.getWritePosition(), 398);

    p.draw(3); // frames 398, 399, 400
    // Static drawing stays in the first half, 0 to 399, so three columns from 398 wrap to 1. In
    // scroll mode the same count would have gone on to 401.
    EXPECT_EQ(p.images.getWritePosition(), 1);

    const auto& image = p.images.getNewestImage();
    const MapDecoder decoder(turbo);
    EXPECT_EQ(decodeColumn(decoder, image, 398), 398 % numCodes);
    EXPECT_EQ(decodeColumn(decoder, image, 399), 399 % numCodes);
    EXPECT_EQ(decodeColumn(decoder, image, 0), 400 % numCodes);
    EXPECT_EQ(decodeColumn(decoder, image, 1), 1 % numCodes); // the picture stays in place
}

// columnsBefore is drawn in scroll mode, and expectedPosition is the start of the half that holds
// the write position after that. With halves of 400, 300 lies in the first half and restarts at 0,
// while 500 lies in the second and restarts at 400.
struct ModeSwitchCase
{
    int columnsBefore;
    int expectedPosition;
};

class ImageBuilderScrollToStatic : public ::testing::TestWithParam<ModeSwitchCase>
{
};

TEST_P(ImageBuilderScrollToStatic, RestartsInTheHalfOfTheWritePositionOnACleanImage)
{
    const auto c = GetParam();
    CodedPipeline p(400, 16);
    p.draw(c.columnsBefore);
    p.settings.setScrollMode(false);
    p.draw(1);

    EXPECT_EQ(p.images.getWritePosition(), c.expectedPosition + 1);
    const auto& image = p.images.getNewestImage();
    const MapDecoder decoder(turbo);
    // Only the first column is drawn after the switch, and it carries frame number columnsBefore
    // because frames count from 0. The other 399 must be background, so nothing of the scrolled
    // picture may remain.
    for (int x = 0; x < 400; ++x)
        ASSERT_EQ(decodeColumn(decoder, image, x), x == 0 ? c.columnsBefore % numCodes : -1)
            << "column " << x;
}

INSTANTIATE_TEST_SUITE_P(Halves, ImageBuilderScrollToStatic,
                         ::testing::Values(ModeSwitchCase{300, 0}, ModeSwitchCase{500, 400}));

//==============================================================================
TEST(ImageTickProcessor, ReaderKeepsItsImageWhileTheWriterGoesOn)
{
    CodedPipeline p(64, 16);
    p.draw(10);
    const juce::Image taken = p.images.getNewestImage();
    // A juce::Image is a shared handle, so a plain copy would change along with the original and
    // the comparison would prove nothing. createCopy() makes separate pixels to compare with
    // later.
    const juce::Image copy = taken.createCopy();

    for (int i = 0; i < 6; ++i)
        p.draw(1); // every publish after the first overwrites an image nobody took

    for (int y = 0; y < taken.getHeight(); ++y)
        for (int x = 0; x < taken.getWidth(); ++x)
            ASSERT_EQ(taken.getPixelAt(x, y), copy.getPixelAt(x, y));

    // The next take is the newest: frame 15 at the right edge.
    const MapDecoder decoder(turbo);
    EXPECT_EQ(decodeColumn(decoder, p.images.getNewestImage(), 63), 15 % numCodes);
    EXPECT_EQ(decodeColumn(decoder, p.images.getNewestImage(), 63),
              15 % numCodes); // nothing new: same image
}

//==============================================================================
SpectralFrame makeFrame(int fftSize, int windowLength, int hop, bool enhanced)
{
    SpectralFrame frame;
    frame.resize(fftSize / 2 + 1);
    frame.setFormat({fftSize, windowLength, hop, sampleRate, enhanced});
    return frame;
}

/** A column mapper and its scale, for mapping frames by hand. */
class ImageBuilderMapping : public ::testing::Test
{
protected:
    // Has to run before map(), because the height stored here is used for each mapped column and
    // starts at 0.
    void prepare(int columnHeight, int scaleType = 0)
    {
        height = columnHeight;
        scale.setScaleType(scaleType);
        mapper.prepare(height);
    }

    // The mapper keeps energy that belongs to later columns, so in enhanced mode the result
    // depends on the frames mapped before. Successive calls stand for successive columns.
    std::vector<float> map(const SpectralFrame& frame)
    {
        std::vector<float> column;
        mapper.map(frame, settings, scale, height, column);
        return column;
    }

    void setFloorDb(float dB) { settings.floorDb = dB; }
    void setCeilingDb(float dB) { settings.ceilingDb = dB; }
    void setMinFrequencyFraction(float fraction) { settings.minFrequencyFraction = fraction; }
    void setMaxFrequencyFraction(float fraction) { settings.maxFrequencyFraction = fraction; }
    void setFrequencyScaleType(int type) { scale.setScaleType(type); }

    FrameColumnMapper mapper;
    FrameColumnMapper::Settings settings;
    FrequencyScale scale;
    int height = 0;
};

TEST_F(ImageBuilderMapping, LevelsFollowTheFloorAndCeiling)
{
    prepare(32);
    setFloorDb(-100.0f);
    setCeilingDb(0.0f);

    // With a range of -100 to 0 dB the level is linear in decibels: a magnitude of 0.1 is -20 dB,
    // and 80 of the 100 dB lie below it, which gives 0.8.
    for (const auto& [magnitude, level] : {std::pair{1.0e-5f, 0.0f}, {0.1f, 0.8f}, {1.0f, 1.0f}})
    {
        auto frame = makeFrame(256, 255, 256, false);
        for (auto& bin : frame)
            bin.magnitude = magnitude;
        for (const float v : map(frame))
            ASSERT_NEAR(v, level, 1.0e-5f) << magnitude;
    }
}

TEST_F(ImageBuilderMapping, ReassignedEnergyWaitsForItsColumn)
{
    prepare(64);
    EXPECT_EQ(FrameColumnMapper::pendingColumnCount(1023, 64), 17);

    // Bin 100 at the window's start, bin 300 at its end, bin 200 just beyond it.
    auto first = makeFrame(1024, 1023, 64, true);
    // The values are magnitude, time offset in samples from the window centre and frequency offset
    // in Hz. Offset -511 belongs to the current column. Offset 511 lies 1022 samples later, and
    // 1022 / 64 rounds to 16 columns. Offset 512 would round to 16 too, but must be dropped
    // because it is outside the window.
    first[100] = {1.0f, -511.0f, 0.0f};
    first[300] = {1.0f, 511.0f, 0.0f};
    first[200] = {1.0f, 512.0f, 0.0f};
    const auto rowOf = [](int bin)
    { return (int)std::lround(63.0 * (1.0 - bin * (sampleRate / 1024) / nyquist)); };

    std::vector<std::vector<float>> columns{map(first)};
    // Twenty silent frames go past the 17 pending columns, so energy released too late or a second
    // time would show up as well.
    for (int i = 0; i < 20; ++i)
        columns.push_back(map(makeFrame(1024, 1023, 64, true)));

    for (size_t c = 0; c < columns.size(); ++c)
    {
        for (int row = 0; row < 64; ++row)
        {
            const bool lit = (c == 0 && row == rowOf(100)) || (c == 16 && row == rowOf(300));
            ASSERT_FLOAT_EQ(columns[c][(size_t)row], lit ? 1.0f : 0.0f) << "column " << c << " row " << row;
        }
    }
}

// The frequency offset is in bins and is turned into Hz by the test. The drawn flag states whether
// exactly one row lights up or none.
struct ReassignedCase
{
    int bin;
    float frequencyOffsetInBins;
    bool drawn;
};

class ImageBuilderReassignedFrequency : public ImageBuilderMapping,
                                        public ::testing::WithParamInterface<ReassignedCase>
{
};

TEST_P(ImageBuilderReassignedFrequency, IsDrawnOnlyWithinABinAndInsideTheRange)
{
    const auto c = GetParam();
    prepare(64);
    setMaxFrequencyFraction(0.5f); // 0 .. 12 kHz, bin 256 is the maximum

    // 46.875 Hz is exact in binary, so an offset of 1.0 is exactly one bin and the cases really
    // test the boundary: 0.99 of a bin is drawn and a whole bin is not.
    const float binWidth = (float)(sampleRate / 1024);
    auto frame = makeFrame(1024, 1023, 64, true);
    frame[c.bin] = {1.0f, -511.0f, c.frequencyOffsetInBins * binWidth};
    const auto column = map(frame);

    const double f = (c.bin + (double)c.frequencyOffsetInBins) * (double)binWidth;
    // Bin 100 moved up by 0.99 lies at about 4734 Hz, which gives 63 * (1 - 0.394), or row 38. The
    // row is only used as an index when the case is drawn, since other cases may lie outside the
    // range.
    const auto row = (size_t)std::lround(63.0 * (1.0 - f / 12000.0));
    const auto lit = std::count_if(column.begin(), column.end(), [](float v) { return v > 0.0f; });
    EXPECT_EQ(lit, c.drawn ? 1 : 0);
    if (c.drawn)
    {
        EXPECT_FLOAT_EQ(column[row], 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageBuilderReassignedFrequency,
                         ::testing::Values(ReassignedCase{100, 0.99f, true},
                                           ReassignedCase{100, -0.99f, true},
                                           ReassignedCase{100, 1.0f, false},
                                           ReassignedCase{100, -1.0f, false},
                                           ReassignedCase{256, 0.0f, false},  // at the maximum
                                           ReassignedCase{255, 0.9f, true},   // just below it
                                           ReassignedCase{256, 0.5f, false},  // above it
                                           ReassignedCase{1, -0.99f, true})); // just above 0 Hz

TEST_F(ImageBuilderMapping, PaddedScaleChoiceActsAsTheLastRealScale)
{
    auto frame = makeFrame(1024, 1023, 64, false);
    frame[150].magnitude = 1.0f;

    // The column is mapped with type 4 first and serves as the reference. Types 5 and -1 lie
    // outside the list on either side and must both give the identical column.
    prepare(64, 4);
    const auto erb = map(frame);
    for (const int padded : {5, -1})
    {
        setFrequencyScaleType(padded);
        EXPECT_EQ(map(frame), erb) << padded;
    }

    // Not collapsed: the peak sits on the ERB row of 7031 Hz and the rest of the column is dark.
    const auto erbRate = [](double f) { return 21.4 * std::log10(1.0 + 0.00437 * f); };
    // Worked through, the ERB rate of 7031 Hz is about 0.742 of the rate at Nyquist, so the peak
    // belongs on row 16 of 64.
    const auto row = (size_t)std::lround(63.0 * (1.0 - erbRate(150 * sampleRate / 1024) / erbRate(nyquist)));
    EXPECT_EQ((size_t)(std::max_element(erb.begin(), erb.end()) - erb.begin()), row);
    EXPECT_GT(std::count(erb.begin(), erb.end(), 0.0f), 50);
}

struct DegenerateCase
{
    int height;
    float minFraction, maxFraction;
    float floor, ceiling;
};

class ImageBuilderDegenerateSettings : public ImageBuilderMapping,
                                       public ::testing::WithParamInterface<DegenerateCase>
{
};

TEST_P(ImageBuilderDegenerateSettings, GiveFiniteLevelsInsideTheColumn)
{
    const auto c = GetParam();
    prepare(c.height);
    setMinFrequencyFraction(c.minFraction);
    setMaxFrequencyFraction(c.maxFraction);
    setFloorDb(c.floor);
    setCeilingDb(c.ceiling);

    // The mapper is not prepared again between the two modes, so this also covers a change from
    // classic to enhanced frames on the same mapper.
    for (const bool enhanced : {false, true})
    {
        auto frame = makeFrame(1024, 1023, 64, enhanced);
        for (int k = 0; k < frame.size(); ++k)
            frame[k] = {k % 7 == 0 ? 1.0f : 1.0e-3f, 0.0f, 10.0f};
        for (int i = 0; i < 3; ++i)
        {
            const auto column = map(frame);
            ASSERT_EQ(column.size(), (size_t)c.height);
            // Comparisons with NaN are false, so this one condition rejects NaN and infinity along
            // with levels outside 0 to 1.
            for (const float v : column)
                ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
        }
    }
}

// The cases leave no span between rows (height 1), no frequency range or a reversed one, no
// decibel range, or NaN limits. Each could turn a division or a row index into nonsense.
INSTANTIATE_TEST_SUITE_P(Cases, ImageBuilderDegenerateSettings,
                         ::testing::Values(DegenerateCase{1, 0.0f, 1.0f, -100.0f, 0.0f},
                                           DegenerateCase{2, 0.0f, 1.0f, -100.0f, 0.0f},
                                           DegenerateCase{64, 0.3f, 0.3f, -100.0f, 0.0f},
                                           DegenerateCase{64, 0.8f, 0.2f, -100.0f, 0.0f},
                                           DegenerateCase{64, 0.0f, 1.0f, -30.0f, -30.0f},
                                           DegenerateCase{1, 0.5f, 0.5f, -30.0f, -30.0f},
                                           DegenerateCase{64, std::nanf(""), std::nanf(""), -100.0f, 0.0f}));

TEST_F(ImageBuilderMapping, OneRowShowsTheLoudestBinOfTheWholeRange)
{
    prepare(1);
    for (const bool enhanced : {false, true})
    {
        auto frame = makeFrame(1024, 1023, 64, enhanced);
        // The time offset -511 puts the energy into the current column. With an offset of 0 it
        // would wait for a later column in enhanced mode, and the first mapped column would be
        // dark.
        frame[321] = {1.0f, -511.0f, 0.0f};
        EXPECT_FLOAT_EQ(map(frame)[0], 1.0f) << enhanced;
    }
}

// Near the bottom, several rows lie closer to bin 0 than to bin 1 at 46.9 Hz. They must stay dark
// even though bin 0 is at full level, so a constant offset in the signal does not draw a bright
// band there.
TEST_F(ImageBuilderMapping, DirectCurrentStaysOutOfTheRowsBelowTheFirstBin)
{
    prepare(512);
    setMaxFrequencyFraction(0.05f); // 0 .. 1200 Hz: about 20 rows per bin
    auto frame = makeFrame(1024, 1023, 64, false);
    frame[0].magnitude = 1.0f;
    const auto column = map(frame);
    for (size_t row = 500; row < column.size(); ++row) // all below 30 Hz
        EXPECT_FLOAT_EQ(column[row], 0.0f) << row;
}

// A range of zero width cannot be divided by, so it has to act as a threshold: -40 dB is below -20
// dB and gives 0, while 0 dB is above it and gives 1, with nothing in between.
TEST_F(ImageBuilderMapping, EqualFloorAndCeilingGiveZeroOrOne)
{
    prepare(64);
    setFloorDb(-20.0f);
    setCeilingDb(-20.0f);
    auto frame = makeFrame(256, 255, 256, false);
    for (int k = 0; k < frame.size(); ++k)
        frame[k].magnitude = k < 64 ? 0.01f : 1.0f; // -40 dB and 0 dB
    const auto column = map(frame);
    EXPECT_FLOAT_EQ(column.front(), 1.0f); // top rows: the loud upper half
    EXPECT_FLOAT_EQ(column.back(), 0.0f);
    for (const float v : column)
        ASSERT_TRUE(v == 0.0f || v == 1.0f) << v;
}

//==============================================================================
struct SilenceCase
{
    bool enhanced;
    float floor, ceiling;
    bool inverted;
};

class ImageBuilderSilentPixels : public ::testing::TestWithParam<SilenceCase>
{
};

TEST_P(ImageBuilderSilentPixels, TakeTheBackgroundOrTheLastMapEntryWhenTheRangeIsInverted)
{
    const auto c = GetParam();
    Pipeline p(255, 256, c.enhanced, 32, 24);
    p.settings.setFloorDb(c.floor);
    p.settings.setCeilingDb(c.ceiling);
    for (int i = 0; i < 40; ++i) // more than the 32 visible columns
    {
        p.analyse(std::vector<float>(256, 0.0f));
        p.tick(1.0f);
    }

    const auto& image = p.images.getNewestImage();
    ASSERT_TRUE(image.isValid());
    // In a normal range silence has level 0 and shows the background colour, which is not a map
    // entry. With floor -20 and ceiling -60, a level of -100 dB gives (-100 + 20) / (-60 + 20) =
    // 2, limited to 1, and so the last entry.
    const auto expected = c.inverted ? MapDecoder(turbo).last() : WorkingImage::backgroundColour;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ(image.getPixelAt(x, y).getARGB(), expected) << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageBuilderSilentPixels,
                         ::testing::Values(SilenceCase{false, -100.0f, 0.0f, false},
                                           SilenceCase{true, -100.0f, 0.0f, false},
                                           SilenceCase{false, -20.0f, -60.0f, true},
                                           SilenceCase{true, -20.0f, -60.0f, true}));

//==============================================================================
// Resizing. Old images carry a code per column (red and green = column index, blue 0x80, so black
// decodes as no column); every column is uniform, so any vertical resampling keeps its code.
juce::Image codedImage(int width, int height, bool pairs)
{
    juce::Image image(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    for (int x = 0; x < width; ++x)
    {
        // When a width is halved, two neighbouring columns are averaged. Giving both the same code
        // keeps the averaged colour readable: columns 600 and 601 both carry 300.
        const int code = pairs ? x / 2 : x;
        const auto colour =
            juce::Colour((juce::uint8)(code & 0xff), (juce::uint8)(code >> 8), (juce::uint8)0x80);
        for (int y = 0; y < height; ++y)
            image.setPixelAt(x, y, colour);
    }
    return image;
}

juce::Image blackImage(int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    image.clear(image.getBounds(), juce::Colours::black);
    return image;
}

/** The code shown by a column, checked to be the same on every row; -1 for black. */
int codeAt(const juce::Image& image, int x)
{
    // The negative values tell failures apart: -2 means no row was read, -3 an unknown colour and
    // -4 rows that differ. None is a valid expectation, so each makes the comparison fail. Code
    // 799 is stored as red 31 and green 3, and 31 + 256 * 3 restores it.
    int code = -2;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto c = image.getPixelAt(x, y);
        const int here =
            c.getARGB() == 0xff000000 ? -1 : (c.getBlue() == 0x80 ? c.getRed() + 256 * c.getGreen() : -3);
        if (code == -2)
            code = here;
        else if (here != code)
            return -4;
    }
    return code;
}

// The remainder of a negative value is negative or zero in C++, so size is added before a second
// remainder: wrap(-1, 800) gives 799. The size must be positive.
int wrap(int value, int size)
{
    return ((value % size) + size) % size;
}

struct ResizeCase
{
    const char* name;
    bool scroll;
    int oldWidth, oldHeight, newWidth, newHeight;
    int writePosition;
    int expectedPosition;
    bool pairs;                           // old columns coded in pairs (halving averages them)
    std::function<int(int)> expectedCode; // per new column, -1 for black
};

class ImageBuilderResize : public ::testing::TestWithParam<ResizeCase>
{
};

TEST_P(ImageBuilderResize, KeepsThePictureWhereItBelongs)
{
    const auto& c = GetParam();
    const auto oldImage = codedImage(c.oldWidth, c.oldHeight, c.pairs);
    // The target starts black, so a new column that receives no old content decodes as -1.
    auto newImage = blackImage(c.newWidth, c.newHeight);

    EXPECT_EQ(WorkingImage::copyOldContent(oldImage, newImage, c.writePosition, c.scroll),
              c.expectedPosition);
    for (int x = 0; x < c.newWidth; ++x)
        ASSERT_EQ(codeAt(newImage, x), c.expectedCode(x)) << c.name << ": new column " << x;
}

// Scroll, width doubled: old column d places before p shows 2d places before p in the new ring.
int scrollDoubled(int p, int oldWidth, int newWidth, int n)
{
    // With p = 300 and widths 800 and 1600, new columns 299 and 298 both show old column 299, and
    // 297 shows 298. At n = p the distance is 0, which stands for a full turn, so the oldest
    // column is used.
    const int d = (wrap(p - n, newWidth) + 1) / 2; // ceil(D / 2)
    return wrap(p - (d == 0 ? oldWidth : d), oldWidth);
}

// Scroll, width halved: new column D places before q shows the old pair 2D places before p.
int scrollHalved(int p, int q, int oldWidth, int newWidth, int n)
{
    // With p = 1200 and q = 799, new column 798 is one place back and shows old columns 1198 and
    // 1199, which is code 599. Distance 0 again means a full turn back, to the oldest pair.
    int distance = wrap(q - n, newWidth);
    if (distance == 0)
        distance = newWidth;
    return wrap(p - 2 * distance, oldWidth) / 2;
}

// When scrolling, the oldest columns give way. Going from 800 to 600 at position 300 drops old
// columns 300 to 499, so new column 300 shows 500. Going to 1000 opens a black gap of 200 columns
// at the same place, ahead of the oldest content.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageBuilderResize,
    ::testing::Values(
        ResizeCase{"scroll narrower", true, 800, 100, 600, 100, 300, 300, false,
                   [](int n) { return n < 300 ? n : n + 200; }},
        ResizeCase{"scroll wider", true, 800, 100, 1000, 100, 300, 300, false,
                   [](int n) { return n < 300 ? n : (n < 500 ? -1 : n - 200); }},
        ResizeCase{"scroll, taller by a non-integer factor", true, 800, 100, 800, 150, 300, 300, false,
                   [](int n) { return n; }},
        ResizeCase{"static narrower", false, 800, 100, 600, 80, 300, 300, false,
                   [](int n) { return n < 300 ? n : -1; }},
        // Nothing fits; the next column goes where static drawing puts position 700.
        ResizeCase{"static, write position beyond the new width", false, 800, 100, 600, 100, 700, 400, false,
                   [](int) { return -1; }},
        ResizeCase{"static, 2x on", false, 800, 100, 1600, 200, 300, 600, false,
                   [](int n) { return n < 600 ? n / 2 : -1; }},
        ResizeCase{"static, 2x off", false, 1600, 200, 800, 100, 601, 300, true,
                   [](int n) { return n < 300 ? n : -1; }},
        ResizeCase{"static, 2x off, write position beyond the new width", false, 1600, 200, 800, 100, 900,
                   450, true, [](int) { return -1; }},
        ResizeCase{"scroll, 2x on", true, 800, 100, 1600, 200, 300, 300, false,
                   [](int n) { return scrollDoubled(300, 800, 1600, n); }},
        ResizeCase{"scroll, 2x on at 0", true, 800, 100, 1600, 200, 0, 0, false,
                   [](int n) { return scrollDoubled(0, 800, 1600, n); }},
        ResizeCase{"scroll, 2x off", true, 1600, 200, 800, 100, 300, 300, true,
                   [](int n) { return scrollHalved(300, 300, 1600, 800, n); }},
        ResizeCase{"scroll, 2x off, odd write position", true, 1600, 200, 800, 100, 301, 301, true,
                   [](int n)
                   {
                       if (n == 301)
                           return -1; // stays black
                       // New column 0 shows pair 649 and column 150 shows pair 799, the last of
                       // the ring. Column 151 then starts again at pair 0.
                       if (n < 151)
                           return wrap(2 * n - 302, 1600) / 2; // pairs from the end of the ring
                       return n - 151;                         // old pair 150 (columns 300, 301) is lost
                   }},
        // The newest old column leaves the new ring's range: the ring continues behind the newest.
        ResizeCase{"scroll, 2x off, write position beyond the new width", true, 1600, 200, 800, 100, 1200,
                   799, true, [](int n) { return scrollHalved(1200, 799, 1600, 800, n); }}),
    [](const auto& testInfo)
    {
        // GoogleTest accepts only letters, digits and underscores in parameter names and needs
        // them to be unique, so the readable names are converted here. The cast is needed because
        // std::isalnum is undefined for negative char values.
        std::string name = testInfo.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum((unsigned char)ch); }, '_');
        return name;
    });

TEST(ImageTickProcessor, RenderSizeChangeResizesThePublishedPictureAndKeepsItsColumns)
{
    CodedPipeline p(400, 16);
    p.draw(100);
    ASSERT_EQ(p.images.getNewestImage().getWidth(), 400);

    // The ring grows from 800 to 1600 columns while position 100 is kept, so the next column goes
    // to 100 and the older ones are stretched to two columns each behind it.
    p.settings.setRenderSize(800, 32); // 2x on
    p.draw(1);                         // frame 100, at ring column 100 of 1600

    const auto& image = p.images.getNewestImage();
    ASSERT_EQ(image.getWidth(), 800);
    ASSERT_EQ(image.getHeight(), 32);
    EXPECT_EQ(p.images.getWritePosition(), 101);

    // Ring columns 99 and 98 hold old column 99 (frame 99), 97 and 96 frame 98, and so on.
    const MapDecoder decoder(turbo);
    EXPECT_EQ(decodeColumn(decoder, image, 799), 100 % numCodes);
    // Going back from the right edge, each older frame fills two columns: 1 and 2 back show frame
    // 99, 3 and 4 back show frame 98.
    for (int back = 1; back <= 20; ++back)
        EXPECT_EQ(decodeColumn(decoder, image, 799 - back), (100 - (back + 1) / 2) % numCodes) << back;
}

TEST(ImageTickProcessor, PublishesOnlyRequestedSizes)
{
    CodedPipeline p(400, 16);
    p.draw(3);
    p.settings.setRenderSize(123, 45);
    p.draw(1);
    EXPECT_EQ(p.images.getNewestImage().getBounds(), juce::Rectangle<int>(0, 0, 123, 45));

    // A width of 0 alone is enough to mean no picture, even with a valid height. The reader must
    // then keep getting the last image of 123 by 45.
    p.settings.setRenderSize(0, 45); // no picture: nothing new is published
    p.draw(1);
    EXPECT_EQ(p.images.getNewestImage().getBounds(), juce::Rectangle<int>(0, 0, 123, 45));
}

} // namespace
