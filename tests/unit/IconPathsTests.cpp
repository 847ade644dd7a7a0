#include "framework/gui/look/FrameworkIcons.h"
#include "interface/look/IconPaths.h"
#include "resources/framework/icons/FrameworkIconData.h"
#include "resources/icons/KeloIconData.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{
namespace IconPaths = ov::kelo::IconPaths;
namespace kelo = ov::kelo::iconData;
namespace core = ov::pluginCore::iconData;

struct Icon
{
    const char* name;
    std::function<juce::Path()> load;
    const unsigned char* data;
    std::size_t size;
    float boxWidth;
    float boxHeight;
    int subPaths; // closed contours: outlines, their holes, and shapes that only overlap
};

const std::vector<Icon>& allIcons()
{
    static const std::vector<Icon> icons{
        {"presets menu", IconPaths::getPresetsMenuIcon, kelo::presetsMenu, kelo::presetsMenuSize, 28.0f,
         20.0f, 3},
        {"auto-freeze", IconPaths::getAutoFreezeIcon, kelo::autoFreeze, kelo::autoFreezeSize, 122.88f, 74.82f,
         3},
        // The frame's outline and one hole, whose edge runs round the ticks.
        {"ruler", IconPaths::getRulerIcon, kelo::ruler, kelo::rulerSize, 480.0f, 880.0f, 2},
        // The frame's outline, and a hole for each of the three white keys: the key borders run from
        // the black keys to the frame's right side and cut the inside into three.
        {"keyboard", IconPaths::getKeyboardIcon, kelo::keyboard, kelo::keyboardSize, 480.0f, 880.0f, 1 + 3},
        {"settings panel", IconPaths::getSettingsPanelIcon, kelo::settingsPanel, kelo::settingsPanelSize,
         18.0f, 18.0f, 3},
        // Six arms with two pairs of branches each, every stroke a rounded bar of its own that the
        // non-zero rule joins.
        {"freeze", IconPaths::getFreezeIcon, kelo::freeze, kelo::freezeSize, 41.5f, 42.66f, 6 * (1 + 4)},
        // Frame outline and hole, the two peaks as one shape, and a sun.
        {"export", IconPaths::getExportIcon, kelo::exportPicture, kelo::exportPictureSize, 75.0f, 75.03f,
         2 + 1 + 1},
        // One outline per letter, and the O's inner contour.
        {"wordmark", IconPaths::getWordmarkIcon, kelo::wordmark, kelo::wordmarkSize, 76.78f, 25.3f, 4 + 1},
        {"full view", IconPaths::getFullViewIcon, kelo::fullView, kelo::fullViewSize, 720.0f, 720.0f, 4},
        {"standard view", IconPaths::getStandardViewIcon, kelo::standardView, kelo::standardViewSize, 720.0f,
         720.0f, 4},
        // The gear's outline and its round hole.
        {"settings", IconPaths::getSettingsIcon, core::gear, core::gearSize, 53.8f, 53.8f, 2},
        // Two rounded bars meeting at the tip.
        {"arrow", IconPaths::getArrowIcon, core::chevron, core::chevronSize, 9.5f, 17.0f, 2},
        {"framework chevron", ov::pluginCore::createChevronPath, core::chevron, core::chevronSize, 9.5f,
         17.0f, 2},
        {"framework gear", ov::pluginCore::createGearPath, core::gear, core::gearSize, 53.8f, 53.8f, 2},
        // Two crossing rounded bars.
        {"framework cross", ov::pluginCore::createCrossPath, core::cross, core::crossSize, 20.0f, 20.0f, 2},
    };
    return icons;
}

/** Walks a block command by command as the path reader does: returns the number of sub-paths, or -1
    when a command is unknown, the coordinates run past the block, or the block does not end with
    'e' and exactly two zero bytes. */
int countSubPathsOfWellFormedBlock(const unsigned char* data, std::size_t size)
{
    if (size < 4 || data[0] != 'n')
        return -1;

    int subPaths = 0;
    std::size_t i = 1;
    while (i < size)
    {
        const auto command = data[i++];
        std::size_t floats = 0;
        switch (command)
        {
        case 'm':
            ++subPaths;
            floats = 2;
            break;
        case 'l':
            floats = 2;
            break;
        case 'q':
            floats = 4;
            break;
        case 'b':
            floats = 6;
            break;
        case 'c':
            break;
        case 'e':
            return (i + 2 == size && data[i] == 0 && data[i + 1] == 0) ? subPaths : -1;
        default:
            return -1;
        }
        i += floats * sizeof(float);
    }
    return -1;
}

/** The bounds of the outline itself, curves flattened, so control points off the curve don't count. */
juce::Rectangle<float> drawnBounds(const juce::Path& path)
{
    juce::PathFlatteningIterator it(path, {}, 0.001f);
    juce::Range<float> xs, ys;
    bool first = true;
    while (it.next())
    {
        for (auto p : {juce::Point<float>(it.x1, it.y1), juce::Point<float>(it.x2, it.y2)})
        {
            if (first)
            {
                xs = {p.x, p.x};
                ys = {p.y, p.y};
                first = false;
            }
            xs = xs.getUnionWith(p.x);
            ys = ys.getUnionWith(p.y);
        }
    }
    return {xs.getStart(), ys.getStart(), xs.getLength(), ys.getLength()};
}

juce::File outputFolder()
{
    auto folder = juce::File(KELO_TEST_OUTPUT_DIR);
    folder.createDirectory();
    return folder;
}

} // namespace

TEST(IconPaths, EveryBlockIsWellFormedPathData)
{
    for (const auto& icon : allIcons())
    {
        SCOPED_TRACE(icon.name);
        EXPECT_EQ(countSubPathsOfWellFormedBlock(icon.data, icon.size), icon.subPaths);
    }
}

TEST(IconPaths, EveryIconLoadsItsBlockWithTheNonZeroRule)
{
    for (const auto& icon : allIcons())
    {
        SCOPED_TRACE(icon.name);
        juce::Path fromBlock;
        fromBlock.loadPathFromData(icon.data, icon.size);

        const auto path = icon.load();
        EXPECT_FALSE(path.isEmpty());
        EXPECT_TRUE(path.isUsingNonZeroWinding());
        EXPECT_TRUE(path == fromBlock);

        // As JUCE reads it: as many sub-paths, each one closed, since it is filled.
        int started = 0, closed = 0;
        for (juce::Path::Iterator it(path); it.next();)
        {
            started += it.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
            closed += it.elementType == juce::Path::Iterator::closePath ? 1 : 0;
        }
        EXPECT_EQ(started, icon.subPaths);
        EXPECT_EQ(closed, icon.subPaths);

        // Written back, the path gives its block again (the block's two trailing zeros aside).
        juce::MemoryOutputStream written;
        path.writePathToStream(written);
        ASSERT_EQ(written.getDataSize() + 2, icon.size);
        EXPECT_EQ(std::memcmp(written.getData(), icon.data, written.getDataSize()), 0);
    }
}

TEST(IconPaths, EveryIconFillsItsBoxProportions)
{
    for (const auto& icon : allIcons())
    {
        SCOPED_TRACE(icon.name);
        const auto bounds = drawnBounds(icon.load());
        ASSERT_FALSE(bounds.isEmpty());
        EXPECT_NEAR(bounds.getWidth() / bounds.getHeight(), icon.boxWidth / icon.boxHeight,
                    0.01f * icon.boxWidth / icon.boxHeight);
        // In the box's own units, from its origin.
        EXPECT_NEAR(bounds.getX(), 0.0f, 0.01f * icon.boxWidth);
        EXPECT_NEAR(bounds.getY(), 0.0f, 0.01f * icon.boxHeight);
        EXPECT_NEAR(bounds.getWidth(), icon.boxWidth, 0.01f * icon.boxWidth);
        EXPECT_NEAR(bounds.getHeight(), icon.boxHeight, 0.01f * icon.boxHeight);
    }
}

TEST(IconPaths, SettingsIconIsTheFrameworkGearAndArrowTheFrameworkChevron)
{
    EXPECT_TRUE(IconPaths::getSettingsIcon() == ov::pluginCore::createGearPath());
    EXPECT_TRUE(IconPaths::getArrowIcon() == ov::pluginCore::createChevronPath());
    EXPECT_FALSE(ov::pluginCore::createGearPath() == ov::pluginCore::createCrossPath());
}

TEST(IconPaths, EachCallReturnsAFreshPath)
{
    auto first = IconPaths::getFreezeIcon();
    first.applyTransform(juce::AffineTransform::scale(3.0f));
    EXPECT_FALSE(first == IconPaths::getFreezeIcon());
    EXPECT_TRUE(IconPaths::getFreezeIcon() == IconPaths::getFreezeIcon());
}

// Outlines are inner and outer contours running opposite ways, so the non-zero rule leaves holes.
TEST(IconPaths, FramesAndRingsHaveHoles)
{
    struct Probe
    {
        const char* name;
        juce::Path path;
        juce::Point<float> filled;
        juce::Point<float> empty;
    };
    const std::vector<Probe> probes{
        {"ruler frame and hole", IconPaths::getRulerIcon(), {20.0f, 440.0f}, {150.0f, 440.0f}},
        {"ruler tick and hole", IconPaths::getRulerIcon(), {400.0f, 221.6f}, {400.0f, 300.0f}},
        {"keyboard frame and white key", IconPaths::getKeyboardIcon(), {20.0f, 440.0f}, {380.0f, 440.0f}},
        {"keyboard black key and white key",
         IconPaths::getKeyboardIcon(),
         {100.0f, 312.0f},
         {100.0f, 440.0f}},
        {"settings panel bar and window", IconPaths::getSettingsPanelIcon(), {5.5f, 9.0f}, {12.0f, 9.0f}},
        {"export frame and picture", IconPaths::getExportIcon(), {3.0f, 37.0f}, {20.0f, 20.0f}},
        {"gear tooth and hole", IconPaths::getSettingsIcon(), {26.9f, 2.0f}, {26.9f, 26.9f}},
    };
    for (const auto& probe : probes)
    {
        SCOPED_TRACE(probe.name);
        EXPECT_TRUE(probe.path.contains(probe.filled));
        EXPECT_FALSE(probe.path.contains(probe.empty));
    }
}

TEST(IconPaths, GalleryOnTheDarkBackground)
{
    // Every icon in a grey (normal) and a near-white (on) fill, at 1x and 2x, on the side bar's grey.
    const juce::Colour background(0xff232323), normal(0xff808080), highlighted(0xffeeeeee);
    const auto& icons = allIcons();
    const int labelWidth = 130, gap = 12;
    const int cells[] = {40, 80};
    const int rowHeight = cells[1] + gap;
    const int width = labelWidth + 2 * (cells[0] + gap) + 2 * (cells[1] + gap) + gap;
    const int height = gap + rowHeight * (int)icons.size();

    juce::Image sheet(juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g(sheet);
        g.fillAll(background);
        int y = gap;
        for (const auto& icon : icons)
        {
            g.setColour(juce::Colours::lightgrey);
            g.setFont(14.0f);
            g.drawText(icon.name, 8, y, labelWidth - 8, cells[1], juce::Justification::centredLeft);

            int x = labelWidth;
            for (int cell : cells)
                for (auto colour : {normal, highlighted})
                {
                    const juce::Rectangle<float> area((float)x, (float)(y + (cells[1] - cell) / 2),
                                                      (float)cell, (float)cell);
                    auto path = icon.load();
                    path.applyTransform(path.getTransformToScaleToFit(area, true));
                    g.setColour(colour);
                    g.fillPath(path);
                    x += cell + gap;
                }
            y += rowHeight;
        }
    }

    const auto file = outputFolder().getChildFile("icon-gallery.png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    juce::PNGImageFormat png;
    ASSERT_TRUE(png.writeImageToStream(sheet, out));
}
