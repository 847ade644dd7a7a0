// The editor base without a window: sizing against injected displays, the stored size, the
// parameter lookup for the host, the shared look-and-feel, and the daily update check against a
// loopback server with an injected clock.

#include "EditorTestSupport.h"
#include "LocalHttpServer.h"

#include "framework/SettingsIds.h"
#include "framework/gui/editor/WebPageOpener.h"
#include "framework/gui/look/LookAndFeel.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>

using kelotest::EditorFixture;
using kelotest::FakeWorld;
using kelotest::FrameworkTestProcessor;
using kelotest::LocalHttpServer;
using kelotest::PluginTestEditor;
using ov::pluginCore::PluginEditor;

using PluginEditorBase = EditorFixture;

namespace
{
constexpr juce::int64 hourMs = 3600000;
// The factor must be 64 bits wide: the 30 days used further down are 2,592,000,000 ms, more than a
// 32-bit int can hold (2,147,483,647).
constexpr juce::int64 dayMs = 24 * hourMs;

juce::Point<int> sizeOf(const juce::Component& c)
{
    return {c.getWidth(), c.getHeight()};
}

bool isFrameworkDefaultLookAndFeel()
{
    // The cast is made on the pointer, so a default of another class gives nullptr and the answer
    // false instead of an exception.
    return dynamic_cast<ov::pluginCore::LookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr;
}
} // namespace

//==============================================================================
struct FitCase
{
    const char* name;
    // Width and height of the display's usable area, which the test keeps apart from its total
    // area.
    int userWidth;
    int userHeight;
    // Width divided by height; 0.0 leaves the ratio free.
    double ratio;
    juce::Point<int> expected;
};

// GoogleTest finds this function by the argument's type and uses it in its messages; without it,
// it would print the struct as raw bytes.
void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.name;
}

struct EditorFitTest : EditorFixture, ::testing::WithParamInterface<FitCase>
{
};

TEST_P(EditorFitTest, AFreshMachineOpensAt1050By900FittedToTheDisplay)
{
    const auto& c = GetParam();
    // The whole display is 40 pixels taller than its usable area, so fitting to the wrong one
    // shows: with 800 usable the height must be 700, while the total of 840 would give 740.
    world.displays = {FakeWorld::display({0, 0, c.userWidth, c.userHeight + 40}, c.userWidth, c.userHeight)};
    options.aspectRatio = c.ratio;

    auto editor = openEditor();
    EXPECT_EQ(sizeOf(*editor), c.expected);
    // The size the editor opens with must also reach the processor, from which its next editor
    // starts.
    EXPECT_EQ(processor.getEditorWidth(), c.expected.x);
    EXPECT_EQ(processor.getEditorHeight(), c.expected.y);
    // Opening stores nothing per user; only a later resize does.
    EXPECT_EQ(setting("defaultWidth"), "<none>");
    EXPECT_EQ(setting("defaultHeight"), "<none>");

    // The corner resizer sits in the corner at 5 % of the height, above everything.
    const auto side = static_cast<int>(std::lround(c.expected.y * 0.05));
    // The side is rounded to the nearest pixel: a height of 900 gives 45, 628 gives 31.4 and so
    // 31, and 578 gives 28.9 and so 29.
    EXPECT_EQ(editor->getResizer().getBounds(),
              juce::Rectangle<int>(c.expected.x - side, c.expected.y - side, side, side));
    EXPECT_TRUE(editor->getResizer().isAlwaysOnTop());
    // The overlay is laid out over the whole editor even while it is hidden.
    EXPECT_EQ(editor->getChangeLogOverlay().getBounds(), editor->getLocalBounds());
    EXPECT_FALSE(editor->getChangeLogOverlay().isVisible());

    // The corner resizer may not go beyond the display: full width, and 90 pixels short in height.
    EXPECT_EQ(editor->getSizeConstrainer().getMaximumWidth(), c.userWidth);
    // These bounds are looser than the opening size: on the 1024 x 728 display the editor opens at
    // 1014 x 628 but may be dragged up to 1024 x 638.
    EXPECT_EQ(editor->getSizeConstrainer().getMaximumHeight(), c.userHeight - 90);

    // The look-and-feel knows the editor's size (the product's menu font follows it).
    auto* lf = dynamic_cast<ov::pluginCore::LookAndFeel*>(&editor->getLookAndFeel());
    // An ASSERT and not an EXPECT, because the next lines read through the pointer.
    ASSERT_NE(lf, nullptr);
    EXPECT_EQ(lf->editorWidth, c.expected.x);
    EXPECT_EQ(lf->editorHeight, c.expected.y);
    closeEditor(editor);
}

// The last argument names each instance after its case, so the names must be unique and hold only
// characters GoogleTest allows in a test name. The first case is the reference: 1050 x 900 fits
// 1920 x 1040 even with the margins taken off (1910 x 940), so nothing is cut.
INSTANTIATE_TEST_SUITE_P(
    Displays, EditorFitTest,
    ::testing::Values(FitCase{"LargeDisplayFreeRatio", 1920, 1040, 0.0, {1050, 900}},
                      // Too wide and too tall: 10 pixels short of the width and 100 of the height.
                      FitCase{"SmallDisplayFreeRatio", 1024, 728, 0.0, {1014, 628}},
                      FitCase{"TooTallOnlyFreeRatio", 1280, 800, 0.0, {1050, 700}},
                      // A fixed ratio takes the height from the width (1050 / 1.818 = 577.56).
                      FitCase{"LargeDisplayFixedRatio", 1920, 1040, 1.818, {1050, 578}},
                      // 1014 / 1.818 = 557.76.
                      FitCase{"TooWideFixedRatio", 1024, 728, 1.818, {1014, 558}},
                      // Too tall only: 700 - 100 = 600 high, 600 * 1.5 = 900 wide.
                      FitCase{"TooTallFixedRatio", 1920, 700, 1.5, {900, 600}}),
    [](const ::testing::TestParamInfo<FitCase>& p) { return std::string(p.param.name); });

TEST_F(PluginEditorBase, TheProductsLimitsApplyWhenTheEditorOpens)
{
    // The order is minimum width, minimum height, maximum width, maximum height. The usual 1050 x
    // 900 would fit the display, so only the product's maximum can bring it down to 800 x 600.
    options.limits = {400, 300, 800, 600};
    auto editor = openEditor();
    EXPECT_EQ(sizeOf(*editor), juce::Point<int>(800, 600));
    EXPECT_EQ(editor->getSizeConstrainer().getMinimumWidth(), 400);
    EXPECT_EQ(editor->getSizeConstrainer().getMinimumHeight(), 300);
    // The display (1920 x 1040) is larger: the product's maximum holds for the corner resizer.
    EXPECT_EQ(editor->getSizeConstrainer().getMaximumWidth(), 800);
    EXPECT_EQ(editor->getSizeConstrainer().getMaximumHeight(), 600);
    // A resize inside the limits must not replace the product's maximum with the display's 1920.
    editor->setSize(700, 500);
    EXPECT_EQ(editor->getSizeConstrainer().getMaximumWidth(), 800);
    closeEditor(editor);

    // Nonsense limits are made sane: nothing below zero, no maximum below its minimum.
    options.limits = {-50, -20, 10, 10};
    // The getters return references, so this sets the size the next editor starts from. 300 x 200
    // lies above the maximum of 10 x 10 and is cut down to it.
    processor.getEditorWidth() = 300;
    processor.getEditorHeight() = 200;
    editor = openEditor();
    EXPECT_EQ(editor->getSizeConstrainer().getMinimumWidth(), 0);
    EXPECT_EQ(editor->getSizeConstrainer().getMinimumHeight(), 0);
    EXPECT_EQ(sizeOf(*editor), juce::Point<int>(10, 10));
    closeEditor(editor);
}

// The size lives in two places: in the processor, for its own next editor, and in the user's
// settings, for processors that have none yet. The test makes the two differ and checks which one
// wins.
TEST_F(PluginEditorBase, TheStoredSizeIsReusedByTheNextEditor)
{
    auto editor = openEditor();
    editor->setSize(640, 480);
    EXPECT_EQ(setting("defaultWidth"), "640");
    EXPECT_EQ(setting("defaultHeight"), "480");
    closeEditor(editor);

    // Another instance of the plug-in opens at the last size of any editor...
    FrameworkTestProcessor other;
    // The fixture set up only its own processor, so the second one takes over the address and the
    // function that makes its editor.
    other.releaseNotesUrl = processor.releaseNotesUrl;
    other.makeEditor = processor.makeEditor;
    auto otherEditor = openEditorFor(other);
    EXPECT_EQ(sizeOf(*otherEditor), juce::Point<int>(640, 480));
    otherEditor->setSize(700, 500);
    closeEditor(otherEditor);

    // ...while this one keeps its own.
    editor = openEditor();
    // The processor's own 640 x 480 wins over the 700 x 500 that the other instance left in the
    // settings.
    EXPECT_EQ(sizeOf(*editor), juce::Point<int>(640, 480));
    closeEditor(editor);
    // Reopening at 640 did not write that width back: the last real resize still stands.
    EXPECT_EQ(setting("defaultWidth"), "700");
}

TEST_F(PluginEditorBase, SettingsAreWrittenOnlyOnceTheEditorIsInitialised)
{
    // Made as createEditor makes it, but stopped before initialiseEditor.
    auto editor = std::make_unique<PluginTestEditor>(processor, world.services(), options);
    // Before initialisation a resize reaches the processor but not the settings, so sizes set
    // while the editor is being built cannot overwrite the user's choice.
    editor->setSize(600, 400);
    EXPECT_EQ(processor.getEditorWidth(), 600);
    EXPECT_EQ(processor.getEditorHeight(), 400);
    EXPECT_EQ(setting("defaultWidth"), "<none>");

    editor->initialiseEditor();
    EXPECT_EQ(sizeOf(*editor), juce::Point<int>(600, 400)) << "the processor's size comes first";
    // Initialising applies a size too, and that must not count as a resize by the user.
    EXPECT_EQ(setting("defaultWidth"), "<none>");

    editor->setSize(610, 410);
    EXPECT_EQ(setting("defaultWidth"), "610");
    EXPECT_EQ(setting("defaultHeight"), "410");
    // This editor did not come from the fixture's openEditor, so the test itself tells the
    // processor that it is going, while the pointer is still valid.
    processor.editorBeingDeleted(editor.get());
}

TEST_F(PluginEditorBase, StoredSizesThatAreNotPositiveFallBackTo1050By900)
{
    // Zero, a negative number, a word and an empty text must all end at the same default.
    for (const char* text : {"0", "-40", "wide", ""})
    {
        setSetting("defaultWidth", text);
        setSetting("defaultHeight", text);
        // Needed in each round: the processor's size comes before the settings, so the 1050 x 900
        // left by the round before would let the test pass whatever the stored text does.
        processor.getEditorWidth() = processor.getEditorHeight() = -1;
        auto editor = openEditor();
        EXPECT_EQ(sizeOf(*editor), juce::Point<int>(1050, 900)) << text;
        closeEditor(editor);
    }
}

TEST_F(PluginEditorBase, ATinyOrMissingDisplayNeverGivesANegativeSize)
{
    // Smaller than the margins: the product's minimum wins.
    world.displays = {FakeWorld::display({0, 0, 8, 50}, 8, 50)};
    auto editor = openEditor();
    EXPECT_EQ(sizeOf(*editor), juce::Point<int>(100, 100));
    EXPECT_EQ(processor.getEditorWidth(), 100);
    // Component::setSize does not ask the constrainer, so this size can get below the minimum. The
    // test only asks that what is kept and stored stays positive.
    editor->setSize(5, 5);
    EXPECT_GT(editor->getWidth(), 0);
    EXPECT_GT(editor->getHeight(), 0);
    EXPECT_GT(setting("defaultWidth").getIntValue(), 0);
    EXPECT_GT(setting("defaultHeight").getIntValue(), 0);
    // The usual 90 pixels off a height of 50 would give a maximum of -40, below the minimum of
    // 100.
    EXPECT_GE(editor->getSizeConstrainer().getMaximumHeight(),
              editor->getSizeConstrainer().getMinimumHeight());
    closeEditor(editor);

    // No display at all: nothing to fit, the size is kept and stored as it is.
    world.displays.clear();
    // The first half left sizes in the processor and in the settings. Both are made invalid here,
    // so that the default size applies again.
    processor.getEditorWidth() = processor.getEditorHeight() = -1;
    setSetting("defaultWidth", "-1");
    setSetting("defaultHeight", "-1");
    editor = openEditor();
    EXPECT_EQ(sizeOf(*editor), juce::Point<int>(1050, 900));
    EXPECT_EQ(editor->getSizeConstrainer().getMaximumWidth(), 10000) << "the product's limit stays";
    editor->setSize(800, 700);
    EXPECT_EQ(setting("defaultWidth"), "800");
    EXPECT_EQ(setting("defaultHeight"), "700");
    closeEditor(editor);
}

TEST_F(PluginEditorBase, TheDerivedEditorLearnsTheRetinaStateWhenInitialised)
{
    auto editor = openEditor();
    // Not on screen yet: not on a retina display, and told so once.
    EXPECT_EQ(editor->retinaCalls, std::vector<bool>{false});
    closeEditor(editor);
}

//==============================================================================
TEST_F(PluginEditorBase, ControlsAnswerTheHostWithTheirParameterIndex)
{
    auto editor = openEditor();
    // The test processor's layout order: gain, freeze, mode, internal.
    juce::Component unnamed;
    juce::Component unknownId;
    // This ID belongs to no parameter, so having an ID is not enough to get an index.
    unknownId.setComponentID("nothing");
    editor->addAndMakeVisible(unnamed);
    editor->addAndMakeVisible(unknownId);
    juce::Component insideSliderAndToggle;
    // A child that the control did not make itself still gets the index of the control around it,
    // here 1 for the toggle.
    editor->toggleControl.addAndMakeVisible(insideSliderAndToggle);

    const std::pair<juce::Component*, int> cases[] = {
        {&editor->sliderControl.getSlider(), 0},
        {&editor->sliderControl.getLabel(), 0},
        {&editor->toggleControl.getButton(), 1},
        {&insideSliderAndToggle, 1},
        {&editor->modeComponent, 2},
        {&editor->plainButton, -1},
        {&unnamed, -1},
        {&unknownId, -1},
        // The control itself is not inside a control.
        {&editor->sliderControl, -1},
    };
    for (const auto& [component, expected] : cases)
        EXPECT_EQ(editor->getControlParameterIndex(*component), expected) << component->getName();

    // A slider control inside a toggle control: the slider's parameter wins.
    ov::pluginCore::PluginSliderControl nestedSlider(processor, "gain", "Nested");
    // The search has to stop at the nearest control: the slider sits in the nested control (gain,
    // 0), which sits in the toggle (freeze, 1), and the answer is 0.
    editor->toggleControl.addAndMakeVisible(nestedSlider);
    EXPECT_EQ(editor->getControlParameterIndex(nestedSlider.getSlider()), 0);
    // Both components are locals of this test that outlive the editor, so they are taken out
    // before it closes.
    editor->toggleControl.removeChildComponent(&nestedSlider);
    editor->toggleControl.removeChildComponent(&insideSliderAndToggle);
    closeEditor(editor);
}

TEST_F(PluginEditorBase, ClosingTheLastEditorResetsJucesDefaultLookAndFeel)
{
    // If the framework's look-and-feel were already the default here, the checks after opening
    // would prove nothing.
    ASSERT_FALSE(isFrameworkDefaultLookAndFeel());
    auto first = openEditor();
    EXPECT_TRUE(isFrameworkDefaultLookAndFeel());
    auto second = openEditor();
    // The address is kept, not just the type, to show that the very same object survives. The
    // editor that opened first also closes first, so the object must not depend on the one that
    // brought it in.
    auto* shared = &juce::LookAndFeel::getDefaultLookAndFeel();
    closeEditor(first);
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), shared)
        << "one look-and-feel while any editor is open";
    closeEditor(second);
    EXPECT_FALSE(isFrameworkDefaultLookAndFeel());
}

/** Text in the framework's regular font, drawn by the software renderer. */
juce::Image drawTextWith(const juce::Component& editor)
{
    // A cast to a reference throws if the editor has another look-and-feel, which fails the test
    // instead of drawing with a wrong font.
    const auto& look = dynamic_cast<ov::pluginCore::LookAndFeel&>(editor.getLookAndFeel());
    // The image starts cleared to black, so bright pixels can come only from the text.
    juce::Image image(juce::Image::RGB, 120, 40, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    g.setFont(look.getOvFonts().regular.withHeight(20.0f));
    g.drawText("Kelo 440 Hz", image.getBounds(), juce::Justification::centred);
    return image;
}

bool samePixels(const juce::Image& a, const juce::Image& b)
{
    // Only the size of the first image is used, so both must have the same size, as the 120 x 40
    // images of drawTextWith do.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

bool hasLitPixels(const juce::Image& image)
{
    // Guards the comparison of two drawings: two blank images would be equal as well.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getBrightness() > 0.5f)
                return true;
    return false;
}

TEST_F(PluginEditorBase, TheLastEditorToCloseEmptiesTheImageCache)
{
    auto first = openEditor();
    auto second = openEditor();
    const auto before = drawTextWith(*first);
    ASSERT_TRUE(hasLitPixels(before));
    const juce::int64 cachedImageKey = 0x6b656c6f;
    const auto cacheAnImage = [&]
    { juce::ImageCache::addImageToCache(juce::Image(juce::Image::ARGB, 16, 16, true), cachedImageKey); };
    cacheAnImage();

    closeEditor(first);
    // Gives clean-up that was put off to a message the time to run. JUCE's cache drops unused
    // images by itself only after seconds, so 50 ms cannot empty it that way.
    kelotest::pumpMessagesFor(50);
    EXPECT_TRUE(juce::ImageCache::getFromHashCode(cachedImageKey).isValid())
        << "another editor is still open";

    closeEditor(second);
    // An image that is no longer in the cache comes back as a null image, for which isValid is
    // false.
    EXPECT_FALSE(juce::ImageCache::getFromHashCode(cachedImageKey).isValid());

    // The next editor makes its fonts again and draws the same text; it empties the cache only when
    // it goes.
    auto third = openEditor();
    // Equal pixels show that fonts made after the last close work like the first ones.
    EXPECT_TRUE(samePixels(drawTextWith(*third), before));
    cacheAnImage();
    kelotest::pumpMessagesFor(50);
    EXPECT_TRUE(juce::ImageCache::getFromHashCode(cachedImageKey).isValid());
    closeEditor(third);
    EXPECT_FALSE(juce::ImageCache::getFromHashCode(cachedImageKey).isValid());
}

//==============================================================================
/** A loopback update service: it counts requests and answers the version query and the change log. */
struct EditorUpdateCheck : EditorFixture
{
    // Call this before openEditor, since opening may start the check at once and the address must
    // be in place by then. The ASSERT inside leaves only this function when it fails; the test
    // itself goes on.
    void serve(const juce::String& version, juce::int64 releaseDate,
               const juce::String& changeLog = "1.3.0\n- Faster")
    {
        // The answer reads, for example, "winVersion:9.9.9;winReleaseDate:" followed by the date
        // in milliseconds. Both texts are filled before the new server starts, because its handler
        // reads them.
        versionAnswer =
            ("winVersion:" + version + ";winReleaseDate:" + juce::String(releaseDate)).toStdString();
        changeLogAnswer = changeLog.toStdString();
        server = std::make_unique<LocalHttpServer>(
            [this](const LocalHttpServer::Request& request)
            {
                // The flags are read on each request, so they must be set before the request
                // arrives. Any other path gets a 404 but still counts in the total number of
                // requests.
                if (request.path == "/lastVersion.php")
                    return hangVersion ? LocalHttpServer::Response::hang()
                                       : LocalHttpServer::Response::text(200, versionAnswer);
                if (request.path == "/changeLogWin.php")
                    return hangChangeLog ? LocalHttpServer::Response::hang()
                                         : LocalHttpServer::Response::text(200, changeLogAnswer);
                return LocalHttpServer::Response::text(404, "no");
            });
        ASSERT_TRUE(server->start());
        processor.releaseNotesUrl = server->getBaseUrl();
    }

    int requestsTo(const juce::String& path) const
    {
        int n = 0;
        for (const auto& r : server->getRequests())
            n += r.path == path ? 1 : 0;
        return n;
    }

    /** Until the editor's checker has nothing more to do. */
    static bool waitUntilIdle(PluginTestEditor& editor)
    {
        // Gives false if the checker is still running after 10 seconds.
        return kelotest::pumpMessagesUntil(
            [&]
            {
                // Messages are delivered before the look at the thread, so work that a finished
                // step starts from a message is already running when it is asked about.
                kelotest::pumpPendingMessages();
                return !editor.getUpdateChecker().isThreadRunning();
            },
            10000);
    }

    std::string versionAnswer;
    std::string changeLogAnswer;
    bool hangVersion = false;
    bool hangChangeLog = false;
    // Declared last and so destroyed first: the handler reads the texts and flags above, which
    // must outlive the server.
    std::unique_ptr<LocalHttpServer> server;
};

TEST_F(EditorUpdateCheck, NoRequestWithin24HoursOneAfter)
{
    serve(KELO_VERSION_TEXT, 0);

    // One millisecond short of a full day, so no check may run. Further down exactly one day is
    // enough, which pins the limit to the millisecond.
    setSetting("lastVersionCheck", juce::String(world.nowMs - dayMs + 1));
    auto editor = openEditor();
    EXPECT_FALSE(editor->getUpdateChecker().isThreadRunning());
    kelotest::pumpMessagesFor(400); // longer than a check takes to send its request
    EXPECT_EQ(server->getNumRequests(), 0);
    EXPECT_EQ(editor->finishedChecks, 0);
    closeEditor(editor);

    setSetting("lastVersionCheck", juce::String(world.nowMs - dayMs));
    editor = openEditor();
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return editor->finishedChecks == 1; }, 10000));
    ASSERT_TRUE(waitUntilIdle(*editor));
    EXPECT_EQ(requestsTo("/lastVersion.php"), 1);
    // The server offers the plug-in's own version, so the version query has to be the only
    // request.
    EXPECT_EQ(server->getNumRequests(), 1) << "no change log without a newer version";
    EXPECT_EQ(setting("lastVersionCheck"), juce::String(world.nowMs));
    closeEditor(editor);

    // The check just written holds off the next editor.
    world.nowMs += hourMs;
    editor = openEditor();
    EXPECT_FALSE(editor->getUpdateChecker().isThreadRunning());
    closeEditor(editor);
}

TEST_F(EditorUpdateCheck, OnlyTheText1TurnsTheAutomaticCheckOn)
{
    // A newer version released just now would lead to both requests, so a check that started by
    // mistake could not go unnoticed.
    serve("9.9.9", world.nowMs);
    for (const char* text : {"0", "true", "", "yes"})
    {
        setSetting("checkForUpdates", text);
        auto editor = openEditor();
        EXPECT_FALSE(editor->getUpdateChecker().isThreadRunning()) << text;
        closeEditor(editor);
    }
    kelotest::pumpMessagesFor(400);
    EXPECT_EQ(server->getNumRequests(), 0);
}

TEST_F(EditorUpdateCheck, AStoredTimeInTheFutureDoesNotHoldOffTheCheck)
{
    serve(KELO_VERSION_TEXT, 0);
    // The time since that check is minus 30 days. Merely asking whether 24 hours have passed would
    // hold the check off until the clock had caught up.
    setSetting("lastVersionCheck", juce::String(world.nowMs + 30 * dayMs)); // a clock that was set back
    auto editor = openEditor();
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return editor->finishedChecks == 1; }, 10000));
    closeEditor(editor);
}

struct ChangeLogRuleCase
{
    const char* name;
    bool newer;
    // Milliseconds before the test's clock, like the value below.
    juce::int64 releasedAgo;
    /** Empty: never fetched. */
    std::optional<juce::int64> lastFetchedAgo;
    // Also whether the overlay appears, as it shows only what was fetched.
    bool expectFetch;
};

void PrintTo(const ChangeLogRuleCase& c, std::ostream* os)
{
    *os << c.name;
}

struct ChangeLogRuleTest : EditorUpdateCheck, ::testing::WithParamInterface<ChangeLogRuleCase>
{
};

TEST_P(ChangeLogRuleTest, FetchesTheChangeLogOfAFreshReleaseOrAfterAWeek)
{
    const auto& c = GetParam();
    serve(c.newer ? "9.9.9" : KELO_VERSION_TEXT, world.nowMs - c.releasedAgo, "9.9.9\n- Clearer colours");
    const auto lastFetched =
        c.lastFetchedAgo ? juce::String(world.nowMs - *c.lastFetchedAgo) : juce::String();
    // The same text is the expected value at the end when nothing is fetched: the setting must
    // then stay untouched.
    setSetting("lastChangeLogTime", lastFetched);

    auto editor = openEditor();
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return editor->finishedChecks == 1; }, 10000));
    // The end of the version check is not the end of the work, as a change log may follow. Only
    // when the thread is idle and its last messages are delivered does a count of 0 mean that none
    // was asked for.
    ASSERT_TRUE(waitUntilIdle(*editor));
    kelotest::pumpMessagesFor(50);

    EXPECT_EQ(requestsTo("/changeLogWin.php"), c.expectFetch ? 1 : 0);
    EXPECT_EQ(setting("lastVersionCheck"), juce::String(world.nowMs)) << "written whatever the result";
    EXPECT_EQ(setting("lastChangeLogTime"), c.expectFetch ? juce::String(world.nowMs) : lastFetched);

    auto& overlay = editor->getChangeLogOverlay();
    EXPECT_EQ(overlay.isVisible(), c.expectFetch);
    if (c.expectFetch)
    {
        EXPECT_EQ(overlay.getChangeLogView().getTextEditor().getText(), "9.9.9\n- Clearer colours");
        // The link comes from the processor, not from the server's answer.
        EXPECT_EQ(overlay.getDownloadUrl().toString(false), processor.getProductPageUrl());
    }
    closeEditor(editor);
}

// A release 23 hours old is fetched although the last fetch was an hour ago. At 25 hours the week
// decides: six days are too few, eight are enough, and never counts as long ago. Without a newer
// version neither a fresh release nor a missing fetch matters.
INSTANTIATE_TEST_SUITE_P(
    Rule, ChangeLogRuleTest,
    ::testing::Values(ChangeLogRuleCase{"ReleasedWithinADay", true, 23 * hourMs, hourMs, true},
                      ChangeLogRuleCase{"OlderReleaseFetchedSixDaysAgo", true, 25 * hourMs, 6 * dayMs, false},
                      ChangeLogRuleCase{"OlderReleaseFetchedEightDaysAgo", true, 25 * hourMs, 8 * dayMs,
                                        true},
                      ChangeLogRuleCase{"OlderReleaseNeverFetched", true, 25 * hourMs, std::nullopt, true},
                      ChangeLogRuleCase{"NoNewerVersion", false, hourMs, std::nullopt, false}),
    [](const ::testing::TestParamInfo<ChangeLogRuleCase>& p) { return std::string(p.param.name); });

TEST_F(EditorUpdateCheck, AnEmptyOrMissingChangeLogShowsNothing)
{
    // The page arrives with status 200, so only its text can tell that it is not a change log.
    serve("9.9.9", world.nowMs, "<h1>Sorry, The page you're looking for is not available</h1>");
    auto editor = openEditor();
    // Waits for the request itself: if the change log had never been asked for, a hidden overlay
    // would prove nothing.
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return requestsTo("/changeLogWin.php") == 1; }, 10000));
    ASSERT_TRUE(waitUntilIdle(*editor));
    kelotest::pumpMessagesFor(50);
    EXPECT_FALSE(editor->getChangeLogOverlay().isVisible());
    closeEditor(editor);
}

TEST_F(EditorUpdateCheck, AViewThatKeepsTheNoticeToItselfStillRecordsTheCheck)
{
    serve("9.9.9", world.nowMs);
    options.hideUpdateNotice = true;
    auto editor = openEditor();
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return editor->finishedChecks == 1; }, 10000));
    ASSERT_TRUE(waitUntilIdle(*editor));
    EXPECT_EQ(setting("lastVersionCheck"), juce::String(world.nowMs));
    // The version is newer and released just now, so only the hidden notice can be why there is no
    // fetch.
    EXPECT_EQ(requestsTo("/changeLogWin.php"), 0);
    closeEditor(editor);

    world.nowMs += hourMs;
    // The notice is allowed again, so only the recorded time can hold off this check.
    options.hideUpdateNotice = false;
    editor = openEditor();
    EXPECT_FALSE(editor->getUpdateChecker().isThreadRunning()) << "checked within the day";
    closeEditor(editor);
}

TEST_F(EditorUpdateCheck, TheOverlayTakesAllInputUntilClosed)
{
    serve("9.9.9", world.nowMs);
    auto editor = openEditor();
    auto& overlay = editor->getChangeLogOverlay();
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return overlay.isVisible(); }, 10000));

    for (auto* child : editor->getChildren())
        EXPECT_EQ(child->isEnabled(), child == &overlay) << child->getName();
    // Later children lie in front. With n children the resizer is at n - 1 and the overlay at n -
    // 2.
    EXPECT_EQ(editor->getIndexOfChildComponent(&overlay), editor->getNumChildComponents() - 2)
        << "in front of everything but the resizer, which stays on top";

    // triggerClick only posts a message, so the result has to be waited for.
    overlay.getCloseButton().triggerClick();
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !overlay.isVisible(); }));
    EXPECT_TRUE(editor->sliderControl.isEnabled());
    EXPECT_TRUE(editor->plainButton.isEnabled());
    EXPECT_TRUE(editor->getResizer().isEnabled());
    EXPECT_FALSE(editor->disabledButton.isEnabled()) << "what the product disabled stays disabled";

    // The download button opens the product's page, never anything from the change log, and closes.
    std::vector<juce::String> opened;
    // Pages go to this function instead of a browser while the object lives. The list is declared
    // before it and so outlives it.
    ov::pluginCore::WebPageOpener::ScopedOverride browser(
        [&](const juce::URL& url)
        {
            // The text includes the URL's parameters, so anything added to the address would fail
            // the comparison.
            opened.push_back(url.toString(true));
            return true;
        });
    // Shown directly, without another check. The text from the server is still in the view, yet
    // the button must not use it.
    editor->showChangeLogOverlay(true);
    overlay.getDownloadButton().triggerClick();
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !overlay.isVisible(); }));
    EXPECT_EQ(opened, std::vector<juce::String>{processor.getProductPageUrl()});
    EXPECT_TRUE(editor->plainButton.isEnabled());
    closeEditor(editor);
}

TEST_F(EditorUpdateCheck, ClosingTheEditorDuringACheckOrADownloadReturnsPromptly)
{
    for (const bool duringChangeLog : {false, true})
    {
        // Exactly one of the two requests hangs in each round. In the second round the version
        // query must be answered, or the change log would never be asked for.
        hangVersion = !duringChangeLog;
        hangChangeLog = duringChangeLog;
        serve("9.9.9", world.nowMs);
        // Clears the time so that a check recorded in the first round cannot hold off the second.
        setSetting("lastVersionCheck", "");
        auto editor = openEditor();
        editor->getUpdateChecker().setConnectionTimeoutMs(60000); // only closing may end the request
        const auto path = duringChangeLog ? "/changeLogWin.php" : "/lastVersion.php";
        // Closing has to wait until the server has the request, otherwise it might come before
        // there is anything to cancel.
        ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return requestsTo(path) == 1; }, 10000)) << path;

        // The counter is an unsigned 32-bit number, so the difference taken below stays right even
        // if it wraps in between.
        const auto started = juce::Time::getMillisecondCounter();
        closeEditor(editor);
        // The request is cancelled, not waited out and not killed with its thread.
        EXPECT_LT(juce::Time::getMillisecondCounter() - started, 2000u) << path;
        // The old server goes before the next round's serve rewrites the texts that its handler
        // reads.
        server.reset();
    }
}
