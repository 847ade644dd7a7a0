#include "framework/gui/look/LookAndFeel.h"
#include "framework/gui/look/TooltipDisplayComponent.h"
#include "platform/HostFocusProbe.h"

#include "X11AtomGuard.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

using ov::platform::HostFocusProbe;

namespace
{
/** Plays the window manager: sets the root window's active window and makes windows of other
    processes (windows whose _NET_WM_PID names another process). Removes what it set. */
class FakeWindowManager
{
public:
    // The connection is borrowed and not closed here. Tests check that a display is available
    // before they construct this class.
    FakeWindowManager() : display(static_cast<Display*>(kelotest::X11AtomGuard::getDisplay()))
    {
        // False makes the server create the atom if it doesn't exist yet, as on a display where no
        // window manager has run.
        activeAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    }

    ~FakeWindowManager()
    {
        XDeleteProperty(display, DefaultRootWindow(display), activeAtom);
        for (auto w : windows)
            XDestroyWindow(display, w);
        XSync(display, False);
    }

    // The first window stands at x = 600, the second at 920, leaving 20 pixels between them. The
    // pid is an unsigned long because Xlib expects 32-bit property data as an array of longs, even
    // where a long has 64 bits.
    Window makeWindow(bool withPid, unsigned long pid)
    {
        // Side by side, so that none covers another.
        const auto x = 600 + 320 * static_cast<int>(windows.size());
        const auto w = XCreateSimpleWindow(display, DefaultRootWindow(display), x, 100, 300, 200, 0, 0, 0);
        if (withPid)
            XChangeProperty(display, w, pidAtom, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&pid), 1);
        XMapWindow(display, w);
        // Waits until the server has handled the requests, so the window exists whichever
        // connection asks about it next.
        XSync(display, False);
        windows.push_back(w);
        return w;
    }

    Window makeOtherProcessWindow()
    {
        // The id only has to differ from ours, for example 104000 when ours is 4000; it need not
        // belong to a running process.
        return makeWindow(true, static_cast<unsigned long>(getpid()) + 100000ul);
    }

    void setActive(Window w)
    {
        XChangeProperty(display, DefaultRootWindow(display), activeAtom, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&w), 1);
        XSync(display, False);
    }

    void clearActive()
    {
        XDeleteProperty(display, DefaultRootWindow(display), activeAtom);
        XSync(display, False);
    }

    // Leaves the root's active window property alone, so it can go on naming a dead window.
    // Forgetting the window here keeps the destructor from destroying it twice.
    void destroy(Window w)
    {
        XDestroyWindow(display, w);
        windows.erase(std::remove(windows.begin(), windows.end(), w), windows.end());
        XSync(display, False);
    }

private:
    Display* display;
    Atom activeAtom = 0, pidAtom = 0;
    std::vector<Window> windows;
};

// Gives null while the component is not on the desktop.
void* nativeWindowOf(juce::Component& c)
{
    auto* peer = c.getPeer();
    return peer != nullptr ? peer->getNativeHandle() : nullptr;
}

struct OurWindow
{
    explicit OurWindow(void* parentWindow = nullptr)
    {
        component.setBounds(0, 0, 200, 100);
        // With a parent, JUCE places the window inside that native window; with null it becomes a
        // top-level window.
        component.addToDesktop(0, parentWindow);
        component.setVisible(true);
        // Showing depends on window system messages, so the message loop has to run meanwhile.
        kelotest::pumpMessagesUntil([this] { return component.isShowing(); }, 2000);
    }
    ~OurWindow() { component.removeFromDesktop(); }

    juce::Component component;
};
} // namespace

TEST(HostFocusProbeOnScreen, UnknownCountsAsFocused)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    FakeWindowManager wm;
    OurWindow ours;

    wm.clearActive();
    EXPECT_TRUE(HostFocusProbe::hostHasFocus(nativeWindowOf(ours.component))) << "no window manager";
    EXPECT_TRUE(HostFocusProbe::hostHasFocus(nullptr));

    wm.setActive(wm.makeWindow(false, 0));
    EXPECT_TRUE(HostFocusProbe::hostHasFocus(nativeWindowOf(ours.component))) << "no process id";

    const auto gone = wm.makeOtherProcessWindow();
    // Made active first and destroyed afterwards, so the property names a window that can no
    // longer be queried.
    wm.setActive(gone);
    wm.destroy(gone);
    EXPECT_TRUE(HostFocusProbe::hostHasFocus(nativeWindowOf(ours.component)))
        << "a window that no longer exists";
}

TEST(HostFocusProbeOnScreen, AnotherProcessInFrontIsNotFocusedAndOurOwnWindowIs)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    FakeWindowManager wm;
    OurWindow ours;

    wm.setActive(wm.makeOtherProcessWindow());
    EXPECT_FALSE(HostFocusProbe::hostHasFocus(nativeWindowOf(ours.component)));
    EXPECT_FALSE(HostFocusProbe::hostHasFocus(nullptr));

    // JUCE marks its windows with our process id.
    wm.setActive(
        static_cast<Window>(reinterpret_cast<juce::pointer_sized_uint>(nativeWindowOf(ours.component))));
    // Without a handle there is no containment to check, so the process id has to decide.
    EXPECT_TRUE(HostFocusProbe::hostHasFocus(nullptr));

    // Any other window of ours (a second one, say a menu) counts too.
    OurWindow second;
    EXPECT_TRUE(HostFocusProbe::hostHasFocus(nativeWindowOf(second.component)));
}

TEST(HostFocusProbeOnScreen, AHostInAnotherProcessWhoseWindowHoldsOurEditorIsFocused)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    FakeWindowManager wm;
    const auto hostWindow = wm.makeOtherProcessWindow();
    // Both windows carry the same foreign process id, so only containment can tell the host from
    // the unrelated window.
    const auto unrelated = wm.makeOtherProcessWindow();

    // The editor lives inside the host's window, as a plug-in editor does.
    OurWindow editor(reinterpret_cast<void*>(static_cast<juce::pointer_sized_uint>(hostWindow)));
    // A null handle would ask a different question, one that the active window's process alone
    // answers.
    ASSERT_NE(nativeWindowOf(editor.component), nullptr);

    wm.setActive(hostWindow);
    EXPECT_TRUE(HostFocusProbe::hostHasFocus(nativeWindowOf(editor.component)));

    wm.setActive(unrelated);
    EXPECT_FALSE(HostFocusProbe::hostHasFocus(nativeWindowOf(editor.component)));
}

TEST(HostFocusProbeOnScreen, TheTooltipStripAsksAboutItsOwnWindow)
{
    if (!kelotest::X11AtomGuard::isDisplayAvailable())
        GTEST_SKIP() << "no display";

    FakeWindowManager wm;
    const auto hostWindow = wm.makeOtherProcessWindow();
    const auto unrelated = wm.makeOtherProcessWindow();

    ov::pluginCore::LookAndFeel lf;
    juce::Component window;
    window.setLookAndFeel(&lf);
    juce::TextButton button("Floor");
    button.setTooltip("Level floor");
    ov::pluginCore::TooltipDisplayComponent strip;
    window.addAndMakeVisible(button);
    window.addAndMakeVisible(strip);
    // The button fills the top 70 of 100 pixels. The pointer goes to (700, 135) on screen, which
    // is (100, 35) here, the button's centre.
    button.setBounds(0, 0, 200, 70);
    strip.setBounds(0, 70, 200, 30);
    window.setBounds(0, 0, 200, 100);
    window.addToDesktop(0, reinterpret_cast<void*>(static_cast<juce::pointer_sized_uint>(hostWindow)));
    window.setVisible(true);
    ASSERT_TRUE(kelotest::pumpMessagesUntil([&] { return window.isShowing(); }, 2000));

    // Set before the pointer moves, so the host already counts as focused when the strip looks for
    // a tooltip.
    wm.setActive(hostWindow);
    // The host's window, the first one made, stands at (600, 100) and holds ours at its top left.
    kelotest::X11AtomGuard::movePointer(600 + 100, 100 + 35);
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return strip.getShownTooltip() == "Level floor"; }));

    // The pointer stays over the button, so only the loss of focus can empty the strip.
    wm.setActive(unrelated);
    EXPECT_TRUE(kelotest::pumpMessagesUntil([&] { return strip.getShownTooltip().isEmpty(); }));

    // Taken down while the host's window, its parent, still exists.
    window.removeFromDesktop();
    // JUCE wants no component to refer to a look and feel when that object is destroyed.
    window.setLookAndFeel(nullptr);
}
