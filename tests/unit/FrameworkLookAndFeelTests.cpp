/*
 * Checks the fonts, colours, sizes and pixels that the framework's look gives to JUCE's components
 * and to its own. The drawing tests call a draw method of LookAndFeel directly on a cleared image,
 * then measure alpha or count matching pixels with the helpers here, so most of them need no
 * window. The test of a label being edited puts its label on the desktop and skips itself where
 * there is no display. Each test makes its own LookAndFeel and lets it go at its end. That matters
 * because live instances share one set of fonts, and the test of their lifetime needs to hold the
 * last reference.
 */
#include "framework/SharedInstance.h"
#include "framework/gui/files/ConfirmDialogComponent.h"
#include "framework/gui/look/FilledPathButton.h"
#include "framework/gui/look/LookAndFeel.h"
#include "framework/gui/look/TooltipDisplayComponent.h"

#include "X11AtomGuard.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>

using ov::pluginCore::ConfirmDialogComponent;
using ov::pluginCore::LookAndFeel;
using ov::pluginCore::TooltipDisplayComponent;

namespace
{

// The last argument clears the image to transparent, so whatever alpha a test finds later was put
// there by the drawing under test.
juce::Image blankImage(int width, int height)
{
    return juce::Image(juce::Image::ARGB, width, height, true);
}

// Strongest alpha in the area, 0 to 255. An area that is empty or lies outside the image gives 0,
// the same answer as an area nobody drew in, so a test expecting 0 must place its area with care.
int maxAlpha(const juce::Image& image, juce::Rectangle<int> area)
{
    int alpha = 0;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    // Clipping comes first because getPixelColour must only be asked for pixels inside the image.
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            alpha = std::max(alpha, static_cast<int>(pixels.getPixelColour(x, y).getAlpha()));
    return alpha;
}

// Number of pixels in the area that satisfy the predicate, with the area clipped to the image as
// in maxAlpha. Tests use loose colour ranges as predicates, since the edges of antialiased text
// and shapes blend with what lies beneath.
int countPixels(const juce::Image& image, juce::Rectangle<int> area,
                const std::function<bool(juce::Colour)>& matches)
{
    int count = 0;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (matches(pixels.getPixelColour(x, y)))
                ++count;
    return count;
}

// Width in fractions of a pixel; rounding to whole pixels could hide a small difference between
// two faces.
float textWidth(const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat(text);
}

} // namespace

TEST(FrameworkFonts, AreTheBarlowFacesAndAMonospacedMedium)
{
    LookAndFeel lf;
    const auto& fonts = lf.getOvFonts();

    // Points at the fonts inside lf, which therefore has to outlive the table.
    struct Expected
    {
        const juce::Font* font;
        const char* family;
        const char* style;
    };
    const Expected expected[] = {{&fonts.regular, "Barlow", "Regular"},
                                 {&fonts.semiBold, "Barlow", "SemiBold"},
                                 {&fonts.bold, "Barlow", "Bold"},
                                 {&fonts.mono, "Overpass Mono", "Medium"}};

    for (const auto& e : expected)
    {
        // An assertion rather than an expectation, as the next lines dereference the typeface.
        ASSERT_NE(e.font->getTypefacePtr(), nullptr);
        EXPECT_EQ(e.font->getTypefacePtr()->getName(), juce::String(e.family));
        EXPECT_EQ(e.font->getTypefacePtr()->getStyle(), juce::String(e.style));
        // The shared fonts come at a height of 14; users take a copy at another size with
        // withHeight().
        EXPECT_FLOAT_EQ(e.font->getHeight(), 14.0f);
    }

    // Every glyph of the mono face advances by the same amount; Barlow's don't.
    EXPECT_FLOAT_EQ(textWidth(fonts.mono, "iiiiii"), textWidth(fonts.mono, "MMMMMM"));
    EXPECT_LT(textWidth(fonts.regular, "iiiiii"), textWidth(fonts.regular, "MMMMMM"));
    // The weights really differ.
    EXPECT_LT(textWidth(fonts.regular, "Weight"), textWidth(fonts.bold, "Weight"));
}

TEST(FrameworkFonts, AreParsedOncePerProcessAndAgainAfterTheLastHolder)
{
    // A weak pointer watches the set without keeping it alive, so expired() tells exactly when the
    // last holder has let go.
    std::weak_ptr<LookAndFeel::OvFonts> firstSet;
    {
        // Held by pointer so that it can be destroyed before b, which shows that the fonts outlive
        // the instance that first asked for them.
        auto a = std::make_unique<LookAndFeel>();
        LookAndFeel b;
        EXPECT_EQ(&a->getOvFonts(), &b.getOvFonts());
        // The shared pointer returned here is a temporary that dies at the end of the statement;
        // only its weak copy remains, and the count of holders is unchanged.
        firstSet = ov::pluginCore::getSharedInstance<LookAndFeel::OvFonts>();
        EXPECT_EQ(firstSet.lock().get(), &b.getOvFonts());

        a.reset();
        EXPECT_FALSE(firstSet.expired()) << "b still holds the fonts";
    }
    EXPECT_TRUE(firstSet.expired());

    // A new set has been made by now, yet firstSet stays expired: a weak pointer never comes back
    // to life for a later object, even one at the same address.
    LookAndFeel c;
    EXPECT_TRUE(firstSet.expired());
    EXPECT_EQ(ov::pluginCore::getSharedInstance<LookAndFeel::OvFonts>().get(), &c.getOvFonts());
    EXPECT_EQ(c.getOvFonts().regular.getTypefacePtr()->getName(), "Barlow");
}

namespace
{
// What the label is nested in. The slider values differ only in the slider style that the test
// sets.
enum class Parent
{
    none,
    verticalSlider,
    barVerticalSlider,
    horizontalSlider,
    rotarySlider,
    tooltipPanel
};

// One row of the table below: the label's properties, size and surroundings, and the font height
// they must lead to.
struct LabelFontCase
{
    const char* what;
    Parent parent;
    // Kept as a var because missing and zero are separate cases: a void var sets no property at
    // all, while 0.0 sets one that the look has to pass over.
    juce::var fontScale; // void: property missing
    // Text running along the label's height. The font is then measured against the width: in a 30
    // x 80 label under a vertical slider, 0.6 * 30 = 18.
    bool vertical;
    bool bold;
    int width, height;
    float expectedHeight;
};
} // namespace

TEST(FrameworkLabelFont, FollowsTheLabelPropertiesAndItsParents)
{
    // The expected heights are a factor times the label's height of 40: a positive fontScale is
    // the factor itself (0.5 gives 20), a plain label has 0.8 (32), vertical sliders and the
    // tooltip panel 0.6 (24), other sliders 0.9 (36). For text across, the factor applies to the
    // width of 30 instead, so a horizontal slider gives 0.9 * 30 = 27.
    const LabelFontCase cases[] = {
        {"fontScale wins over a slider", Parent::verticalSlider, 0.5, false, false, 100, 40, 20.0f},
        {"fontScale wins over the panel", Parent::tooltipPanel, 0.5, false, true, 100, 40, 20.0f},
        {"fontScale without parent", Parent::none, 0.25, false, false, 100, 40, 10.0f},
        {"zero fontScale falls through", Parent::none, 0.0, false, false, 100, 40, 32.0f},
        {"negative fontScale falls through", Parent::horizontalSlider, -1.0, false, false, 100, 40, 36.0f},
        {"missing fontScale, plain label", Parent::none, {}, false, false, 100, 40, 32.0f},
        {"vertical slider", Parent::verticalSlider, {}, false, false, 100, 40, 24.0f},
        {"bar vertical slider", Parent::barVerticalSlider, {}, false, false, 100, 40, 24.0f},
        {"vertical slider, label across", Parent::verticalSlider, {}, true, false, 30, 80, 18.0f},
        {"horizontal slider", Parent::horizontalSlider, {}, false, false, 100, 40, 36.0f},
        {"horizontal slider, label across", Parent::horizontalSlider, {}, true, false, 30, 80, 27.0f},
        {"rotary slider", Parent::rotarySlider, {}, false, true, 100, 40, 36.0f},
        {"inside the tooltip panel", Parent::tooltipPanel, {}, false, false, 100, 40, 24.0f},
    };

    LookAndFeel lf;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Made afresh for each case, so no property, style or parent is carried over from the row
        // before.
        juce::Slider slider;
        TooltipDisplayComponent panel;
        juce::Label label;
        label.setSize(c.width, c.height);
        // Tests for void, not for a zero value, so that the rows with 0.0 and -1.0 really set the
        // property.
        if (!c.fontScale.isVoid())
            label.getProperties().set("fontScale", c.fontScale);
        if (c.vertical)
            label.getProperties().set("vertical", true);
        if (c.bold)
            label.getProperties().set("bold", true);

        switch (c.parent)
        {
        case Parent::none:
            break;
        case Parent::verticalSlider:
            slider.setSliderStyle(juce::Slider::LinearVertical);
            break;
        case Parent::barVerticalSlider:
            slider.setSliderStyle(juce::Slider::LinearBarVertical);
            break;
        case Parent::horizontalSlider:
            slider.setSliderStyle(juce::Slider::LinearHorizontal);
            break;
        case Parent::rotarySlider:
            slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
            break;
        // Needs no setup here; the panel becomes the parent further down.
        case Parent::tooltipPanel:
            break;
        }
        // One level below the slider or panel: the nearest one among the ancestors decides.
        juce::Component holder;
        // addChildComponent links without making anything visible, which is enough because the
        // font depends on the chain of parents and not on what is showing.
        holder.addChildComponent(label);
        if (c.parent == Parent::tooltipPanel)
            panel.addChildComponent(holder);
        else if (c.parent != Parent::none)
            slider.addChildComponent(holder);

        const auto font = lf.getLabelFont(label);
        EXPECT_NEAR(font.getHeight(), c.expectedHeight, 1e-4f);
        EXPECT_EQ(font.getTypefaceName(), "Barlow");
        EXPECT_EQ(font.getTypefaceStyle(), c.bold ? "SemiBold" : "Regular");

        // Undoes the nesting from the inside out, so no local is still linked to another when the
        // iteration ends. Without a slider or panel the holder has no parent, hence the null
        // check.
        holder.removeChildComponent(&label);
        if (auto* parent = holder.getParentComponent())
            parent->removeChildComponent(&holder);
    }
}

TEST(FrameworkLabelFont, FittedHeightShrinksInProportionOnlyWhenTheTextIsTooWide)
{
    LookAndFeel lf;
    const auto font = lf.getOvFonts().regular;
    const juce::String text("Spectrogram settings");
    constexpr int height = 20;

    // Rounded up, so the text is sure to fit this width at height 20. An odd width can't be halved
    // exactly, which is why the half-width check has two branches: were it 161, half would be 80,
    // and 80 / 161 * 20 = 9.94 is cut to 9 rather than 10.
    const auto width = static_cast<int>(std::ceil(font.withHeight(height).getStringWidthFloat(text)));
    // Guards the cases below: with a wider text than this, even a quarter of the width is a box of
    // at least 10 pixels.
    ASSERT_GT(width, 40);

    // Fits exactly, or with room to spare: unchanged.
    EXPECT_EQ(LookAndFeel::getFittedFontHeight(font, width, height, text), height);
    // The height passed in is an upper limit; spare width never makes the text grow.
    EXPECT_EQ(LookAndFeel::getFittedFontHeight(font, width * 3, height, text), height);

    // Text twice as wide as the box at height 20 gives 10.
    if (width % 2 == 0)
        EXPECT_EQ(LookAndFeel::getFittedFontHeight(font, width / 2, height, text), height / 2);
    else
        EXPECT_EQ(LookAndFeel::getFittedFontHeight(font, width / 2, height, text), 9);

    // One pixel short: a smaller height at which the text does fit.
    const auto fitted = LookAndFeel::getFittedFontHeight(font, width - 1, height, text);
    // The result is a whole number cut downwards, so a single missing pixel already costs a full
    // step: for a width of 161, 160 / 161 * 20 = 19.9 gives 19.
    EXPECT_LT(fitted, height);
    EXPECT_LE(font.withHeight(static_cast<float>(fitted)).getStringWidthFloat(text),
              static_cast<float>(width - 1));

    // A shrunken request keeps its proportion for other widths too.
    for (int room : {width / 4, width / 3, (width * 2) / 3})
    {
        const auto h = LookAndFeel::getFittedFontHeight(font, room, height, text);
        // Repeats the proportion with the same cut to an integer. A width of 161 with a room of 53
        // gives 53 / 161 * 20 = 6.58, so 6.
        EXPECT_EQ(h, static_cast<int>(static_cast<float>(room) / static_cast<float>(width) * height)) << room;
        // Half a pixel of slack, as a width measured at a small height need not be exactly
        // proportional to the one at 20.
        EXPECT_LE(font.withHeight(static_cast<float>(h)).getStringWidthFloat(text),
                  static_cast<float>(room) + 0.5f);
    }

    // Empty text and an empty box never divide by zero.
    EXPECT_EQ(LookAndFeel::getFittedFontHeight(font, 0, height, {}), height);
    // Any text is too wide for no room at all, so the proportion is 0 and so is the height.
    // Callers have to expect a height of 0 from an empty box.
    EXPECT_EQ(LookAndFeel::getFittedFontHeight(font, 0, height, text), 0);
}

// The button font is the smaller of two heights: 0.7 of the button's height, and 0.9 of the height
// at which the caption fits its width. One button is built for each side of that choice.
TEST(FrameworkTextButton, FontFitsTheButtonAndNeverExceedsSevenTenthsOfItsHeight)
{
    LookAndFeel lf;
    juce::TextButton roomy("OK");
    roomy.setSize(200, 40);
    auto font = lf.getTextButtonFont(roomy, 40);
    // A short caption in 200 pixels leaves the height as the limit: 0.7 * 40 = 28.
    EXPECT_NEAR(font.getHeight(), 28.0f, 1e-4f);
    EXPECT_EQ(font.getTypefaceName(), "Barlow");

    juce::TextButton cramped("A much longer caption than fits");
    cramped.setSize(60, 40);
    const auto fitted =
        LookAndFeel::getFittedFontHeight(lf.getOvFonts().regular, 60, 40, cramped.getButtonText());
    // Makes sure the width is the limit for this caption; otherwise the next check would compare
    // against the wrong one of the two heights.
    ASSERT_LT(static_cast<float>(fitted) * 0.9f, 28.0f);
    font = lf.getTextButtonFont(cramped, 40);
    EXPECT_NEAR(font.getHeight(), static_cast<float>(fitted) * 0.9f, 1e-4f);
    // The fitted height alone would fill the 60 pixels; the factor 0.9 leaves a little room at the
    // sides.
    EXPECT_LE(font.getStringWidthFloat(cramped.getButtonText()), 60.0f);

    // Buttons sized to their text follow the same font rule.
    const auto expectedWidth =
        static_cast<int>(std::ceil(lf.getTextButtonFont(roomy, 40).getStringWidthFloat("OK"))) + 40;
    // The width is that of the text in the button's font plus 40 pixels. One pixel of tolerance
    // covers the rounding to an integer.
    EXPECT_NEAR(lf.getTextButtonWidthToFitText(roomy, 40), expectedWidth, 1);
}

TEST(FrameworkLookAndFeel, PopupMenuFontIsBarlowRegularAt14)
{
    LookAndFeel lf;
    const auto font = lf.getPopupMenuFont();
    EXPECT_EQ(font.getTypefaceName(), "Barlow");
    EXPECT_EQ(font.getTypefaceStyle(), "Regular");
    EXPECT_FLOAT_EQ(font.getHeight(), 14.0f);
}

namespace
{
// Draws the label through the look alone, without the label's own paint() or a window. The image
// has the label's size, so a label must have its bounds before it comes here.
juce::Image drawLabelImage(LookAndFeel& lf, juce::Label& label)
{
    auto image = blankImage(label.getWidth(), label.getHeight());
    juce::Graphics g(image);
    lf.drawLabel(g, label);
    return image;
}
} // namespace

TEST(FrameworkLabelDrawing, DisabledLabelsDrawTextAndOutlineAtFourTenthsAlpha)
{
    LookAndFeel lf;
    juce::Component parent;
    juce::Label label({}, "Floor");
    parent.addAndMakeVisible(label);
    label.setBounds(0, 0, 120, 40);
    // With no background, the alpha in the image comes from the text and the outline alone.
    label.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    label.setColour(juce::Label::outlineColourId, juce::Colours::red);

    // The top row holds only outline, and the text area starts two pixels in, so each can be
    // measured without the other.
    const auto outlineArea = juce::Rectangle<int>(0, 0, 120, 1);
    const auto textArea = juce::Rectangle<int>(2, 2, 116, 36);

    auto enabled = drawLabelImage(lf, label);
    EXPECT_EQ(maxAlpha(enabled, outlineArea), 255);
    EXPECT_GE(maxAlpha(enabled, textArea), 250);

    // Disables the parent and not the label: a component counts as disabled when one of its
    // ancestors is, and the look has to follow that.
    parent.setEnabled(false);
    auto disabled = drawLabelImage(lf, label);
    // 0.4 * 255 = 102.
    EXPECT_NEAR(maxAlpha(disabled, outlineArea), 102, 1);
    // Thin glyph strokes may not cover a whole pixel, so the text only has to come close to 102;
    // the upper bound shows it isn't drawn at full strength.
    EXPECT_GT(maxAlpha(disabled, textArea), 60);
    EXPECT_LE(maxAlpha(disabled, textArea), 103);
}

namespace
{
/** Bands of rows with ink, separated by empty rows: the lines of text drawn. */
int countTextLines(const juce::Image& image)
{
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        // Faint antialiased edges, up to an alpha of 40, count as empty. Otherwise they could
        // bridge the gap between two lines and merge them into one.
        const bool ink = maxAlpha(image, {0, y, image.getWidth(), 1}) > 40;
        if (ink && !inLine)
            ++lines;
        // Remembering the previous row means a line is counted once, at its first row with ink,
        // however many rows it covers.
        inLine = ink;
    }
    return lines;
}
} // namespace

// A label allows as many lines as its font height fits into its height, and never fewer than two.
TEST(FrameworkLabelDrawing, AllowsTwoLinesAtLeastAndOneMoreForEveryFontHeight)
{
    LookAndFeel lf;
    // Letters without ascenders or descenders, so that lines stay apart; far too long for any of these.
    juce::String text;
    // 300 characters, so the text always has more to show and the number of lines is set by the
    // label's height, not by the text running out.
    for (int i = 0; i < 60; ++i)
        text << "mawn ";

    struct Case
    {
        int height;
        int lines;
    };
    // A 14-pixel font: 20 / 14 would be one line, 60 / 14 and 100 / 14 four and seven.
    for (const auto c : {Case{20, 2}, Case{60, 4}, Case{100, 7}})
    {
        SCOPED_TRACE(c.height);
        juce::Label label({}, text);
        label.setBounds(0, 0, 160, c.height);
        // Scale times height gives 14 in each case: for a label 20 high, 14 / 20 = 0.7 and 0.7 *
        // 20 = 14. Only the label's height varies between the cases.
        label.getProperties().set("fontScale", 14.0 / c.height);
        ASSERT_NEAR(lf.getLabelFont(label).getHeight(), 14.0f, 1e-4f);
        // Background and outline must leave no ink: a filled background would turn all rows into a
        // single band, and the sides of an outline would do the same.
        label.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        label.setColour(juce::Label::outlineColourId, juce::Colours::transparentBlack);
        label.setColour(juce::Label::textColourId, juce::Colours::white);
        EXPECT_EQ(countTextLines(drawLabelImage(lf, label)), c.lines);
    }
}

TEST(FrameworkLabelDrawingOnScreen, ALabelBeingEditedDrawsOnlyItsOutlineOrNothingWhenDisabled)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    LookAndFeel lf;
    juce::Label label({}, "Ceiling");
    label.setBounds(100, 100, 120, 40);
    // The editor takes the keyboard focus, which only a label on screen can have.
    label.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    label.setVisible(true);
    // A window may appear only some time after the request, so messages are pumped until the label
    // shows, for 2000 ms at most.
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return label.isShowing(); }, 2000));
    label.setColour(juce::Label::backgroundColourId, juce::Colours::blue);
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    label.setColour(juce::Label::outlineColourId, juce::Colours::red);
    // Editing has to be allowed before the editor is opened.
    label.setEditable(true);
    label.showEditor();
    ASSERT_TRUE(label.isBeingEdited());

    // The three colours are told apart by channel: white has full blue, so it isn't red here, and
    // red has no green, so it isn't white. Blue fails both tests.
    const auto isRed = [](juce::Colour c) { return c.getRed() > 200 && c.getBlue() < 50; };
    const auto isWhite = [](juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200; };

    auto editing = drawLabelImage(lf, label);
    EXPECT_GT(countPixels(editing, editing.getBounds(), isRed), 0);
    EXPECT_EQ(countPixels(editing, editing.getBounds(), isWhite), 0) << "no text while editing";

    // The editor stays open while the label is disabled, so the next drawing meets both states at
    // once.
    label.setEnabled(false);
    auto disabled = drawLabelImage(lf, label);
    EXPECT_EQ(countPixels(disabled, disabled.getBounds(), isRed), 0);
    EXPECT_EQ(countPixels(disabled, disabled.getBounds(), isWhite), 0);
    // Every one of the 4800 pixels has to be the exact background colour, which rules out even a
    // faint trace of text or outline.
    EXPECT_EQ(
        countPixels(disabled, disabled.getBounds(), [](juce::Colour c) { return c == juce::Colours::blue; }),
        120 * 40);
    // Closes the editor, dropping its contents, while the label still has its window.
    label.hideEditor(true);
    label.removeFromDesktop();
}

TEST(FrameworkLabelDrawing, TextUsesTheWholeLabelArea)
{
    LookAndFeel lf;
    juce::Label label;
    // The look's border takes nothing off the label's area, so text may reach right to its edges.
    EXPECT_EQ(lf.getLabelBorderSize(label), juce::BorderSize<int>(0));
}

TEST(FrameworkScrollBar, DrawsNothingWhenTheWholeRangeIsVisible)
{
    LookAndFeel lf;
    juce::ScrollBar bar(true);
    bar.setBounds(0, 0, 12, 200);
    bar.setColour(juce::ScrollBar::thumbColourId, juce::Colours::white);
    bar.setRangeLimits(0.0, 100.0);

    // The thumb's start of 20 and size of 80 are fixed and not derived from the bar's range. An
    // empty image can therefore only come from the look comparing the visible range with the
    // limits, not from a thumb of no size.
    const auto draw = [&](bool mouseOver)
    {
        auto image = blankImage(12, 200);
        juce::Graphics g(image);
        lf.drawScrollbar(g, bar, 0, 0, 12, 200, true, 20, 80, mouseOver, false);
        return image;
    };

    // The current range equals the limits, so there is nothing to scroll. The mouse over the bar
    // must not bring the thumb back.
    bar.setCurrentRange(0.0, 100.0);
    EXPECT_EQ(maxAlpha(draw(false), {0, 0, 12, 200}), 0);
    EXPECT_EQ(maxAlpha(draw(true), {0, 0, 12, 200}), 0);

    bar.setCurrentRange(0.0, 40.0);
    auto partial = draw(false);
    // The thumb, inset by one pixel, and nothing outside it.
    EXPECT_EQ(maxAlpha(partial, {3, 40, 6, 40}), 255);
    EXPECT_EQ(maxAlpha(partial, {0, 0, 12, 20}), 0);
    EXPECT_EQ(maxAlpha(partial, {0, 101, 12, 99}), 0);
    // Column 0 stays empty along the whole bar, which shows the inset at the side.
    EXPECT_EQ(maxAlpha(partial, {0, 0, 1, 200}), 0);
}

namespace
{
// One unselected row, 24 pixels high, with fixed texts and no icon. Only the width and the
// directory flag vary, the two things that decide whether size and date appear.
juce::Image drawFileRow(LookAndFeel& lf, juce::DirectoryContentsDisplayComponent& display, int width,
                        bool isDirectory)
{
    auto image = blankImage(width, 24);
    juce::Graphics g(image);
    lf.drawFileBrowserRow(g, width, 24, juce::File(), "a.txt", nullptr, "12 KB", "1 Jan 2026 10:00",
                          isDirectory, false, 0, display);
    return image;
}
} // namespace

TEST(FrameworkFileRow, ShowsSizeAndDateOnlyOnWideFileRows)
{
    LookAndFeel lf;
    // Never started, as nothing is scanned: the list is here only as the display component that
    // the drawing call asks for, with its look and colours set.
    juce::TimeSliceThread thread("file rows");
    juce::DirectoryContentsList contents(nullptr, thread);
    juce::FileListComponent list(contents);
    list.setLookAndFeel(&lf);
    list.setColour(juce::TreeView::backgroundColourId, juce::Colours::black);
    list.setColour(juce::DirectoryContentsDisplayComponent::textColourId, juce::Colours::white);

    // Size and date are drawn in 0xff555555 right of 70 % of the row.
    const auto greyInRightPart = [](const juce::Image& image)
    {
        // For a row 451 wide, 0.7 * 451 = 315.7, so the columns are searched from x = 316.
        const auto sizeX = juce::roundToInt(static_cast<float>(image.getWidth()) * 0.7f);
        // The grey has a red value of 0x55. The range also takes in its darker antialiased edges
        // but leaves out the white of the name.
        return countPixels(image, {sizeX, 0, image.getWidth() - sizeX, image.getHeight()},
                           [](juce::Colour c) { return c.getRed() > 20 && c.getRed() < 0x60; });
    };
    const auto anyInkRightOf = [](const juce::Image& image, int x)
    {
        return countPixels(image, {x, 0, image.getWidth() - x, image.getHeight()},
                           [](juce::Colour c) { return c.getRed() > 20; });
    };

    // 450 is the widest row without size and date and 451 the narrowest with them. The short name
    // ends well before x = 200, so any ink beyond that belongs to the two columns.
    EXPECT_EQ(anyInkRightOf(drawFileRow(lf, list, 450, false), 200), 0);
    EXPECT_GT(greyInRightPart(drawFileRow(lf, list, 451, false)), 20);
    // Same width as the row before, but a directory, which shows neither column.
    EXPECT_EQ(anyInkRightOf(drawFileRow(lf, list, 451, true), 200), 0);

    // Without an icon the name starts half a row height in.
    auto row = drawFileRow(lf, list, 300, false);
    // The difference is the ink in columns 0 to 10. With a row height of 24 the name starts at x =
    // 12.
    EXPECT_EQ(anyInkRightOf(row, 0) - anyInkRightOf(row, 11), 0);
    EXPECT_GT(anyInkRightOf(row, 12), 0);
    // The look is a local too; the list lets go of it before either is destroyed.
    list.setLookAndFeel(nullptr);
}

TEST(FrameworkCaret, IsOnePixelWide)
{
    LookAndFeel lf;
    juce::TextEditor owner;
    // createCaretComponent returns a raw pointer that the caller owns.
    std::unique_ptr<juce::CaretComponent> caret(lf.createCaretComponent(&owner));
    auto* mine = dynamic_cast<LookAndFeel::MyCaretComponent*>(caret.get());
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->width, 1);

    // Asks for a width of 7 to show that the caret replaces it with its own width and keeps
    // position and height.
    caret->setCaretPosition({10, 5, 7, 20});
    EXPECT_EQ(caret->getBounds(), juce::Rectangle<int>(10, 5, 1, 20));
}

TEST(FrameworkLookAndFeel, ColourSchemeOfTheFrameworkComponents)
{
    LookAndFeel lf;
    // Colour ids and the ARGB values they must have. The tests of the path button further down
    // meet some of these values again as drawn pixels.
    const std::pair<int, juce::uint32> expected[] = {
        {0xc89320, 0xff111111},
        {0xcef0210, 0xffd3d3d3},
        {0xcef14a0, 0xff000000},
        {0xcbdef31, 0xff0c0c0c},
        {0xcbdef32, 0xffeeeeee},
        {0xc32aada, 0xff111111},
        {0xc32aadb, 0xffaaaaaa},
        {0xc32aadc, 0xfff2f2f2},
        {0xc32aadd, 0xfff08080},
        {juce::DrawableButton::backgroundColourId, 0x00000000},
        {juce::DrawableButton::backgroundOnColourId, 0x00000000},
        {0xc19910, 0xff111111},
        {0x1320100, 0xff555555},
        {0x1320101, 0xff555555},
        {0x1320102, 0xff555555},
        {0x1320103, 0xffffffff},
        {0x1320104, 0xffd3d3d3},
        {0x1320105, 0xffdfdfdf},
    };
    for (const auto& [id, argb] : expected)
    {
        // Asked separately because JUCE answers black for an id nobody has set, and one of the
        // expected colours is black itself.
        EXPECT_TRUE(lf.isColourSpecified(id)) << std::hex << id;
        EXPECT_EQ(lf.findColour(id).getARGB(), argb) << std::hex << id;
    }

    // The rest is JUCE's dark V4 scheme.
    juce::LookAndFeel_V4 plain;
    EXPECT_EQ(lf.findColour(juce::ResizableWindow::backgroundColourId),
              plain.findColour(juce::ResizableWindow::backgroundColourId));
}

TEST(FrameworkConfirmDialog, PlacesMessageAndCentresBothButtonsBelowIt)
{
    LookAndFeel lf;
    ConfirmDialogComponent dialog("Delete this preset?", "Delete", "Cancel");
    // The look comes before the size, so the layout made on resizing can measure the captions with
    // its fonts.
    dialog.setLookAndFeel(&lf);
    dialog.setSize(400, 200);

    // m = 8; the message takes a third of what is left below the margin.
    EXPECT_EQ(dialog.messageLabel.getBounds(), juce::Rectangle<int>(8, 8, 384, 64));
    EXPECT_NEAR(dialog.messageLabel.getFont().getHeight(), 50.0f * 0.75f, 1e-4f);

    const auto& first = dialog.firstButton;
    const auto& second = dialog.secondButton;
    EXPECT_EQ(first.getHeight(), 50);
    EXPECT_EQ(second.getHeight(), 50);
    // The buttons are 50 high, so starting at 128 - 25 = 103 puts their middle at y = 128, twice
    // the message's height.
    EXPECT_EQ(first.getY(), 2 * 64 - 25);
    EXPECT_EQ(second.getY(), first.getY());
    // The gap is a share of the message's width: 384 * 0.067 = 25.7, cut to 25.
    EXPECT_EQ(second.getX() - first.getRight(), static_cast<int>(384 * 0.067f));

    // Each button is as wide as its own text needs at its final size, so no caption is cut.
    for (auto* b : {&dialog.firstButton, &dialog.secondButton})
    {
        const auto font = lf.getTextButtonFont(*b, b->getHeight());
        EXPECT_GE(static_cast<float>(b->getWidth()), font.getStringWidthFloat(b->getButtonText()) + 40.0f)
            << b->getButtonText();
    }

    // The pair is centred on the message.
    const auto pairCentre = (first.getX() + second.getRight()) / 2.0;
    EXPECT_NEAR(pairCentre, 384 / 2.0, 1.0);

    std::vector<bool> answers;
    dialog.onResult = [&](bool answer) { answers.push_back(answer); };
    // triggerClick() only posts the click, so the answers arrive while messages are pumped. The
    // first button answers true and the second false, in the order of the clicks.
    dialog.firstButton.triggerClick();
    dialog.secondButton.triggerClick();
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    dialog.setLookAndFeel(nullptr);
}

TEST(FrameworkTreeView, DisclosureTrianglePointsDownWhenOpenAndRightWhenClosed)
{
    LookAndFeel lf;
    // Hands the look a 30 x 30 area; the triangle takes up only part of it.
    const auto draw = [&](bool open, bool over)
    {
        auto image = blankImage(30, 30);
        juce::Graphics g(image);
        lf.drawTreeviewPlusMinusBox(g, {0.0f, 0.0f, 30.0f, 30.0f}, juce::Colours::white, open, over);
        return image;
    };
    // The box is (2, 10, 30, 10): the triangle lies within rows 10..20.
    const auto rowsWithInk = [](const juce::Image& image, int fromY, int toY) {
        // Counts every pixel with a trace of ink, antialiased edges included, which makes the
        // checks for empty rows strict.
        return countPixels(image, {0, fromY, 30, toY - fromY},
                           [](juce::Colour c) { return c.getAlpha() > 0; });
    };

    const auto open = draw(true, false);
    EXPECT_EQ(rowsWithInk(open, 0, 9) + rowsWithInk(open, 21, 30), 0);
    // Pointing down: wide at the top, narrow at the bottom.
    EXPECT_GT(rowsWithInk(open, 10, 13), 2 * rowsWithInk(open, 17, 20));

    const auto closed = draw(false, false);
    EXPECT_EQ(rowsWithInk(closed, 0, 9) + rowsWithInk(closed, 21, 30), 0);
    // Pointing right: a 5 x 10 triangle centred in the box (x 14.5 to 19.5), tall at its left
    // side, a point at its right.
    const auto inkInColumn = [](const juce::Image& image, int x) {
        // 38 is half of the normal alpha of 77, so a pixel counts when the triangle covers at
        // least about half of it.
        return countPixels(image, {x, 10, 1, 10}, [](juce::Colour c) { return c.getAlpha() > 38; });
    };
    // Column 15 begins half a pixel into the triangle, where it is still 9 pixels tall, and ends
    // where it is 7 tall. Column 19 begins where only 1 pixel is left.
    EXPECT_GE(inkInColumn(closed, 15), 7);
    EXPECT_LE(inkInColumn(closed, 19), 2);
    EXPECT_EQ(countPixels(closed, {0, 0, 14, 30}, [](juce::Colour c) { return c.getAlpha() > 0; }), 0);
    EXPECT_EQ(countPixels(closed, {20, 0, 10, 30}, [](juce::Colour c) { return c.getAlpha() > 0; }), 0);

    // Black on a light background, stronger under the mouse.
    EXPECT_NEAR(maxAlpha(open, {0, 0, 30, 30}), 77, 2);
    EXPECT_NEAR(maxAlpha(draw(true, true), {0, 0, 30, 30}), 128, 2);
}

namespace
{
// Hover and press are passed in as flags, so no mouse is needed. The border comes from the button
// itself, as the look expects it.
juce::Image drawPathButton(LookAndFeel& lf, ov::pluginCore::FilledPathButton& button, bool highlighted,
                           bool down)
{
    auto image = blankImage(button.getWidth(), button.getHeight());
    juce::Graphics g(image);
    lf.drawFilledPathButton(g, button, highlighted, down, button.getBorder());
    return image;
}

// Smallest rectangle around all pixels above half alpha, or an empty one if there are none. Edge
// pixels that a shape covers by less than half are left out, and so is anything drawn at an alpha
// of exactly 128, which the check of the disabled button relies on.
juce::Rectangle<int> inkBounds(const juce::Image& image)
{
    juce::Rectangle<int> bounds;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (pixels.getPixelColour(x, y).getAlpha() > 128)
                bounds = bounds.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                          : bounds.getUnion(juce::Rectangle<int>(x, y, 1, 1));
    return bounds;
}
} // namespace

TEST(FrameworkFilledPathButton, ShrinksWhenNotHoveredAndTakesTheSchemeColours)
{
    LookAndFeel lf;
    ov::pluginCore::FilledPathButton button("square");
    button.setLookAndFeel(&lf);
    button.setSize(100, 100);
    juce::Path square;
    // A 10 x 10 square in the path's own units; the look scales it to the button, so the ink has
    // the size of the area it fills.
    square.addRectangle(0.0f, 0.0f, 10.0f, 10.0f);
    button.setPaths(square);

    // Margins of 3 leave a 94-pixel area; unhovered, the path fills 0.9 of it.
    const auto highlighted = drawPathButton(lf, button, true, false);
    // 100 - 2 * 3 = 94, filled completely under the mouse.
    EXPECT_NEAR(inkBounds(highlighted).getWidth(), 94, 1);
    EXPECT_EQ(highlighted.getPixelAt(50, 50).getARGB(), 0xffdfdfdfu);

    const auto normal = drawPathButton(lf, button, false, false);
    // 0.9 * 94 = 84.6, give or take the edge pixels that are only partly covered.
    EXPECT_NEAR(inkBounds(normal).getWidth(), 85, 1);
    // Shrinking happens about the middle: the square runs from 7.7 to 92.3, pixels 8 to 91 are
    // more than half covered, and 8 + 84 / 2 = 50.
    EXPECT_EQ(inkBounds(normal).getCentre(), juce::Point<int>(50, 50));
    EXPECT_EQ(normal.getPixelAt(50, 50).getARGB(), 0xffd3d3d3u);

    // A button that doesn't toggle shows its on colour while held down.
    EXPECT_EQ(drawPathButton(lf, button, true, true).getPixelAt(50, 50).getARGB(), 0xffffffffu);

    // Disabled: never highlighted, half alpha.
    button.setEnabled(false);
    // Highlighting is requested on purpose, to show that a disabled button is drawn at half alpha
    // all the same.
    const auto disabled = drawPathButton(lf, button, true, false);
    EXPECT_NEAR(disabled.getPixelAt(50, 50).getAlpha(), 128, 1);
    EXPECT_TRUE(inkBounds(disabled).isEmpty()) << "nothing above half alpha";
    button.setLookAndFeel(nullptr);
}
