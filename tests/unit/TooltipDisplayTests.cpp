/*
 * Checks a strip that shows the tooltip of the component under the pointer: how text is split at
 * ** markers, how it is laid out and drawn, and when it appears, clears and polls. Most tests
 * change what the strip can observe, by moving the real pointer or by changing what its
 * hostHasFocus and componentUnderMouse functions answer, and then pump messages until its poll has
 * noticed. The OnScreen tests share EditorWindow and skip before building it when there is no
 * display.
 */
#include "framework/gui/look/LookAndFeel.h"
#include "framework/gui/look/TooltipDisplayComponent.h"

#include "TestPictures.h"
#include "X11AtomGuard.h"
#include "support/NullProcessor.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

using ov::pluginCore::LookAndFeel;
using ov::pluginCore::TooltipDisplayComponent;

namespace
{
using Runs = std::vector<std::pair<std::string, bool>>;

// Reduces the runs to pairs of standard types, so that a whole result can be compared with == and
// printed by the test library when it differs.
Runs runsOf(const juce::String& text)
{
    Runs runs;
    for (const auto& run : TooltipDisplayComponent::splitRichText(text))
        runs.emplace_back(run.text.toStdString(), run.bold);
    return runs;
}
} // namespace

TEST(TooltipRichText, MarkersSwitchBoldAndAnUnpairedOneNeverMakesTheRestBold)
{
    // The text is cut at each marker and every second piece is bold, unless no marker closes it:
    // in "a**b**c**d" the piece d would be bold by position, but it stays plain. Text before the
    // first marker is kept even when empty, as in "**Freeze**", while an empty piece after the
    // last marker is dropped, so "trailing**" gives one run. Markers are matched from the left, so
    // "***x" leaves "*x". Empty text still gives one run.
    const std::pair<const char*, Runs> cases[] = {
        {"Plain text", {{"Plain text", false}}},
        {"Set **floor** level", {{"Set ", false}, {"floor", true}, {" level", false}}},
        {"**Freeze**", {{"", false}, {"Freeze", true}}},
        {"Drag **here", {{"Drag ", false}, {"here", false}}},
        {"a**b**c**d", {{"a", false}, {"b", true}, {"c", false}, {"d", false}}},
        {"trailing**", {{"trailing", false}}},
        {"**", {{"", false}}},
        {"****", {{"", false}, {"", true}}},
        {"***x", {{"", false}, {"*x", false}}},
        {"", {{"", false}}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(runsOf(text), expected) << text;
}

TEST(TooltipRichText, TheLayoutUsesTheBoldFontAndColourOnlyBetweenMarkers)
{
    LookAndFeel lf;
    TooltipDisplayComponent panel;
    panel.setLookAndFeel(&lf);
    panel.setSize(600, 30);

    // A 30-pixel strip uses 15-pixel fonts.
    EXPECT_FLOAT_EQ(panel.getRegularFont().getHeight(), 15.0f);
    EXPECT_FLOAT_EQ(panel.getBoldFont().getHeight(), 15.0f);
    EXPECT_TRUE(panel.getBoldFont().isBold());
    EXPECT_FALSE(panel.getRegularFont().isBold());

    panel.defaultText = "No **tooltip**";
    panel.layoutRichText();
    // With no tooltip shown the layout holds the default text. Its markers are not read, so there
    // is a single attribute, in the default text's own colour.
    const auto& layout = panel.getLayout();
    EXPECT_EQ(layout.getText(), "No **tooltip**") << "the default text is taken whole";
    ASSERT_EQ(layout.getNumAttributes(), 1);
    EXPECT_EQ(layout.getAttribute(0).colour.getARGB(), 0xfff08080u);
    panel.setLookAndFeel(nullptr);
}

namespace
{
using BareProcessor = kelotest::NullProcessor;

/** An editor with a button that has a tooltip, a plain child inside that button, a label without
    tooltip, and the strip along the bottom. */
struct TestEditor : juce::AudioProcessorEditor
{
    explicit TestEditor(BareProcessor& p) : juce::AudioProcessorEditor(p)
    {
        setLookAndFeel(&lf);
        button.setTooltip("Set the **floor** level");
        other.setTooltip("Colour map");
        addAndMakeVisible(button);
        addAndMakeVisible(other);
        button.addAndMakeVisible(inner);
        addAndMakeVisible(strip);
        strip.hideWhenEmpty = true;
        // Reads the flag at each call, so a test can act out another application coming to the
        // front, or going away again, by changing hostFocused.
        strip.hostHasFocus = [this] { return hostFocused; };
        strip.layoutRichText();
        setSize(400, 300);
    }
    // The look-and-feel is a member and is destroyed before the base class, which still refers to
    // it, so it has to be unhooked here.
    ~TestEditor() override { setLookAndFeel(nullptr); }

    void resized() override
    {
        // The pointer tests aim at centres, and these positions keep the centres apart. The
        // button's centre is at (80, 40) inside it, left of inner, which starts at x = 100. The
        // editor's own centre, (200, 150), lies in the gap between the two buttons and above the
        // strip, so it hits bare background.
        button.setBounds(20, 20, 160, 80);
        inner.setBounds(100, 20, 40, 40);
        other.setBounds(220, 20, 120, 80);
        strip.setBounds(0, 270, 400, 30);
    }

    LookAndFeel lf;
    juce::TextButton button{"Floor"};
    // A plain component is no tooltip client, so it has no tooltip of its own although the button
    // around it has one.
    juce::Component inner;
    juce::TextButton other{"Map"};
    TooltipDisplayComponent strip;
    bool hostFocused = true;
};

// Opens the editor at (100, 100) with a size of 400 x 300, and a second window of the same process
// at (700, 100) with a size of 200 x 200. The tests rely on (5, 5) and (650, 600) being outside
// both: the first is above and left of them, the second below both. The constructor leaves the
// pointer at (5, 5), so each test starts with it off every window.
struct EditorWindow
{
    EditorWindow() : editor(processor)
    {
        editor.setTopLeftPosition(origin);
        editor.addToDesktop(0);
        editor.setVisible(true);
        kelotest::pumpMessagesUntil([this] { return editor.isShowing(); }, 2000);

        elsewhere.setBounds(700, 100, 200, 200);
        elsewhere.addToDesktop(0);
        elsewhere.setVisible(true);
        elsewhereButton.setTooltip("Somewhere else");
        elsewhereButton.setBounds(0, 0, 200, 200);
        elsewhere.addAndMakeVisible(elsewhereButton);
        kelotest::pumpMessagesUntil([this] { return elsewhere.isShowing(); }, 2000);
        kelotest::pumpMessagesFor(50);

        // JUCE keeps the pointer where an earlier test's window last saw it, and the new editor may
        // lie there: a trip through a window of ours and off every window tells it where it is.
        moveOver(elsewhereButton);
        moveTo({5, 5});
        kelotest::pumpMessagesUntil(
            [] {
                return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() == nullptr;
            });
    }
    ~EditorWindow()
    {
        elsewhere.removeFromDesktop();
        editor.removeFromDesktop();
    }

    void moveTo(juce::Point<int> screenPosition)
    {
        kelotest::X11AtomGuard::movePointer(screenPosition.x, screenPosition.y);
    }
    // Waits until JUCE itself reports this very component, since a moved pointer is noticed only
    // once messages are pumped. A component with a child over its centre would never be reported,
    // because the child would be.
    void moveOver(juce::Component& c)
    {
        moveTo(c.getScreenBounds().getCentre());
        kelotest::pumpMessagesUntil(
            [&c]
            { return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() == &c; });
    }
    // Compares the raw tooltip, with its ** markers still in it; the layout is where they are
    // gone. An empty text waits for the strip to be cleared.
    bool waitForTooltip(const juce::String& text)
    {
        return kelotest::pumpMessagesUntil([&] { return editor.strip.getShownTooltip() == text; });
    }

    const juce::Point<int> origin{100, 100};
    // Declared before the editor, which is built from a reference to it and must be destroyed
    // first.
    BareProcessor processor;
    TestEditor editor;
    juce::Component elsewhere;
    juce::TextButton elsewhereButton{"Elsewhere"};
};
} // namespace

TEST(TooltipStripOnScreen, ShowsTheTooltipUnderTheMouseAndHidesOnAChildWithoutOne)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    // Parks the pointer before the editor opens, so that the window does not appear beneath it and
    // show a tooltip before the first check.
    kelotest::X11AtomGuard::movePointer(5, 5);
    EditorWindow window;
    auto& strip = window.editor.strip;
    EXPECT_FALSE(strip.isVisible()) << "nothing to show yet";

    window.moveOver(window.editor.button);
    ASSERT_TRUE(window.waitForTooltip("Set the **floor** level"));
    EXPECT_TRUE(strip.isVisible());
    EXPECT_EQ(strip.getLayout().getText(), "Set the floor level");
    // Three runs: "Set the " takes characters 0 to 7, "floor" 8 to 12 and " level" the rest. The
    // end of a range is exclusive, hence 8 to 13 for the bold one.
    ASSERT_EQ(strip.getLayout().getNumAttributes(), 3);
    EXPECT_EQ(strip.getLayout().getAttribute(1).range, juce::Range<int>(8, 13));
    EXPECT_EQ(strip.getLayout().getAttribute(1).colour.getARGB(), 0xfff2f2f2u);
    EXPECT_TRUE(strip.getLayout().getAttribute(1).font.isBold());
    EXPECT_EQ(strip.getLayout().getAttribute(0).colour.getARGB(), 0xffaaaaaau);

    // The pointer is still within the button's area, but inner lies on top. The strip must not
    // fall back to the button's tooltip; it empties and, with hideWhenEmpty set, hides.
    window.moveOver(window.editor.inner);
    ASSERT_TRUE(window.waitForTooltip({}));
    EXPECT_FALSE(strip.isVisible());

    window.moveOver(window.editor.other);
    ASSERT_TRUE(window.waitForTooltip("Colour map"));
    EXPECT_TRUE(strip.isVisible());
}

TEST(TooltipStripOnScreen, KeepsItsTextOutsideTheEditorAndClearsItOffEveryWindow)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    kelotest::X11AtomGuard::movePointer(5, 5);
    EditorWindow window;
    auto& strip = window.editor.strip;

    window.moveOver(window.editor.other);
    ASSERT_TRUE(window.waitForTooltip("Colour map"));

    // The editor's own background is not inside the editor.
    window.moveOver(window.editor);
    kelotest::pumpMessagesFor(150);
    EXPECT_EQ(strip.getShownTooltip(), "Colour map");

    // Another window of this process.
    window.moveOver(window.elsewhereButton);
    kelotest::pumpMessagesFor(150);
    EXPECT_EQ(strip.getShownTooltip(), "Colour map");

    // Off every window.
    window.moveTo({650, 600});
    ASSERT_TRUE(window.waitForTooltip({}));
    EXPECT_FALSE(strip.isVisible());
}

TEST(TooltipStripOnScreen, AnotherApplicationInFrontClearsTheText)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    kelotest::X11AtomGuard::movePointer(5, 5);
    EditorWindow window;
    auto& strip = window.editor.strip;

    window.moveOver(window.editor.button);
    ASSERT_TRUE(window.waitForTooltip("Set the **floor** level"));

    // The pointer does not move in this part. The text has to go and come back through the poll
    // alone, which therefore must keep running while the pointer is over the window, even with the
    // strip hidden.
    window.editor.hostFocused = false;
    ASSERT_TRUE(window.waitForTooltip({}));
    EXPECT_FALSE(strip.isVisible());

    window.editor.hostFocused = true;
    ASSERT_TRUE(window.waitForTooltip("Set the **floor** level"));
}

TEST(TooltipStrip, DrawsItsTextAThirdOfItsHeightFromTheLeft)
{
    LookAndFeel lf;
    TooltipDisplayComponent panel;
    panel.setLookAndFeel(&lf);
    panel.setSize(300, 30);
    panel.defaultText = "Hello";
    panel.layoutRichText();

    EXPECT_TRUE(panel.isOpaque());
    const auto image = panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f);
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    // Scans column by column from the left for the first pixel that is not background. The break
    // leaves the inner loop and the outer condition then ends the search. If nothing was drawn the
    // value stays at -1 and the lower bound below fails.
    int firstInkColumn = -1;
    for (int x = 0; x < image.getWidth() && firstInkColumn < 0; ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (pixels.getPixelColour(x, y) != juce::Colour(0xff111111))
            {
                firstInkColumn = x;
                break;
            }
    // The text box starts at 10; the first glyph's side bearing adds a pixel or two.
    EXPECT_GE(firstInkColumn, 10);
    EXPECT_LE(firstInkColumn, 13);
    panel.setLookAndFeel(nullptr);
}

TEST(TooltipStrip, DrawsTheBoldRunInItsOwnColourWhenPointedAtAControl)
{
    LookAndFeel lf;
    juce::Component parent;
    parent.setLookAndFeel(&lf);
    juce::TextButton button("Floor");
    button.setTooltip("Level **floor** in dB");
    TooltipDisplayComponent strip;
    parent.addAndMakeVisible(button);
    parent.addAndMakeVisible(strip);
    parent.setSize(400, 100);
    button.setBounds(0, 0, 400, 60);
    strip.setBounds(0, 60, 400, 40);
    // With both questions answered by functions, the test needs neither a desktop window nor a
    // real pointer. The tooltip still arrives through the poll, so messages have to be pumped.
    strip.hostHasFocus = [] { return true; };
    strip.componentUnderMouse = [&button]() -> juce::Component* { return &button; };

    ASSERT_TRUE(
        kelotest::pumpMessagesUntil([&] { return strip.getShownTooltip() == "Level **floor** in dB"; }));

    const auto image = strip.createComponentSnapshot(strip.getLocalBounds(), true, 1.0f);
    // Builds a test for one colour, allowing a difference of up to 2 in red and in green. The two
    // greys looked for are 72 steps apart (242 and 170), so no pixel can count for both.
    const auto near = [](juce::uint32 argb)
    {
        return [argb](juce::Colour c)
        {
            const juce::Colour target(argb);
            return std::abs(c.getRed() - target.getRed()) < 3 &&
                   std::abs(c.getGreen() - target.getGreen()) < 3;
        };
    };
    int bold = 0, plain = 0;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            bold += near(0xfff2f2f2)(pixels.getPixelColour(x, y)) ? 1 : 0;
            plain += near(0xffaaaaaa)(pixels.getPixelColour(x, y)) ? 1 : 0;
        }
    // Smoothed glyph edges have shades in between and match neither colour, so only a modest
    // number of fully inked pixels is asked for.
    EXPECT_GT(bold, 10);
    EXPECT_GT(plain, 10);

    strip.componentUnderMouse = []() -> juce::Component* { return nullptr; };
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return strip.getShownTooltip().isEmpty(); }));
    parent.setLookAndFeel(nullptr);
}

namespace
{
/** Pixels of the picture within a few steps of the colour. */
int pixelsNear(const juce::Image& image, juce::uint32 argb)
{
    const juce::Colour target(argb);
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = pixels.getPixelColour(x, y);
            count += std::abs(c.getRed() - target.getRed()) < 3 &&
                             std::abs(c.getGreen() - target.getGreen()) < 3 &&
                             std::abs(c.getBlue() - target.getBlue()) < 3
                         ? 1
                         : 0;
        }
    return count;
}
} // namespace

TEST(TooltipStrip, AStripThatStaysShownDrawsNoClearedTooltip)
{
    // The strip keeps its picture in an image and draws again only what it is told to repaint, as a
    // window does, so a tooltip cleared without a repaint would stay in the picture.
    struct Case
    {
        const char* defaultText;
        int defaultTextPixels; // at least
    };
    // The first case has nothing to fall back on, so the cleared strip must be plain background;
    // the second must show its default text again. The strip must stay visible in both, unlike the
    // one in TestEditor, which sets hideWhenEmpty.
    for (const auto& c : {Case{"", 0}, Case{"Point at a control", 10}})
    {
        LookAndFeel lf;
        juce::Component parent;
        parent.setLookAndFeel(&lf);
        juce::TextButton button("Floor");
        button.setTooltip("Level **floor** in dB");
        TooltipDisplayComponent strip;
        strip.defaultText = c.defaultText;
        parent.addAndMakeVisible(button);
        parent.addAndMakeVisible(strip);
        parent.setSize(400, 100);
        button.setBounds(0, 0, 400, 60);
        strip.setBounds(0, 60, 400, 40);
        strip.setBufferedToImage(true);
        strip.hostHasFocus = [] { return true; };
        // Captured by reference below, so setting this pointer to null later changes what the next
        // poll finds.
        juce::Component* pointedAt = &button;
        strip.componentUnderMouse = [&pointedAt] { return pointedAt; };

        ASSERT_TRUE(
            kelotest::pumpMessagesUntil([&] { return strip.getShownTooltip() == "Level **floor** in dB"; }));
        // The snapshot is taken of the parent, cut to the strip's area, so the strip is painted as
        // a child and comes out of its buffered image. That is what lets a missed repaint show.
        const auto withTooltip = parent.createComponentSnapshot(strip.getBounds(), true, 1.0f);
        EXPECT_GT(pixelsNear(withTooltip, 0xffaaaaaa), 10) << c.defaultText;
        EXPECT_GT(pixelsNear(withTooltip, 0xfff2f2f2), 10) << c.defaultText;

        pointedAt = nullptr;
        ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return strip.getShownTooltip().isEmpty(); }));
        EXPECT_TRUE(strip.isVisible());
        const auto cleared = parent.createComponentSnapshot(strip.getBounds(), true, 1.0f);
        EXPECT_EQ(pixelsNear(cleared, 0xffaaaaaa), 0) << c.defaultText;
        EXPECT_EQ(pixelsNear(cleared, 0xfff2f2f2), 0) << c.defaultText;
        // Without a default text every pixel must be background: 400 x 40 gives 16000 of them.
        if (c.defaultTextPixels == 0)
            EXPECT_EQ(pixelsNear(cleared, 0xff111111), cleared.getWidth() * cleared.getHeight());
        else
            EXPECT_GT(pixelsNear(cleared, 0xfff08080), c.defaultTextPixels) << c.defaultText;

        juce::Image sheet(juce::Image::RGB, withTooltip.getWidth(), withTooltip.getHeight() * 2, true);
        {
            // The enclosing block destroys the drawing context before the sheet is written to its
            // file.
            juce::Graphics g(sheet);
            g.drawImageAt(withTooltip, 0, 0);
            g.drawImageAt(cleared, 0, withTooltip.getHeight());
        }
        EXPECT_TRUE(kelotest::writePicture(
            sheet,
            kelotest::testPictureFile(juce::String("tooltip-strip-cleared-") +
                                      (c.defaultTextPixels > 0 ? "to-default" : "to-nothing") + ".png")));
        parent.setLookAndFeel(nullptr);
    }
}

// Walks through the states of the rule. Pointer outside and no text: no poll. Pointer inside:
// polling, even before the text arrives. Pointer over the other window with the text still up:
// polling, since something has to notice when the text must go. Off every window: the text clears
// first, and then the poll stops.
TEST(TooltipStripOnScreen, PollsOnlyWhileThePointerIsOverItsWindowOrATextShows)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    kelotest::X11AtomGuard::movePointer(5, 5);
    EditorWindow window;
    auto& strip = window.editor.strip;
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !strip.isPolling(); }))
        << "off the window with nothing shown, nothing can change";

    // Coming into the window starts the poll again.
    window.moveOver(window.editor.button);
    EXPECT_TRUE(strip.isPolling());
    ASSERT_TRUE(window.waitForTooltip("Set the **floor** level"));

    // Over another window of the process the text stays, and is watched until it goes.
    window.moveOver(window.elsewhereButton);
    kelotest::pumpMessagesFor(150);
    EXPECT_EQ(strip.getShownTooltip(), "Set the **floor** level");
    EXPECT_TRUE(strip.isPolling());

    window.moveTo({650, 600});
    ASSERT_TRUE(window.waitForTooltip({}));
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return !strip.isPolling(); }));

    // And again on the way back in.
    window.moveOver(window.editor.other);
    ASSERT_TRUE(window.waitForTooltip("Colour map"));
}

TEST(TooltipStrip, AsksWhetherTheHostIsInFrontOnlyWhenThereIsATooltipToHide)
{
    juce::Component parent;
    juce::Component plain;
    juce::TextButton button("Floor");
    button.setTooltip("Level");
    TooltipDisplayComponent strip;
    parent.addAndMakeVisible(plain);
    parent.addAndMakeVisible(button);
    parent.addAndMakeVisible(strip);
    parent.setSize(400, 100);
    int questions = 0;
    strip.hostHasFocus = [&questions]
    {
        ++questions;
        return true;
    };

    // The question costs round trips to the window system; over a plain component it changes nothing.
    strip.componentUnderMouse = [&plain]() -> juce::Component* { return &plain; };
    // Long enough for several polls, so a count of zero means the question was left out and not
    // merely not reached yet.
    kelotest::pumpMessagesFor(200);
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(strip.isPolling()) << "still over the window";

    // Now there is a tooltip to show or hide, so the strip has to ask.
    strip.componentUnderMouse = [&button]() -> juce::Component* { return &button; };
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return strip.getShownTooltip() == "Level"; }));
    EXPECT_GT(questions, 0);
}
