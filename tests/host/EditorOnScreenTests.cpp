#include "HostedKelo.h"
#include "StateChunks.h"
#include "support/MessagePump.h"
#include "unit/ThreadActivity.h"
#include "unit/WindowManagerMarks.h"
#include "unit/X11AtomGuard.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

// After the headers above: X11's macros clash with theirs.
#include "support/RecordingErrorHandler.h"

#include <cmath>
#include <memory>
#include <vector>

namespace ov::kelo::hosttest
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;

/** The host's window around the plug-in's editor. */
struct EditorWindow : juce::Component
{
    explicit EditorWindow(juce::AudioProcessorEditor* editorToShow) : editor(*editorToShow)
    {
        addAndMakeVisible(editor);
        setBounds(30, 30, editor.getWidth(), editor.getHeight());
        addToDesktop(juce::ComponentPeer::windowIsTemporary);
        setVisible(true);
    }
    ~EditorWindow() override { removeChildComponent(&editor); }

    juce::AudioProcessorEditor& editor;
};

struct EditorOnScreen : HostedKeloTest
{
    void SetUp() override
    {
        if (!kelotest::X11AtomGuard::isDisplayAvailable())
            GTEST_SKIP() << "no display";
        kelotest::X11AtomGuard::movePointer(1900, 1070);
        switchOffUpdateChecks();
        instance = createKelo(sampleRate, blockSize);
        ASSERT_NE(instance, nullptr);
        instance->prepareToPlay(sampleRate, blockSize);
    }

    void TearDown() override
    {
        closeEditor();
        if (instance != nullptr)
            instance->releaseResources();
    }

    /** The editor would otherwise ask the maker's service on opening: no test reaches a network. */
    void switchOffUpdateChecks()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        const auto file = dataRoot.settingsFile();
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        juce::PropertiesFile settings(file, options);
        settings.setValue("settings", "<settings checkForUpdates=\"0\"/>");
        ASSERT_TRUE(settings.saveIfNeeded());
    }

    static bool isUpdateCheckRunning()
    {
        for (const auto& entry : juce::RangedDirectoryIterator(juce::File("/proc/self/task"), false, "*",
                                                               juce::File::findDirectories))
            if (entry.getFile().getChildFile("comm").loadFileAsString().trim() == "Web Updater")
                return true;
        return false;
    }

    void openEditor()
    {
        editor = instance->createEditorIfNeeded();
        ASSERT_NE(editor, nullptr);
        window = std::make_unique<EditorWindow>(editor);
        kelotest::pumpMessagesUntil([this] { return window->isShowing(); }, 2000);
        EXPECT_FALSE(isUpdateCheckRunning()) << "the settings switch the check off";
    }

    void closeEditor()
    {
        window.reset();
        if (editor != nullptr)
        {
            instance->editorBeingDeleted(editor);
            delete editor;
            editor = nullptr;
        }
    }

    /** Tones of 440 Hz, 880 Hz and 3 kHz through the plug-in for the given time, in 10 ms blocks, with the
        message loop running in between as a host's does. */
    void playTones(int milliseconds)
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        const auto twoPi = juce::MathConstants<double>::twoPi;
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 10)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto v =
                    (float)(0.2 * (std::sin(phaseLow) + std::sin(phaseMiddle) + std::sin(phaseHigh)));
                phaseLow = std::fmod(phaseLow + twoPi * 440.0 / sampleRate, twoPi);
                phaseMiddle = std::fmod(phaseMiddle + twoPi * 880.0 / sampleRate, twoPi);
                phaseHigh = std::fmod(phaseHigh + twoPi * 3000.0 / sampleRate, twoPi);
                buffer.setSample(0, i, v);
                buffer.setSample(1, i, v);
            }
            instance->processBlock(buffer, midi);
            kelotest::pumpMessagesFor(10);
        }
    }

    /** How much CPU time that thread of the plug-in took while a second of tones went through. */
    auto cpuOverASecond(const char* thread)
    {
        const auto before = kelotest::ThreadActivity::getCpuNanoseconds(thread);
        playTones(1000);
        return kelotest::ThreadActivity::getCpuNanoseconds(thread) - before;
    }

    /** The screen under the editor: its own X window, which the host's snapshot can't see. */
    juce::Image grabScreen()
    {
        auto* display = static_cast<Display*>(kelotest::X11AtomGuard::getDisplay());
        const auto area = editor->getScreenBounds();
        XSync(display, False);
        auto* xImage = XGetImage(display, DefaultRootWindow(display), area.getX(), area.getY(),
                                 (unsigned)area.getWidth(), (unsigned)area.getHeight(), AllPlanes, ZPixmap);
        if (xImage == nullptr)
            return {};
        juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto p = XGetPixel(xImage, x, y);
                image.setPixelAt(x, y,
                                 juce::Colour((juce::uint8)((p >> 16) & 0xff), (juce::uint8)((p >> 8) & 0xff),
                                              (juce::uint8)(p & 0xff)));
            }
        XDestroyImage(xImage);
        return image;
    }

    /** A real button press and release at a screen position, through the server's test extension, so
        that it reaches the plug-in's own window as a user's click would. */
    static void click(juce::Point<int> screenPosition, unsigned int button)
    {
        auto* display = static_cast<Display*>(kelotest::X11AtomGuard::getDisplay());
        kelotest::X11AtomGuard::movePointer(screenPosition.x, screenPosition.y);
        kelotest::pumpMessagesFor(100);
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XSync(display, False);
        // Held long enough for polling code (the menu's timer) to see the button down.
        kelotest::pumpMessagesFor(100);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
        XSync(display, False);
        kelotest::pumpMessagesFor(300);
    }

    static bool hasTestExtension()
    {
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        return XTestQueryExtension(static_cast<Display*>(kelotest::X11AtomGuard::getDisplay()), &eventBase,
                                   &errorBase, &major, &minor) == True;
    }

    /** The side bar's width in the standard view: a twentieth of the editor's, 15 px at least. */
    int sideBarWidth() const { return juce::jmax((int)((float)editor->getWidth() * 0.05f), 15); }

    /** The share of pixels in the area that have the colour, give or take a few steps per channel. */
    static double shareOfColour(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour,
                                int tolerance)
    {
        int matching = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt(x, y);
                if (std::abs(p.getRed() - colour.getRed()) <= tolerance &&
                    std::abs(p.getGreen() - colour.getGreen()) <= tolerance &&
                    std::abs(p.getBlue() - colour.getBlue()) <= tolerance)
                    ++matching;
            }
        return area.isEmpty() ? 0.0 : (double)matching / (double)(area.getWidth() * area.getHeight());
    }

    static void save(const juce::Image& image, const juce::String& name)
    {
        const auto folder = juce::File(KELO_TEST_OUTPUT_DIR);
        ASSERT_TRUE(folder.createDirectory());
        const auto file = folder.getChildFile(name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    }

    /** 3 kHz, 880 Hz and 440 Hz from the top; above 50 Hz the axis is logarithmic, so 3 kHz lies
        log2(3000 / 440) octaves above 440 Hz, measured in the octave from 440 to 880 Hz. */
    static void checkToneLines(const std::vector<int>& rows)
    {
        ASSERT_EQ(rows.size(), 3u);
        const auto octave = (double)(rows[2] - rows[1]);
        ASSERT_GT(octave, 10.0);
        EXPECT_NEAR((rows[2] - rows[0]) / octave, std::log2(3000.0 / 440.0), 0.1);
    }

    /** Rows lit across most of the columns in [x0, x1): the steady tones' lines, from the top. */
    static std::vector<int> litRows(const juce::Image& image, int x0, int x1)
    {
        std::vector<int> rows;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            int lit = 0;
            for (int x = x0; x < x1; ++x)
                if (image.getPixelAt(x, y).getBrightness() > 0.4f)
                    ++lit;
            if (lit > (x1 - x0) * 9 / 10 && (rows.empty() || rows.back() < y - 2))
                rows.push_back(y);
        }
        return rows;
    }

    /** Sets the plug-in's parameter of this name as a host's automation does. */
    void setParameterNamed(const juce::String& name, float normalisedValue)
    {
        const auto& parameters = instance->getParameters();
        for (int i = 0; i < parameters.size(); ++i)
            if (parameters[i]->getName(100) == name)
            {
                setParameter(*instance, i, normalisedValue);
                return;
            }
        ADD_FAILURE() << "no parameter named " << name;
    }

    /** The smallest rectangle holding every pixel that has the colour (exactly) in the picture and did
        not have it before: empty when there is none. */
    static juce::Rectangle<int> boundsOfNewColour(const juce::Image& picture, const juce::Image& before,
                                                  juce::Colour colour)
    {
        const auto is = [&](const juce::Image& image, int x, int y)
        { return (image.getPixelAt(x, y).getARGB() & 0xffffffu) == (colour.getARGB() & 0xffffffu); };
        int left = picture.getWidth(), top = picture.getHeight(), right = -1, bottom = -1;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if (is(picture, x, y) && !is(before, x, y))
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return right < 0 ? juce::Rectangle<int>()
                         : juce::Rectangle<int>(left, top, right - left + 1, bottom - top + 1);
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioProcessorEditor* editor = nullptr;
    std::unique_ptr<EditorWindow> window;
    double phaseLow = 0.0, phaseMiddle = 0.0, phaseHigh = 0.0;
};

using StrictHostHandler = kelotest::RecordingErrorHandler;
std::vector<Display*>& strictHostErrors = StrictHostHandler::errors();

/** The host's X error handler is in place before the plug-in loads, as a host's toolkit puts it. */
struct EditorOnScreenInAStrictHost : EditorOnScreen
{
    void SetUp() override
    {
        host = std::make_unique<StrictHostHandler>();
        EditorOnScreen::SetUp();
    }

    void TearDown() override
    {
        EditorOnScreen::TearDown();
        host.reset();
    }

    std::unique_ptr<StrictHostHandler> host;
};
} // namespace

TEST_F(EditorOnScreen, TheStandardViewShowsTheTonesAtTheirRows)
{
    openEditor();
    ASSERT_TRUE(window->isShowing());
    // The standard view keeps the design's width to height.
    EXPECT_NEAR((double)editor->getWidth() / editor->getHeight(), 1.818, 0.01);
    playTones(2500);
    const auto picture = grabScreen();
    ASSERT_TRUE(picture.isValid());
    save(picture, "host-editor-standard-tones");

    // Static drawing fills the picture from its left edge, right of the side bar: three lines.
    const int w = picture.getWidth();
    checkToneLines(litRows(picture, w * 15 / 100, w * 55 / 100));
}

TEST_F(EditorOnScreen, TheFullViewOpensFromTheSavedStateWithTheToneLinesAcrossTheWindow)
{
    auto xml = getPluginStateXml(*instance);
    ASSERT_NE(xml, nullptr);
    auto* view = xml->getChildByName("Settings") != nullptr
                     ? xml->getChildByName("Settings")->getChildByName("UIVIEW")
                     : nullptr;
    ASSERT_NE(view, nullptr);
    view->setAttribute("CLEAN_VIEW_MODE", 1);
    view->setAttribute("CLEAN_BOUNDS", "0 0 900 700");
    deliverComponentState(*instance, makeBinaryXmlChunk(xml->toString()));

    openEditor();
    ASSERT_TRUE(window->isShowing());
    EXPECT_EQ(editor->getWidth(), 900);
    EXPECT_EQ(editor->getHeight(), 700);
    playTones(2500);
    const auto picture = grabScreen();
    ASSERT_TRUE(picture.isValid());
    save(picture, "host-editor-full-tones");
    // No side bar: the lines start near the left edge of the window once the picture has scrolled.
    // No side bar: the lines start at the window's left edge.
    checkToneLines(litRows(picture, picture.getWidth() * 2 / 100, picture.getWidth() * 40 / 100));
}

TEST_F(EditorOnScreen, AClickOnTheWordmarkOpensTheAboutPanel)
{
    if (!hasTestExtension())
        GTEST_SKIP() << "no XTEST extension";
    openEditor();
    ASSERT_TRUE(window->isShowing());
    playTones(1000);
    const auto aboutBackground = juce::Colour(0xff111111);
    const auto whole = juce::Rectangle<int>(editor->getWidth(), editor->getHeight());
    const auto before = grabScreen();
    ASSERT_TRUE(before.isValid());
    ASSERT_LT(shareOfColour(before, whole, aboutBackground, 0), 0.3);

    // The wordmark stands upright at the bottom of the side bar, in the two side-bar widths above
    // its foot.
    const int side = sideBarWidth();
    click(editor->getScreenPosition() + juce::Point<int>(side / 2, editor->getHeight() - side), Button1);
    const auto picture = grabScreen();
    ASSERT_TRUE(picture.isValid());
    save(picture, "host-editor-about");
    // The panel covers the whole editor, side bar and spectrogram alike, in its own dark colour.
    EXPECT_GT(shareOfColour(picture, whole, aboutBackground, 0), 0.7);
}

TEST_F(EditorOnScreen, ARightClickOnTheSpectrogramOpensTheContextMenu)
{
    if (!hasTestExtension())
        GTEST_SKIP() << "no XTEST extension";
    openEditor();
    ASSERT_TRUE(window->isShowing());
    playTones(1000);

    // The menu opens down and right of the pointer; its items lie on its own grey.
    const auto menuBackground = juce::Colour(0xff2b2b2b);
    const auto at = juce::Point<int>(sideBarWidth() + editor->getWidth() / 5, editor->getHeight() / 5);
    const auto menuCorner = juce::Rectangle<int>(at.x + 10, at.y + 10, 40, 20);
    const auto before = grabScreen();
    ASSERT_TRUE(before.isValid());
    ASSERT_LT(shareOfColour(before, menuCorner, menuBackground, 6), 0.5);

    click(editor->getScreenPosition() + at, Button3);
    // Away from the menu, so that no item is lit under the pointer.
    kelotest::X11AtomGuard::movePointer(1900, 1070);
    kelotest::pumpMessagesFor(300);
    const auto picture = grabScreen();
    ASSERT_TRUE(picture.isValid());
    save(picture, "host-editor-context-menu");
    EXPECT_GT(shareOfColour(picture, menuCorner, menuBackground, 6), 0.5);

    // A click outside the menu closes it before the editor goes.
    click({1900, 1070}, Button1);
}

TEST_F(EditorOnScreen, AHostThatHidesTheEditorsWindowStopsTheAnalysisAndShowingItAgainResumesIt)
{
    openEditor();
    ASSERT_TRUE(window->isShowing());
    playTones(1500);

    using kelotest::ThreadActivity;
    ASSERT_GT(cpuOverASecond("ana"), 0) << "the analysis runs while the editor shows";
    ASSERT_GT(cpuOverASecond("ima"), 0) << "the image thread runs while the editor shows";

    // As a host in another toolkit closes a plug-in window: it unmaps its own window around the
    // editor and keeps the editor. The plug-in is not told; only the window system knows.
    auto* display = static_cast<Display*>(kelotest::X11AtomGuard::getDisplay());
    const auto hostWindow =
        static_cast<Window>(reinterpret_cast<juce::pointer_sized_uint>(window->getPeer()->getNativeHandle()));
    XUnmapWindow(display, hostWindow);
    XSync(display, False);
    playTones(1000);
    EXPECT_EQ(cpuOverASecond("ana"), 0) << "the analysis goes on in a hidden editor";
    EXPECT_TRUE(ThreadActivity::findThreads("ima").empty()) << "the image thread goes on in a hidden editor";

    XMapWindow(display, hostWindow);
    XSync(display, False);
    playTones(500);
    EXPECT_GT(cpuOverASecond("ana"), 0) << "the analysis resumes when the editor shows again";
    EXPECT_GT(cpuOverASecond("ima"), 0) << "the image thread resumes when the editor shows again";
}

// As a compositing window manager minimises a plug-in window: it marks the host's window, the one
// it manages, iconic and hidden, and keeps it mapped for its previews. The plug-in is not told.
TEST_F(EditorOnScreen, AMinimisedHostWindowThatStaysMappedStopsTheAnalysisAndRestoringItResumesIt)
{
    openEditor();
    ASSERT_TRUE(window->isShowing());
    auto* display = static_cast<Display*>(kelotest::X11AtomGuard::getDisplay());
    const auto hostWindow =
        static_cast<Window>(reinterpret_cast<juce::pointer_sized_uint>(window->getPeer()->getNativeHandle()));
    using Marks = kelotest::WindowManagerMarks;
    Marks::setIconic(display, hostWindow, false);
    playTones(1500);

    using kelotest::ThreadActivity;
    ASSERT_GT(cpuOverASecond("ana"), 0) << "the analysis runs while the editor shows";
    ASSERT_GT(cpuOverASecond("ima"), 0) << "the image thread runs while the editor shows";

    Marks::setIconic(display, hostWindow, true);
    Marks::setHidden(display, hostWindow, true);
    const auto minimised = juce::Time::getMillisecondCounterHiRes();
    while (!ThreadActivity::findThreads("ima").empty() &&
           juce::Time::getMillisecondCounterHiRes() - minimised < 1000.0)
        playTones(10);
    EXPECT_TRUE(ThreadActivity::findThreads("ima").empty()) << "the image thread stops within a second";
    playTones(juce::jmax(0, 1000 - (int)(juce::Time::getMillisecondCounterHiRes() - minimised)));
    EXPECT_EQ(cpuOverASecond("ana"), 0) << "the analysis stops within a second";
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, hostWindow, &attributes);
    EXPECT_EQ(attributes.map_state, IsViewable) << "the host's window stayed mapped all along";

    Marks::setIconic(display, hostWindow, false);
    Marks::setHidden(display, hostWindow, false);
    playTones(1000);
    EXPECT_GT(cpuOverASecond("ana"), 0) << "the analysis resumes when the window is restored";
    EXPECT_GT(cpuOverASecond("ima"), 0) << "the image thread resumes when the window is restored";
}

TEST_F(EditorOnScreenInAStrictHost, TheHostsHandlerStillSeesTheHostsOwnErrorsAndIsBackWhenThePlugInGoes)
{
    openEditor();
    ASSERT_TRUE(window->isShowing());
    playTones(500);

    // A request of the host's own that fails, on a connection of its own.
    auto* hostDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(hostDisplay, nullptr);
    const auto gone = XCreateSimpleWindow(hostDisplay, DefaultRootWindow(hostDisplay), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(hostDisplay, gone);
    XMapWindow(hostDisplay, gone);
    XSync(hostDisplay, False);
    EXPECT_EQ(strictHostErrors, std::vector<Display*>{hostDisplay}) << "the host's error goes to the host";

    // Hidden and shown again, and closed: the plug-in's own queries about its windows.
    XUnmapWindow(hostDisplay,
                 (Window) reinterpret_cast<juce::pointer_sized_uint>(window->getPeer()->getNativeHandle()));
    XSync(hostDisplay, False);
    playTones(300);
    XMapWindow(hostDisplay,
               (Window) reinterpret_cast<juce::pointer_sized_uint>(window->getPeer()->getNativeHandle()));
    XSync(hostDisplay, False);
    playTones(300);
    closeEditor();
    playTones(100);
    instance->releaseResources();
    instance.reset();
    XCloseDisplay(hostDisplay);

    EXPECT_EQ(strictHostErrors.size(), 1u) << "only the host's own error reached it";
    EXPECT_EQ(StrictHostHandler::current(), &StrictHostHandler::handle)
        << "the plug-in leaves no handler of its own behind";
}

// Opened with the ruler and the piano showing, the picture is laid out before a Linux host's message
// thread takes over, which then delivers the parameters' first values: the picture draws all the same.
TEST_F(EditorOnScreen, TheToneLinesShowWhenTheEditorOpensWithTheRulerAndThePiano)
{
    setParameterNamed("Show Ruler", 1.0f);
    setParameterNamed("Show Piano", 1.0f);
    openEditor();
    ASSERT_TRUE(window->isShowing());
    playTones(2500);
    const auto picture = grabScreen();
    ASSERT_TRUE(picture.isValid());
    save(picture, "host-editor-ruler-piano-tones");
    const int w = picture.getWidth();
    checkToneLines(litRows(picture, w * 15 / 100, w * 45 / 100));
}

// The ruler and the keyboard pass their right-clicks to the container: the same menu as over the
// picture, wherever it has to open.
TEST_F(EditorOnScreen, ARightClickOnTheRulerOrTheKeyboardOpensTheSpectrogramsMenu)
{
    if (!hasTestExtension())
        GTEST_SKIP() << "no XTEST extension";
    setParameterNamed("Show Ruler", 1.0f);
    setParameterNamed("Show Piano", 1.0f);
    openEditor();
    ASSERT_TRUE(window->isShowing());
    playTones(1000);
    // A still picture, so that only the menu changes the screen.
    setParameterNamed("Freeze", 1.0f);
    playTones(300);

    // The ruler at the right edge and the keyboard left of it are each twice the font size of 25
    // design units (at least 15 pixels), on the editor's width of 1818 design units.
    const int w = editor->getWidth(), h = editor->getHeight();
    const int strip =
        juce::roundToInt(2.0f * (float)juce::roundToInt(std::max(15.0f, 25.0f * (float)w / 1818.0f)));
    const auto rulerPoint = juce::Point<int>(w - strip / 2, h / 4);
    const auto keyboardPoint = juce::Point<int>(w - strip - strip / 2, h / 4);
    const auto picturePoint = juce::Point<int>(sideBarWidth() + w / 5, h / 4);

    const auto menuBackground = juce::Colour(0xff2b2b2b);
    const auto before = grabScreen();
    ASSERT_TRUE(before.isValid());
    save(before, "host-editor-ruler-keyboard");

    const auto openMenuAt = [&](juce::Point<int> at, unsigned int button, const juce::String& name)
    {
        click(editor->getScreenPosition() + at, button);
        // Away from the menu, so that no item is lit under the pointer.
        kelotest::X11AtomGuard::movePointer(1900, 1070);
        kelotest::pumpMessagesFor(300);
        const auto picture = grabScreen();
        save(picture, "host-editor-menu-" + name);
        const auto area = boundsOfNewColour(picture, before, menuBackground);
        // A click elsewhere in the editor closes it again: on the side bar between its buttons and
        // the wordmark, where a click does nothing else.
        click(editor->getScreenPosition() + juce::Point<int>(sideBarWidth() / 2, h / 2), Button1);
        kelotest::X11AtomGuard::movePointer(1900, 1070);
        kelotest::pumpMessagesFor(200);
        EXPECT_TRUE(boundsOfNewColour(grabScreen(), before, menuBackground).isEmpty()) << "closed again";
        return area.isEmpty() ? juce::Image() : picture.getClippedImage(area).createCopy();
    };

    const auto fromPicture = openMenuAt(picturePoint, Button3, "picture");
    ASSERT_TRUE(fromPicture.isValid());
    EXPECT_GT(fromPicture.getHeight(), 100) << "a menu of six items";

    for (const auto& [point, name] :
         {std::pair{rulerPoint, juce::String("ruler")}, std::pair{keyboardPoint, juce::String("keyboard")}})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(openMenuAt(point, Button1, name + "-left").isValid()) << "a left click opens nothing";

        const auto menu = openMenuAt(point, Button3, name);
        ASSERT_TRUE(menu.isValid()) << "a menu opened";
        ASSERT_EQ(menu.getBounds(), fromPicture.getBounds()) << "of the same size";
        // The same pixels, give or take a rounding step of the menu's translucent grey.
        int differing = 0;
        for (int y = 0; y < menu.getHeight(); ++y)
            for (int x = 0; x < menu.getWidth(); ++x)
            {
                const auto a = menu.getPixelAt(x, y), b = fromPicture.getPixelAt(x, y);
                differing += std::abs(a.getRed() - b.getRed()) > 2 ||
                                     std::abs(a.getGreen() - b.getGreen()) > 2 ||
                                     std::abs(a.getBlue() - b.getBlue()) > 2
                                 ? 1
                                 : 0;
            }
        EXPECT_EQ(differing, 0) << "with the same items";
    }
}

} // namespace ov::kelo::hosttest
