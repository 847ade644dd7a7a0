#pragma once

#include "framework/PluginGlobalSettings.h"
#include "framework/UpdateChecker.h"
#include "framework/gui/editor/ComponentVisibilityObserver.h"
#include "framework/gui/editor/EditorServices.h"
#include "framework/gui/editor/LastEditorRelease.h"
#include "framework/gui/editor/PluginMoveDetector.h"
#include "framework/gui/editor/SizeLimits.h"
#include "framework/gui/editor/UpdateChangeLogComponent.h"
#include "framework/gui/look/LookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace ov::pluginCore
{

class PluginProcessor;

/** The base of every product editor. It opens at the size last used (this processor's, else any
    editor's, else 1050 x 900), keeps the window inside its display and remembers its size, owns a
    corner resizer fed from the product's limits and aspect ratio, runs the daily update check and
    shows the change log of a newer version, and closes popup menus when the window moves or the host
    loses the focus.

    The processor's createEditor calls initialiseEditor right after constructing the product editor;
    sizes reach the per-user settings only from then on. Message thread only. */
class PluginEditor : public juce::AudioProcessorEditor,
                     private UpdateChecker::Listener,
                     private PluginMoveDetector::Listener
{
public:
    /** The framework look-and-feel, JUCE's default while any editor is open. */
    struct DefaultPluginLookAndFeel
    {
        DefaultPluginLookAndFeel();
        ~DefaultPluginLookAndFeel();

        LookAndFeel lookAndFeel;

        JUCE_DECLARE_NON_COPYABLE(DefaultPluginLookAndFeel)
    };

    static constexpr int defaultWidth = 1050;
    static constexpr int defaultHeight = 900;
    static constexpr juce::int64 versionCheckIntervalMs = 86400000;
    static constexpr juce::int64 changeLogIntervalMs = 604800000;

    explicit PluginEditor(PluginProcessor& processor, EditorServices services = EditorServices::system());
    ~PluginEditor() override;

    /** Sizes the editor, starts the daily check and hands the derived editor the retina state. */
    void initialiseEditor();
    /** Keeps the editor inside its display; a size that fits is remembered. */
    void fitAndStoreEditorSize();
    /** While shown, only the overlay takes input; hiding it enables again what it disabled. */
    void showChangeLogOverlay(bool show);

    void mouseDown(const juce::MouseEvent&) override {}
    void focusLost(FocusChangeType) override;
    int getControlParameterIndex(juce::Component&) override;

    virtual SizeLimits getSizeLimits() = 0;
    /** Width over height; 0 for a free ratio. */
    virtual double getFixedAspectRatio() = 0;
    virtual int getResizerSize();

    PluginMoveDetector& getMoveDetector() noexcept { return *moveDetector; }
    UpdateChecker& getUpdateChecker() noexcept { return *updateChecker; }
    UpdateChangeLogComponent& getChangeLogOverlay() noexcept { return changeLogOverlay; }
    juce::ComponentBoundsConstrainer& getSizeConstrainer() noexcept { return sizeConstrainer; }
    juce::ResizableCornerComponent& getResizer() noexcept { return *resizer; }
    PluginProcessor& getPluginProcessor() noexcept { return pluginProcessor; }
    const EditorServices& getServices() const noexcept { return services; }

protected:
    void updateCheckFinished(UpdateChecker&, bool updateAvailable, juce::int64 releaseDate) override;
    void retinaDisplayChanged(PluginMoveDetector&, bool) override {}

    /** The window system stopped or started showing the editor's window: some hosts close a plug-in
        window by hiding it and keep the editor. The base stops its own polling meanwhile; a product
        hides what it polls or draws, so that a hidden editor costs nothing. */
    virtual void editorWindowShownChanged(bool /*shown*/) {}

private:
    class PluginEditorListener : public juce::ComponentListener
    {
    public:
        explicit PluginEditorListener(PluginEditor& e) : editor(e) {}
        void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;

    private:
        PluginEditor& editor;
    };

    /** Writes "lastVersionCheck" after every finished check, also when a derived editor keeps the
        notice to itself, so that the check runs at most once a day. */
    class VersionCheckRecorder : public UpdateChecker::Listener
    {
    public:
        explicit VersionCheckRecorder(PluginEditor& e) : editor(e) {}
        void updateCheckFinished(UpdateChecker&, bool, juce::int64) override;
        void changeLogReceived(UpdateChecker&, const juce::String&) override {}

    private:
        PluginEditor& editor;
    };

    void changeLogReceived(UpdateChecker&, const juce::String& changeLog) override;
    void pluginMoved(PluginMoveDetector&) override;
    void hostFocusChanged(PluginMoveDetector&, bool hostLostFocus) override;

    std::optional<EditorServices::Display> findDisplayUnderCentre() const;
    juce::int64 now() const;

    const EditorServices services;
    // First, so that it goes last: after the editor's views and looks.
    std::shared_ptr<LastEditorRelease> lastEditorRelease;
    std::shared_ptr<DefaultPluginLookAndFeel> lookAndFeelHolder;
    std::unique_ptr<juce::ResizableCornerComponent> resizer;
    std::unique_ptr<PluginEditorListener> editorListener;
    PluginGlobalSettings globalSettings;
    PluginProcessor& pluginProcessor;
    UpdateChangeLogComponent changeLogOverlay;
    std::unique_ptr<PluginMoveDetector> moveDetector;
    std::unique_ptr<GuiUtils::ComponentVisibilityObserver> windowObserver;
    juce::ComponentBoundsConstrainer sizeConstrainer;
    VersionCheckRecorder versionCheckRecorder{*this};
    std::unique_ptr<UpdateChecker> updateChecker;
    bool checkForUpdates = true;
    juce::int64 lastVersionCheck = 0;
    juce::int64 lastChangeLogTime = 0;
    bool isSetUp = false;
    int productMaximumWidth = std::numeric_limits<int>::max();
    int productMaximumHeight = std::numeric_limits<int>::max();
    std::optional<EditorServices::Display> currentDisplay;
    std::vector<juce::Component::SafePointer<juce::Component>> childrenDisabledByOverlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginEditor)
};

} // namespace ov::pluginCore
