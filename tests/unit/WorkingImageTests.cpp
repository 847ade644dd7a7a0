#include "engine/colour/ColourMap.h"
#include "engine/image/WorkingImage.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace
{
using ov::kelo::ColourMap;
using ov::kelo::WorkingImage;

bool samePixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

// Published images are reused in turn, and an image that showed the picture before only gets what
// changed since: whatever the sequence of draws, mode changes and resizes, each published image
// must equal a fresh copy of the whole visible part.
TEST(WorkingImage, ReusedImagesShowExactlyWhatAFreshCopyShows)
{
    const ColourMap map(9);
    std::mt19937 rng(42);
    WorkingImage reused, fresh;
    std::array<juce::Image, 3> slots;
    std::array<ov::kelo::ImageStamp, 3> stamps{};
    size_t back = 0;

    int width = 40, height = 8;
    reused.resize(width, height);
    fresh.resize(width, height);

    std::vector<std::vector<float>> columns(WorkingImage::maxColumnsPerDraw, std::vector<float>(8));
    for (int step = 0; step < 400; ++step)
    {
        if (step % 97 == 50)
        {
            width = std::uniform_int_distribution<int>(5, 60)(rng);
            reused.resize(width, height);
            fresh.resize(width, height);
        }
        if (step % 41 == 20)
        {
            const bool scroll = (step / 41) % 2 == 0;
            reused.setScrollMode(scroll);
            fresh.setScrollMode(scroll);
        }

        const int count = std::uniform_int_distribution<int>(1, 6)(rng);
        std::array<const float*, WorkingImage::maxColumnsPerDraw> levels{};
        std::array<int, WorkingImage::maxColumnsPerDraw> lengths{};
        for (int i = 0; i < count; ++i)
        {
            for (auto& v : columns[(size_t)i])
                v = std::uniform_real_distribution<float>(-0.2f, 1.0f)(rng);
            levels[(size_t)i] = columns[(size_t)i].data();
            lengths[(size_t)i] = height;
        }

        reused.drawColumns(levels.data(), lengths.data(), count, map, false, slots[back], stamps[back]);
        juce::Image reference;
        ov::kelo::ImageStamp unknown;
        fresh.drawColumns(levels.data(), lengths.data(), count, map, false, reference, unknown);

        ASSERT_EQ(reused.getWritePosition(), fresh.getWritePosition());
        ASSERT_TRUE(samePixels(slots[back], reference)) << "step " << step;

        // The reader takes an image now and then, so the writer's next image is one or two behind.
        back = (back + (step % 3 == 0 ? 2 : 1)) % slots.size();
    }
}
} // namespace

namespace
{
using ov::kelo::ImageStamp;

/** The picture a published image shows: the image itself, or the ring's columns from ringStart on. */
juce::Image pictureOf(const juce::Image& image, const ImageStamp& stamp)
{
    if (stamp.ringStart < 0)
        return image.createCopy();

    const int width = image.getWidth() / 2;
    juce::Image picture(image.getFormat(), width, image.getHeight(), false);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelAt(x, y, image.getPixelAt((stamp.ringStart + x) % image.getWidth(), y));
    return picture;
}

/** Columns at which two pictures of one size differ. */
std::vector<int> differingColumns(const juce::Image& a, const juce::Image& b)
{
    std::vector<int> columns;
    for (int x = 0; x < a.getWidth(); ++x)
        for (int y = 0; y < a.getHeight(); ++y)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
            {
                columns.push_back(x);
                break;
            }
    return columns;
}

bool inChanges(const ImageStamp::Changes& changes, int x)
{
    if (changes.all)
        return true;
    for (int r = 0; r < changes.numRuns; ++r)
        if (x >= changes.start[r] && x < changes.end[r])
            return true;
    return false;
}

struct Draws
{
    explicit Draws(int height) : columns(WorkingImage::maxColumnsPerDraw, std::vector<float>((size_t)height))
    {
    }

    void draw(WorkingImage& image, int count, std::mt19937& rng, juce::Image& destination, ImageStamp& stamp)
    {
        std::array<const float*, WorkingImage::maxColumnsPerDraw> levels{};
        std::array<int, WorkingImage::maxColumnsPerDraw> lengths{};
        for (int i = 0; i < count; ++i)
        {
            for (auto& v : columns[(size_t)i])
                v = std::uniform_real_distribution<float>(-0.2f, 1.0f)(rng);
            levels[(size_t)i] = columns[(size_t)i].data();
            lengths[(size_t)i] = (int)columns[(size_t)i].size();
        }
        image.drawColumns(levels.data(), lengths.data(), count, map, false, destination, stamp);
    }

    const ColourMap map{9};
    std::vector<std::vector<float>> columns;
};
} // namespace

// What the view repaints rests on this: between two published pictures, every column whose pixels
// differ lies among the changes the two stamps name, and static drawing names only the new columns.
TEST(WorkingImage, StampsNameEveryColumnThatDiffersBetweenTwoPictures)
{
    std::mt19937 rng(7);
    WorkingImage image;
    Draws draws(6);
    int width = 30;
    image.resize(width, 6);

    juce::Image previous;
    ImageStamp previousStamp;
    int partial = 0;
    for (int step = 0; step < 300; ++step)
    {
        if (step % 71 == 40)
            image.resize(width = std::uniform_int_distribution<int>(8, 50)(rng), 6);
        if (step % 37 == 20)
            image.setScrollMode((step / 37) % 2 == 0);

        juce::Image published;
        ImageStamp stamp;
        const int count = std::uniform_int_distribution<int>(1, 5)(rng);
        draws.draw(image, count, rng, published, stamp);
        const auto picture = pictureOf(published, stamp);

        if (previous.isValid() && previous.getBounds() == picture.getBounds())
        {
            const auto changes = ImageStamp::changesBetween(previousStamp, stamp, picture.getWidth());
            for (const int x : differingColumns(previous, picture))
                ASSERT_TRUE(inChanges(changes, x)) << "step " << step << ", column " << x;
            if (!changes.all)
            {
                ++partial;
                int named = 0;
                for (int r = 0; r < changes.numRuns; ++r)
                    named += changes.end[r] - changes.start[r];
                EXPECT_EQ(named, count) << "static drawing names exactly the columns drawn, step " << step;
            }
        }
        previous = picture;
        previousStamp = stamp;
    }
    EXPECT_GT(partial, 100) << "most static pictures differ from the one before in a few columns only";
}

TEST(ImageStamp, ChangesBetweenTwoStampsOfOnePicture)
{
    const auto stamp = [](std::int64_t epoch, std::int64_t columns, int next)
    {
        ImageStamp s;
        s.epoch = epoch;
        s.columns = columns;
        s.nextColumn = next;
        return s;
    };
    struct Case
    {
        ImageStamp older, newer;
        int width;
        bool all;
        std::vector<std::pair<int, int>> runs;
    };
    const Case cases[] = {
        {ImageStamp{}, stamp(1, 3, 3), 10, true, {}},                   // unknown: everything
        {stamp(1, 3, 3), stamp(2, 1, 1), 10, true, {}},                 // another epoch
        {stamp(1, 3, 3), stamp(1, 3, 3), 10, false, {}},                // nothing drawn
        {stamp(1, 3, 3), stamp(1, 7, 7), 10, false, {{3, 7}}},          // four new columns
        {stamp(1, 3, 8), stamp(1, 7, 2), 10, false, {{8, 10}, {0, 2}}}, // wrapping at the edge
        {stamp(1, 3, 3), stamp(1, 13, 3), 10, true, {}},                // a whole width drawn
        {stamp(1, 3, 12), stamp(1, 4, 3), 10, true, {}},                // a position beyond the picture
        {stamp(1, 3, 3), stamp(1, 7, 7), 0, false, {}},                 // no picture
    };
    for (const auto& c : cases)
    {
        const auto changes = ImageStamp::changesBetween(c.older, c.newer, c.width);
        EXPECT_EQ(changes.all, c.all);
        ASSERT_EQ(changes.numRuns, (int)c.runs.size());
        for (size_t r = 0; r < c.runs.size(); ++r)
        {
            EXPECT_EQ(changes.start[r], c.runs[r].first);
            EXPECT_EQ(changes.end[r], c.runs[r].second);
        }
    }
}

// A reader may paint the ring itself while scrolling: the picture it names is what a copy shows,
// the two draws after it leave it untouched, and leaving scrolling never clears it under the reader.
TEST(WorkingImage, ASharedRingShowsWhatACopyShowsAndIsLeftAloneWhileShown)
{
    std::mt19937 rngShared(3), rngCopied(3);
    WorkingImage shared, copied;
    Draws drawsShared(5), drawsCopied(5);
    const int width = 2 * WorkingImage::maxColumnsPerDraw + 1;
    shared.resize(width, 5);
    copied.resize(width, 5);
    shared.setScrollMode(true);
    copied.setScrollMode(true);
    shared.setShareRing(true);

    std::array<juce::Image, 3> slots;
    std::array<ImageStamp, 3> stamps;
    for (int step = 0; step < 40; ++step)
    {
        const auto slot = (size_t)step % 3;
        const int count = step % 5 == 4 ? WorkingImage::maxColumnsPerDraw : 7;
        drawsShared.draw(shared, count, rngShared, slots[slot], stamps[slot]);
        juce::Image copy;
        ImageStamp copyStamp;
        drawsCopied.draw(copied, count, rngCopied, copy, copyStamp);

        ASSERT_GE(stamps[slot].ringStart, 0) << "the ring itself is handed out";
        ASSERT_EQ(slots[slot].getWidth(), 2 * width);
        ASSERT_EQ(differingColumns(pictureOf(slots[slot], stamps[slot]), copy), std::vector<int>{}) << step;
    }

    // What a reader shows stays as it was through the next two draws, even the largest ones.
    juce::Image shown;
    ImageStamp shownStamp;
    drawsShared.draw(shared, 3, rngShared, shown, shownStamp);
    const auto before = pictureOf(shown, shownStamp);
    juce::Image next;
    ImageStamp nextStamp;
    drawsShared.draw(shared, WorkingImage::maxColumnsPerDraw, rngShared, next, nextStamp);
    drawsShared.draw(shared, WorkingImage::maxColumnsPerDraw, rngShared, next, nextStamp);
    EXPECT_EQ(differingColumns(before, pictureOf(shown, shownStamp)), std::vector<int>{});

    // Back to static drawing: a clean ring of its own, the shown one untouched.
    shared.setScrollMode(false);
    EXPECT_EQ(differingColumns(before, pictureOf(shown, shownStamp)), std::vector<int>{});
    juce::Image staticPicture;
    ImageStamp staticStamp;
    drawsShared.draw(shared, 2, rngShared, staticPicture, staticStamp);
    EXPECT_LT(staticStamp.ringStart, 0) << "static pictures are copies";
    EXPECT_EQ(staticPicture.getWidth(), width);
    EXPECT_FALSE(staticPicture.getPixelData() == shown.getPixelData());
}

TEST(WorkingImage, ARingTooNarrowForTwoDrawsIsNeverShared)
{
    std::mt19937 rng(5);
    WorkingImage image;
    Draws draws(4);
    image.resize(2 * WorkingImage::maxColumnsPerDraw, 4);
    image.setScrollMode(true);
    image.setShareRing(true);
    juce::Image picture;
    ImageStamp stamp;
    draws.draw(image, 3, rng, picture, stamp);
    EXPECT_LT(stamp.ringStart, 0);
    EXPECT_EQ(picture.getWidth(), 2 * WorkingImage::maxColumnsPerDraw);
}
