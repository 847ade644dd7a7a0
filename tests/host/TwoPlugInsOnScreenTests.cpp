// Two plug-ins built on the same framework in one host: the bundle and a copy of it under another
// name, which the host loads as a module of its own with its own copy of the X error filter.
#include "HostEnvironment.h"
#include "HostedKelo.h"
#include "support/MessagePump.h"
#include "unit/X11AtomGuard.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>

// After the headers above: X11's macros clash with theirs.
#include "support/RecordingErrorHandler.h"

#include <memory>
#include <vector>

namespace ov::kelo::hosttest
{
namespace
{
using HostErrorHandler = kelotest::RecordingErrorHandler;
std::vector<Display*>& hostErrors = HostErrorHandler::errors();

/** The bundle copied under another name, which makes it another module to the host. */
juce::File copyBundle(const juce::File& folder)
{
    const auto bundle = HostEnvironment::getBundle();
    const auto copy = folder.getChildFile("Orvane-KeloCopy.vst3");
    if (!bundle.copyDirectoryTo(copy))
        return {};
    const auto binaryFolder = copy.getChildFile("Contents").getChildFile("x86_64-linux");
    if (!binaryFolder.getChildFile(bundle.getFileNameWithoutExtension() + ".so")
             .moveFileTo(binaryFolder.getChildFile("Orvane-KeloCopy.so")))
        return {};
    return copy;
}

struct Plugin
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioProcessorEditor* editor = nullptr;
    std::unique_ptr<juce::Component> window;
};

class TwoPlugInsOnScreen : public HostedKeloTest
{
protected:
    void SetUp() override
    {
        if (!kelotest::X11AtomGuard::isDisplayAvailable())
            GTEST_SKIP() << "no display";
        ASSERT_TRUE(folder.createDirectory());
        const auto copy = copyBundle(folder);
        ASSERT_TRUE(copy.isDirectory());
        format.findAllTypesForFile(copyTypes, copy.getFullPathName());
        ASSERT_FALSE(copyTypes.isEmpty());

        hostDisplay = XOpenDisplay(nullptr);
        ASSERT_NE(hostDisplay, nullptr);
        host = std::make_unique<HostErrorHandler>();
    }

    void TearDown() override
    {
        for (auto* list : {&first, &second})
            while (!list->empty())
                end(*list);
        copyTypes.clear();
        host.reset();
        if (hostDisplay != nullptr)
            XCloseDisplay(hostDisplay);
        folder.deleteRecursively();
    }

    /** A new instance with its editor open in a window of the host's. */
    void create(std::vector<Plugin>& list)
    {
        Plugin plugin;
        juce::String error;
        if (&list == &first)
            plugin.instance = HostEnvironment::get().createInstance(44100.0, 512, error);
        else
            plugin.instance =
                format.createInstanceFromDescription(*copyTypes.getFirst(), 44100.0, 512, error);
        ASSERT_NE(plugin.instance, nullptr) << error;
        plugin.editor = plugin.instance->createEditorIfNeeded();
        ASSERT_NE(plugin.editor, nullptr);
        auto window = std::make_unique<juce::Component>();
        window->addAndMakeVisible(plugin.editor);
        window->setBounds(40, 40, plugin.editor->getWidth(), plugin.editor->getHeight());
        window->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window->setVisible(true);
        plugin.window = std::move(window);
        kelotest::pumpMessagesUntil([&] { return plugin.window->isShowing(); }, 2000);
        list.push_back(std::move(plugin));
    }

    static void end(std::vector<Plugin>& list)
    {
        auto& plugin = list.back();
        plugin.window->removeChildComponent(plugin.editor);
        plugin.window.reset();
        plugin.instance->editorBeingDeleted(plugin.editor);
        delete plugin.editor;
        plugin.instance.reset();
        list.pop_back();
    }

    /** A failing request of the host's own: its handler sees it once. */
    void checkHostError(const char* where)
    {
        kelotest::pumpMessagesUntil([] { return false; }, 100);
        hostErrors.clear();
        const auto gone =
            XCreateSimpleWindow(hostDisplay, DefaultRootWindow(hostDisplay), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow(hostDisplay, gone);
        XMapWindow(hostDisplay, gone);
        XSync(hostDisplay, False);
        EXPECT_EQ(hostErrors, std::vector<Display*>{hostDisplay}) << where;
    }

    juce::File folder = juce::File::createTempFile("kelo-two-plugins");
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> copyTypes;
    std::vector<Plugin> first, second;
    Display* hostDisplay = nullptr;
    std::unique_ptr<HostErrorHandler> host;
};
} // namespace

// The first goes while the second sits above it, then comes back on top of the second: the two
// handlers must never pass an error round between them.
TEST_F(TwoPlugInsOnScreen, TheHostsOwnErrorReachesItOnceWhateverOrderTheyComeAndGo)
{
    create(first);
    checkHostError("one plug-in");
    create(second);
    checkHostError("both");
    end(first);
    checkHostError("the first gone, below the second");
    create(first);
    checkHostError("the first back, above the second");
    end(second);
    checkHostError("the second gone");
    create(second);
    checkHostError("the second back");
    end(second);
    end(first);
    checkHostError("both gone");
    EXPECT_EQ(HostErrorHandler::current(), &HostErrorHandler::handle) << "the host's handler is back";
}

} // namespace ov::kelo::hosttest
