// The colour-map chooser, its list entries and previews, the button bar and the cycling arrows.

#include "ControlsTestSupport.h"
#include "TestPictures.h"
#include "engine/AudioPluginAudioProcessor.h"
#include "engine/colour/ColourMaps.h"
#include "interface/look/PluginLookAndFeel.h"
#include "interface/settings/ButtonBarComponent.h"
#include "interface/settings/ColourComboBoxControl.h"
#include "interface/settings/ColourMapMenuItem.h"
#include "interface/settings/ColourMapPreviewComponent.h"
#include "interface/settings/CyclingArrowsComponent.h"
#include "support/NullProcessor.h"
#include "support/TestHelpers.h"

#include "X11AtomGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace ov::kelo;

namespace
{
// GoogleTest builds a fresh fixture for each test, so the data root exists before the test body
// makes its processor and is still there when that processor is destroyed.
struct ColourChooserTest : ::testing::Test
{
    kelotest::ScopedDataRoot root;
};

// Construction and initialise() are separate steps. Tests take their processor from here so that
// none works with one that has been built but not initialised.
std::unique_ptr<AudioPluginAudioProcessor> makeProcessor()
{
    auto processor = std::make_unique<AudioPluginAudioProcessor>();
    processor->initialise();
    return processor;
}

/** A bare editor, so that components find the editor above them as they do in the plug-in. */
class BareEditor : public juce::AudioProcessorEditor
{
public:
    // The size is set at once because the children read it: a ColourMapMenuItem works out its
    // ideal size from the width of the editor above it.
    BareEditor(juce::AudioProcessor& owner, int width, int height) : AudioProcessorEditor(owner)
    {
        setSize(width, height);
    }
    void paint(juce::Graphics&) override {}
};

// getParameter() gives a null pointer for an id the state does not know, and it is dereferenced
// unchecked here. Pass only ids that are in the layout.
juce::RangedAudioParameter& parameter(juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    return *state.getParameter(id);
}

/** A plain processor whose only purpose is to own choice parameters of any length. */
class ChoiceHolder : public kelotest::NullProcessor
{
public:
    // createLayout() is static because it runs while state is still being built, so it must not
    // touch any member of the holder.
    ChoiceHolder() : state(*this, nullptr, "PARAMS", createLayout()) {}

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        // The empty strings are padding. The parameter keeps three steps, with plain values 0 to
        // 2, while the button bar is expected to make buttons only for the choices that have a
        // name.
        layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"one", 1}, "One",
                                                                juce::StringArray{"Only", "", ""}, 0));
        layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"two", 1}, "Two",
                                                                juce::StringArray{"Left", "Right", ""}, 0));
        layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{"three", 1}, "Three",
                                                                juce::StringArray{"A", "B", "C"}, 0));
        return layout;
    }

    juce::AudioProcessorValueTreeState state;
};

// The largest difference in red, green or blue, with alpha ignored: (10, 20, 30) against (12, 15,
// 30) gives 5. The 8-bit channels are promoted to int before the subtraction, so a negative
// difference does not wrap.
int channelDistance(juce::Colour a, juce::Colour b)
{
    return std::max({std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                     std::abs(a.getBlue() - b.getBlue())});
}
} // namespace

TEST(ColourMapIndex, NamesFoundExactlyElseTheFirstMap)
{
    struct Case
    {
        const char* name;
        int index;
    };
    // The match is case-sensitive, so "Viridis" falls back to 0 just as an unknown or empty name
    // does. A result of 0 therefore does not tell a caller whether "gray" was asked for or nothing
    // was found.
    const Case cases[] = {{"gray", 0},     {"viridis", 2}, {"turbo", 9}, {"amber", 10},
                          {"voltage", 45}, {"Viridis", 0}, {"nope", 0},  {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(getColourMapIndex(c.name), c.index) << c.name;
}

TEST_F(ColourChooserTest, ListHoldsEveryMapGrayFirstThenByName)
{
    auto processor = makeProcessor();
    ColourComboBoxControl control(*processor, "colourMap");
    auto& box = control.comboBox;

    // The catalogue's names in alphabetical order, written out by hand.
    const juce::StringArray expected{
        "gray",       "amber",     "amethyst",   "apple",   "arctic",  "bubblegum", "chroma", "cividis",
        "cosmic",     "cubehelix", "dusk",       "eclipse", "ember",   "emerald",   "fall",   "flamingo",
        "freeze",     "gem",       "ghostlight", "gothic",  "horizon", "inferno",   "jungle", "lavender",
        "lilac",      "magma",     "mako",       "neon",    "nuclear", "ocean",     "pepper", "plasma",
        "rainforest", "rocket",    "sapphire",   "savanna", "sepia",   "sunburst",  "swamp",  "torch",
        "toxic",      "tree",      "tropical",   "turbo",   "viridis", "voltage"};
    ASSERT_EQ(expected.size(), 46);
    ASSERT_EQ(box.getNumItems(), 46);

    const auto catalogue = getColourMapNames();
    for (int i = 0; i < box.getNumItems(); ++i)
    {
        EXPECT_EQ(box.getItemText(i), expected[i]) << i;
        // The id carries the catalogue index plus one, since JUCE keeps id 0 for "nothing
        // selected". Position and id differ: "amber" is second in the list, but its catalogue
        // index is 10 and so its id is 11.
        EXPECT_EQ(box.getItemId(i), catalogue.indexOf(expected[i]) + 1) << expected[i];
    }

    EXPECT_EQ(box.getComponentID(), "colourMap");
    EXPECT_TRUE(control.isBound());
    EXPECT_FALSE(control.getWantsKeyboardFocus());
    EXPECT_FALSE(box.getWantsKeyboardFocus());
    EXPECT_FALSE(box.getMouseClickGrabsKeyboardFocus());

    // Each entry previews its own map.
    juce::PopupMenu::MenuItemIterator it(*box.getRootMenu());
    // The iterator starts before the first item, so next() has to succeed before getItem() may be
    // read.
    while (it.next())
    {
        auto* entry = dynamic_cast<ColourMapMenuItem*>(it.getItem().customComponent.get());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->preview.colourMapIndex, it.getItem().itemID - 1);
        EXPECT_EQ(entry->preview.nameLabel.getText(), it.getItem().text);
    }
}

TEST_F(ColourChooserTest, SelectionFollowsTheParameterAndPadsMeanGray)
{
    auto processor = makeProcessor();
    ColourComboBoxControl control(*processor, "colourMap");
    auto& param = parameter(processor->getParameterState(), "colourMap");
    kelotest::HostGestureLog log(*processor);

    // setValueNotifyingHost() takes a normalised value, so the choice index goes through
    // convertTo0to1() first and comes back through convertFrom0to1() when it is checked.
    param.setValueNotifyingHost(param.convertTo0to1(2.0f));
    kelotest::pumpPendingMessages();
    EXPECT_EQ(control.comboBox.getText(), "viridis");

    // A padded choice past the catalogue shows gray, like the picture, and is not written back.
    for (const float padded : {46.0f, 90.0f, 127.0f})
    {
        param.setValueNotifyingHost(param.convertTo0to1(padded));
        kelotest::pumpPendingMessages();
        EXPECT_EQ(control.comboBox.getSelectedId(), 1) << padded;
        EXPECT_EQ(control.comboBox.getText(), "gray") << padded;
        // The box now shows gray while the parameter still holds the padded value. If the fallback
        // selection were passed on like a pick by the user, the parameter would read 0 here and
        // the host's value would be lost.
        EXPECT_FLOAT_EQ(param.convertFrom0to1(param.getValue()), padded);
    }
    // Drops what the host-side changes above have logged, so that the gesture check below sees the
    // events of the pick alone.
    log.clear();

    // A pick is one gesture that stores index + 1 - 1.
    control.comboBox.setSelectedId(getColourMapIndex("magma") + 1, juce::sendNotificationSync);
    // "magma" has catalogue index 5, so the pick used id 6 and the parameter has to read 5. The
    // synchronous notification makes the value readable without pumping messages, and the 127 left
    // by the loop would show up if the pick stored nothing.
    EXPECT_FLOAT_EQ(param.convertFrom0to1(param.getValue()), 5.0f);
    EXPECT_TRUE(kelotest::HostGestureLog::isOneGesture(log.events("colourMap"))) << log.events("colourMap");
}

TEST_F(ColourChooserTest, MissingParameterLeavesAnEmptyUnfocusableBox)
{
    auto processor = makeProcessor();
    // Both ids have to end in the same state: the constructor gets through, the box stays empty,
    // isBound() reports false, and the focus settings match those of a bound control.
    for (const char* id : {"noSuchParameter", "floor"})
    {
        ColourComboBoxControl control(*processor, id);
        EXPECT_EQ(control.comboBox.getNumItems(), 0) << id;
        EXPECT_FALSE(control.isBound()) << id;
        EXPECT_FALSE(control.getWantsKeyboardFocus()) << id;
        EXPECT_FALSE(control.comboBox.getWantsKeyboardFocus()) << id;
        EXPECT_FALSE(control.comboBox.getMouseClickGrabsKeyboardFocus()) << id;
    }
}

TEST_F(ColourChooserTest, MenuItemIdealSizeFollowsTheEditorWidth)
{
    auto processor = makeProcessor();
    struct Case
    {
        // Zero stands for an item without any editor above it, which has to fall back to the full
        // design size of 350 by 50.
        int editorWidth;
        int width;
        int height;
    };
    // 50 design units of 1818 per editor width, truncated; seven times as wide.
    for (const auto& c : {Case{1818, 350, 50}, Case{909, 175, 25}, Case{1000, 189, 27}, Case{0, 350, 50}})
    {
        ColourMapMenuItem item(3);
        std::unique_ptr<BareEditor> editor;
        if (c.editorWidth > 0)
        {
            editor = std::make_unique<BareEditor>(*processor, c.editorWidth, 1000);
            editor->addAndMakeVisible(item);
        }
        // At an editor width of 1000 the height is 50 * 1000 / 1818 = 27.5, cut to 27, and the
        // width is 7 * 27 = 189. Multiplying before cutting would give 192, so the order of the
        // two steps matters.
        int w = 0, h = 0;
        item.getIdealSize(w, h);
        EXPECT_EQ(w, c.width) << c.editorWidth;
        EXPECT_EQ(h, c.height) << c.editorWidth;
        // The editor does not own the item, which is a local object, so the two are parted while
        // both are still alive.
        if (editor != nullptr)
            editor->removeChildComponent(&item);
    }
}

TEST(ColourMapPreview, GradientAreaWithAndWithoutName)
{
    ColourMapPreviewComponent plain(2, false);
    // Before the component has a size the area is the empty rectangle, not one with a negative
    // width or height.
    EXPECT_EQ(plain.getGradientArea(), juce::Rectangle<float>());
    plain.setSize(334, 44);
    // The strip is inset by 2.5 on each side: 334 - 5 = 329 wide and 44 - 5 = 39 high.
    EXPECT_EQ(plain.getGradientArea(), juce::Rectangle<float>(2.5f, 2.5f, 329.0f, 39.0f));
    EXPECT_FALSE(plain.nameLabel.isVisible());
    EXPECT_EQ(plain.nameLabel.getParentComponent(), nullptr);

    // With the name: the label takes 45 % at the right, the strip keeps a margin of h * 2 / 15.
    ColourMapPreviewComponent named(2, true);
    named.setSize(350, 50);
    EXPECT_EQ(named.nameLabel.getBounds(), juce::Rectangle<int>(193, 0, 157, 50));
    // The label's 45 % of 350 is 157.5, cut to 157, which leaves 193 for the strip. The margin of
    // 50 * 2 / 15 = 6.67 counts as 6, and the inset of 2.5 makes it 8.5 on each side: 193 - 17 =
    // 176 wide and 50 - 17 = 33 high.
    EXPECT_EQ(named.getGradientArea(), juce::Rectangle<float>(8.5f, 8.5f, 176.0f, 33.0f));
    EXPECT_EQ(named.nameLabel.getText(), "viridis");
    EXPECT_TRUE(named.nameLabel.isVisible());

    ColourMapPreviewComponent tiny(2, true);
    // The insets alone need more than these 3 by 2 pixels, so width and height have to stop at
    // zero instead of going negative.
    tiny.setSize(3, 2);
    EXPECT_EQ(tiny.getGradientArea().getWidth(), 0.0f);
    EXPECT_EQ(tiny.getGradientArea().getHeight(), 0.0f);

    // An index past the catalogue leaves the name empty. This differs from the combo box, which
    // shows "gray" for such a value.
    ColourMapPreviewComponent unknown(200, true);
    EXPECT_EQ(unknown.nameLabel.getText(), "");
}

TEST(ColourMapPreview, PaintsTheMapFromFirstToLastColour)
{
    kelotest::ScopedDataRoot root;
    PluginLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel(&look);
    // Map 2 is defined by ten stops, 9 and 45 by 256 entries each, so both kinds of map are
    // painted.
    for (const int index : {2, 9, 45})
    {
        ColourMapPreviewComponent preview(index, false);
        preview.setSize(334, 44);
        const auto image = preview.createComponentSnapshot(preview.getLocalBounds(), true, 1.0f);
        const auto colours = getColourMapColours(index);
        const auto area = preview.getGradientArea();

        // Along the middle line, each pixel shows the catalogue's gradient at its place in the area;
        // the first and last table entries lie at the two ends.
        const auto gradient = createColourMapGradient(index, {0.0f, 0.0f}, {1.0f, 0.0f});
        EXPECT_EQ(gradient.getColourAtPosition(0.0), colours.getFirst());
        EXPECT_EQ(gradient.getColourAtPosition(1.0), colours.getLast());
        const int y = juce::roundToInt(area.getCentreY());
        // Every seventh pixel is enough to follow the gradient. The samples keep six pixels away
        // from both ends of the strip.
        for (int x = (int)area.getX() + 6; x < (int)area.getRight() - 6; x += 7)
        {
            // The colour belongs to the pixel's centre, hence the added 0.5: at x = 8 with the
            // area starting at 2.5, t = (8.5 - 2.5) / 329 = 0.018.
            const double t = ((double)x + 0.5 - (double)area.getX()) / (double)area.getWidth();
            EXPECT_LE(channelDistance(image.getPixelAt(x, y), gradient.getColourAtPosition(t)), 10)
                << index << " at " << x;
        }
        // Outside the strip: the preview's own background.
        EXPECT_LE(channelDistance(image.getPixelAt(1, y),
                                  look.findColour(ColourMapPreviewComponent::backgroundColourId)),
                  2);
    }

    // Changing the map takes effect only through updateGradient.
    ColourMapPreviewComponent preview(2, false);
    preview.setSize(334, 44);
    preview.colourMapIndex = 9;
    preview.updateGradient();
    const auto image = preview.createComponentSnapshot(preview.getLocalBounds(), true, 1.0f);
    const auto turbo = createColourMapGradient(9, {0.0f, 0.0f}, {1.0f, 0.0f});
    EXPECT_LE(channelDistance(image.getPixelAt(100, 22), turbo.getColourAtPosition((100.5 - 2.5) / 329.0)),
              10);
    // The default look is shared by the whole process. It is reset before the local look is
    // destroyed, so later tests do not run with a look that has gone.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

TEST(ButtonBar, TwoChoicesShareTheWidthWithOverlappingBorders)
{
    ChoiceHolder holder;
    ButtonBarComponent bar(holder.state, "two");
    // The parameter has three choices, but the third has no name and gets no button.
    ASSERT_EQ(bar.buttons.size(), 2u);
    EXPECT_EQ(bar.buttons[0]->getButtonText(), "Left");
    EXPECT_EQ(bar.buttons[1]->getName(), "Right");
    EXPECT_TRUE(static_cast<bool>(bar.getProperties()["buttonBar"]));
    EXPECT_EQ((int)bar.buttons[0]->getProperties()["cat"], 2);
    EXPECT_TRUE(bar.buttons[0]->isVisible());

    bar.setSize(301, 60);
    // Half of 301 is cut to 150. The left button runs one pixel past that edge, to 151, and the
    // right one starts one pixel before it, at 149, so the two overlap by two pixels. The right
    // button ends at 149 + 152 = 301 and so takes up the odd pixel.
    EXPECT_EQ(bar.buttons[0]->getBounds(), juce::Rectangle<int>(0, 0, 151, 60));
    EXPECT_EQ(bar.buttons[1]->getBounds(), juce::Rectangle<int>(149, 0, 152, 60));
}

TEST(ButtonBar, OneChoiceSpansTheBar)
{
    ChoiceHolder holder;
    ButtonBarComponent bar(holder.state, "one");
    ASSERT_EQ(bar.buttons.size(), 1u);
    bar.setSize(120, 40);
    // A single button is placed like the last one of a longer bar: it starts one pixel before its
    // edge, at -1, and ends at the bar's right side, -1 + 121 = 120.
    EXPECT_EQ(bar.buttons[0]->getBounds(), juce::Rectangle<int>(-1, 0, 121, 40));
}

TEST(ButtonBar, TooltipsGoToTheFirstButtonsOnly)
{
    ChoiceHolder holder;
    ButtonBarComponent bar(holder.state, "three");
    ASSERT_EQ(bar.buttons.size(), 3u);
    // Set by hand beforehand, so that the test can tell a button left alone by a short tooltip
    // list from one whose tooltip was cleared.
    bar.buttons[2]->setTooltip("kept");

    bar.setTooltips({"first", "second"});
    EXPECT_EQ(bar.buttons[0]->getTooltip(), "first");
    EXPECT_EQ(bar.buttons[1]->getTooltip(), "second");
    EXPECT_EQ(bar.buttons[2]->getTooltip(), "kept");

    // More tooltips than buttons: the surplus is ignored, and no button is looked up past the end.
    bar.setTooltips({"a", "b", "c", "d", "e"});
    EXPECT_EQ(bar.buttons[2]->getTooltip(), "c");
}

TEST(ButtonBar, PressingAButtonSelectsItsChoiceInOneGesture)
{
    ChoiceHolder holder;
    ButtonBarComponent bar(holder.state, "three");
    bar.setSize(300, 40);
    kelotest::HostGestureLog log(holder);
    auto& param = parameter(holder.state, "three");

    EXPECT_TRUE(bar.buttons[0]->getToggleState());
    // The buttons fire on mouse-down.
    bar.buttons[2]->mouseDown(kelotest::mouseEvent(*bar.buttons[2], {10.0f, 10.0f}));
    // Read between press and release, which proves that the press alone changes the parameter. The
    // log check after the release then shows that letting go adds no second gesture.
    EXPECT_FLOAT_EQ(param.convertFrom0to1(param.getValue()), 2.0f);
    bar.buttons[2]->mouseUp(kelotest::mouseEvent(*bar.buttons[2], {10.0f, 10.0f}));
    EXPECT_TRUE(bar.buttons[2]->getToggleState());
    EXPECT_EQ(log.events("three"), "BSE");

    // A right click does nothing.
    log.clear();
    kelotest::clickComponent(*bar.buttons[1], {10.0f, 10.0f}, kelotest::rightButton);
    EXPECT_FLOAT_EQ(param.convertFrom0to1(param.getValue()), 2.0f);
    // All parameters are checked here, not just "three", so the right click may not leave even an
    // empty gesture behind.
    EXPECT_EQ(log.allEvents(), "");

    // The host's change selects the matching button.
    param.setValueNotifyingHost(param.convertTo0to1(1.0f));
    // Delivers any queued update from the parameter to the buttons before their state is read.
    kelotest::pumpPendingMessages();
    EXPECT_TRUE(bar.buttons[1]->getToggleState());
    EXPECT_FALSE(bar.buttons[2]->getToggleState());
}

TEST(CyclingArrows, HalvesAndCallbacks)
{
    CyclingArrowsComponent arrows;
    EXPECT_TRUE(arrows.isOpaque());
    arrows.setSize(73, 44);
    // Half of 73 is cut to 36, and both buttons get that width. The next button starts at 37, so
    // column 36 between them belongs to neither.
    EXPECT_EQ(arrows.getPreviousButton().getBounds(), juce::Rectangle<int>(0, 0, 36, 44));
    EXPECT_EQ(arrows.getNextButton().getBounds(), juce::Rectangle<int>(37, 0, 36, 44));

    // No callbacks yet: clicking does nothing.
    kelotest::clickComponent(arrows.getNextButton(), {10.0f, 10.0f});
    // Calling an empty std::function throws, so both buttons have to check their callback before
    // they use it.
    kelotest::clickComponent(arrows.getPreviousButton(), {10.0f, 10.0f});

    // Each callback adds its own letter, so the string shows which callbacks ran, how often and in
    // what order.
    juce::String calls;
    arrows.onPrevious = [&] { calls << "p"; };
    arrows.onNext = [&] { calls << "n"; };
    kelotest::clickComponent(arrows.getNextButton(), {10.0f, 10.0f});
    kelotest::clickComponent(arrows.getPreviousButton(), {10.0f, 10.0f});
    kelotest::clickComponent(arrows.getNextButton(), {10.0f, 10.0f});
    EXPECT_EQ(calls, "npn");

    // Right clicks and Ctrl+Alt presses do nothing.
    kelotest::clickComponent(arrows.getNextButton(), {10.0f, 10.0f}, kelotest::rightButton);
    kelotest::clickComponent(arrows.getPreviousButton(), {10.0f, 10.0f}, kelotest::ctrlAltLeft);
    EXPECT_EQ(calls, "npn");
}

TEST(CyclingArrows, ArrowsPointOutwards)
{
    kelotest::ScopedDataRoot root;
    // Declared before the arrows and so destroyed after them. That holds even if a failed ASSERT
    // leaves the test before the look is taken off again.
    PluginLookAndFeel look;
    CyclingArrowsComponent arrows;
    arrows.setLookAndFeel(&look);
    arrows.setSize(146, 88);
    const auto image = arrows.createComponentSnapshot(arrows.getLocalBounds(), true, 1.0f);
    const auto background = arrows.findColour(CyclingArrowsComponent::backgroundColourId);

    // A chevron's tip column holds ink only around the middle row, its open side at the top and
    // bottom: the ink's vertical extent grows towards the open side.
    auto inkHeight = [&](int x)
    {
        // The value -1 means that no ink has been found yet. Only pixels more than 40 levels away
        // from the background count, which leaves out faint edge smoothing.
        int top = -1, bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            if (channelDistance(image.getPixelAt(x, y), background) > 40)
            {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        // This is the distance between the first and last inked rows, not a count of rows. A
        // column with ink in one row only gives 0, the same as an empty one, and inkColumns skips
        // it.
        return top < 0 ? 0 : bottom - top;
    };
    auto inkColumns = [&](int from, int to)
    {
        // The pair stays (-1, -1) when a half shows no ink. The ASSERT_GE checks stop the test in
        // that case, before such columns are used for reading pixels.
        int first = -1, last = -1;
        for (int x = from; x < to; ++x)
            if (inkHeight(x) > 0)
            {
                if (first < 0)
                    first = x;
                last = x;
            }
        return std::make_pair(first, last);
    };
    const auto left = inkColumns(0, 73);
    const auto right = inkColumns(73, 146);
    ASSERT_GE(left.first, 0);
    ASSERT_GE(right.first, 0);
    // Both columns are taken one step in from the ends of the ink, where smoothing could distort
    // the height. The left arrow's tip is on its left, so its right end has to be the taller one,
    // and the other arrow mirrors that.
    EXPECT_GT(inkHeight(left.second - 1), inkHeight(left.first + 1)) << "left arrow points left";
    EXPECT_GT(inkHeight(right.first + 1), inkHeight(right.second - 1)) << "right arrow points right";
    arrows.setLookAndFeel(nullptr);
}

TEST_F(ColourChooserTest, PictureOfTheOpenListInThreeColumns)
{
    // A popup menu needs a display: JUCE places it on one.
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";
    auto processor = makeProcessor();
    PluginLookAndFeel look;
    // The width of 1818 is the design width, at which an entry is 50 high, as the height check
    // further down expects.
    BareEditor editor(*processor, 1818, 1000);
    editor.setLookAndFeel(&look);
    ColourComboBoxControl control(*processor, "colourMap");
    control.comboBox.getProperties().set("numCol", 3);
    control.comboBox.getProperties().set("cat", 2);
    editor.addAndMakeVisible(control);
    control.setBounds(60, 40, 430, 56);
    processor->getParameterState()
        .getParameter("colourMap")
        ->setValueNotifyingHost(
            processor->getParameterState().getParameter("colourMap")->convertTo0to1(2.0f));
    kelotest::pumpPendingMessages();

    // The list opens at once; it is looked at before any message runs, since off screen its own
    // timer would soon close it for want of a focused window.
    control.comboBox.showPopup();

    // The list is a child window of the editor; its entries are the previews.
    juce::Component* menuWindow = nullptr;
    // The control is the only child added by the test, so any other child has to be the menu
    // window that showPopup() has just created.
    for (auto* child : editor.getChildren())
        if (child != &control)
            menuWindow = child;
    ASSERT_NE(menuWindow, nullptr);
    std::vector<ColourMapMenuItem*> entries;
    // A std::function rather than auto, because the lambda calls itself by name to walk down the
    // component tree.
    std::function<void(juce::Component&)> collect = [&](juce::Component& c)
    {
        if (auto* entry = dynamic_cast<ColourMapMenuItem*>(&c))
            entries.push_back(entry);
        for (auto* child : c.getChildren())
            collect(*child);
    };
    collect(*menuWindow);
    ASSERT_EQ(entries.size(), 46u);
    std::set<int> columns;
    for (auto* entry : entries)
    {
        // An entry's own x is relative to the component that holds it, so the parent's x is what
        // tells the columns apart. The set keeps each position once, whatever the number of rows.
        columns.insert(entry->getParentComponent()->getX());
        EXPECT_EQ(entry->getHeight(), 50);
    }
    EXPECT_EQ(columns.size(), 3u);

    // The picture covers the box and the open list with a border of 20 pixels, cut back to the
    // editor's bounds so that no area outside it is asked for.
    const auto image = editor.createComponentSnapshot(menuWindow->getBounds()
                                                          .getUnion(control.getBounds())
                                                          .expanded(20)
                                                          .getIntersection(editor.getLocalBounds()),
                                                      true, 1.0f);
    const auto file = kelotest::testPictureFile("colour-chooser-open.png");
    ASSERT_TRUE(kelotest::writePicture(image, file));

    juce::PopupMenu::dismissAllActiveMenus();
    // Dismissing only starts the closing. Messages are pumped until the control is the sole child
    // left, so the menu window is gone before the look is taken off and the editor is destroyed.
    kelotest::pumpMessagesUntil([&] { return editor.getNumChildComponents() == 1; });
    editor.setLookAndFeel(nullptr);
}
