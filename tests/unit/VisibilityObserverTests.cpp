/*
 * Runs ComponentVisibilityObserver against real X11 windows and checks the sequence of true and
 * false values passed to its callback. Reports records those values; ShownWindow places the
 * watched component in a desktop window of JUCE's own, and HostedView places it in an editor
 * inside a plain Xlib window. The tests change visibility through JUCE, window manager marks or X
 * requests, then pump messages until the expected value arrives or time runs out. Tests that need
 * a window skip themselves when there is no display.
 */
#include "framework/gui/editor/ComponentVisibilityObserver.h"
#include "platform/WindowVisibility.h"

#include "WindowManagerMarks.h"
#include "X11AtomGuard.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <memory>

using ov::pluginCore::GuiUtils::ComponentVisibilityObserver;

namespace
{
/** Acts as the window manager would: marks a window iconic (minimised) or normal in WM_STATE, the
    property JUCE reads for isMinimised. */
void setIconic(juce::Component& topLevel, bool iconic)
{
    auto* peer = topLevel.getPeer();
    // The peer exists only while the component is on the desktop. A failed ASSERT leaves just this
    // helper, so the calling test carries on.
    ASSERT_NE(peer, nullptr);
    // The native handle is the X window id carried in a pointer, hence the cast back to an
    // integer.
    kelotest::WindowManagerMarks::setIconic(
        kelotest::X11AtomGuard::getDisplay(),
        (unsigned long)reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle()), iconic);
}

struct Reports
{
    std::vector<bool> values;
    // The callback holds a pointer to this object, so it must stay at the same address while the
    // observer can still report. Values sent before attaching are not recorded.
    void attach(ComponentVisibilityObserver& observer)
    {
        observer.callback = [this](bool visible) { values.push_back(visible); };
    }
    bool waitFor(size_t count)
    {
        // Stops as soon as enough values are there; later ones may still follow, so an exact count
        // needs its own check.
        return kelotest::pumpMessagesUntil([&] { return values.size() >= count; });
    }
};

struct ShownWindow
{
    ShownWindow()
    {
        window.setBounds(100, 100, 300, 200);
        window.addAndMakeVisible(parent);
        parent.setBounds(0, 0, 300, 200);
        parent.addAndMakeVisible(view);
        view.setBounds(10, 10, 100, 100);
        window.addToDesktop(0);
        window.setVisible(true);
        // The window system shows the window asynchronously, so messages must run before the view
        // counts as showing. The outcome is not kept here; a test that depends on it has to check
        // it.
        kelotest::pumpMessagesUntil([this] { return view.isShowing(); }, 2000);
    }
    ~ShownWindow() { window.removeFromDesktop(); }

    // Destroyed in reverse order: the view first, then its parent, then the window.
    juce::Component window, parent, view;
};
} // namespace

TEST(VisibilityObserverOnScreen, FirstReportsTrueFromTheFirstPollWhenAlreadyVisible)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    ShownWindow shown;
    ASSERT_TRUE(shown.view.isShowing());

    ComponentVisibilityObserver observer(shown.view);
    Reports reports;
    reports.attach(observer);
    // No messages have run since the observer was made, so a poll cannot have happened yet.
    EXPECT_TRUE(reports.values.empty()) << "the window part starts false: nothing is reported at once";

    ASSERT_TRUE(reports.waitFor(1));
    EXPECT_EQ(reports.values, std::vector<bool>{true});
    // Leaves time for further polls, which must not repeat the value already reported.
    kelotest::pumpMessagesFor(120);
    EXPECT_EQ(reports.values, std::vector<bool>{true}) << "no change, no report";
}

TEST(VisibilityObserverOnScreen, AHiddenParentReportsFalseAtOnceAndShowingItAgainTrue)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    ShownWindow shown;
    ComponentVisibilityObserver observer(shown.view);
    Reports reports;
    reports.attach(observer);
    ASSERT_TRUE(reports.waitFor(1));

    shown.parent.setVisible(false);
    // No messages are pumped between the change and the check, so the report has to arrive inside
    // setVisible itself rather than from a later poll.
    EXPECT_EQ(reports.values, (std::vector<bool>{true, false}));
    shown.parent.setVisible(true);
    EXPECT_EQ(reports.values, (std::vector<bool>{true, false, true}));

    shown.view.setVisible(false);
    EXPECT_EQ(reports.values.back(), false);
}

TEST(VisibilityObserverOnScreen, AMinimisedWindowReportsFalseAndRestoringItTrue)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    ShownWindow shown;
    ComponentVisibilityObserver observer(shown.view);
    Reports reports;
    reports.attach(observer);
    ASSERT_TRUE(reports.waitFor(1));

    setIconic(shown.window, true);
    // Unlike a JUCE visibility change, this one travels through the X server, so the test has to
    // wait for it.
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return !reports.values.back(); }));
    kelotest::pumpMessagesFor(120);
    EXPECT_FALSE(reports.values.back()) << "stays hidden while minimised";

    setIconic(shown.window, false);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return reports.values.back(); }));
    EXPECT_EQ(reports.values.front(), true);
    // Skips the first value and the last, which are both true. For true, false, true only index 1
    // is checked; repeated false values would pass too.
    for (size_t i = 1; i + 1 < reports.values.size(); ++i)
        EXPECT_FALSE(reports.values[i]) << "only false reports while minimised";
}

TEST(VisibilityObserver, AComponentWithoutAWindowIsNeverReportedVisible)
{
    // The view is never added to a desktop, so being flagged visible is not enough, and the test
    // needs no display.
    juce::Component view;
    view.setVisible(true);
    ComponentVisibilityObserver observer(view);
    Reports reports;
    reports.attach(observer);
    kelotest::pumpMessagesFor(150);
    EXPECT_TRUE(reports.values.empty());

    view.setVisible(false);
    view.setVisible(true);
    // False reports are allowed here; only a true one would be wrong.
    for (const bool value : reports.values)
        EXPECT_FALSE(value);
}

TEST(VisibilityObserver, OutlivingItsComponentIsHarmless)
{
    auto view = std::make_unique<juce::Component>();
    ComponentVisibilityObserver observer(*view);
    Reports reports;
    reports.attach(observer);
    // The observer is still alive, so the messages pumped next run with its component already
    // deleted.
    view.reset();
    kelotest::pumpMessagesFor(100);
    for (const bool value : reports.values)
        EXPECT_FALSE(value);
}

namespace
{
/** The host's own window, made on another connection as a host in another toolkit makes it, and a
    component inside it as an editor sits there, watched by an observer; JUCE is never told when the
    host hides it. */
struct HostedView
{
    HostedView()
    {
        hostWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 300, 200, 0, 0, 0);
        XMapWindow(display, hostWindow);
        // Requests on separate connections have no fixed order between them. Waiting for the
        // server here ensures that the host window exists before JUCE uses its id on its own
        // connection.
        XSync(display, False);

        editor.setBounds(0, 0, 300, 200);
        editor.addAndMakeVisible(view);
        view.setBounds(10, 10, 100, 100);
        editor.setVisible(true);
        // Passing the host window's id makes the editor's window a child of it instead of a
        // top-level window.
        editor.addToDesktop(0, reinterpret_cast<void*>(static_cast<juce::pointer_sized_uint>(hostWindow)));
        kelotest::pumpMessagesUntil([&] { return view.isShowing(); }, 2000);

        observer = std::make_unique<ComponentVisibilityObserver>(view);
        reports.attach(*observer);
    }
    ~HostedView()
    {
        // The observer goes first so that the teardown is not reported. The editor leaves the
        // desktop before the host window is destroyed, because destroying an X window destroys its
        // child windows with it.
        observer.reset();
        editor.removeFromDesktop();
        XDestroyWindow(display, hostWindow);
        XSync(display, False);
    }

    /** Waits until the last report is the one expected. */
    bool reported(bool visible)
    {
        // Looks at the latest value only, so repeated values do not matter, but a value left from
        // an earlier step can satisfy it at once.
        return kelotest::pumpMessagesUntil(
            [&] { return !reports.values.empty() && reports.values.back() == visible; }, 1000);
    }

    void apply(void (*request)(Display*, Window), Window window)
    {
        request(display, window);
        // Xlib buffers requests; this sends them and waits until the server has handled them,
        // including any queued before the call.
        XSync(display, False);
    }

    // Fetched before the constructor body runs and used there at once, so a test must check that a
    // display is available before it creates a HostedView.
    Display* display = static_cast<Display*>(kelotest::X11AtomGuard::getDisplay());
    Window hostWindow = 0;
    juce::Component editor, view;
    std::unique_ptr<ComponentVisibilityObserver> observer;
    Reports reports;
};

// XUnmapWindow returns an int, so its address does not fit the void function pointer that apply
// takes; map wraps XMapWindow for the same reason.
void unmap(Display* display, Window window)
{
    XUnmapWindow(display, window);
}

void map(Display* display, Window window)
{
    XMapWindow(display, window);
}
} // namespace

TEST(VisibilityObserverOnScreen, AHostThatUnmapsTheWindowHoldingTheEditorReportsFalseAndMappingItTrue)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    HostedView hosted;
    ASSERT_TRUE(hosted.view.isShowing());
    ASSERT_TRUE(hosted.reported(true));

    // Only the host's window is unmapped. The editor's window inside it gets no such request, so
    // the change has to be noticed from the ancestor.
    hosted.apply(unmap, hosted.hostWindow);
    ASSERT_TRUE(hosted.reported(false));
    EXPECT_TRUE(hosted.view.isShowing()) << "JUCE itself still takes it for showing";

    hosted.apply(map, hosted.hostWindow);
    ASSERT_TRUE(hosted.reported(true));
}

TEST(VisibilityObserverOnScreen, PollsAskTheWindowSystemNothingUntilItReportsAChange)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    HostedView hosted;
    ASSERT_TRUE(hosted.reported(true));
    kelotest::pumpMessagesFor(100); // JUCE's own reports of the new window settle

    // Moving, resizing and renaming the host's window changes neither answer, nor does its
    // _NET_WM_STATE while no window manager manages it: a dozen polls, no question.
    using ov::platform::WindowVisibility;
    auto* display = hosted.display;
    // Taken after the settling time, as the baseline for both the equality check and the later
    // check that the count has grown.
    const int looks = WindowVisibility::getFreshLookCount();
    XMoveResizeWindow(display, hosted.hostWindow, 150, 120, 320, 220);
    XStoreName(display, hosted.hostWindow, "host");
    kelotest::WindowManagerMarks::setHidden(display, hosted.hostWindow, true);
    kelotest::WindowManagerMarks::setHidden(display, hosted.hostWindow, false);
    XSync(display, False);
    kelotest::pumpMessagesFor(500);
    EXPECT_EQ(WindowVisibility::getFreshLookCount(), looks);
    EXPECT_TRUE(hosted.reports.values.back());

    // The host's window put into a frame, as a window manager does, and the frame hidden: the
    // answers follow the new ancestors.
    const auto frame = XCreateSimpleWindow(display, DefaultRootWindow(display), 50, 50, 400, 300, 0, 0, 0);
    XMapWindow(display, frame);
    XReparentWindow(display, hosted.hostWindow, frame, 10, 10);
    // The sync inside apply also pushes out the frame and reparent requests queued above, so the
    // polls that follow see the new ancestry.
    hosted.apply(map, hosted.hostWindow);
    kelotest::pumpMessagesFor(150);
    EXPECT_GT(WindowVisibility::getFreshLookCount(), looks);
    EXPECT_TRUE(hosted.reports.values.back());

    // The host window itself is left alone here, so a false report shows that the new parent is
    // being followed too.
    hosted.apply(unmap, frame);
    ASSERT_TRUE(hosted.reported(false));
    hosted.apply(map, frame);
    ASSERT_TRUE(hosted.reported(true));

    // Out of the frame again, so that the host's window goes its usual way.
    XReparentWindow(display, hosted.hostWindow, DefaultRootWindow(display), 0, 0);
    // Has to come after the reparenting: destroying the frame with the host window still inside
    // would destroy that as well, and ~HostedView destroys it later.
    XDestroyWindow(display, frame);
    XSync(display, False);
}

// A compositing window manager keeps a minimised window mapped for its previews and only marks it:
// the host's window, the one it manages, not ours inside it. Managed once our window already showed
// (the marks appear later), and below a frame of the window manager's, as a reparenting one puts it.
TEST(VisibilityObserverOnScreen, AHostWindowMinimisedButStillMappedReportsFalseAndRestoringItTrue)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    HostedView hosted;
    ASSERT_TRUE(hosted.reported(true));
    auto* display = hosted.display;
    const auto frame = XCreateSimpleWindow(display, DefaultRootWindow(display), 50, 50, 400, 300, 0, 0, 0);
    XMapWindow(display, frame);
    XReparentWindow(display, hosted.hostWindow, frame, 10, 10);
    hosted.apply(map, hosted.hostWindow);
    using Marks = kelotest::WindowManagerMarks;
    // Writes the normal state first, so the window carries a window manager's mark before the
    // cases start, and must still count as visible.
    Marks::setIconic(display, hosted.hostWindow, false);
    kelotest::pumpMessagesFor(150);
    ASSERT_TRUE(hosted.reports.values.back());

    const struct
    {
        bool iconic, hidden;
        const char* name;
    } cases[] = {
        {true, true, "iconic in WM_STATE and hidden in _NET_WM_STATE"},
        {true, false, "iconic in WM_STATE only"},
        {false, true, "hidden in _NET_WM_STATE only"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both marks are written for each case, so the second and third cases show that either one
        // alone is enough to hide the view.
        Marks::setIconic(display, hosted.hostWindow, c.iconic);
        Marks::setHidden(display, hosted.hostWindow, c.hidden);
        EXPECT_TRUE(hosted.reported(false)) << "within a second";
        EXPECT_TRUE(hosted.view.isShowing()) << "JUCE itself still takes it for showing";

        Marks::setIconic(display, hosted.hostWindow, false);
        Marks::setHidden(display, hosted.hostWindow, false);
        // Waiting for true resets the last report; without it, the false value left from this case
        // would satisfy the next one at once.
        EXPECT_TRUE(hosted.reported(true));
    }

    // Moves the host window out of the frame before the frame is destroyed, so that it still
    // exists when ~HostedView runs.
    XReparentWindow(display, hosted.hostWindow, DefaultRootWindow(display), 0, 0);
    XDestroyWindow(display, frame);
    XSync(display, False);
}
