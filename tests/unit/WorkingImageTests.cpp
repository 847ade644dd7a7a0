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
