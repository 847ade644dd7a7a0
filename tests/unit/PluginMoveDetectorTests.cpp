// The move detector on a real window under Xvfb, with the host's focus and the display scale
// injected: focus changes, moves, the retina state, and what the editor base does with them.

#include "EditorTestSupport.h"
#include "X11AtomGuard.h"

#include "framework/gui/editor/PluginMoveDetector.h"

#include <gtest/gtest.h>

using kelotest::FakeWorld;
using kelotest::PluginTestEditor;
using ov::pluginCore::PluginMoveDetector;

TEST(MoveDetectorRetina, AnEvenWholeOverallScaleIsARetinaDisplay)
{
    struct Case
    {
        double componentScale;
        double displayScale;
        bool expected;
    };
    const Case cases[] = {
        {1.0, 2.0, true},       {1.0, 1.5, false}, {1.0, 2.5, false}, {1.0, 3.0, false},
        {2.0, 1.0, true},       {1.0, 1.0, false}, {2.0, 2.0, true},  {1.0, 2.0000001, true},
        {1.0, 1.9999999, true}, {3.0, 2.0, true},  {1.0, 0.0, false}, {0.5, 2.0, false},
        {1.25, 1.6, true}, // 2.0 from two scales that are not whole numbers
    };
    for (const auto& c : cases)
        EXPECT_EQ(PluginMoveDetector::isRetinaScale(c.componentScale, c.displayScale), c.expected)
            << c.componentScale << " x " << c.displayScale;
}

namespace
{
struct RecordingListener : PluginMoveDetector::Listener
{
    void pluginMoved(PluginMoveDetector&) override { events.push_back("moved"); }
    void hostFocusChanged(PluginMoveDetector&, bool lost) override
    {
        events.push_back(lost ? "lost" : "back");
    }
    void retinaDisplayChanged(PluginMoveDetector&, bool on) override
    {
        events.push_back(on ? "retina" : "normal");
    }

    int count(const std::string& e) const
    {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }

    std::vector<std::string> events;
};

/** The editor inside a top-level window, as a host wrapper holds it. */
struct MoveDetectorWindow : kelotest::EditorFixture
{
    /** Opens the editor in a window at the given place; false without a display. */
    bool showWindowAt(juce::Point<int> position)
    {
        if (!kelotest::X11AtomGuard::isDisplayAvailable())
            return false;
        processor.getEditorWidth() = 400;
        processor.getEditorHeight() = 300;
        editor = openEditor();
        window.setSize(editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible(*editor);
        window.setTopLeftPosition(position);
        window.addToDesktop(0);
        window.setVisible(true);
        EXPECT_TRUE(kelotest::pumpMessagesUntil([this] { return editor->isShowing(); }));
        detector().addListener(&listener);
        return true;
    }

    void TearDown() override
    {
        if (editor != nullptr)
            detector().removeListener(&listener);
        window.removeFromDesktop();
        if (editor != nullptr)
            window.removeChildComponent(editor.get());
        closeEditor(editor);
    }

    PluginMoveDetector& detector() { return editor->getMoveDetector(); }

    void moveWindowBy(int dx, int dy)
    {
        window.setTopLeftPosition(window.getPosition() + juce::Point<int>(dx, dy));
    }

    /** Several polls, for what must not happen. */
    static void waitSomePolls() { kelotest::pumpMessagesFor(5 * PluginMoveDetector::pollIntervalMs); }

    bool waitFor(const std::string& e, int times = 1)
    {
        return kelotest::pumpMessagesUntil([&] { return listener.count(e) >= times; });
    }

    juce::Component window;
    std::unique_ptr<PluginTestEditor> editor;
    RecordingListener listener;
};

struct MoveDetectorOnScreen : MoveDetectorWindow
{
    void SetUp() override
    {
        if (!showWindowAt(origin))
            GTEST_SKIP() << "no display";
        // The window appearing at its place is its first move.
        ASSERT_TRUE(kelotest::pumpMessagesUntil([this] { return listener.count("moved") == 1; }));
        waitSomePolls();
        ASSERT_EQ(listener.count("moved"), 1) << "the window settles at once";
        listener.events.clear();
    }

    const juce::Point<int> origin{120, 140};
};

/** A window that first shows at the screen's origin, which is also where the detector's remembered
    position starts. */
struct MoveDetectorAtOriginOnScreen : MoveDetectorWindow
{
};
} // namespace

TEST_F(MoveDetectorAtOriginOnScreen, AFirstPositionOfZeroIsNoMoveAndNoDisplayTestUntilTheWindowMoves)
{
    world.displays.front().scale = 2.0; // a retina display, which only a display test can find
    if (!showWindowAt({0, 0}))
        GTEST_SKIP() << "no display";
    ASSERT_EQ(editor->getScreenPosition(), juce::Point<int>(0, 0));
    waitSomePolls();
    EXPECT_EQ(listener.events, std::vector<std::string>{"normal"}) << "only the state told on adding";
    EXPECT_FALSE(detector().isOnRetinaDisplay());

    moveWindowBy(1, 0);
    ASSERT_TRUE(waitFor("retina"));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"normal", "moved", "retina"}));
}

TEST_F(MoveDetectorOnScreen, AListenerLearnsTheRetinaStateAtOnce)
{
    RecordingListener late;
    detector().addListener(&late);
    EXPECT_EQ(late.events, std::vector<std::string>{"normal"});
    detector().removeListener(&late);
}

TEST_F(MoveDetectorOnScreen, FocusChangesAreReportedOnceEachWayAndMovesWaitForTheHost)
{
    world.hostInFront = false;
    ASSERT_TRUE(waitFor("lost"));
    const auto queries = world.focusQueries;
    moveWindowBy(30, 0);
    waitSomePolls();
    EXPECT_GT(world.focusQueries, queries) << "still asking";
    EXPECT_EQ(listener.events, std::vector<std::string>{"lost"})
        << "no move while another application is in front";

    world.hostInFront = true;
    ASSERT_TRUE(waitFor("moved"));
    waitSomePolls();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"lost", "back", "moved"}));
}

TEST_F(MoveDetectorOnScreen, AOnePixelMoveIsReportedAndAMoveBackWithinAPollIsNot)
{
    moveWindowBy(1, 0);
    ASSERT_TRUE(waitFor("moved"));
    waitSomePolls();
    EXPECT_EQ(listener.count("moved"), 1);

    listener.events.clear();
    moveWindowBy(0, 25);
    moveWindowBy(0, -25);
    waitSomePolls();
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(MoveDetectorOnScreen, TheRetinaStateFollowsDisplayAndComponentScale)
{
    world.displays.front().scale = 2.0;
    moveWindowBy(1, 0);
    ASSERT_TRUE(waitFor("retina"));
    EXPECT_EQ(editor->retinaCalls.back(), true) << "the product editor is told too";

    RecordingListener late;
    detector().addListener(&late);
    EXPECT_EQ(late.events, std::vector<std::string>{"retina"}) << "told before addListener returns";
    detector().removeListener(&late);

    world.displays.front().scale = 1.5;
    moveWindowBy(1, 0);
    ASSERT_TRUE(waitFor("normal"));

    world.displays.front().scale = 3.0;
    moveWindowBy(1, 0);
    ASSERT_TRUE(waitFor("moved", 3));
    waitSomePolls();
    EXPECT_EQ(listener.count("normal"), 1) << "300 % is no retina display: nothing changed";

    // A host that scales the editor by 2 on a 100 % display.
    world.displays.front().scale = 1.0;
    editor->setScaleFactor(2.0f);
    moveWindowBy(1, 0);
    ASSERT_TRUE(waitFor("retina", 2));
    editor->setScaleFactor(1.0f);
}

TEST_F(MoveDetectorOnScreen, AFocusLossClosesOpenMenus)
{
    // A menu closes by itself unless one of our windows has the keyboard focus, as the host's would.
    editor->plainButton.setWantsKeyboardFocus(true);
    editor->plainButton.grabKeyboardFocus();
    ASSERT_TRUE(kelotest::pumpMessagesUntil(
        [] { return juce::Component::getCurrentlyFocusedComponent() != nullptr; }));

    int menuResult = -1;
    juce::PopupMenu menu;
    menu.addItem(1, "One");
    menu.addItem(2, "Two");
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&editor->plainButton),
                       [&](int result) { menuResult = result; });
    ASSERT_TRUE(kelotest::pumpMessagesUntil(
        [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
    waitSomePolls();
    EXPECT_EQ(menuResult, -1) << "the menu stays open while nothing happens";

    world.hostInFront = false;
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return menuResult == 0; }));
}

TEST_F(MoveDetectorOnScreen, AMoveOntoASmallerDisplayFitsTheEditorAgain)
{
    world.displays = {FakeWorld::display({0, 0, 960, 1080}, 960, 1040),
                      FakeWorld::display({960, 0, 960, 1080}, 960, 250)};
    // The displays are new: the first move finds the editor on another display than before.
    moveWindowBy(10, 0);
    ASSERT_TRUE(waitFor("moved"));
    EXPECT_EQ(setting("defaultHeight"), "300");
    listener.events.clear();

    // Within the first display: only a move. A fit would store the size again, over these marks.
    setSetting("defaultWidth", "777");
    setSetting("defaultHeight", "555");
    processor.getEditorWidth() = 7;
    processor.getEditorHeight() = 5;
    moveWindowBy(10, 0);
    ASSERT_TRUE(waitFor("moved"));
    waitSomePolls();
    EXPECT_EQ(editor->getHeight(), 300);
    EXPECT_EQ(setting("defaultWidth"), "777") << "no fit on the same display";
    EXPECT_EQ(setting("defaultHeight"), "555");
    EXPECT_EQ(processor.getEditorWidth(), 7);
    EXPECT_EQ(processor.getEditorHeight(), 5);

    // The centre crosses onto the second display, 250 high: the editor is cut to 250 - 100.
    window.setTopLeftPosition(1000, 140);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return editor->getHeight() == 150; }));
    EXPECT_EQ(editor->getWidth(), 400);
    EXPECT_EQ(setting("defaultHeight"), "150");
    EXPECT_EQ(setting("defaultWidth"), "400");
    EXPECT_EQ(processor.getEditorHeight(), 150);
}
