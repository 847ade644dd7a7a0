/*
 * Puts the spectrogram view, ruler, piano, readout and tooltip strip together and links them to
 * the plug-in's parameters. The attachments made in the constructor drive the display: scale type
 * and range go into the one FrequencyScale that ruler and piano are both built on, and a strip's
 * on/off parameter ends in resized(). Menu choices travel the other way, through toggle() into an
 * attachment, while the view reports the mouse through callbacks that lead to showReadout(). An
 * export passes from exportAsImage() through the dialog to saveSnapshotTo() and
 * writeImageToFile(). The menu, export and sample-rate callbacks can run after the container has
 * gone, so each holds a SafePointer.
 */
#include "interface/spectrogram/SpectrogramContainer.h"

#include "engine/state/ParameterIds.h"
#include "framework/ApproximatelyEqual.h"
#include "framework/gui/editor/WebPageOpener.h"
#include "interface/look/DesignSpace.h"
#include "interface/look/InterfaceHelpers.h"
#include "interface/look/PluginLookAndFeel.h"
#include "interface/spectrogram/NoteNames.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace ov::kelo
{

namespace
{
const juce::Identifier lastExportFileKey{"lastExportFile"};

// The caller owns the chooser, because the dialog runs asynchronously and a juce::FileChooser has
// to live until its callback has run. Opening another dialog replaces the chooser and so destroys
// the one before. A cancelled dialog still calls back, with an empty File.
void openSaveDialog(std::unique_ptr<juce::FileChooser>& chooser, const juce::File& startLocation,
                    std::function<void(const juce::File&)> onChosen)
{
    chooser = std::make_unique<juce::FileChooser>(juce::translate("Save as png"), startLocation, "*.png",
                                                  true, false, nullptr);
    chooser->launchAsync(juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                             juce::FileBrowserComponent::warnAboutOverwriting,
                         [callback = std::move(onChosen)](const juce::FileChooser& fc)
                         { callback(fc.getResult()); });
}

void showFailureMessage(const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, title, message);
}
} // namespace

// frequencyScale has to stay declared ahead of the ruler and keyboard in the class: members are
// built in that order, and both are handed the scale in their constructors.
SpectrogramContainer::SpectrogramContainer(AudioPluginAudioProcessor& processorToUse,
                                           FFTProcessor& fftProcessor, SpectrogramImageBuilder& imageBuilder)
    : processor(processorToUse), spectrogram(processorToUse, fftProcessor, imageBuilder),
      rulerComponent(frequencyScale), keyboardComponent(frequencyScale),
      cleanViewValue(
          processorToUse.getUIView().getTree().getPropertyAsValue(ViewIds::CLEAN_VIEW_MODE, nullptr)),
      sampleRate((float)processorToUse.getSampleRate()), globalSettings(processorToUse.getGlobalSettings())
{
    launchSaveDialog = [this](const juce::File& start, std::function<void(const juce::File&)> onChosen)
    { openSaveDialog(fileChooser, start, std::move(onChosen)); };
    reportExportFailure = showFailureMessage;

    // The container paints nothing itself; this holds because resized() covers its whole area with
    // the view and the visible strips.
    setOpaque(true);
    addAndMakeVisible(spectrogram);
    addAndMakeVisible(rulerComponent);
    addAndMakeVisible(keyboardComponent);

    // Clicks pass through to what lies beneath; otherwise the box, which follows a drag closely,
    // could take mouse events from the view.
    readoutPopup.setInterceptsMouseClicks(false, false);
    readoutPopup.getProperties().set("cat", 4);
    addChildComponent(readoutPopup);

    tooltipDisplay.hideWhenEmpty = true;
    tooltipDisplay.layoutRichText();
    tooltipDisplay.setVisible(true);
    // Unlike addAndMakeVisible(), this leaves the visible flag as it was set just before.
    addChildComponent(tooltipDisplay);

    spectrogram.onMouseMoveFrequency = [this](const juce::MouseEvent& e, float f)
    { showReadout(e, formatReadout(f), false); };
    spectrogram.onMouseDragFrequency = [this](const juce::MouseEvent& e, float f)
    {
        showReadout(e, formatReadout(f), true);
        keyboardComponent.setHighlightedNote(NoteNames::noteForFrequency(f));
    };
    spectrogram.onMouseReleased = [this](const juce::MouseEvent&)
    { keyboardComponent.setHighlightedNote(-1); };
    spectrogram.onMouseEntered = [this](const juce::MouseEvent&) { readoutPopup.setVisible(true); };
    spectrogram.onMouseExited = [this](const juce::MouseEvent&) { readoutPopup.setVisible(false); };

    getProperties().set("cat", 4);

    rulerParam = processor.getParameterAs<juce::AudioParameterBool>(ParamIDs::ruler.getParamID());
    rulerAttachment = processor.createParameterAttachment(ParamIDs::ruler.getParamID(),
                                                          [this](float v)
                                                          {
                                                              rulerComponent.setVisible(v >= 0.5f);
                                                              // Showing or hiding a child does not lay out its
                                                              // parent, so the space must be shared out again
                                                              // here.
                                                              resized();
                                                          });
    keyboardParam = processor.getParameterAs<juce::AudioParameterBool>(ParamIDs::keyboard.getParamID());
    keyboardAttachment = processor.createParameterAttachment(ParamIDs::keyboard.getParamID(),
                                                             [this](float v)
                                                             {
                                                                 keyboardComponent.setVisible(v >= 0.5f);
                                                                 resized();
                                                             });
    freezeParam = processor.getParameterAs<juce::AudioParameterBool>(ParamIDs::freeze.getParamID());
    // Nothing needs updating when freeze changes, as the menu reads the parameter each time it is
    // built. The attachment exists so that toggle() can write through it.
    freezeAttachment = processor.createParameterAttachment(ParamIDs::freeze.getParamID(), [](float) {});
    freqScaleAttachment =
        processor.createParameterAttachment(ParamIDs::freqScale.getParamID(), [this](float v)
                                            { frequencyScale.setScaleType(juce::roundToInt(v)); });
    minFreqAttachment = processor.createParameterAttachment(ParamIDs::minFreq.getParamID(),
                                                            [this](float v)
                                                            {
                                                                // The parameter is in percent, the range a fraction
                                                                // of half the sample rate: 50 becomes 0.5.
                                                                minFreqFraction = v * 0.01f;
                                                                updateFrequencyRange();
                                                            });
    maxFreqAttachment = processor.createParameterAttachment(ParamIDs::maxFreq.getParamID(),
                                                            [this](float v)
                                                            {
                                                                maxFreqFraction = v * 0.01f;
                                                                updateFrequencyRange();
                                                            });

    // With true, events of nested children arrive as well, so a right-click on the view, ruler or
    // piano reaches mouseDown() here.
    addMouseListener(this, true);
}

SpectrogramContainer::~SpectrogramContainer()
{
    removeMouseListener(this);
}

//==============================================================================
void SpectrogramContainer::setSampleRate(float newSampleRate)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, is turned
    // away too.
    if (!(newSampleRate > 0.0f) || !std::isfinite(newSampleRate) ||
        pluginCore::approximatelyEqual(newSampleRate, sampleRate))
        return;

    sampleRate = newSampleRate;
    updateFrequencyRange();
}

std::function<void(double)> SpectrogramContainer::makeSampleRateForwarder(SpectrogramContainer& container)
{
    return [safe = juce::Component::SafePointer<SpectrogramContainer>(&container)](double rate)
    {
        juce::MessageManager::callAsync(
            [safe, rate]
            {
                // Tested when the posted call runs, not when it is posted, so a rate still waiting
                // in the queue as the container is deleted is dropped.
                if (auto* target = safe.getComponent())
                    target->setSampleRate((float)rate);
            });
    };
}

void SpectrogramContainer::updateFrequencyRange()
{
    // A rate not yet known, or a fraction out of its range, gives an empty range rather than
    // numbers the scale can't place.
    const float nyquist = std::isfinite(sampleRate) ? juce::jmax(0.0f, sampleRate * 0.5f) : 0.0f;
    // NaN would slip through jlimit(), whose comparisons it fails, so it is turned into 0 first.
    const auto fraction = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    const float low = juce::jlimit(0.0f, nyquist, nyquist * fraction(minFreqFraction));
    // The lower limit is low, not 0, so the range never runs backwards. At 44100 Hz, fractions 0.6
    // and 0.4 give low = 13230 and high raised from 8820 to 13230: an empty range.
    const float high = juce::jlimit(low, nyquist, nyquist * fraction(maxFreqFraction));
    frequencyScale.setRange(low, high);
}

//==============================================================================
int SpectrogramContainer::sideStripWidth(int available) const
{
    // A strip is twice the rounded font size, which counts as at least 15 but no more than the
    // height. A font size of 18.4 gives 36 and one of 10 gives 30; with only 20 units available,
    // the strip gets 20.
    const float d = juce::jmin(juce::jmax(getFontSizeFor(*this), 15.0f), (float)getHeight());
    return juce::jmin(juce::roundToInt(2.0f * (float)juce::roundToInt(d)), available);
}

// Strips are cut off the right edge in turn, ruler first, so the piano lies to its left. At a
// width of 1000 with strips of 40, the ruler starts at 960, the piano at 920, and the view keeps 0
// to 920. A hidden strip takes no room.
void SpectrogramContainer::resized()
{
    int w = getWidth();
    const int h = getHeight();

    if (rulerComponent.isVisible())
    {
        const int rw = juce::jmax(0, sideStripWidth(w));
        rulerComponent.setBounds(w - rw, 0, rw, h);
        w -= rw;
    }

    if (keyboardComponent.isVisible())
    {
        const int kw = juce::jmax(0, sideStripWidth(w));
        keyboardComponent.setBounds(w - kw, 0, kw, h);
        w -= kw;
    }

    spectrogram.setBounds(0, 0, w, h);

    int th = 50;
    if (const auto* editor = findParentEditor(*this))
        th = juce::jmax(15, (int)((float)editor->getHeight() * 0.05f));

    // The strip lies over the bottom of the view instead of taking height from it. It is 5% of the
    // editor's height, at least 15, or 50 while there is no parent editor: an editor 800 high
    // gives 40.
    tooltipDisplay.setBounds(spectrogram.getX(), spectrogram.getBottom() - th, w, th);
}

//==============================================================================
bool SpectrogramContainer::isOn(const juce::AudioParameterBool* parameter)
{
    return parameter != nullptr && parameter->get();
}

// Goes through the attachment so that the host sees one complete change gesture. Does nothing when
// either pointer is null.
void SpectrogramContainer::toggle(juce::ParameterAttachment* attachment,
                                  const juce::AudioParameterBool* parameter)
{
    if (attachment != nullptr && parameter != nullptr)
        attachment->setValueAsCompleteGesture(parameter->get() ? 0.0f : 1.0f);
}

void SpectrogramContainer::buildContextMenu()
{
    // The menu is a member and is built anew for each click, since its labels depend on the
    // current state; without this the items would pile up.
    contextMenu.clear();
    contextMenu.addItem(freezeItem, juce::translate(isOn(freezeParam) ? "Unfreeze" : "Freeze"));
    // Can be chosen only while frozen. exportAsImage() does not check this itself, and the
    // snapshot is taken only after the dialog has returned a file.
    contextMenu.addItem(exportItem, juce::translate("Export as PNG"), isOn(freezeParam));
    contextMenu.addSeparator();
    contextMenu.addItem(viewItem, juce::translate((bool)cleanViewValue.getValue() ? "Switch to Standard View"
                                                                                  : "Switch to Full View"));
    contextMenu.addItem(keyboardItem, juce::translate(isOn(keyboardParam) ? "Hide Piano" : "Show Piano"));
    contextMenu.addItem(rulerItem, juce::translate(isOn(rulerParam) ? "Hide Ruler" : "Show Ruler"));
    contextMenu.addSeparator();
    contextMenu.addItem(manualItem, juce::translate("Manual"));
}

void SpectrogramContainer::mouseDown(const juce::MouseEvent& e)
{
    if (!e.mods.isPopupMenu())
        return;

    // Converted to this component's coordinates, so that the same click has the same position
    // whichever component it was reported for, and the comparison below can recognise it.
    const auto position = e.getEventRelativeTo(this).position;
    if (e.eventTime == lastMenuEventTime && position == lastMenuEventPosition)
        return;
    lastMenuEventTime = e.eventTime;
    lastMenuEventPosition = position;

    buildContextMenu();

    const auto options = juce::PopupMenu::Options()
                             .withParentComponent(findParentEditor(*this))
                             .withStandardItemHeight(getMenuItemHeight());

    contextMenu.showMenuAsync(options,
                              [safe = juce::Component::SafePointer<SpectrogramContainer>(this)](int result)
                              {
                                  // The editor may be closed while the menu is open.
                                  if (auto* self = safe.getComponent())
                                      self->handleContextMenuResult(result);
                              });
    readoutPopup.setVisible(false);
}

int SpectrogramContainer::getMenuItemHeight() const
{
    return juce::jmax(15, (int)getDiagonalScale(*this));
}

void SpectrogramContainer::handleContextMenuResult(int itemId)
{
    switch (itemId)
    {
    case freezeItem:
        toggle(freezeAttachment.get(), freezeParam);
        break;
    case exportItem:
        exportAsImage();
        break;
    case rulerItem:
        toggle(rulerAttachment.get(), rulerParam);
        break;
    case keyboardItem:
        toggle(keyboardAttachment.get(), keyboardParam);
        break;
    case viewItem:
        // The value is bound to a property of the UI view's tree, so this writes to the tree and
        // reaches whoever listens there.
        cleanViewValue.setValue(!(bool)cleanViewValue.getValue());
        nudgeInternalParameter(processor);
        break;
    case manualItem:
        pluginCore::WebPageOpener::open(
            juce::URL(processor.getReleaseNotesUrl())
                .getChildURL("manual.html?s=kelo&v=" + processor.getVersionString(true)));
        break;
    // A menu dismissed without a choice reports 0 and ends here.
    default:
        break;
    }
}

//==============================================================================
juce::String SpectrogramContainer::formatReadout(double frequency)
{
    const juce::String s = juce::String(frequency, 2) + "Hz ";
    // At the limits themselves there is no note either; NaN fails both comparisons and also
    // returns just the number.
    if (!(frequency > 20.0 && frequency < 10000.0))
        return s;

    // Note number with 69 at 440 Hz and 12 to the octave. 430 Hz gives 68.60, which rounds to 69
    // with a remainder of -0.40, so -40 cents. Rounding to the nearest note keeps the cents within
    // -50 to 50.
    const double x = 12.0 * std::log2(frequency * (1.0 / 440.0)) + 69.0;
    const int n = juce::roundToInt(x);
    const juce::String name = NoteNames::getNameWithOctave(n);
    const int cents = (int)std::round((x - (double)n) * 100.0);

    if (cents == 0)
        return s + "(" + name + ")";

    // The sign is added by hand so that it can be padded together with the digits: name and cents
    // each fill at least three characters, which keeps the text from changing length as the mouse
    // moves between, say, +5 and -12.
    const juce::String signedCents = juce::String(cents > 0 ? "+" : "-") + juce::String(std::abs(cents));
    return s + "(" + name.paddedRight(' ', 3) + signedCents.paddedLeft(' ', 3) + "cents" + ")";
}

void SpectrogramContainer::showReadout(const juce::MouseEvent& event, const juce::String& text,
                                       bool followMouse)
{
    const auto mouse = event.getEventRelativeTo(this).position;
    const int mx = (int)mouse.x;
    const int my = (int)mouse.y;

    int s = 40;
    if (const auto* editor = findParentEditor(*this))
        s = juce::jmax(15, (int)((float)editor->getHeight() * 0.04f));

    // The size is set before the text and the width read back after it, so the placement below
    // uses whatever width setText() leaves. The position stays as it was until the final
    // setBounds().
    readoutPopup.setBounds(readoutPopup.getX(), readoutPopup.getY(), s, s);
    readoutPopup.setText(text, juce::Justification::centredLeft);
    const int w = readoutPopup.getWidth();

    // Without followMouse the box rests in the bottom left corner of the view, one unit in from
    // the edges.
    int x = spectrogram.getX() + 1;
    int y = spectrogram.getBottom() - s - 1;
    auto justification = juce::Justification(juce::Justification::centredLeft);

    if (followMouse)
    {
        const int half = s / 2;
        x = mx + half;
        // Too near the right edge, the box moves to the left of the mouse, or to x = 0 when there
        // is too little room on that side. With a width of 800, s = 40, w = 200 and the mouse at
        // 700, x = 720 would end at 920, past 780; 720 - 200 is above 20, so the box goes to 700 -
        // 20 - 200 = 480.
        if (x + w >= getWidth() - half)
            justification = x - w <= half ? juce::Justification::centred : juce::Justification::centredRight;
    }

    // Set again because the justification is known only now, and it depends on the width the first
    // call gave.
    readoutPopup.setText(text, justification);

    if (followMouse)
    {
        const int half = s / 2;
        if (justification == juce::Justification::centredRight)
            x = mx - half - w;
        else if (justification == juce::Justification::centred)
            x = 0;

        y = my + half;
        // Near the bottom the box jumps above the mouse. With a height of 560, s = 40 and the
        // mouse at 500, y = 520 is not below 480 and becomes 440, so the box ends at 480, 20 above
        // the mouse.
        if (y >= getHeight() - 2 * s)
            y -= 2 * s;
        y = juce::jmax(y, 0);
        // The bottom edge wins over the top one: in a container lower than s, y turns negative.
        if (y + s > getHeight())
            y = getHeight() - s;
    }

    readoutPopup.setBounds(x, y, w, s);
    readoutPopup.setVisible(true);
    // false: comes to the front without taking the keyboard focus.
    readoutPopup.toFront(false);
}

//==============================================================================
juce::File SpectrogramContainer::getExportStartLocation() const
{
    const auto last = globalSettings.getProperty(lastExportFileKey, juce::String()).toString();
    // juce::File expects an absolute path, so a setting that holds anything else counts as no
    // earlier export.
    if (juce::File::isAbsolutePath(last))
        return juce::File(last);
    return juce::File::getSpecialLocation(juce::File::userPicturesDirectory);
}

void SpectrogramContainer::exportAsImage()
{
    if (!launchSaveDialog)
        return;

    launchSaveDialog(
        getExportStartLocation(),
        [safe = juce::Component::SafePointer<SpectrogramContainer>(this)](const juce::File& chosen)
        {
            if (auto* self = safe.getComponent())
                self->saveSnapshotTo(chosen);
        });
}

bool SpectrogramContainer::saveSnapshotTo(const juce::File& chosenFile)
{
    // A cancelled dialog: remembered as such, so the next export starts in the Pictures folder.
    if (chosenFile == juce::File())
    {
        globalSettings.setProperty(lastExportFileKey, juce::String());
        return false;
    }

    // Appended rather than swapped in, so that no other file than the one chosen is replaced.
    auto file = chosenFile;
    // "take" becomes "take.png" and "take.jpg" becomes "take.jpg.png"; "take.PNG" stays, as the
    // comparison ignores case.
    if (!file.hasFileExtension("png"))
        file = file.getSiblingFile(file.getFileName() + ".png");

    // Stored before anything is written, so after a failed export the next dialog still starts at
    // this file.
    globalSettings.setProperty(lastExportFileKey, file.getFullPathName());

    // Returns false so that each failing step can report and leave in one statement. It refers to
    // file, which already has its final name here.
    const auto fail = [this, &file]
    {
        if (reportExportFailure)
            reportExportFailure(juce::translate("Export as PNG"),
                                juce::translate("The picture could not be saved to this file:") + "\n" +
                                    file.getFullPathName());
        return false;
    };

    // Also succeeds when the folder exists already.
    if (!file.getParentDirectory().createDirectory())
        return fail();

    // Covers the whole container, so strips and popups that are visible at this moment are in the
    // picture. In 2x rendering an area of 800 by 600 gives 1600 by 1200 pixels.
    const auto image = createComponentSnapshot(getLocalBounds(), true, spectrogram.isHiDpi() ? 2.0f : 1.0f);
    if (!image.isValid())
        return fail();

    // The old file stays as it was unless the new picture is completely written.
    juce::TemporaryFile temporary(file);
    // The order matters: the target is replaced only after the write has reported success. The
    // temporary file is deleted when this object goes out of scope.
    if (!writeImageToFile(image, temporary.getFile()) || !temporary.overwriteTargetFileWithTemporary())
        return fail();

    return true;
}

bool SpectrogramContainer::writeImageToFile(const juce::Image& image, const juce::File& file)
{
    juce::FileOutputStream stream(file, 16384);
    if (!stream.openedOk())
        return false;

    // A juce::FileOutputStream opens an existing file at its end. Without going back and cutting
    // it off, the picture would land behind the old content.
    stream.setPosition(0);
    stream.truncate();
    juce::PNGImageFormat png;
    if (!png.writeImageToStream(image, stream))
        return false;

    // The last bytes may still be in the stream's buffer, so a full disk can show up only now; the
    // status is therefore read after the flush. The stream closes on return, before
    // saveSnapshotTo() moves the file into place.
    stream.flush();
    return stream.getStatus().wasOk();
}

} // namespace ov::kelo
