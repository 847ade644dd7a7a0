/*
 * Builds and lays out the window's content and switches it between the two views. The stored view
 * mode drives the switch: a click on the view toggle writes cleanViewValue, and valueChanged then
 * sets visibility, stacking order and layout from it, as it does when the mode changes elsewhere.
 * FrozenStatePoll reports into showFrozenState, which shows or hides the full view's freeze toggle
 * and export button. Whatever alters the space taken, such as the settings panel, ruler or
 * keyboard, ends in resized(), which computes the bounds afresh from the window size.
 */
#include "interface/MainComponent.h"

#include "engine/AudioPluginAudioProcessor.h"
#include "engine/state/ParameterIds.h"
#include "framework/gui/editor/PluginEditor.h"
#include "interface/look/IconPaths.h"
#include "interface/look/InterfaceHelpers.h"

namespace ov::kelo
{
namespace
{
// The first byte is the alpha: 0x4c is about 30 % and 0x99 is 60 %, so icons lying over the
// spectrogram let it show through until they are hovered or switched on.
const juce::Colour dimGrey{0x4c808080};
const juce::Colour hoverGrey{0x99bfbfbf};
const juce::Colour dimLight{0x4ceeeeee};
const juce::Colour hoverLight{0x99dfdfdf};
const juce::Colour toggleGrey{0x4cbfbfbf};
const juce::Colour toggleLight{0x4cf6f6f6};
const juce::Colour onColour{0xffeeeeee};
const juce::Colour background{0xff151515};
} // namespace

MainComponent::MainComponent(pluginCore::PluginEditor& editor, AudioPluginAudioProcessor& processorIn)
    : processor(processorIn),
      cleanViewValue(processorIn.getUIView().getTree().getPropertyAsValue(ViewIds::CLEAN_VIEW_MODE, nullptr)),
      sideBar(processorIn), settingsPanel(editor, processorIn),
      spectrogramContainer(processorIn, processorIn.getFftProcessor(), processorIn.getImageBuilder()),
      aboutPanel(processorIn)
{
    addAndMakeVisible(spectrogramContainer);

    sideBar.onAboutClicked = [this] { aboutPanel.setVisible(true); };
    sideBar.onSettingsToggled = [this](bool shown)
    {
        // Remembered apart from the panel's visibility, so that valueChanged can bring an open
        // panel back after a spell in the full view.
        settingsShown = shown;
        // Only the standard view has room for the panel.
        settingsPanel.setVisible(shown && !isCleanView());
        resized();
    };
    sideBar.onExportClicked = [this] { spectrogramContainer.exportAsImage(); };
    addAndMakeVisible(sideBar);
    addChildComponent(settingsPanel);
    addChildComponent(aboutPanel);

    auto* freezeButton = new IconButton(juce::String(), juce::DrawableButton::ImageFitted);
    freezeButton->setClickingTogglesState(true);
    const auto freezeIcon = IconPaths::getFreezeIcon();
    setButtonIcons(*freezeButton, freezeIcon, dimGrey, freezeIcon, onColour, hoverGrey, onColour);
    freezeControl = std::make_unique<pluginCore::PluginToggleControl>(
        processor, ParamIDs::freeze.getParamID(), freezeButton, juce::translate("Freeze"),
        juce::translate("Unfreeze"));
    addAndMakeVisible(*freezeControl);

    exportButton.onClick = [this] { spectrogramContainer.exportAsImage(); };
    const auto exportIcon = IconPaths::getExportIcon();
    setButtonIcons(exportButton, exportIcon, dimGrey, exportIcon, dimLight, hoverGrey, hoverLight);
    addChildComponent(exportButton);

    // Polled only where the export button can show: in the full view.
    frozenStateTimer = std::make_unique<FrozenStatePoll>(
        *this, processor, [this](const FrozenStatePoll::State& state) { return showFrozenState(state); });

    viewToggleButton.getProperties().set("noShadows", true);
    viewToggleButton.setTriggeredOnMouseDown(true);
    viewToggleButton.setClickingTogglesState(true);
    setButtonIcons(viewToggleButton, IconPaths::getFullViewIcon(), toggleGrey,
                   IconPaths::getStandardViewIcon(), toggleLight, hoverGrey, hoverLight);
    viewToggleButton.onClick = [this]
    {
        const bool full = viewToggleButton.getToggleState();
        // A click writes the mode only when it differs from the stored one. In the other direction
        // valueChanged sets the toggle without a notification, so a change from the state does not
        // come back here as a click.
        if (isCleanView() != full)
        {
            cleanViewValue.setValue(full);
            nudgeInternalParameter(processor);
        }
    };
    addAndMakeVisible(viewToggleButton);

    cleanViewValue.addListener(this);
    // Adding a listener reports nothing by itself, so the stored mode is applied by hand. This
    // needs freezeControl and frozenStateTimer to exist already; the ruler and keyboard pointers
    // are still null, which isOn takes as off.
    valueChanged(cleanViewValue);

    rulerParameter = processor.getParameterState().getParameter(ParamIDs::ruler.getParamID());
    keyboardParameter = processor.getParameterState().getParameter(ParamIDs::keyboard.getParamID());
    rulerAttachment =
        processor.createParameterAttachment(ParamIDs::ruler.getParamID(), [this](float) { resized(); });
    keyboardAttachment =
        processor.createParameterAttachment(ParamIDs::keyboard.getParamID(), [this](float) { resized(); });

    processor.setOnSampleRateChanged(SpectrogramContainer::makeSampleRateForwarder(spectrogramContainer));

    // Listening to the nested children too brings enter and exit events here when the pointer
    // crosses a child's edge; without it the view toggle's visibility would not be checked again
    // there.
    addMouseListener(this, true);
    setOpaque(true);
}

MainComponent::~MainComponent()
{
    // Taken under the processor's lock: once this returns, no report reaches this editor.
    processor.setOnSampleRateChanged(nullptr);
    removeMouseListener(this);
    cleanViewValue.removeListener(this);
    setLookAndFeel(nullptr);
    // The poll and the two attachments go before freezeControl, because their callbacks reach
    // showFrozenState and resized(), which both dereference it.
    frozenStateTimer.reset();
    keyboardAttachment.reset();
    rulerAttachment.reset();
    freezeControl.reset();
}

bool MainComponent::isCleanView() const
{
    return static_cast<bool>(cleanViewValue.getValue());
}

// The stored value is normalised, so it is converted to the parameter's own range before the test
// at 0.5. A missing parameter counts as off.
bool MainComponent::isOn(const juce::RangedAudioParameter* parameter)
{
    return parameter != nullptr && parameter->convertFrom0to1(parameter->getValue()) >= 0.5f;
}

// The poll's first report arrives while the constructor is still running, so whatever this uses,
// freezeControl above all, must be made before the poll.
bool MainComponent::showFrozenState(const FrozenStatePoll::State& state)
{
    const bool full = isCleanView();
    // In the full view the freeze toggle shows only while frozen by hand, the export button while
    // frozen at all.
    const bool toggleVisible = full && state.frozenByHand;
    // The export button sits below the freeze toggle and moves up when that is hidden, so a change
    // of the toggle's visibility needs a new layout.
    if (freezeControl->isVisible() != toggleVisible)
    {
        freezeControl->setVisible(toggleVisible);
        resized();
    }
    exportButton.setVisible(full && state.isFrozen());
    return full;
}

void MainComponent::setHiDpiRendering(bool shouldRenderAtDoubleSize)
{
    spectrogramContainer.getSpectrogram().setHiDpi(shouldRenderAtDoubleSize);
}

void MainComponent::mouseEnter(const juce::MouseEvent&)
{
    updateViewToggleVisibility();
}

void MainComponent::mouseExit(const juce::MouseEvent&)
{
    updateViewToggleVisibility();
}

void MainComponent::updateViewToggleVisibility()
{
    // JUCE's test: some mouse source over this component or a child, dragging or not a touch.
    viewToggleButton.setVisible(isMouseOver(true));
}

void MainComponent::valueChanged(juce::Value& value)
{
    if (!value.refersToSameSourceAs(cleanViewValue))
        return;

    const bool full = isCleanView();
    viewToggleButton.setToggleState(full, juce::dontSendNotification);
    viewToggleButton.setTooltip(juce::translate(full ? "Switch to Standard View" : "Switch to Full View"));
    sideBar.setVisible(!full);
    settingsPanel.setVisible(!full && settingsShown);

    frozenStateTimer->update();
    // The spectrogram is an earlier sibling of the side bar and is raised above it in the full
    // view. That would also cover the floating buttons, so they are brought to the front
    // afterwards.
    if (full)
        spectrogramContainer.toFront(false);
    else
        spectrogramContainer.toBack();

    viewToggleButton.toFront(false);
    exportButton.toFront(false);
    freezeControl->toFront(false);
    resized();
}

void MainComponent::paint(juce::Graphics& g)
{
    // The component is declared opaque, so its whole area has to be filled here with a colour of
    // full alpha.
    g.fillAll(background);
}

void MainComponent::resized()
{
    const int W = getWidth();
    const int H = getHeight();

    aboutPanel.setBounds(0, 0, W, H);

    // Integer sizes derived from the width: at W = 1000 the margin is 50, bar is 200 / 6 = 33 and
    // gap is 4. Below a width of 300 the margin stays at 15 and bar at 30.
    const int margin = juce::jmax(static_cast<int>(static_cast<float>(W) * 0.05f), 15);
    const int bar = juce::jmax(2 * juce::jmin(margin, 15), (4 * margin) / 6);
    const int gap = bar / 7;

    juce::Rectangle<int> area(gap, gap, juce::jmax(W - 2 * gap, 0), juce::jmax(H - 2 * gap, 0));
    // The ruler and the keyboard take strips at the spectrogram's right edge.
    if (isOn(rulerParameter))
        area.removeFromRight(juce::jmin(bar, area.getWidth()));
    if (isOn(keyboardParameter))
        area.removeFromRight(juce::jmin(bar, area.getWidth()));

    const int toggleWidth = juce::jmin(area.getWidth(), bar);
    const int toggleHeight = juce::jmin(area.getHeight(), bar);
    // Continuing with W = 1000 and both strips on, area ends at 996 - 66 = 930, so the toggle
    // starts at x = 897.
    const juce::Rectangle<int> toggle(area.getRight() - toggleWidth, area.getY(), toggleWidth, toggleHeight);
    viewToggleButton.setBounds(toggle);

    const int inset = margin / 6;
    freezeControl->setBounds(inset, toggle.getY(), toggle.getWidth(), toggle.getHeight());
    // With the freeze toggle showing, the export button goes one bar and inset lower, at 4 + 33 +
    // 8 = 45 for W = 1000; otherwise it takes the toggle's place at the top.
    const int exportY = toggle.getY() + (freezeControl->isVisible() ? bar + inset : 0);
    exportButton.setBounds(inset, exportY, toggle.getWidth(), toggle.getHeight());

    int x = 0;
    int w = W;
    if (!isCleanView())
    {
        const int side = juce::jmin(W, margin);
        sideBar.setBounds(0, 0, side, H);
        x = side;
        w = W - side;
    }

    // Tests the visibility, not settingsShown, so a panel hidden by the full view takes no width;
    // valueChanged therefore sets the visibility before it calls resized(). At W = 1000 the
    // standard view gives the bar 50, the panel 230 and the spectrogram the remaining 720.
    if (settingsPanel.isVisible())
    {
        const int s = juce::jmin(w, static_cast<int>(static_cast<float>(W) * 0.23f));
        settingsPanel.setBounds(x, 0, s, H);
        x += s;
        w -= s;
    }

    spectrogramContainer.setBounds(x, 0, w, H);
}

} // namespace ov::kelo
