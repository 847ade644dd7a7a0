#include "EditorTestSupport.h"
#include "X11AtomGuard.h"
#include "framework/gui/editor/JuceX11Display.h"
#include "platform/HostFocusProbe.h"
#include "platform/WindowVisibility.h"
#include "platform/X11Connection.h"
#include "platform/X11ErrorFilter.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

// After the headers above: X11's macros clash with theirs.
#include "support/RecordingErrorHandler.h"

#include <vector>

using ov::platform::X11Connection;
using ov::platform::X11ErrorFilter;

namespace
{
using HostErrorHandler = kelotest::RecordingErrorHandler;
std::vector<Display*>& hostErrors = HostErrorHandler::errors();
constexpr auto hostHandler = &HostErrorHandler::handle;

/** A window made and destroyed on that connection: any request about it gives BadWindow. */
Window vanishedWindow(Display* display)
{
    const auto window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, window);
    XSync(display, False);
    return window;
}

/** XQueryTree on a window that no longer exists, as JUCE's focus handling does when the window
    manager destroys a frame at the wrong moment. */
void queryVanishedWindow(Display* display)
{
    XLockDisplay(display);
    const auto window = vanishedWindow(display);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int numChildren = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &numChildren) != 0 && children != nullptr)
        XFree(children);
    XSync(display, False);
    XUnlockDisplay(display);
}

Display* juceDisplay()
{
    return static_cast<Display*>(ov::pluginCore::JuceX11Display::get());
}

// No instance of ours lives before the test makes one: the host's handler comes first, as in a host.
struct X11ErrorFilterOnScreen : ::testing::Test
{
    void SetUp() override
    {
        if (!kelotest::X11AtomGuard::isDisplayAvailable() || juceDisplay() == nullptr)
            GTEST_SKIP() << "no display";
    }

    /** An instance whose editor is the framework's, in this test's world. */
    void giveEditor(kelotest::FrameworkTestProcessor& instance)
    {
        instance.releaseNotesUrl = "http://127.0.0.1:1/"; // nothing listens: no check leaves the machine
        instance.makeEditor = [this](kelotest::FrameworkTestProcessor& p)
        { return new kelotest::PluginTestEditor(p, world.services(), {}); };
    }

    kelotest::ScopedDataRoot root;
    kelotest::FakeWorld world;
};
} // namespace

TEST_F(X11ErrorFilterOnScreen, AnErrorOnJucesConnectionNeverReachesTheHostWhileAnEditorIsOpen)
{
    HostErrorHandler host;
    {
        kelotest::FrameworkTestProcessor instance;
        giveEditor(instance);
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance.createEditor());
        ASSERT_NE(editor, nullptr);

        const auto before = X11ErrorFilter::getErrorCount(juceDisplay());
        queryVanishedWindow(juceDisplay());
        EXPECT_TRUE(hostErrors.empty()) << "the plug-in's error went to the host";
        EXPECT_EQ(X11ErrorFilter::getErrorCount(juceDisplay()), before + 1) << "the filter saw it";

        // The host's own errors still go to the host, one each.
        auto* other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        queryVanishedWindow(other);
        EXPECT_EQ(hostErrors, std::vector<Display*>{other});
        XCloseDisplay(other);

        instance.editorBeingDeleted(editor.get());
        editor.reset();
        hostErrors.clear();
        queryVanishedWindow(juceDisplay());
        EXPECT_TRUE(hostErrors.empty()) << "JUCE's connection outlives the editor: so does the filter";
    }

    EXPECT_EQ(HostErrorHandler::current(), hostHandler) << "the last instance puts the host's handler back";
}

TEST_F(X11ErrorFilterOnScreen, AnErrorOnThePlatformConnectionNeverReachesTheHost)
{
    HostErrorHandler host;
    {
        const X11ErrorFilter::Scope instance;
        X11Connection::Session session;
        auto* display = static_cast<Display*>(session.getDisplay());
        ASSERT_NE(display, nullptr);
        ASSERT_NE(display, juceDisplay()) << "a connection of its own";
        EXPECT_FALSE(session.failed());

        queryVanishedWindow(display);
        EXPECT_TRUE(session.failed());
        EXPECT_TRUE(hostErrors.empty());
    }
    EXPECT_EQ(HostErrorHandler::current(), hostHandler);

    // Without any instance, a query holds the filter only while it runs.
    X11Connection::Session session;
    queryVanishedWindow(static_cast<Display*>(session.getDisplay()));
    EXPECT_TRUE(session.failed());
    EXPECT_TRUE(hostErrors.empty());
}

TEST_F(X11ErrorFilterOnScreen, AClosedPlatformConnectionIsOpenedAgainAndItsErrorsStayFiltered)
{
    HostErrorHandler host;
    const X11ErrorFilter::Scope instance;
    // More rounds than the filter has places: each closed connection has to give its place up.
    for (int round = 0; round < 12; ++round)
    {
        {
            X11Connection::Session session;
            auto* display = static_cast<Display*>(session.getDisplay());
            ASSERT_NE(display, nullptr) << "round " << round;
            EXPECT_FALSE(session.failed()) << "round " << round;
            queryVanishedWindow(display);
            EXPECT_TRUE(session.failed()) << "round " << round;
        }
        X11Connection::close();
        X11Connection::close(); // closing twice is harmless
    }
    EXPECT_TRUE(hostErrors.empty());
}

TEST_F(X11ErrorFilterOnScreen, AHandlerInstalledLaterThatPassesNothingOnIsOvertakenWhenAnEditorOpens)
{
    HostErrorHandler host;
    static std::vector<Display*> lateErrors;
    lateErrors.clear();
    kelotest::FrameworkTestProcessor instance;
    giveEditor(instance);

    // A toolkit that starts after the plug-in loaded puts its own handler in and passes nothing on.
    XSetErrorHandler(
        [](Display* display, XErrorEvent*)
        {
            lateErrors.push_back(display);
            return 0;
        });

    std::unique_ptr<juce::AudioProcessorEditor> editor(instance.createEditor());
    ASSERT_NE(editor, nullptr);
    const auto before = X11ErrorFilter::getErrorCount(juceDisplay());
    queryVanishedWindow(juceDisplay());
    EXPECT_TRUE(lateErrors.empty()) << "the plug-in's error went to the late handler";
    EXPECT_EQ(X11ErrorFilter::getErrorCount(juceDisplay()), before + 1);

    auto* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    queryVanishedWindow(other);
    EXPECT_EQ(lateErrors, std::vector<Display*>{other}) << "the host's own error, once";
    EXPECT_TRUE(hostErrors.empty()) << "the late handler passes nothing on";
    XCloseDisplay(other);

    instance.editorBeingDeleted(editor.get());
}

namespace
{
unsigned long errorsCountedWhileClosing = 0;
}

TEST_F(X11ErrorFilterOnScreen, ThePlatformConnectionLeavesTheFilterBeforeItCloses)
{
    HostErrorHandler host;
    const X11ErrorFilter::Scope instance;
    {
        X11Connection::Session session;
        auto* display = static_cast<Display*>(session.getDisplay());
        ASSERT_NE(display, nullptr);
        queryVanishedWindow(display);
        ASSERT_TRUE(session.failed());

        // Runs inside XCloseDisplay: by then the address may be handed to a new connection.
        auto* codes = XAddExtension(display);
        ASSERT_NE(codes, nullptr);
        errorsCountedWhileClosing = 0;
        XESetCloseDisplay(display, codes->extension,
                          [](Display* closing, XExtCodes*)
                          {
                              errorsCountedWhileClosing = X11ErrorFilter::getErrorCount(closing);
                              return 0;
                          });
    }
    X11Connection::close();
    EXPECT_EQ(errorsCountedWhileClosing, 0u) << "still taken for ours while it closes";
}

TEST_F(X11ErrorFilterOnScreen, WindowQueriesAboutAVanishedWindowAnswerWithoutReachingTheHost)
{
    HostErrorHandler host;
    auto* display = static_cast<Display*>(kelotest::X11AtomGuard::getDisplay());

    // An active window from another process, so that the focus probe walks up from the editor window.
    const auto active = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    const long otherProcess = 1;
    XChangeProperty(display, active, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&otherProcess), 1);
    const auto activeAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    const auto rootWindow = DefaultRootWindow(display);
    XChangeProperty(display, rootWindow, activeAtom, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&active), 1);
    XSync(display, False);

    const auto gone = vanishedWindow(display);
    void* const handle = reinterpret_cast<void*>(static_cast<juce::pointer_sized_uint>(gone));
    {
        const X11ErrorFilter::Scope instance;
        // Selecting its reports has no reply: the errors must still stay ours.
        EXPECT_FALSE(ov::platform::WindowVisibility::getState(handle).viewable);
        EXPECT_TRUE(ov::platform::HostFocusProbe::hostHasFocus(handle)) << "unknown counts as in front";
    }
    EXPECT_TRUE(hostErrors.empty());

    XDeleteProperty(display, rootWindow, activeAtom);
    XDestroyWindow(display, active);
    XSync(display, False);
    EXPECT_TRUE(hostErrors.empty());
}

TEST(X11ErrorFilter, TheLastScopeLeavesAHandlerInstalledAfterItsOwnInPlace)
{
    HostErrorHandler host;
    XErrorHandler later = nullptr;
    {
        const X11ErrorFilter::Scope first;
        {
            const X11ErrorFilter::Scope second;
        }
        EXPECT_NE(HostErrorHandler::current(), hostHandler) << "one scope still holds the filter";

        // Someone installs a handler of their own on top of ours.
        later = [](Display*, XErrorEvent*) { return 0; };
        XSetErrorHandler(later);
    }
    EXPECT_EQ(HostErrorHandler::current(), later) << "not ours to take out";
}
