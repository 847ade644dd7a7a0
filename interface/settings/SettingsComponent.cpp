/*
 * Builds the settings panel, ties its controls to processor parameters and lays them out in design
 * units scaled to the current size. Changes of the colour-map parameter reach the preview through
 * an attachment, while changes in the combo box are stored in the global settings. A timer
 * compares the prepared sample rate with the last one used and, when it differs, gives the
 * frequency sliders new text functions. The presets menu is rebuilt before it is shown; its preset
 * ids index the file list filled by the same build, and the chosen id comes back asynchronously.
 */
#include "interface/settings/SettingsComponent.h"

#include "engine/colour/ColourMaps.h"
#include "framework/ApproximatelyEqual.h"
#include "framework/PluginProcessor.h"
#include "framework/gui/controls/ComponentIgnoringRightButton.h"
#include "framework/gui/editor/PluginEditor.h"
#include "framework/gui/editor/WebPageOpener.h"
#include "framework/presets/PresetsManager.h"
#include "interface/look/IconPaths.h"
#include "interface/look/InterfaceHelpers.h"
#include "platform/ShortcutResolver.h"

#include <algorithm>
#include <set>

namespace ov::kelo
{

namespace
{
// The panel's own design space: 402 units across, 1000 down.
constexpr float panelInverseWidth = 0.0024875621f;
// While the panel shows, a new sample rate reaches the frequency texts within this.
constexpr int sampleRatePollMs = 100;

// Positions are rounded down and sizes to the nearest pixel. In a 300 x 750 panel the mode bar's
// {34, 175, 334, 60} scales to about 25.4, 131.25, 249.3 and 45, which gives bounds of 25, 131,
// 249 and 45. Because of the separate rounding, children that share a right edge in design units
// can end a pixel apart.
void setPanelBounds(juce::Component& child, const juce::Component& panel, juce::Rectangle<int> r)
{
    const auto w = (float)panel.getWidth();
    const auto h = (float)panel.getHeight();
    const juce::Rectangle<float> area{(float)r.getX() * panelInverseWidth * w, (float)r.getY() * 0.001f * h,
                                      (float)r.getWidth() * panelInverseWidth * w,
                                      (float)r.getHeight() * 0.001f * h};
    child.setBounds((int)std::floor(area.getX()), (int)std::floor(area.getY()),
                    juce::roundToInt(area.getWidth()), juce::roundToInt(area.getHeight()));
}

std::unique_ptr<pluginCore::PluginToggleControl> makeIconSwitch(pluginCore::PluginProcessor& processor,
                                                                const juce::String& parameterID,
                                                                const juce::Path& icon, juce::Colour onColour,
                                                                juce::Colour overColour, int edgeIndent,
                                                                const juce::String& tooltip)
{
    auto* button = new pluginCore::ComponentIgnoringRightButton<juce::DrawableButton>(
        juce::String(), juce::DrawableButton::ImageFitted);
    button->setClickingTogglesState(true);
    // A negative indent, as the auto-pause switch passes, leaves the button's default in place.
    if (edgeIndent >= 0)
        button->setEdgeIndent(edgeIndent);
    setButtonIcons(*button, icon, juce::Colour(0xff808080), icon, onColour, overColour, onColour);
    return std::make_unique<pluginCore::PluginToggleControl>(processor, parameterID, button, tooltip,
                                                             tooltip);
}

std::unique_ptr<juce::Drawable> filledIcon(const juce::Path& path, juce::Colour colour)
{
    auto drawable = std::make_unique<juce::DrawablePath>();
    drawable->setPath(path);
    drawable->setFill(colour);
    return drawable;
}

// Turns away NaN and infinity as well as zero and negative rates. The rate is used as a divisor
// when slider text is parsed, so zero must not get through.
bool hasValidRate(double rate)
{
    return std::isfinite(rate) && rate > 0.0;
}
} // namespace

SettingsComponent::SettingsComponent(pluginCore::PluginEditor& editor, pluginCore::PluginProcessor& p)
    : processor(p), undoManager(&p.getUndoManager()), moveDetector(&editor.getMoveDetector()),
      globalSettings(p.getGlobalSettings()), retinaLabel(p), modeBar(p.getParameterState(), "mode"),
      freqScaleControl(p, "freqScale"), fftSizeControl(p, "fftSize"),
      drawModeBar(p.getParameterState(), "drawMode"), speedSlider(p, "speed", {}),
      minFreqSlider(p, "minFreq", {}), maxFreqSlider(p, "maxFreq", {}), floorSlider(p, "floor", {}),
      ceilingSlider(p, "ceiling", {}), colourControl(p, "colourMap"), presetsManager(p.getPresetsManager())
{
    setOpaque(true);

    // The "cat" property sorts the texts styled here into four groups: 0 for the title, 1 for the
    // section headings, 2 for the scale and FFT size boxes, 3 for the row labels.
    titleLabel.getProperties().set("cat", 0);
    for (auto* heading : {&analysisLabel, &displayLabel, &colourLabel})
        heading->getProperties().set("cat", 1);
    for (auto* label : {&titleLabel, &analysisLabel, &displayLabel, &colourLabel})
        addAndMakeVisible(*label);
    // Added without being made visible: retinaDisplayChanged() decides when it shows.
    addChildComponent(retinaLabel);

    modeBar.setTooltips({juce::translate("Standard FFT"), juce::translate("Sharper, more precise analysis")});
    addAndMakeVisible(modeBar);
    drawModeBar.setTooltips({juce::translate("Show a looping spectrogram that updates in place"),
                             juce::translate("Scroll the spectrogram continuously from right to left")});
    addAndMakeVisible(drawModeBar);

    autoFreezeToggle = makeIconSwitch(
        processor, "autoFreeze", IconPaths::getAutoFreezeIcon(), juce::Colour(0xffeeeeee),
        juce::Colour(0xff808080).withAlpha(0.5f), -1,
        juce::translate("Auto-Pause: Pauses the display automatically when the DAW transport stops"));
    addAndMakeVisible(*autoFreezeToggle);
    addAndMakeVisible(scaleLabel);

    auto& scaleBox = freqScaleControl.getComboBox();
    scaleBox.getProperties().set("cat", 2);
    scaleBox.setJustificationType(juce::Justification::centred);
    scaleBox.setTooltip(
        juce::translate("Choose how frequencies are distributed vertically (Linear, Log, Mel, Bark, ERB)"));
    addAndMakeVisible(freqScaleControl);

    keyboardToggle = makeIconSwitch(processor, "keyboard", IconPaths::getKeyboardIcon(),
                                    juce::Colour(0xffdddddd), juce::Colour(0xff808080).withAlpha(0.3f), 2,
                                    juce::translate("Show or hide the piano keyboard"));
    addAndMakeVisible(*keyboardToggle);
    rulerToggle = makeIconSwitch(processor, "ruler", IconPaths::getRulerIcon(), juce::Colour(0xffdddddd),
                                 juce::Colour(0xff808080).withAlpha(0.3f), 2,
                                 juce::translate("Show or hide the frequency ruler"));
    addAndMakeVisible(*rulerToggle);

    for (auto* control : {&speedSlider, &minFreqSlider, &maxFreqSlider, &floorSlider, &ceilingSlider})
    {
        auto& slider = control->getSlider();
        slider.setMouseDragSensitivity(125);
        slider.setRepaintsOnMouseActivity(true);
        slider.getProperties().set("buttonSlider", true);
        // The slider itself lets clicks fall through to the component behind it, while its own
        // child components can still receive them.
        slider.setInterceptsMouseClicks(false, true);
        addAndMakeVisible(*control);
    }
    speedSlider.getSlider().setTooltip(juce::translate("Controls how fast the spectrogram scrolls"));
    minFreqSlider.getSlider().setTooltip(
        juce::translate("Set the lowest frequency shown in the spectrogram"));
    maxFreqSlider.getSlider().setTooltip(
        juce::translate("Set the highest frequency shown in the spectrogram"));
    floorSlider.getSlider().setTooltip(
        juce::translate("Adjust the lower amplitude limit to reveal quieter details"));
    ceilingSlider.getSlider().setTooltip(
        juce::translate("Adjust the upper amplitude limit for the brightest levels"));
    // Set on the lower end of each pair, frequency and level; the sliders for the upper ends go
    // without it.
    minFreqSlider.getSlider().getProperties().set("reversed", true);
    floorSlider.getSlider().getProperties().set("reversed", true);

    for (auto* label : {&scaleLabel, &speedLabel, &minFreqLabel, &maxFreqLabel, &fftSizeLabel})
    {
        label->setColour(juce::Label::textColourId, juce::Colour(0xffd0d0d0));
        label->setJustificationType(juce::Justification::centredRight);
        label->getProperties().set("cat", 3);
        addAndMakeVisible(*label);
    }

    auto& fftBox = fftSizeControl.getComboBox();
    fftBox.getProperties().set("cat", 2);
    fftBox.getProperties().set("numCol", 2);
    fftBox.setJustificationType(juce::Justification::centred);
    fftBox.setTooltip(juce::translate("Sets the analysis window length"));
    addAndMakeVisible(fftSizeControl);

    auto& colourBox = colourControl.comboBox;
    // This also runs after a click on the arrows, since they change the selection of this same box
    // with a notification.
    colourBox.onChange = [this] { storePreferredColourMap(); };
    colourBox.getProperties().set("numCol", 3);
    colourBox.setJustificationType(juce::Justification::centred);
    colourBox.setTooltip(juce::translate("Select a colour palette for the spectrogram"));
    addAndMakeVisible(colourControl);

    colourArrows.onPrevious = [this] { selectPreviousColourMap(); };
    colourArrows.onNext = [this] { selectNextColourMap(); };
    addAndMakeVisible(colourArrows);

    // Listening to nested components means that presses on children of the preview reach
    // mouseDown() too, which is why that method checks where the event began.
    colourPreview.addMouseListener(this, true);
    addAndMakeVisible(colourPreview);

    const auto presetsIcon = IconPaths::getPresetsMenuIcon();
    const auto normal = filledIcon(presetsIcon, juce::Colour(0xffd3d3d3));
    const auto lit = filledIcon(presetsIcon, juce::Colour(0xffeeeeee));
    // The button makes its own copies of the drawables, so these local ones may end with the
    // constructor. The null is the disabled image, for which the normal one stands in.
    presetsButton.setImages(normal.get(), lit.get(), lit.get(), nullptr, lit.get(), lit.get(), lit.get());
    presetsButton.setEdgeIndent(6);
    presetsButton.setTriggeredOnMouseDown(true);
    presetsButton.setTooltip(juce::translate("Open the preset menu to save, load, or reset settings"));
    presetsButton.getProperties().set("bg", true);
    presetsButton.onClick = [this] { showPresetsMenu(); };
    addAndMakeVisible(presetsButton);

    colourMapParameter = processor.getParameterAs<juce::AudioParameterChoice>("colourMap");
    colourMapAttachment = processor.createParameterAttachment("colourMap", [this](float value)
                                                              { colourMapParameterChanged(value); });

    moveDetector->addListener(this);
    // Only while the panel can be seen: hidden, or in a hidden editor, it waits and catches up on showing.
    sampleRatePoll.start(sampleRatePollMs);
}

SettingsComponent::~SettingsComponent()
{
    // The timer and the move detector are cut off before any member is destroyed, so neither can
    // call into a half-destroyed panel. The detector comes from the editor and has to be alive at
    // this point.
    sampleRatePoll.stop();
    if (moveDetector != nullptr)
        moveDetector->removeListener(this);
}

//==============================================================================
void SettingsComponent::retinaDisplayChanged(pluginCore::PluginMoveDetector&, bool onRetinaDisplay)
{
    // Only the visibility follows the display; the "hiDPI" parameter keeps its value while the
    // label is hidden.
    retinaLabel.setVisible(onRetinaDisplay);
}

void SettingsComponent::mouseDown(const juce::MouseEvent& event)
{
    // The panel's own presses arrive here as well, so only those that began on the preview itself
    // open the list.
    if (event.originalComponent == &colourPreview)
        colourControl.comboBox.showPopup();
}

void SettingsComponent::paint(juce::Graphics& g)
{
    // The constructor declares the panel opaque, so JUCE paints nothing behind it. This fill
    // therefore has to cover the full bounds, with a colour that is itself opaque.
    g.setColour(findColour(0x2731212));
    g.fillRect(getLocalBounds().toFloat());
    // One pixel wide, or zero when the panel has no width, so the line does not start left of the
    // panel.
    const int edge = std::min(getWidth(), 1);
    g.setColour(juce::Colour(0xff1a1a1a));
    g.fillRect(getWidth() - edge, 0, edge, getHeight());
}

void SettingsComponent::resized()
{
    struct Placement
    {
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };
    // The toggles are dereferenced without a check, so the constructor has to create them before
    // the panel gets a size. The keyboard and ruler switches share one rectangle because only its
    // size and vertical position are kept; their x positions are replaced below.
    const Placement placements[] = {
        {&titleLabel, {21, 27, 307, 60}},           {&presetsButton, {200, 36, 46, 46}},
        {&analysisLabel, {31, 119, 371, 40}},       {&modeBar, {34, 175, 334, 60}},
        {&fftSizeLabel, {0, 251, 183, 56}},         {&fftSizeControl, {199, 251, 169, 56}},
        {&displayLabel, {31, 347, 371, 40}},        {&retinaLabel, {150, 347, 40, 40}},
        {&drawModeBar, {34, 403, 278, 60}},         {autoFreezeToggle.get(), {324, 403, 40, 56}},
        {&scaleLabel, {0, 479, 157, 56}},           {&freqScaleControl, {173, 479, 123, 56}},
        {keyboardToggle.get(), {312, 479, 30, 56}}, {rulerToggle.get(), {312, 479, 30, 56}},
        {&speedLabel, {0, 551, 157, 39}},           {&speedSlider, {173, 551, 196, 39}},
        {&maxFreqLabel, {0, 602, 157, 39}},         {&maxFreqSlider, {173, 602, 196, 39}},
        {&minFreqLabel, {0, 653, 157, 39}},         {&minFreqSlider, {173, 653, 196, 39}},
        {&colourLabel, {31, 732, 371, 40}},         {&colourControl, {34, 788, 253, 56}},
        {&colourArrows, {293, 794, 73, 44}},        {&colourPreview, {34, 860, 334, 44}},
        {&floorSlider, {34, 912, 83, 39}},          {&ceilingSlider, {284, 912, 83, 39}},
    };
    for (const auto& placement : placements)
        setPanelBounds(*placement.child, *this, placement.bounds);

    // The two small switches line up with the mode bar's right edge, whatever the rounding.
    const int barRight = modeBar.getRight();
    const int keyboardWidth = keyboardToggle->getWidth();
    // The keyboard switch sits left of the ruler switch with a gap of a tenth of its width. With
    // the bar ending at 368 and both switches 30 wide, the ruler starts at 338 and the keyboard at
    // 368 - 33 - 30 = 305, which leaves 3 pixels between them.
    keyboardToggle->setTopLeftPosition(
        barRight - juce::roundToInt((float)keyboardWidth * 1.1f) - keyboardWidth, keyboardToggle->getY());
    rulerToggle->setTopLeftPosition(barRight - rulerToggle->getWidth(), rulerToggle->getY());
}

//==============================================================================
void SettingsComponent::colourMapParameterChanged(float value)
{
    // The attachment delivers the parameter's real value, here the choice index as a float: 2.0
    // becomes roundToInt(3.0) - 1 = 2. The result of normaliseColourMapIndex() is what indexes the
    // names below, so that call has to come first.
    const int index = normaliseColourMapIndex(juce::roundToInt(value + 1.0f) - 1);
    currentColourMapIndex = index;
    colourPreview.colourMapIndex = index;
    colourPreview.nameLabel.setText(getColourMapNames()[index], juce::dontSendNotification);
    colourPreview.updateGradient();
}

void SettingsComponent::storePreferredColourMap()
{
    // Stores the item id, not the item index; the id is 0 while nothing is selected. The property
    // name is the key of the saved setting, so respelling it would lose touch with values already
    // stored. No undo manager is passed, which keeps the preference out of the undo history.
    globalSettings.getTree().setProperty("preferedMap", colourControl.comboBox.getSelectedId(), nullptr);
}

void SettingsComponent::selectPreviousColourMap()
{
    selectColourMapAtOffset(-1);
}

void SettingsComponent::selectNextColourMap()
{
    selectColourMapAtOffset(1);
}

void SettingsComponent::selectColourMapAtOffset(int offset)
{
    auto& box = colourControl.comboBox;
    // An empty box has to be left alone, as n is the divisor in the wrap-around below.
    const int n = box.getNumItems();
    if (n == 0)
        return;
    const int i = box.getSelectedItemIndex();
    // In C++ the result of % takes the sign of the left operand, so n is added before the second
    // %. With five items, previous from item 0 gives (-1 + 5) % 5 = 4, and next from item 4 gives
    // (0 + 5) % 5 = 0.
    const int j = ((i + offset) % n + n) % n;
    // Selection goes by id, because a combo box's ids are non-zero and need not match the
    // positions. The notification is asynchronous, so storePreferredColourMap() runs later from
    // the message loop, not inside this call.
    box.setSelectedId(box.getItemId(j), juce::sendNotificationAsync);
}

//==============================================================================
void SettingsComponent::pollSampleRate()
{
    // Loaded once, so that the check, the comparison and the new text functions all work with the
    // same number.
    const double rate = processor.getPreparedSampleRate().load();
    // No rate yet, or a host that reports none: the texts stay as they are.
    if (!hasValidRate(rate) || pluginCore::approximatelyEqual(rate, lastSampleRate))
        return;
    // Remembered so that the 100 ms ticks do not rebuild the slider functions while the rate
    // stands still. A direct call of updateFreqSliderTextFunctions() does not touch this field.
    lastSampleRate = rate;
    updateFreqSliderTextFunctions(rate);
}

void SettingsComponent::updateFreqSliderTextFunctions(double rate)
{
    if (!hasValidRate(rate))
        return;

    for (auto* control : {&minFreqSlider, &maxFreqSlider})
    {
        // Both lambdas copy the rate, since the slider calls them long after this method has
        // returned; a new rate therefore needs new functions.
        auto& slider = control->getSlider();
        // A slider value of 200 would stand for the full sample rate. At 48000 Hz a value of 50
        // shows as 0.25 * 48000 = "12000 Hz", and entering that text gives 200 / 48000 * 12000 =
        // 50 again.
        slider.textFromValueFunction = [rate](double value)
        { return juce::String(juce::roundToInt((double)((float)value * 0.005f) * rate)) + " Hz"; };
        slider.valueFromTextFunction = [rate](const juce::String& text)
        {
            // Drops the unit, spaces and any sign before parsing; a text without digits reads as
            // 0.
            const auto number = (float)text.retainCharacters("0123456789.").getDoubleValue();
            return 200.0 / rate * (double)number;
        };
        // Assigning new functions does not refresh the text already on show, so it is asked for
        // here.
        slider.updateText();
    }
}

//==============================================================================
void SettingsComponent::createPresetsMenu()
{
    // Both are cleared together, because the preset ids in the menu are positions in the file
    // list.
    presetsMenu.clear();
    presetMenuFiles.clear();

    const auto& config = presetsManager.getConfig();
    const auto current = presetsManager.getCurrentPresetFile();

    // The fixed ids are matched by number in handlePresetsMenuResult(), so a change here needs the
    // same change there. They need not follow the order on screen. Saving in place is offered only
    // for a user preset that can be written.
    presetsMenu.addItem(
        1, juce::translate("Save"),
        presetsManager.isCurrentPresetAUserPreset() && presetsManager.isCurrentPresetWritable(), false);
    presetsMenu.addItem(2, juce::translate("Save as") + "...", true, false);
    presetsMenu.addSeparator();

    // Left out altogether in the AAX wrapper. Elsewhere it is greyed out when the current file is
    // no preset or is already the initial one; paths are compared without regard to case.
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_AAX)
        presetsMenu.addItem(
            4, juce::translate("Set Preset as Default"),
            presetsManager.isPresetFile(current) &&
                !current.getFullPathName().equalsIgnoreCase(config.initPresetFile.getFullPathName()),
            false);

    if (presetsManager.isPresetFile(config.initPresetFile))
        presetsMenu.addItem(3, juce::translate("Init"), true, false);

    presetsMenu.addSeparator();
    presetsMenu.addItem(6, juce::translate("Manual"), true, false);
    presetsMenu.addSeparator();

    // Has to stay above every fixed id in the menu, or a preset would be taken for a command.
    firstPresetItemId = 7;
    int nextId = firstPresetItemId;

    if (presetsManager.hasPresetFiles(config.userFolder))
    {
        juce::PopupMenu subMenu;
        addFolderToMenu(subMenu, config.userFolder, nextId, presetMenuFiles);
        presetsMenu.addSubMenu("Presets", subMenu, true, nullptr, false);
    }
}

void SettingsComponent::addFolderToMenu(juce::PopupMenu& menu, const juce::File& folder, int& nextItemId,
                                        juce::Array<juce::File>& files)
{
    // Folders already on the way down: a link back up ends the walk there.
    std::set<juce::String> visited;
    // A std::function, because the lambda has to call itself for subfolders. It captures by
    // reference, which is sound as it is used only within this call.
    std::function<void(juce::PopupMenu&, const juce::File&)> addFolder =
        [&](juce::PopupMenu& target, const juce::File& dir)
    {
        const auto canonicalPath = platform::ShortcutResolver::getCanonicalPath(dir);
        // insert() reports false when the path is already in the set, that is, when this folder is
        // being walked further up.
        if (!visited.insert(canonicalPath).second)
            return;

        const auto& config = presetsManager.getConfig();
        const auto current = presetsManager.getCurrentPresetFile();
        // Lists one level only, since subfolders are walked by recursion. Files and folders are
        // sorted as one list, so they appear mixed in the menu, with "Preset 2" before "Preset
        // 10".
        auto children = dir.findChildFiles(
            juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*");
        // Explicitly without case: JUCE's file comparator leaves the case rule to its build settings.
        std::sort(children.begin(), children.end(),
                  [](const juce::File& a, const juce::File& b)
                  { return a.getFullPathName().compareNatural(b.getFullPathName(), false) < 0; });

        for (const auto& child : children)
        {
            if (!child.isDirectory())
            {
                // The initial preset has its own "Init" entry, so it is skipped here along with
                // files that are no presets. Skipped files use up no id.
                if (!presetsManager.isPresetFile(child) ||
                    child.getFullPathName().equalsIgnoreCase(config.initPresetFile.getFullPathName()))
                    continue;
                // The id and the file have to be added in step: the first preset gets id 7 and
                // position 0, the next id 8 and position 1. The counter and the list are shared by
                // all levels, so this holds across submenus too.
                target.addItem(nextItemId++, child.getFileNameWithoutExtension(), true,
                               child.getFullPathName().equalsIgnoreCase(current.getFullPathName()));
                files.add(child);
            }
            else if (visited.count(platform::ShortcutResolver::getCanonicalPath(child)) == 0 &&
                     presetsManager.hasPresetFiles(child))
            {
                // Filled before it is added, as addSubMenu() takes the menu by value. Links back
                // up and folders without presets were sorted out by the condition above, so they
                // leave no empty submenu.
                juce::PopupMenu subMenu;
                addFolder(subMenu, child);
                // The folder is ticked when the current preset lies anywhere below it, which marks
                // the way down to the ticked file.
                target.addSubMenu(child.getFileName(), subMenu, true, nullptr, current.isAChildOf(child));
            }
        }

        // Taken out again on the way up, so the set holds just the branch being walked. A folder
        // linked from two sibling folders is therefore listed under both.
        visited.erase(canonicalPath);
    };
    addFolder(menu, folder);
}

void SettingsComponent::showPresetsMenu()
{
    // Rebuilt on every opening, so presets added or removed on disk and a changed current preset
    // show up.
    createPresetsMenu();
    // Drawn like the panel, whichever look-and-feel is JUCE's default at the moment.
    presetsMenu.setLookAndFeel(&getLookAndFeel());

    // With the editor as parent the menu is drawn inside the plugin window; without an editor
    // above the panel the parent is null and JUCE gives the menu a window of its own.
    auto options = juce::PopupMenu::Options()
                       .withTargetComponent(&presetsButton)
                       .withParentComponent(findParentComponentOfClass<juce::AudioProcessorEditor>())
                       .withStandardItemHeight(presetsButton.getHeight())
                       .withMinimumWidth(presetsButton.getWidth());

    // Noted now because the answer comes later: "Set Preset as Default" then applies to the preset
    // that was current when the menu opened, even if another has been loaded since.
    const auto presetFileAtOpening = presetsManager.getCurrentPresetFile();
    // The menu may outlive the panel when the editor closes while it is open.
    juce::Component::SafePointer<SettingsComponent> safeThis(this);
    presetsMenu.showMenuAsync(options,
                              [safeThis, presetFileAtOpening](int result)
                              {
                                  if (safeThis != nullptr)
                                      safeThis->handlePresetsMenuResult(result, presetFileAtOpening);
                              });
}

void SettingsComponent::handlePresetsMenuResult(int result, const juce::File& presetFileAtOpening)
{
    presetsButton.repaint();
    // JUCE reports 0 when the menu is dismissed without a choice.
    if (result < 1)
        return;

    const auto& config = presetsManager.getConfig();
    switch (result)
    {
    case 1:
        presetsManager.savePreset();
        return;
    case 2:
        presetsManager.savePresetAs(true);
        return;
    case 4:
        presetsManager.setAsDefaultPreset(presetFileAtOpening);
        return;
    case 3:
    {
        // Checked again, since the file may have gone while the menu was open.
        if (!presetsManager.isPresetFile(config.initPresetFile))
            return;
        // Without the parameter there is no colour map to carry over, so the preset is loaded as
        // it is.
        if (colourMapParameter == nullptr)
        {
            presetsManager.loadPresetFile(config.initPresetFile, undoManager);
            return;
        }
        // The initial preset resets everything but the colour map, which the user keeps.
        const float kept = colourMapParameter->getNormalisableRange().convertTo0to1(
            (float)juce::roundToInt((float)colourMapParameter->getIndex()));
        // The colour map has to be read before this call, which may overwrite it. It is kept in
        // the 0 to 1 form that setValueNotifyingHost() expects: with five maps, index 2 is kept as
        // 2 / 4 = 0.5.
        presetsManager.loadPresetFile(config.initPresetFile, undoManager);
        // The gesture pair lets the host treat the restored value as one complete change, for
        // instance when it records automation.
        colourMapParameter->beginChangeGesture();
        colourMapParameter->setValueNotifyingHost(kept);
        colourMapParameter->endChangeGesture();
        return;
    }
    case 6:
        pluginCore::WebPageOpener::open(
            juce::URL(processor.getReleaseNotesUrl())
                .getChildURL("manual.html?s=kelo&v=" + processor.getVersionString(true)));
        return;
    default:
        break;
    }

    // Both ends are checked, so an unknown id does nothing. With a first id of 7, result 9 loads
    // the file at position 2, provided that the list holds at least three.
    if (result >= firstPresetItemId && result - firstPresetItemId < presetMenuFiles.size())
        presetsManager.loadPresetFile(presetMenuFiles[result - firstPresetItemId], undoManager);
}

} // namespace ov::kelo
