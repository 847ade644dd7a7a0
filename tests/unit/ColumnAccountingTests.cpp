/*
 * Checks two things the picture drawing relies on: how many waiting frames a tick takes, and how
 * finished images pass from a writer to a reader. The first tests feed rates and frame counts to
 * onTick and compare the step it returns; those that carry a fraction call the same object
 * repeatedly, because its state lives between ticks. The image tests write into getBackImage, call
 * publish and read with getNewestImage, all on one thread, so they cover slot handling and not
 * timing.
 */
#include "engine/image/ColumnAccounting.h"
#include "engine/image/ImageExchange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using ov::kelo::ColumnAccounting;
using ov::kelo::ImageExchange;

// Inputs and expected result of the first tick on a new object. expectedFrames counts frames, not
// columns.
struct TickCase
{
    float rate;
    int framesPerColumn;
    int available;
    int expectedFrames;
    bool expectedBacklog;
};

class ColumnAccountingTick : public ::testing::TestWithParam<TickCase>
{
};

TEST_P(ColumnAccountingTick, TakesWholeColumnsOfTheFramesWaiting)
{
    const auto c = GetParam();
    ColumnAccounting accounting;
    const auto step = accounting.onTick(c.rate, c.framesPerColumn, c.available);
    EXPECT_EQ(step.frames, c.expectedFrames);
    EXPECT_EQ(step.backlog, c.expectedBacklog);
}

// The sixth case asks for 3 columns of 2 frames, but 5 frames hold only 2 whole columns, so 4 are
// taken and one stays.
INSTANTIATE_TEST_SUITE_P(Cases, ColumnAccountingTick,
                         ::testing::Values(TickCase{2.7f, 1, 5, 2, false},  // truncated
                                           TickCase{1.0f, 4, 6, 4, false},  // one column, two stay
                                           TickCase{4.0f, 1, 30, 4, true},  // 30 >= 3 * 4
                                           TickCase{4.0f, 1, 11, 4, false}, // 11 < 12
                                           TickCase{1.0f, 4, 3, 0, false},  // not a whole column
                                           TickCase{3.0f, 2, 5, 4, false},  // limited by the frames
                                           TickCase{1.0f, 1, 0, 0, false},  // nothing waits
                                           TickCase{0.5f, 1, 5, 0, false},  // first tick of a slow rate
                                           TickCase{std::numeric_limits<float>::infinity(), 1, 7, 7,
                                                    false})); // limited by the frames waiting

class ColumnAccountingSlowRate : public ::testing::TestWithParam<int>
{
};

TEST_P(ColumnAccountingSlowRate, DrawsOneColumnWheneverTheSumCrossesAWholeNumber)
{
    // Rates of 0.1 .. 0.9, none of them exact in binary; over 20 ticks their rounding stays far
    // inside the accumulator's tolerance.
    const int tenths = GetParam();
    // One object has to see the whole run, since a rate below one draws only through the sum it
    // carries.
    ColumnAccounting accounting;
    for (int n = 1; n <= 20; ++n)
    {
        // Integer division keeps float rounding out of the expected value. With tenths = 3, tick 4
        // gives 12 / 10 - 9 / 10 = 1, and so do ticks 7 and 10; the others give 0.
        const int expected = (tenths * n) / 10 - (tenths * (n - 1)) / 10; // floor(r n) - floor(r (n - 1))
        EXPECT_EQ(accounting.onTick((float)tenths / 10.0f, 1, 100).frames, expected)
            << "rate 0." << tenths << ", tick " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, ColumnAccountingSlowRate, ::testing::Range(1, 10));

TEST(ColumnAccounting, FractionsAboveOneAreNotCarriedAndBadRatesCountAsZero)
{
    ColumnAccounting accounting;
    EXPECT_EQ(accounting.onTick(2.7f, 1, 10).frames, 2);
    EXPECT_EQ(accounting.onTick(0.5f, 1, 10).frames, 0); // 0.7 carried over would reach 1

    // A new object, so the 0.5 left in the first one cannot add to the sums here.
    ColumnAccounting other;
    EXPECT_EQ(other.onTick(std::nanf(""), 1, 10).frames, 0);
    EXPECT_EQ(other.onTick(-3.0f, 1, 10).frames, 0);
    EXPECT_EQ(other.onTick(0.6f, 1, 10).frames, 0);
    EXPECT_EQ(other.onTick(0.6f, 1, 10).frames, 1) << "NaN and negative rates left nothing behind";
}

//==============================================================================
juce::Image filled(juce::Colour colour)
{
    // Each call makes new pixels, because copies of a juce::Image share theirs.
    juce::Image image(juce::Image::ARGB, 4, 3, false, juce::SoftwareImageType());
    image.clear(image.getBounds(), colour);
    return image;
}

TEST(ImageExchange, ReaderGetsTheNewestImageAndKeepsItUntilItAsksAgain)
{
    ImageExchange exchange;
    EXPECT_TRUE(exchange.getNewestImage().isNull());

    const auto publish = [&](juce::uint8 red)
    {
        exchange.getBackImage() = filled(juce::Colour(red, 0, 0));
        exchange.publish();
    };

    publish(1);
    publish(2);
    // A reference to the slot, not a copy: if the writer were handed this slot, the red value read
    // below would change.
    const juce::Image& taken = exchange.getNewestImage();
    EXPECT_EQ(taken.getPixelAt(0, 0).getRed(), 2) << "the newest of two";

    // The writer goes on through the two slots the reader does not hold.
    for (juce::uint8 red = 3; red < 10; ++red)
    {
        publish(red);
        EXPECT_EQ(taken.getPixelAt(0, 0).getRed(), 2);
    }

    EXPECT_EQ(exchange.getNewestImage().getPixelAt(0, 0).getRed(), 9);
    EXPECT_EQ(exchange.getNewestImage().getPixelAt(0, 0).getRed(), 9) << "nothing new: the same image";
}

TEST(ImageExchange, TheThreeSlotsAreNeverSharedByWriterAndReader)
{
    ImageExchange exchange;
    for (int i = 0; i < 3; ++i)
    {
        exchange.getBackImage() = filled(juce::Colours::white);
        exchange.publish();
    }
    for (int round = 0; round < 20; ++round)
    {
        const juce::Image* front = &exchange.getNewestImage();
        exchange.getBackImage() = filled(juce::Colours::red);
        EXPECT_NE(&exchange.getBackImage(), front) << round;
        // Rounds 0, 3, 6 and so on leave the back image unpublished, so the next round also covers
        // a reader asking when nothing new has come.
        if (round % 3 != 0)
            exchange.publish();
    }
}
} // namespace
