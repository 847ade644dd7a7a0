/*
 * Runs the base of a plug-in editor: its size, the change log overlay and the release check. The
 * constructor wires up the listeners; initialiseEditor must follow, since it starts the check when
 * due, settles the first size and sets isSetUp. Later resizes come through the component listener
 * into fitAndStoreEditorSize, which fits the size to the display and stores it, while moves arrive
 * in pluginMoved. A finished check may start a second run of the same checker, and a change log
 * that arrives opens the overlay.
 */
#include "framework/gui/editor/PluginEditor.h"

#include "framework/ApproximatelyEqual.h"
#include "framework/PluginProcessor.h"
#include "framework/SettingsIds.h"
#include "framework/SharedInstance.h"
#include "framework/gui/controls/PluginSliderControl.h"
#include "framework/gui/controls/PluginToggleControl.h"
#include "framework/gui/editor/JuceX11Display.h"
#include "platform/X11ErrorFilter.h"

namespace ov::pluginCore
{
namespace
{
// Settings may hold any text; these comparisons never overflow, whatever number it reads as.
bool hasPassedSince(juce::int64 now, juce::int64 since, juce::int64 interval)
{
    // A time after now is no real past event (a clock that was set back): it counts as long ago.
    return since > now || since <= now - interval;
}

// A missing key reads as -1 and text without a number as 0; both give the fallback, while "640"
// gives 640.
int sizeFromSettings(const PluginGlobalSettings& settings, const juce::Identifier& key, int fallback)
{
    const auto stored = settings.getProperty(key, "-1").toString().getIntValue();
    return stored > 0 ? stored : fallback;
}
} // namespace

PluginEditor::DefaultPluginLookAndFeel::DefaultPluginLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
}

// The default is reset before the lookAndFeel member is destroyed; otherwise JUCE would keep using
// a dead object.
PluginEditor::DefaultPluginLookAndFeel::~DefaultPluginLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

//==============================================================================
PluginEditor::PluginEditor(PluginProcessor& processorIn, EditorServices servicesToUse)
    : juce::AudioProcessorEditor(processorIn), services(std::move(servicesToUse)),
      lastEditorRelease(getSharedInstance<LastEditorRelease>()),
      lookAndFeelHolder(getSharedInstance<DefaultPluginLookAndFeel>()),
      globalSettings(processorIn.getProductIdentity()), pluginProcessor(processorIn)
{
    // JUCE's own connection, which the editor's windows use: a host's handler may end the process on
    // an error there (a window destroyed while JUCE still asks about it).
    platform::X11ErrorFilter::addConnection(JuceX11Display::get());
    // A host or toolkit that started late may have put a handler of its own on top of ours that
    // passes nothing on.
    platform::X11ErrorFilter::reinstallIfBypassed();

    // Made before the window observer, whose callback uses it; the destructor releases them the
    // other way round.
    moveDetector = std::make_unique<PluginMoveDetector>(*this);
    moveDetector->addListener(this);

    windowObserver = std::make_unique<GuiUtils::ComponentVisibilityObserver>(*this);
    windowObserver->callback = [this](bool shown)
    {
        moveDetector->setPolling(shown);
        editorWindowShownChanged(shown);
    };

    // A missing entry reads as 0, a time in 1970, so the first check counts as due.
    lastVersionCheck = globalSettings.getProperty(Ids::lastVersionCheck, "").toString().getLargeIntValue();
    lastChangeLogTime = globalSettings.getProperty(Ids::lastChangeLogTime, "").toString().getLargeIntValue();
    checkForUpdates = globalSettings.getProperty(Ids::checkForUpdates, "1").toString() == "1";

    setConstrainer(&sizeConstrainer);
    setResizable(true, false);

    resizer = std::make_unique<juce::ResizableCornerComponent>(this, &sizeConstrainer);
    addAndMakeVisible(*resizer);
    resizer->setAlwaysOnTop(true);

    // Added after the resizer exists, because a resize from here on leads to
    // fitAndStoreEditorSize, which places it.
    editorListener = std::make_unique<PluginEditorListener>(*this);
    addComponentListener(editorListener.get());

    updateChecker = std::make_unique<UpdateChecker>(processorIn);
    updateChecker->addListener(&versionCheckRecorder);
    updateChecker->addListener(this);

    changeLogOverlay.onDownloadPageOpened = [this] { showChangeLogOverlay(false); };
    changeLogOverlay.onClose = [this] { showChangeLogOverlay(false); };
    addChildComponent(changeLogOverlay);

    addMouseListener(this, true);
}

PluginEditor::~PluginEditor()
{
    removeComponentListener(editorListener.get());
    updateChecker->removeListener(this);
    updateChecker->removeListener(&versionCheckRecorder);
    juce::PopupMenu::dismissAllActiveMenus();

    // The checker first: its thread is asked to stop and its request cancelled, so this returns
    // within one network poll and no report reaches a half-destroyed editor.
    updateChecker.reset();
    windowObserver.reset();
    moveDetector.reset();
}

//==============================================================================
void PluginEditor::initialiseEditor()
{
    updateChecker->baseUrl = juce::URL(pluginProcessor.getReleaseNotesUrl());
    if (checkForUpdates && hasPassedSince(now(), lastVersionCheck, versionCheckIntervalMs))
        updateChecker->startThread();

    changeLogOverlay.setDownloadUrl(pluginProcessor.getProductPageUrl());

    // The processor's remembered size comes first, then the stored default, then the built-in one.
    // Anything below 1 means no size.
    auto width = pluginProcessor.getEditorWidth();
    if (width < 1)
        width = sizeFromSettings(globalSettings, Ids::defaultWidth, defaultWidth);
    auto height = pluginProcessor.getEditorHeight();
    if (height < 1)
        height = sizeFromSettings(globalSettings, Ids::defaultHeight, defaultHeight);
    // Until isSetUp is set, resizes reach the processor but not the global settings, so merely
    // opening an editor does not change the stored default.
    setBounds(getX(), getY(), width, height);

    // Contradictory limits are made consistent: a minimum of 400 with a maximum of 300 gives 400
    // for both. The product's maximum is kept apart because the display may narrow the
    // constrainer's.
    const auto limits = getSizeLimits();
    const auto minimumWidth = juce::jmax(0, limits.minimumWidth);
    const auto minimumHeight = juce::jmax(0, limits.minimumHeight);
    productMaximumWidth = juce::jmax(minimumWidth, limits.maximumWidth);
    productMaximumHeight = juce::jmax(minimumHeight, limits.maximumHeight);
    sizeConstrainer.setSizeLimits(minimumWidth, minimumHeight, productMaximumWidth, productMaximumHeight);
    sizeConstrainer.setFixedAspectRatio(juce::jmax(0.0, getFixedAspectRatio()));
    sizeConstrainer.setBoundsForComponent(this, getBounds(), false, false, false, false);
    // The limits above replaced the display's; put those back before the user drags the corner.
    fitAndStoreEditorSize();

    sendLookAndFeelChange();
    isSetUp = true;

    // The registration in the constructor reached only this base's handler.
    retinaDisplayChanged(*moveDetector, moveDetector->isOnRetinaDisplay());
}

// The centre decides, so an editor across two displays belongs to the one holding its middle.
// Without the service there is no display and no fitting.
std::optional<EditorServices::Display> PluginEditor::findDisplayUnderCentre() const
{
    if (!services.displayForPoint)
        return std::nullopt;
    return services.displayForPoint(localPointToGlobal(juce::Point<int>(getWidth() / 2, getHeight() / 2)));
}

juce::int64 PluginEditor::now() const
{
    return services.currentTimeMillis ? services.currentTimeMillis() : juce::Time::currentTimeMillis();
}

// Fits the editor to its display first and does the final work second. When the fit changes the
// size, setBounds re-enters this method through the component listener and the outer call returns,
// so the resizer is placed and the size stored only once, at the final size.
void PluginEditor::fitAndStoreEditorSize()
{
    if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel()))
    {
        lf->editorWidth = getWidth();
        lf->editorHeight = getHeight();
    }

    changeLogOverlay.setBounds(getLocalBounds());

    currentDisplay = findDisplayUnderCentre();

    // Without any display there is nothing to fit into.
    if (currentDisplay.has_value())
    {
        const auto dw = currentDisplay->userArea.getWidth();
        const auto dh = currentDisplay->userArea.getHeight();
        const auto minimumWidth = sizeConstrainer.getMinimumWidth();
        const auto minimumHeight = sizeConstrainer.getMinimumHeight();
        // The display narrows the product's maximum, never widens it.
        sizeConstrainer.setMaximumWidth(juce::jmax(minimumWidth, juce::jmin(productMaximumWidth, dw)));
        // A usable height of 800 and a product maximum of 1000 give 710; a product minimum of 720
        // would win over that.
        sizeConstrainer.setMaximumHeight(
            juce::jmax(minimumHeight, juce::jmin(productMaximumHeight, dh - 90)));
        sizeConstrainer.setFixedAspectRatio(juce::jmax(0.0, getFixedAspectRatio()));

        // A negative ratio is no ratio, as for the constrainer.
        const auto ratio = juce::jmax(0.0, getFixedAspectRatio());
        const bool freeRatio = approximatelyEqual(static_cast<float>(ratio), 0.0f);

        std::optional<juce::Point<int>> newSize;
        // Width is handled first. Minimums aside, on a display 1000 wide a 1200 wide editor with
        // ratio 2 becomes 990 by 495. If that is still too high, the re-entered call shrinks it by
        // height: with 400 usable, to 600 by 300.
        if (dw < getWidth())
        {
            const auto h = freeRatio
                               ? (dh < getHeight() ? dh - 100 : getHeight())
                               : juce::roundToInt(static_cast<float>(dw - 10) / static_cast<float>(ratio));
            newSize = juce::Point<int>(dw - 10, h);
        }
        else if (dh < getHeight())
        {
            const auto w = freeRatio
                               ? getWidth()
                               : juce::roundToInt(static_cast<float>(dh - 100) * static_cast<float>(ratio));
            newSize = juce::Point<int>(w, dh - 100);
        }

        if (newSize.has_value())
        {
            // A display smaller than the margins or the product's minimum: the minimum wins, and no
            // size ever goes below one pixel.
            const juce::Point<int> limited(juce::jmax(newSize->x, minimumWidth, 1),
                                           juce::jmax(newSize->y, minimumHeight, 1));
            // If the minimum already holds the size, setBounds would send no resize and the return
            // would skip the steps below, so that case falls through.
            if (limited != juce::Point<int>(getWidth(), getHeight()))
            {
                // Comes back here through the component listener.
                setBounds(getX(), getY(), limited.x, limited.y);
                return;
            }
        }
    }

    juce::PopupMenu::dismissAllActiveMenus();
    const auto s = getResizerSize();
    resizer->setBounds(getWidth() - s, getHeight() - s, s, s);

    // An empty size is not stored, as initialiseEditor takes anything below 1 for no size.
    if (getWidth() > 0 && getHeight() > 0)
    {
        pluginProcessor.getEditorWidth() = getWidth();
        pluginProcessor.getEditorHeight() = getHeight();
        if (isSetUp)
        {
            globalSettings.setProperty(Ids::defaultWidth, juce::String(getWidth()));
            globalSettings.setProperty(Ids::defaultHeight, juce::String(getHeight()));
        }
    }
}

void PluginEditor::PluginEditorListener::componentMovedOrResized(juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        editor.fitAndStoreEditorSize();
}

int PluginEditor::getResizerSize()
{
    // A twentieth of the height: 600 gives a 30 pixel square.
    return juce::roundToInt(static_cast<float>(getHeight()) * 0.05f);
}

//==============================================================================
void PluginEditor::showChangeLogOverlay(bool show)
{
    if (show)
    {
        // Shown twice: the children are already disabled and remembered.
        if (!changeLogOverlay.isVisible())
        {
            childrenDisabledByOverlay.clear();
            for (auto* child : getChildren())
                if (child != &changeLogOverlay && child->isEnabled())
                    childrenDisabledByOverlay.emplace_back(child);
        }

        changeLogOverlay.toFront(true);
        changeLogOverlay.setVisible(true);
        for (auto* child : getChildren())
            child->setEnabled(false);
        changeLogOverlay.setEnabled(true);
    }
    else
    {
        changeLogOverlay.setVisible(false);
        // What the product had disabled itself stays disabled.
        for (auto& child : childrenDisabledByOverlay)
            if (child != nullptr)
                child->setEnabled(true);
        // Cleared so that a second hide cannot enable a child the product has disabled since.
        childrenDisabledByOverlay.clear();
    }
}

// An available update leads to a change log request when the release is younger than
// versionCheckIntervalMs or the last request lies at least changeLogIntervalMs back. A fresh
// release is thus not held back by a recent request.
void PluginEditor::updateCheckFinished(UpdateChecker& checker, bool updateAvailable, juce::int64 releaseDate)
{
    const auto t = now();
    const bool releasedWithinADay = t - versionCheckIntervalMs < releaseDate;
    if (updateAvailable && (releasedWithinADay || hasPassedSince(t, lastChangeLogTime, changeLogIntervalMs)))
    {
        // Recorded at the request, not on arrival, so a failed download also starts the interval.
        globalSettings.setProperty(Ids::lastChangeLogTime, juce::String(t));
        // The same thread object runs again, and startThread does nothing while the first run is
        // still going; the wait gives it up to 50 ms to end.
        checker.waitForThreadToExit(50);
        checker.fetchChangeLog = true;
        checker.startThread();
    }
    // "lastVersionCheck" is written by versionCheckRecorder, for every editor.
}

// Records the time whatever the result was, so a check that found nothing also delays the next.
void PluginEditor::VersionCheckRecorder::updateCheckFinished(UpdateChecker&, bool, juce::int64)
{
    editor.globalSettings.setProperty(Ids::lastVersionCheck, juce::String(editor.now()));
}

void PluginEditor::changeLogReceived(UpdateChecker&, const juce::String& changeLog)
{
    if (changeLog.isEmpty())
        return;
    changeLogOverlay.setChangeLog(changeLog);
    showChangeLogOverlay(true);
}

//==============================================================================
void PluginEditor::pluginMoved(PluginMoveDetector&)
{
    juce::PopupMenu::dismissAllActiveMenus();
    const auto display = findDisplayUnderCentre();
    // Display compares areas and scale, so a changed resolution or scale on the same screen also
    // refits at the next move. With no display found, the last fit stays.
    if (display.has_value() && display != currentDisplay)
        fitAndStoreEditorSize();
}

void PluginEditor::hostFocusChanged(PluginMoveDetector&, bool hostLostFocus)
{
    if (hostLostFocus)
        juce::PopupMenu::dismissAllActiveMenus();
}

void PluginEditor::focusLost(FocusChangeType)
{
    juce::PopupMenu::dismissAllActiveMenus();
}

// Looks for a slider or toggle control around the component, then falls back on its component ID,
// which TabAttachment sets to the parameter ID on its buttons. A slider control with several
// parameters answers with its first, and -1 means none.
int PluginEditor::getControlParameterIndex(juce::Component& c)
{
    juce::String id;
    if (auto* slider = c.findParentComponentOfClass<PluginSliderControl>())
        id = slider->getParameterIDs()[0];
    else if (auto* toggle = c.findParentComponentOfClass<PluginToggleControl>())
        id = toggle->getParameterID();
    else
        id = c.getComponentID();

    if (id.isNotEmpty())
        if (auto* parameter = pluginProcessor.getParameterState().getParameter(id))
            return parameter->getParameterIndex();
    return -1;
}

} // namespace ov::pluginCore
