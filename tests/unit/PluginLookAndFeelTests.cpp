/*
 * Checks the product's look-and-feel: its embedded fonts, its colour table, the sizes it derives
 * from the editor width, and what it paints. Geometry is tested at three depths: by asking a
 * method for its number, by painting into an off-screen image and measuring pixels, and by opening
 * real menus and windows and pumping the message loop. The last kind skips itself when there is no
 * display. Settings reach the look as named component properties such as "cat", "fontScale",
 * "buttonSlider" and "numCol", or through its editorWidth field. Tests that install a look, on a
 * component or as the process default, take it out again at their end.
 */
#include "EditorTestSupport.h"
#include "ScreenTestSupport.h"
#include "X11AtomGuard.h"
#include "framework/SharedInstance.h"
#include "framework/gui/look/TooltipDisplayComponent.h"
#include "interface/look/PluginLookAndFeel.h"
#include "interface/settings/ButtonBarComponent.h"
#include "interface/settings/ColourMapPreviewComponent.h"
#include "interface/settings/CyclingArrowsComponent.h"
#include "interface/spectrogram/FreqReadoutPopup.h"
#include "interface/spectrogram/FreqScaleComponent.h"
#include "interface/spectrogram/KeyboardScaleComponent.h"
#include "support/FrameworkTestProcessor.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

using ov::kelo::PluginLookAndFeel;

namespace
{
// Members are built in this order and destroyed in reverse, so the data root is in place before
// the processor is made and outlives it. GoogleTest builds a new fixture for each test, so an
// editorWidth written by one test does not reach the next.
struct ProductLook : ::testing::Test
{
    kelotest::ScopedDataRoot root;
    kelotest::FrameworkTestProcessor processor;
    PluginLookAndFeel look;
};

/** The editor width a component of this size class sees at 1818 pixels: its design size itself. */
struct SizeCase
{
    // A void category or scale means the property is not set at all, which is a different case
    // from setting it to 0.
    juce::var category;
    juce::var fontScale;
    // Already includes the font scale: class 0 is 55, so with a scale of 0.5 the entry says 27.5.
    float designSize;
};
} // namespace

TEST(ProductFonts, OneSetPerProcessMadeAgainAfterTheLastHolder)
{
    // A weak pointer watches the font set without keeping it alive, so expired() later tells
    // whether the last real holder has gone.
    std::weak_ptr<PluginLookAndFeel::Fonts> first;
    {
        // Both looks must be alive at once for the address comparison to mean anything. At the
        // closing brace the local shared pointer goes first and then the two looks, which drops
        // every strong reference this test holds.
        PluginLookAndFeel a, b;
        EXPECT_EQ(&a.getFonts(), &b.getFonts());
        auto shared = ov::pluginCore::getSharedInstance<PluginLookAndFeel::Fonts>();
        EXPECT_EQ(shared.get(), &a.getFonts());
        first = shared;
    }
    EXPECT_TRUE(first.expired());

    // A weak pointer never comes back to life, so the old one staying expired while this look has
    // a typeface shows that a new set was made rather than the old one kept somewhere.
    PluginLookAndFeel again;
    EXPECT_FALSE(again.mediumFont.getTypefacePtr() == nullptr);
    EXPECT_TRUE(first.expired());
}

TEST(ProductFonts, FacesAreTheEmbeddedFamilies)
{
    PluginLookAndFeel look;
    struct Face
    {
        // The rows refer to the look's own fonts instead of copying them, so the look has to
        // outlive the table.
        const juce::Font& font;
        const char* family;
        const char* style;
    };
    for (const auto& face :
         {Face{look.regularFont, "Red Hat Text", "Regular"}, Face{look.mediumFont, "Red Hat Text", "Medium"},
          Face{look.monoFont, "Azeret Mono", "Light"}})
    {
        SCOPED_TRACE(face.family);
        auto typeface = face.font.getTypefacePtr();
        // An assertion and not an expectation, since the next lines dereference the pointer.
        ASSERT_TRUE(typeface != nullptr);
        EXPECT_EQ(typeface->getName(), face.family);
        EXPECT_EQ(typeface->getStyle(), face.style);
        EXPECT_EQ(face.font.getHeight(), 14.0f);
    }

    // Monospaced: every digit advances as far as a capital W.
    const auto mono = look.monoFont.withHeight(20.0f);
    EXPECT_FLOAT_EQ(mono.getStringWidthFloat("1"), mono.getStringWidthFloat("W"));
    // The counter-check: in the proportional face the two widths differ, so the equality above is
    // a real property of the monospaced font and not of the measuring call.
    EXPECT_NE(look.mediumFont.getStringWidthFloat("1"), look.mediumFont.getStringWidthFloat("W"));
}

TEST_F(ProductLook, ProductColoursWinOverTheFrameworksForSharedIds)
{
    // A plain framework look serves as the control. The same id gives one colour here and another
    // in the product's look, which shows that the product sets its colours after the framework's.
    ov::pluginCore::LookAndFeel framework;
    const auto tooltipBackground = ov::pluginCore::TooltipDisplayComponent::backgroundColourId;
    const auto tooltipText = ov::pluginCore::TooltipDisplayComponent::textColourId;

    EXPECT_EQ(framework.findColour(tooltipBackground), juce::Colour(0xff111111));
    EXPECT_EQ(look.findColour(tooltipBackground), juce::Colour(0x80232323));
    // An id only the framework sets keeps the framework's colour.
    EXPECT_EQ(look.findColour(tooltipText), framework.findColour(tooltipText));

    // What a component drawn with the look sees.
    juce::Component strip;
    // The component has no colour of its own for these ids, so findColour goes on to the look it
    // was given. The look is detached at the end, before either object is destroyed.
    strip.setLookAndFeel(&look);
    EXPECT_EQ(strip.findColour(tooltipBackground), juce::Colour(0x80232323));
    EXPECT_EQ(strip.findColour(juce::ComboBox::backgroundColourId), juce::Colour(0xff232323));
    strip.setLookAndFeel(nullptr);
}

// The whole scheme the product sets over the framework's, in the order it is set. The product's own
// components are named by their fixed id numbers.
TEST_F(ProductLook, EveryColourOfTheProductScheme)
{
    struct Entry
    {
        int id;
        juce::uint32 argb;
        const char* name;
    };
    // The table has 39 rows but 38 different ids, because the slider's value text colour is listed
    // twice with the same value. A new colour in the look needs a row here and a higher count
    // below. A row that repeats an id must carry the same colour, as only the value that is
    // finally in force can be read back.
    const Entry scheme[] = {
        {juce::Label::textColourId, 0xffffffff, "label text"},
        {juce::Slider::textBoxTextColourId, 0xffffffff, "slider value text"},
        {juce::Slider::textBoxOutlineColourId, 0x00000000, "slider value outline"},
        {0x8994010, 0x80555555, "corner resizer"},
        {0x2731200, 0xff232323, "side bar"},
        {0x2733209, 0xff101010, "ruler background"},
        {0x2733300, 0xff101010, "keyboard background"},
        {0x2733301, 0xffbbbbbb, "white keys"},
        {0x2733302, 0xff101010, "black keys"},
        {0x2733304, 0xffffffff, "highlighted key"},
        {0x2733303, 0xff101010, "key edges"},
        {0x2733305, 0xff4d4d4d, "key labels"},
        {0x2731212, 0xff323232, "settings panel"},
        {0x2739812, 0xff323232, "cycling arrows"},
        {0x2731333, 0xff232323, "button bar"},
        {0x2731072, 0xff232323, "colour-map preview"},
        {0xc32aada, 0x80232323, "tooltip panel"},
        {0x2765412, 0x80232323, "readout background"},
        {0x2765413, 0xffffffff, "readout text"},
        {juce::CaretComponent::caretColourId, 0xffaaaaaa, "caret"},
        {juce::TextButton::buttonColourId, 0xff232323, "text button"},
        {juce::TextButton::buttonOnColourId, 0xffe7e7e7, "text button on"},
        {juce::TextButton::textColourOffId, 0xffe7e7e7, "text button text"},
        {juce::TextButton::textColourOnId, 0xff232323, "text button text on"},
        {juce::ComboBox::backgroundColourId, 0xff232323, "combo box"},
        {juce::ComboBox::outlineColourId, 0x00ffffff, "combo box outline"},
        {juce::ComboBox::textColourId, 0xffffffff, "combo box text"},
        {juce::ComboBox::arrowColourId, 0xffffffff, "combo box arrow"},
        {juce::ComboBox::focusedOutlineColourId, 0xffffffff, "combo box focused outline"},
        {juce::Slider::backgroundColourId, 0xff323232, "slider background"},
        {juce::Slider::thumbColourId, 0xff232323, "slider thumb"},
        {juce::Slider::textBoxTextColourId, 0xffffffff, "slider value text, again"},
        {juce::Slider::textBoxHighlightColourId, 0x80ffffff, "slider value highlight"},
        {juce::PopupMenu::backgroundColourId, 0xfa2b2b2b, "menu background"},
        {juce::PopupMenu::textColourId, 0xffeaeaea, "menu text"},
        {juce::PopupMenu::headerTextColourId, 0xff323232, "menu header"},
        {juce::PopupMenu::highlightedBackgroundColourId, 0xfff2f2f2, "menu highlight"},
        {juce::PopupMenu::highlightedTextColourId, 0xff232323, "menu highlighted text"},
        {juce::ScrollBar::thumbColourId, 0xffffffff, "scroll bar thumb"},
    };

    std::set<int> ids;
    for (const auto& entry : scheme)
    {
        SCOPED_TRACE(entry.name);
        ids.insert(entry.id);
        // Asked separately because findColour gives a colour back even for an id that nobody has
        // set, so a value alone does not prove that the id is known.
        EXPECT_TRUE(look.isColourSpecified(entry.id));
        EXPECT_EQ(look.findColour(entry.id).getARGB(), entry.argb)
            << juce::String::toHexString((juce::int64)look.findColour(entry.id).getARGB());
    }
    // The set drops repeats: 39 rows with one known repeat leave 38. A second accidental repeat
    // would leave 37 and fail here, even if both rows had the right colour.
    EXPECT_EQ(ids.size(), 38u) << "one id is set twice";

    // The key labels' grey is a darkened mid grey.
    EXPECT_EQ(juce::Colour(0xff555555).darker(0.1f).getARGB(), 0xff4d4d4du);

    // The components read the same numbers through their own names.
    EXPECT_EQ((int)ov::kelo::FreqScaleComponent::backgroundColourId, 0x2733209);
    // The ids are enum constants, so they are cast to int to be compared with the plain numbers of
    // the table. If a component's number changed alone, the look would still set the old id and
    // the component would ask for one without the product's colour.
    EXPECT_EQ((int)ov::kelo::KeyboardScaleComponent::backgroundColourId, 0x2733300);
    EXPECT_EQ((int)ov::kelo::KeyboardScaleComponent::whiteKeyColourId, 0x2733301);
    EXPECT_EQ((int)ov::kelo::KeyboardScaleComponent::blackKeyColourId, 0x2733302);
    EXPECT_EQ((int)ov::kelo::KeyboardScaleComponent::keyEdgeColourId, 0x2733303);
    EXPECT_EQ((int)ov::kelo::KeyboardScaleComponent::highlightColourId, 0x2733304);
    EXPECT_EQ((int)ov::kelo::KeyboardScaleComponent::textColourId, 0x2733305);
    EXPECT_EQ((int)ov::kelo::CyclingArrowsComponent::backgroundColourId, 0x2739812);
    EXPECT_EQ((int)ov::kelo::ButtonBarComponent::backgroundColourId, 0x2731333);
    EXPECT_EQ((int)ov::kelo::ColourMapPreviewComponent::backgroundColourId, 0x2731072);
    EXPECT_EQ((int)ov::kelo::FreqReadoutPopup::backgroundColourId, 0x2765412);
    EXPECT_EQ((int)ov::kelo::FreqReadoutPopup::textColourId, 0x2765413);
    EXPECT_EQ((int)ov::pluginCore::TooltipDisplayComponent::backgroundColourId, 0xc32aada);
}

TEST_F(ProductLook, FontSizeFollowsTheSizeClassTheScaleAndTheEditorWidth)
{
    // Classes 0, 1, 2, 3 and 4 stand for 55, 40, 33, 33 and 25. No class at all gives 33, while a
    // number outside that range, here 7 and -1, gives 36, so "absent" and "unknown" are two
    // separate paths. The scale multiplies the class size: 25 x 2.0 = 50 and 33 x 1.5 = 49.5.
    const std::vector<SizeCase> cases{
        {{}, {}, 33.0f}, {0, {}, 55.0f},  {1, {}, 40.0f},  {2, {}, 33.0f},  {3, {}, 33.0f},  {4, {}, 25.0f},
        {7, {}, 36.0f},  {-1, {}, 36.0f}, {0, 0.5, 27.5f}, {4, 2.0, 50.0f}, {2, 1.5, 49.5f},
    };

    // 1818 is the width at which design sizes hold unchanged. At 909 everything halves, so class 0
    // goes from 55 to 27.5, and 1200 gives a factor that is not round: 55 x 1200 / 1818 is about
    // 36.3.
    for (const auto editorWidth : {1818, 909, 1200})
    {
        kelotest::TestEditor editor(processor, editorWidth, 1000);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(editorWidth) + " px, cat " + c.category.toString() + ", fontScale " +
                         c.fontScale.toString());
            // Made anew for each case, so no property is left over from the case before. They are
            // also destroyed before the editor, and a JUCE component takes itself out of its
            // parent when it goes.
            juce::Label label;
            juce::TextButton button;
            juce::ComboBox box;
            for (juce::Component* component :
                 {static_cast<juce::Component*>(&label), static_cast<juce::Component*>(&button),
                  static_cast<juce::Component*>(&box)})
            {
                if (!c.category.isVoid())
                    component->getProperties().set("cat", c.category);
                if (!c.fontScale.isVoid())
                    component->getProperties().set("fontScale", c.fontScale);
                editor.addAndMakeVisible(component);
            }

            const auto expected = c.designSize * (float)editorWidth / 1818.0f;
            EXPECT_NEAR(ov::kelo::getFontSizeFor(label), expected, 1e-3f);
            EXPECT_NEAR(look.getLabelFont(label).getHeight(), expected, 1e-3f);
            // The second argument is the button's height. A value as far off as 999 shows that it
            // plays no part: the font comes from the size class and the editor width alone.
            EXPECT_NEAR(look.getTextButtonFont(button, 999).getHeight(), expected, 1e-3f);
            EXPECT_NEAR(look.getComboBoxFont(box).getHeight(), expected, 1e-3f);
            EXPECT_EQ(look.getLabelFont(label).getTypefaceName(), look.mediumFont.getTypefaceName());
            EXPECT_EQ(look.getLabelFont(label).getTypefaceStyle(), "Medium");
        }
    }
}

// Without an editor among the parents there is no width to scale by, so the factor is 1. The class
// and the scale still count: 55 x 0.5 = 27.5.
TEST_F(ProductLook, OutsideAnEditorTheFontSizeIsTheDesignSize)
{
    juce::Component parent;
    juce::Label label;
    parent.addAndMakeVisible(label);
    EXPECT_FLOAT_EQ(ov::kelo::getFontSizeFor(label), 33.0f);
    label.getProperties().set("cat", 0);
    label.getProperties().set("fontScale", 0.5);
    EXPECT_FLOAT_EQ(ov::kelo::getFontSizeFor(label), 27.5f);
}

// The flags are switched one after another and the grandparent's stays on to the end, so the
// changes in the answer come from the parent and the slider alone. Either of those two is enough,
// and a flag that is present but false counts as not set.
TEST_F(ProductLook, ButtonSliderOnTheSliderOrItsDirectParentOnly)
{
    juce::Component grandparent, parent;
    juce::Slider slider;
    grandparent.addAndMakeVisible(parent);
    parent.addAndMakeVisible(slider);

    EXPECT_FALSE(ov::kelo::isButtonSlider(slider));
    grandparent.getProperties().set("buttonSlider", true);
    EXPECT_FALSE(ov::kelo::isButtonSlider(slider));
    parent.getProperties().set("buttonSlider", true);
    EXPECT_TRUE(ov::kelo::isButtonSlider(slider));
    parent.getProperties().set("buttonSlider", false);
    slider.getProperties().set("buttonSlider", true);
    EXPECT_TRUE(ov::kelo::isButtonSlider(slider));
}

// The box sits in a panel inside the editor, so the expected popup parent is the enclosing editor
// and not simply the box's direct parent.
TEST_F(ProductLook, ComboBoxPopupOptions)
{
    kelotest::TestEditor editor(processor, 1818, 1000);
    juce::Component panel;
    juce::ComboBox box;
    editor.addAndMakeVisible(panel);
    panel.setBounds(0, 0, 600, 600);
    panel.addAndMakeVisible(box);
    box.setBounds(10, 10, 240, 40);
    // The second argument is the id of the first item, so the ids run from 11 to 14. Starting away
    // from 1 keeps ids and positions apart: the selected item is 12, and the one that must be
    // visible is the last, 14.
    box.addItemList({"one", "two", "three", "four"}, 11);
    box.setSelectedId(12, juce::dontSendNotification);
    juce::Label label;
    // One pixel taller than the box on purpose. The item height follows the label: 41 x 0.85 =
    // 34.85, rounded to 35, whereas the box's 40 would give 34.
    label.setSize(240, 41);

    struct Case
    {
        juce::var numCol;
        int minColumns;
        int maxColumns;
    };
    // A positive column count fixes both the minimum and the maximum. A missing, zero or negative
    // one leaves a minimum of 1 and a maximum of 0, the values that JUCE's options start with.
    for (const auto& c : {Case{{}, 1, 0}, Case{3, 3, 3}, Case{0, 1, 0}, Case{-2, 1, 0}, Case{1, 1, 1}})
    {
        SCOPED_TRACE(c.numCol.toString());
        // The same box serves all cases, so the void case has to remove the property to be a true
        // "not set".
        if (c.numCol.isVoid())
            box.getProperties().remove("numCol");
        else
            box.getProperties().set("numCol", c.numCol);

        const auto options = look.getOptionsForComboBoxPopupMenu(box, label);
        EXPECT_EQ(options.getMinimumNumColumns(), c.minColumns);
        EXPECT_EQ(options.getMaximumNumColumns(), c.maxColumns);
        EXPECT_EQ(options.getParentComponent(), &editor);
        EXPECT_EQ(options.getTargetComponent(), &box);
        EXPECT_EQ(options.getInitiallySelectedItemId(), 12);
        EXPECT_EQ(options.getItemThatMustBeVisible(), 14);
        EXPECT_EQ(options.getMinimumWidth(), 240);
        EXPECT_EQ(options.getStandardItemHeight(), juce::roundToInt(41 * 0.85f));
        EXPECT_EQ(options.getPreferredPopupDirection(), juce::PopupMenu::Options::PopupDirection::downwards);
    }

    // Two edge cases: a box without items has no last id and reports 0, and a box outside an
    // editor gets no parent component for its popup.
    juce::ComboBox empty, outside;
    editor.addAndMakeVisible(empty);
    EXPECT_EQ(look.getOptionsForComboBoxPopupMenu(empty, label).getItemThatMustBeVisible(), 0);
    EXPECT_EQ(look.getOptionsForComboBoxPopupMenu(outside, label).getParentComponent(), nullptr);
}

TEST_F(ProductLook, PopupFontFollowsTheEditorWidthAndNeverGoesBelowEleven)
{
    struct Case
    {
        int editorWidth;
        float height;
    };
    // The height is the editor width divided by 35, with a floor of 11. 385 is the exact crossing
    // point, 385 / 35 = 11, while 300 would give about 8.6 and is lifted to 11.
    for (const auto c : {Case{300, 11.0f}, Case{385, 11.0f}, Case{1000, 1000.0f / 35.0f}, Case{1050, 30.0f},
                         Case{1818, 1818.0f / 35.0f}})
    {
        // The popup font reads this field, so no editor has to exist here. The tests further down
        // set it in the same way to choose a font size.
        look.editorWidth = c.editorWidth;
        EXPECT_NEAR(look.getPopupMenuFont().getHeight(), c.height, 1e-4f) << c.editorWidth;
        EXPECT_EQ(look.getPopupMenuFont().getTypefaceStyle(), "Medium");
    }
}

TEST_F(ProductLook, SubMenuArrowIsHalfThePopupFontsAscentHighAndAQuarterOfItWide)
{
    // An item with no text, tick or highlight draws only its arrow. The inner area of a 300 x 46 item
    // is (4, 4, 292, 38); the arrow's left side stands round(A / 2) in from its right end, where A is
    // the ascent of the popup font.
    for (const int editorWidth : {300, 1050, 1818})
    {
        SCOPED_TRACE(editorWidth);
        look.editorWidth = editorWidth;
        const auto ascent = static_cast<double>(look.getPopupMenuFont().getAscent());
        // The last argument clears the image to transparent, so a pixel with alpha above zero was
        // drawn by the item.
        juce::Image image(juce::Image::ARGB, 300, 46, true);
        {
            juce::Graphics g(image);
            look.drawPopupMenuItem(g, {0, 0, 300, 46}, false, true, false, false, true, {}, {}, nullptr,
                                   nullptr);
        }

        // Adding up alpha as a fraction measures area, with partly covered edge pixels counted in
        // part. The triangle is A / 2 high and A / 4 wide, so its area is half of their product, A
        // x A / 16. An ascent of 24 gives 12 by 6 and an area of 36, with a tolerance of 5 per
        // cent plus half a pixel.
        double covered = 0.0;
        juce::Rectangle<int> ink;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto alpha = image.getPixelAt(x, y).getAlpha(); alpha > 0)
                {
                    covered += alpha / 255.0;
                    ink = ink.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                        : ink.getUnion(juce::Rectangle<int>(x, y, 1, 1));
                }

        // With an ascent of 24 the arrow runs from x = 296 - 12 = 284 to 290, and from y = 23 - 6
        // = 17 to 29. One pixel of play on each side allows for anti-aliasing.
        const auto left = 296.0 - std::round(ascent / 2.0);
        const auto middle = 4.0 + 38.0 / 2.0;
        EXPECT_NEAR(covered, ascent * ascent / 16.0, 0.05 * ascent * ascent / 16.0 + 0.5);
        EXPECT_NEAR(ink.getX(), left, 1.0);
        EXPECT_NEAR(ink.getRight(), left + ascent / 4.0, 1.0);
        EXPECT_NEAR(ink.getY(), middle - ascent / 4.0, 1.0);
        EXPECT_NEAR(ink.getBottom(), middle + ascent / 4.0, 1.0);
    }
}

// Three rules are covered. A separator is a tenth of the standard height, cut to a whole number
// (25 gives 2), or 10 when there is no standard height. A text item is as wide as its text plus
// one row height. No item is narrower than two row heights, 50 for a row of 25.
TEST_F(ProductLook, IdealPopupItemSizes)
{
    look.editorWidth = 1050; // popup font 30 px

    int width = 0, height = 0;
    look.getIdealPopupMenuItemSize({}, true, 25, width, height);
    EXPECT_EQ(width, 50);
    EXPECT_EQ(height, 2);
    look.getIdealPopupMenuItemSize({}, true, 0, width, height);
    EXPECT_EQ(height, 10);

    const juce::String text("Spectrogram settings");
    look.getIdealPopupMenuItemSize(text, false, 25, width, height);
    EXPECT_EQ(height, 25);
    // The text is measured at three quarters of the row height, 18.75 for a row of 25, and not at
    // the popup font's own 30.
    const auto textWidth =
        (int)std::ceil(look.getPopupMenuFont().withHeight(25 * 0.75f).getStringWidthFloat(text));
    EXPECT_EQ(width, std::max(50, textWidth + 25));

    // Without a standard height the item is 0.8 of the popup font: 24 px.
    look.getIdealPopupMenuItemSize("x", false, 0, width, height);
    EXPECT_EQ(height, 24);
    // The single letter is too narrow to matter, so the minimum of two row heights decides: 2 x
    // 24.
    EXPECT_EQ(width, 48);
    EXPECT_EQ(look.getPopupMenuBorderSizeWithOptions({}), 3);
}

namespace
{
/** Left and right pixel columns (inclusive) of the bar's bright fill on the middle row; {-1, -1} when
    there is none. A pixel counts when it is nearer the bar's fill than the slider's own colour. */
std::pair<int, int> measureBar(const juce::Image& image, juce::Colour base, juce::Colour bar)
{
    const int y = image.getHeight() / 2;
    // The midpoint of the two red values separates fill from background. Red alone is enough
    // because the caller's colours are greys. The bar has to be the brighter one, since only
    // values above the midpoint count.
    const auto threshold = (base.getRed() + bar.getRed()) / 2;
    int left = -1, right = -1;
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt(x, y).getRed() > threshold)
        {
            if (left < 0)
                left = x;
            // Moves on with every bright pixel, so it ends on the last one. A gap inside the bar
            // would not be noticed, and the width is right - left + 1.
            right = x;
        }
    return {left, right};
}
} // namespace

TEST_F(ProductLook, ButtonSliderBarFollowsThePositionOnThePixels)
{
    const int width = 200, height = 40;
    const juce::Colour base(0xff404040);
    const auto bar = base.brighter(0.06f);
    // measureBar splits the two colours at their midpoint, which only works when they are clearly
    // apart. If the gap shrank to a few steps, rounding could put pixels on the wrong side, so the
    // test stops here instead of measuring noise.
    ASSERT_GT(bar.getRed(), base.getRed() + 5);

    struct Case
    {
        double value;
        bool reversed;
    };
    for (const auto c : {Case{0.0, false}, Case{0.5, false}, Case{1.0, false}, Case{0.0, true},
                         Case{0.5, true}, Case{1.0, true}})
    {
        SCOPED_TRACE(juce::String(c.value) + (c.reversed ? " reversed" : ""));
        juce::Slider slider(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.getProperties().set("buttonSlider", true);
        slider.getProperties().set("reversed", c.reversed);
        // A colour set on the slider itself wins over the look's, which gives a known base. The
        // expected bar colour above is worked out from the same base.
        slider.setColour(juce::Slider::thumbColourId, base);
        slider.setLookAndFeel(&look);
        slider.setRange(0.0, 1.0);
        slider.setValue(c.value, juce::dontSendNotification);
        slider.setSize(width, height);

        // The snapshot paints the component off screen, so no window or display is needed. The
        // look is taken off only afterwards, as it does the painting.
        const auto image = slider.createComponentSnapshot(slider.getLocalBounds(), true, 1.0f);
        slider.setLookAndFeel(nullptr);

        // Expected bar: floor(width x share), at most the inner width, from the left inset (or
        // ending at the right one when reversed). Its 2-pixel outline covers one pixel of each edge.
        const auto share = c.reversed ? 1.0 - c.value : c.value;
        // The inset is 2.5 pixels on each side, so the inner width is 195. A share of 0.5 gives
        // 100, a full share gives 200 cut to 195, and value 1 reversed gives a share of 0 and no
        // bar.
        const int barWidth = std::min(width - 5, (int)std::floor(width * share));
        const auto [left, right] = measureBar(image, base, bar);

        // A bar no wider than its own outline shows no fill, so measureBar must find nothing. The
        // checks that follow need a real left and right edge, hence the continue.
        if (barWidth <= 2)
        {
            EXPECT_EQ(left, -1);
            continue;
        }
        const int measured = right - left + 1;
        // The outline hides one pixel at each end: a bar of 100 shows about 98, and the full one
        // of 195 about 193.
        EXPECT_NEAR(measured, barWidth - 2, 2);
        // The anchored end must stay put whatever the value: at about 196.5 on the right when
        // reversed, at about 3.5 on the left otherwise. The width alone would not show a bar
        // growing from the wrong side.
        if (c.reversed)
            EXPECT_NEAR(right, width - 2.5 - 1.0, 1.5);
        else
            EXPECT_NEAR(left, 2.5 + 1.0, 1.5);
    }
}

TEST_F(ProductLook, ButtonSliderLayoutAndValueBox)
{
    juce::Component parent;
    // The flag is on the parent only, so this also covers the path where the slider inherits it.
    parent.getProperties().set("buttonSlider", true);
    juce::Slider slider(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    parent.addAndMakeVisible(slider);
    slider.setSize(150, 30);

    const auto layout = look.getSliderLayout(slider);
    EXPECT_EQ(layout.sliderBounds, slider.getLocalBounds());
    EXPECT_EQ(layout.textBoxBounds, slider.getLocalBounds());

    // The look hands over a raw pointer that nothing else owns here, so the test takes it into a
    // unique_ptr to have it deleted.
    std::unique_ptr<juce::Label> box(look.createSliderTextBox(slider));
    EXPECT_NE(dynamic_cast<PluginLookAndFeel::SliderLabelComp*>(box.get()), nullptr);
    // Class 4 is the smallest design size, 25. The label carries it as a property, so its font
    // later comes through the same rule as that of other labels.
    EXPECT_EQ((int)box->getProperties()["cat"], 4);
    EXPECT_EQ(box->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ(box->getBorderSize(), juce::BorderSize<int>(0));

    // The counterpart without the flag: its value box keeps clear of the slider's full area, is
    // aligned to the right and gets no size class.
    juce::Slider linear(juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    linear.setSize(150, 30);
    std::unique_ptr<juce::Label> linearBox(look.createSliderTextBox(linear));
    EXPECT_FALSE(linearBox->getProperties().contains("cat"));
    EXPECT_EQ(linearBox->getJustificationType(), juce::Justification::centredRight);
    EXPECT_NE(look.getSliderLayout(linear).textBoxBounds, linear.getLocalBounds());

    // The property goes on the slider, not on its parent, and a new box is made afterwards so that
    // the look can read it while building the label.
    slider.getProperties().set("justification", "left");
    std::unique_ptr<juce::Label> leftBox(look.createSliderTextBox(slider));
    EXPECT_EQ(leftBox->getJustificationType(), juce::Justification::centredLeft);
}

TEST_F(ProductLook, CornerResizerFillsTheBottomRightTriangle)
{
    juce::Image image(juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g(image);
        look.drawCornerResizer(g, 20, 20, false, false);
    }
    // darker() changes the colour channels and leaves alpha alone, so the expected alpha is still
    // 0x80, or 128. The checks below compare only alpha, which is enough to tell inside from
    // outside.
    const auto expected = juce::Colour(0x80555555).darker(0.3f);
    // The slanted edge runs from (20, 8) to (8, 20), so a point is inside when x + y is above 28.
    // (18, 18) is well inside, while (2, 2), (18, 2) and even the centre (10, 10) are outside.
    EXPECT_NEAR(image.getPixelAt(18, 18).getAlpha(), expected.getAlpha(), 1);
    EXPECT_EQ(image.getPixelAt(2, 2).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(18, 2).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(10, 10).getAlpha(), 0);
    // The triangle's legs are 0.6 of the side: 12 pixels, from row 8 down.
    EXPECT_EQ(image.getPixelAt(19, 6).getAlpha(), 0);
    EXPECT_NEAR(image.getPixelAt(19, 10).getAlpha(), expected.getAlpha(), 1);
}

namespace
{
// Builds a left-button event by hand so that a component's mouse methods can be called without a
// window. Positions are relative to the component. The dragged flag has to agree with the two
// positions, as JUCE takes it as given and does not work it out from the distance.
juce::MouseEvent mouseEventAt(juce::Component& component, juce::Point<float> position,
                              juce::Point<float> downPosition, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &component, &component, now, downPosition, now, 1, dragged);
}
} // namespace

TEST_F(ProductLook, DraggingTheValueBoxOfAButtonSliderMovesTheSlider)
{
    // Made the default look so that the slider and the label it creates both use it without being
    // told. The inner block makes sure that the slider is gone before the default is put back.
    juce::LookAndFeel::setDefaultLookAndFeel(&look);
    {
        juce::Slider slider(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
        // Set before setSize, because JUCE asks the look for the slider's layout when it is
        // resized. Only with the flag on does the value box cover the whole slider.
        slider.getProperties().set("buttonSlider", true);
        slider.setRange(0.0, 1.0);
        // This many pixels of drag stand for the whole range of 0 to 1, so each pixel is worth
        // 0.005.
        slider.setMouseDragSensitivity(200);
        slider.setSize(200, 40);
        int dragStarts = 0, dragEnds = 0;
        slider.onDragStart = [&] { ++dragStarts; };
        slider.onDragEnd = [&] { ++dragEnds; };

        // The value box covers the whole slider, so every press lands on it.
        PluginLookAndFeel::SliderLabelComp* box = nullptr;
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<PluginLookAndFeel::SliderLabelComp*>(child))
                box = label;
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getBounds(), slider.getLocalBounds());

        const juce::Point<float> start(20.0f, 20.0f), end(70.0f, 20.0f);
        // The events go to the box and not to the slider. The slider can only move if the box
        // passes them on. Press, drag and release must come in this order, and the last two keep
        // the press position as their origin.
        box->mouseDown(mouseEventAt(*box, start, start, false));
        box->mouseDrag(mouseEventAt(*box, end, start, true));
        box->mouseUp(mouseEventAt(*box, end, start, true));

        // 50 pixels of a 200-pixel drag extent.
        EXPECT_NEAR(slider.getValue(), 0.25, 1e-6);
        EXPECT_EQ(dragStarts, 1);
        EXPECT_EQ(dragEnds, 1);
        // The box is an editable label as well, so a drag must not end up as a click that opens
        // the text editor.
        EXPECT_FALSE(box->isBeingEdited());

        // The wheel over the box turns the slider too.
        juce::MouseWheelDetails wheel{};
        // The braces above set the other fields to zero or false, leaving a pure vertical turn.
        // The result is only checked for growth, since the size of a wheel step is not fixed by
        // this test.
        wheel.deltaY = 0.5f;
        const auto now = juce::Time::getCurrentTime();
        box->mouseWheelMove(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), end, {}, 0.0f,
                                             0.0f, 0.0f, 0.0f, 0.0f, box, box, now, end, now, 0, false),
                            wheel);
        EXPECT_GT(slider.getValue(), 0.25);
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

TEST_F(ProductLook, IconButtonsCastAShadowUnlessTheyAreToldNot)
{
    juce::Path square;
    square.addRectangle(0.0f, 0.0f, 10.0f, 10.0f);

    // Alpha just below the icon's bottom edge, where only the shadow can draw.
    auto shadowBelow = [&](bool toggled, bool noShadows)
    {
        juce::DrawableButton button("icon", juce::DrawableButton::ImageFitted);
        button.setLookAndFeel(&look);
        juce::DrawablePath image;
        image.setPath(square);
        image.setFill(juce::Colours::white);
        // The same icon is given for the normal and the toggled state. The shape is then equal in
        // both, and a difference in the measured alpha comes from the shadow.
        button.setImages(&image, nullptr, nullptr, nullptr, &image);
        button.setToggleState(toggled, juce::dontSendNotification);
        button.getProperties().set("noShadows", noShadows);
        button.setSize(60, 60);

        const auto snapshot = button.createComponentSnapshot(button.getLocalBounds(), true, 1.0f);
        button.setLookAndFeel(nullptr);
        // Rounded up to skip a row that the icon may cover in part. Column 30 is the middle of the
        // 60-pixel button, away from the shadow's fading sides.
        const auto iconBottom = (int)std::ceil(button.getImageBounds().getBottom());
        return snapshot.getPixelAt(30, iconBottom).getAlpha();
    };

    const auto off = shadowBelow(false, false);
    const auto on = shadowBelow(true, false);
    EXPECT_GT(off, 0);
    // A toggled button throws a stronger shadow than one that is off. The property switches it off
    // in both states, so each is checked.
    EXPECT_GT(on, off);
    EXPECT_EQ(shadowBelow(false, true), 0);
    EXPECT_EQ(shadowBelow(true, true), 0);
}

TEST_F(ProductLook, IconShadowOffsetWithoutTheMouse)
{
    juce::DrawableButton button("icon", juce::DrawableButton::ImageFitted);
    EXPECT_EQ(ov::kelo::getIconShadowOffset(button), juce::Point<int>(1, 1));
    button.setEnabled(false);
    EXPECT_EQ(ov::kelo::getIconShadowOffset(button), juce::Point<int>(0, 0));

    // The child's own enabled flag is untouched. JUCE counts a component as disabled when a parent
    // is, and the shadow offset has to follow that.
    juce::Component parent;
    juce::DrawableButton child("icon", juce::DrawableButton::ImageFitted);
    parent.addAndMakeVisible(child);
    parent.setEnabled(false);
    EXPECT_EQ(ov::kelo::getIconShadowOffset(child), juce::Point<int>(0, 0));
}

namespace
{
/** The popup window a combo box opened inside its editor, or nullptr. */
juce::Component* findPopupIn(juce::Component& editor, const juce::Component& box)
{
    // The popup is recognised by its shape: a visible child of the editor, other than the box,
    // that has children itself. This holds as long as the test editor shows no other nested
    // component, so adding one to these tests would be mistaken for the menu.
    for (auto* child : editor.getChildren())
        if (child != &box && child->isVisible() && child->getNumChildComponents() > 0)
            return child;
    return nullptr;
}

int countColumns(const juce::Component& popup)
{
    // Items in one column share their left edge, so the number of different x positions is the
    // number of columns. Twelve items laid out in three columns leave three values in the set.
    std::set<int> lefts;
    for (auto* item : popup.getChildren())
        if (item->isVisible())
            lefts.insert(item->getX());
    return (int)lefts.size();
}
} // namespace

// Popup menus measure themselves against the screen's displays: this needs a display.
struct ComboBoxPopupOnScreen : ProductLook
{
};

TEST_F(ComboBoxPopupOnScreen, OpensInsideTheEditorWithTheRequestedColumns)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    juce::LookAndFeel::setDefaultLookAndFeel(&look);
    {
        kelotest::TestEditor editor(processor, 1818, 1000);
        // Set by hand to the same width as the editor, since the popup font is taken from this
        // field.
        look.editorWidth = 1818;
        juce::ComboBox box;
        editor.addAndMakeVisible(box);
        box.setBounds(100, 100, 300, 50);
        for (int i = 1; i <= 12; ++i)
            box.addItem("Map " + juce::String(i), i);
        box.setSelectedId(4, juce::dontSendNotification);

        struct Case
        {
            juce::var numCol;
            int columns; // 0: whatever JUCE picks, at least one
        };
        for (const auto& c : {Case{3, 3}, Case{2, 2}, Case{{}, 0}})
        {
            SCOPED_TRACE(c.numCol.toString());
            if (c.numCol.isVoid())
                box.getProperties().remove("numCol");
            else
                box.getProperties().set("numCol", c.numCol);

            box.showPopup();
            juce::Component* popup = nullptr;
            // The menu window appears through the message loop and not within showPopup, so the
            // test pumps until it is found. The predicate stores the component it finds, and the
            // assertion keeps the lines below from using a null pointer.
            ASSERT_TRUE(
                kelotest::pumpMessagesUntil([&] { return (popup = findPopupIn(editor, box)) != nullptr; }));
            EXPECT_TRUE(box.isPopupActive());
            if (c.columns > 0)
                EXPECT_EQ(countColumns(*popup), c.columns);
            else
                EXPECT_GE(countColumns(*popup), 1);
            EXPECT_GE(popup->getWidth(), box.getWidth());

            box.hidePopup();
            // The old menu must be gone before the next case starts, otherwise findPopupIn would
            // return it and its columns would be counted for the wrong setting.
            ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return findPopupIn(editor, box) == nullptr; }));
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

namespace
{
/** One menu item drawn alone on a transparent image, 200 x 40. */
juce::Image drawMenuItem(PluginLookAndFeel& look, const juce::String& text, bool highlighted, bool ticked,
                         bool hasSubMenu)
{
    juce::Image image(juce::Image::ARGB, 200, 40, true);
    juce::Graphics g(image);
    // No icon and no text colour are passed, so the colours come from the look. The item is active
    // and not a separator; the three flags from the caller choose the path.
    look.drawPopupMenuItem(g, image.getBounds(), false, true, highlighted, ticked, hasSubMenu, text, {},
                           nullptr, nullptr);
    return image;
}

/** Pixels of the area whose colour is not the given one, give or take a rounding step per channel
    (a translucent pixel is stored premultiplied). */
int countOtherThan(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    const auto differs = [](int a, int b) { return std::abs(a - b) > 1; };
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            // For a fully transparent expected colour only alpha is compared, as the colour
            // channels of an invisible pixel carry no meaning.
            if (differs(p.getAlpha(), colour.getAlpha()) ||
                (colour.getAlpha() > 0 &&
                 (differs(p.getRed(), colour.getRed()) || differs(p.getGreen(), colour.getGreen()) ||
                  differs(p.getBlue(), colour.getBlue()))))
                ++count;
        }
    return count;
}
} // namespace

// A ticked item shows as a filled row in the highlight colour, as the highlighted (selected) one
// does, and nothing marks the tick itself.
TEST_F(ProductLook, ATickedItemIsAFilledRowWithoutATickMark)
{
    const auto highlight = juce::Colour(0xfff2f2f2);
    const auto darkText = juce::Colour(0xff232323);

    // A 40-pixel row: margin 8, inset 4, so the fill is (4.5, 4.5, 191, 31) with corners of 8. The
    // probe keeps clear of the rounded corners and of the anti-aliased edges.
    const juce::Rectangle<int> inside(13, 6, 175, 28);

    const auto tickedBlank = drawMenuItem(look, {}, false, true, false);
    EXPECT_EQ(countOtherThan(tickedBlank, inside, highlight), 0) << "one even fill, no tick mark";
    EXPECT_EQ(tickedBlank.getPixelAt(1, 20).getAlpha(), 0) << "the row's margin stays clear";

    const auto selectedBlank = drawMenuItem(look, {}, true, false, false);
    // An alpha of 153 is 0.6 of 255: a highlighted row is painted in the same colour as a ticked
    // one, but translucent.
    EXPECT_EQ(countOtherThan(selectedBlank, inside, highlight.withAlpha((juce::uint8)153)), 0);

    const auto plainBlank = drawMenuItem(look, {}, false, false, false);
    EXPECT_EQ(countOtherThan(plainBlank, inside, juce::Colours::transparentBlack), 0);

    // A ticked item with a sub-menu is not filled: only a leaf shows its tick.
    const auto tickedParent = drawMenuItem(look, {}, false, true, true);
    EXPECT_EQ(tickedParent.getPixelAt(100, 20).getAlpha(), 0);

    // The text of a ticked leaf is dark on the fill, as on a highlighted row; elsewhere it is light.
    const auto darkestIn = [](const juce::Image& image)
    {
        // Starts at full brightness, so an image without an opaque pixel yields 1 and fails the
        // check for dark text. Only fully opaque pixels are looked at, which leaves out the
        // blended edges of fill and letters.
        float darkest = 1.0f;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt(x, y).getAlpha() == 255)
                    darkest = std::min(darkest, image.getPixelAt(x, y).getBrightness());
        return darkest;
    };
    const auto ticked = drawMenuItem(look, "Inferno", false, true, false);
    EXPECT_NEAR(darkestIn(ticked), darkText.getBrightness(), 0.06f);
    const auto plain = drawMenuItem(look, "Inferno", false, false, false);
    int lit = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (plain.getPixelAt(x, y).getAlpha() > 200)
                ++lit;
    EXPECT_GT(lit, 20) << "the plain text is drawn";
    // The short word ends well before x = 150, so a mark here would mean that a plain row had been
    // filled.
    EXPECT_EQ(countOtherThan(plain, {150, 0, 50, 40}, juce::Colours::transparentBlack), 0);
}

namespace
{
/** A window holding one icon button (a 30 x 30 square icon in a 60 x 60 button). The real pointer
    rests on the button, as JUCE asks the server where the mouse is; presses come through the window's
    peer as the system delivers them. */
struct IconButtonWindow
{
    // The pointer is moved only once the window exists, as the button's screen position is not
    // known before. The pump afterwards gives the window system time to report the pointer,
    // without which the button would not count as hovered.
    explicit IconButtonWindow(PluginLookAndFeel& look)
    {
        juce::Path square;
        square.addRectangle(0.0f, 0.0f, 10.0f, 10.0f);
        icon.setPath(square);
        icon.setFill(juce::Colours::white);
        button.setImages(&icon);
        // 15 pixels on each side of a 60-pixel button leave the 30 x 30 area for the icon, so its
        // bottom edge is at 45.
        button.setEdgeIndent(15);
        button.setLookAndFeel(&look);
        holder.addAndMakeVisible(button);
        button.setBounds(20, 20, 60, 60);
        window = std::make_unique<kelotest::ScreenWindow>(holder, juce::Rectangle<int>(300, 300, 100, 100));
        const auto centre = button.getScreenBounds().getCentre();
        kelotest::X11AtomGuard::movePointer(centre.x, centre.y);
        kelotest::pumpMessagesFor(100);
    }

    // Order matters here. The button is released while the window still has its peer. The live
    // modifiers are a static shared by the whole process, so they are cleared for later tests. The
    // pointer then leaves the window's area, and the window goes before the look is taken off the
    // button.
    ~IconButtonWindow()
    {
        press({});
        juce::ModifierKeys::currentModifiers = {};
        kelotest::X11AtomGuard::movePointer(500, 500);
        kelotest::pumpMessagesFor(50);
        window.reset();
        button.setLookAndFeel(nullptr);
    }

    /** These buttons held over the button's centre, and these keys and buttons in the live modifiers. */
    void press(juce::ModifierKeys buttons, juce::ModifierKeys live = {})
    {
        holder.getPeer()->handleMouseEvent(
            juce::MouseInputSource::InputSourceType::mouse, button.getBounds().getCentre().toFloat(), buttons,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::Time::currentTimeMillis());
        // The event is delivered first and the live modifiers are written last. Messages handled
        // during the pump may update them, and that would undo the state the case asks for.
        kelotest::pumpPendingMessages();
        juce::ModifierKeys::currentModifiers = live;
    }

    /** Rows of shadow below the icon's bottom edge, down its middle column. */
    int shadowRowsBelowTheIcon()
    {
        const auto snapshot = button.createComponentSnapshot(button.getLocalBounds(), true, 1.0f);
        const auto iconBottom = (int)std::ceil(button.getImageBounds().getBottom());
        int rows = 0;
        // Counts down from the icon until the first clear row or the button's edge, so at most 15
        // rows can be found with the icon ending at 45.
        while (iconBottom + rows < snapshot.getHeight() &&
               snapshot.getPixelAt(30, iconBottom + rows).getAlpha() > 0)
            ++rows;
        return rows;
    }

    // Declared before the window, and so destroyed after it: the window shows this component and
    // must not outlive it.
    juce::Component holder;
    juce::DrawablePath icon;
    juce::DrawableButton button{"icon", juce::DrawableButton::ImageFitted};
    std::unique_ptr<kelotest::ScreenWindow> window;
};
} // namespace

struct IconShadowOnScreen : ProductLook
{
};

TEST_F(IconShadowOnScreen, SitsBeneathThePressedIconAndDropsFurtherOnlyWhileHoveredWithoutCtrlAlt)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";
    IconButtonWindow w(look);
    ASSERT_TRUE(w.window->isReady());
    const auto none = juce::ModifierKeys();
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    const auto ctrlAlt =
        juce::ModifierKeys(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);

    struct Case
    {
        const char* name;
        juce::ModifierKeys buttons;
        juce::ModifierKeys live;
        juce::Point<int> offset;
    };
    // A hovered icon drops its shadow by 2 and a pressed one by 0. Holding Ctrl and Alt, or
    // pressing the right button, gives the resting offset of (1, 1) even though the pointer is on
    // the button.
    const Case cases[] = {
        {"hovered", none, none, {1, 2}},
        {"hovered with Ctrl and Alt", none, ctrlAlt, {1, 1}},
        {"pressed", left, left, {0, 0}},
        {"pressed with Ctrl and Alt", left, left.withFlags(ctrlAlt.getRawFlags()), {1, 1}},
        {"pressed with the right button", right, right, {1, 1}},
    };

    // Filled by the loop and compared after it, as the pixel checks need several cases at once.
    // The keys used below must match the names in the table exactly, because a map gives 0 for an
    // unknown key instead of failing.
    std::map<std::string, int> rows;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        w.press(c.buttons, c.live);
        // The offsets only make sense with the real pointer on the button, so a pointer that did
        // not arrive stops the test here rather than showing up as a wrong offset.
        ASSERT_TRUE(w.button.isMouseOver(false));
        EXPECT_EQ(w.button.isMouseButtonDown(false), c.buttons.isAnyMouseButtonDown());
        EXPECT_EQ(ov::kelo::getIconShadowOffset(w.button), c.offset);
        rows[c.name] = w.shadowRowsBelowTheIcon();
        // Releases the buttons and clears the live modifiers, so the next case begins from a plain
        // hover and its press is a new one.
        w.press(none);
    }

    // On the pixels: the same shadow, moved down by the offsets' differences.
    EXPECT_EQ(rows["hovered"] - rows["pressed"], 2);
    EXPECT_EQ(rows["hovered"] - rows["hovered with Ctrl and Alt"], 1);
    EXPECT_GT(rows["pressed"], 0) << "the blur still shows under a pressed icon";
}
