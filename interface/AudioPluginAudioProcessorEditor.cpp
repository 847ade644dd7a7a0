#include "interface/AudioPluginAudioProcessorEditor.h"

#include "engine/AudioPluginAudioProcessor.h"
#include "engine/colour/ColourMap.h"
#include "engine/colour/ColourMaps.h"
#include "engine/state/ParameterIds.h"
#include "framework/SharedInstance.h"

namespace ov::kelo
{
namespace
{
const juce::Identifier latestCleanViewBoundsKey{"latestCleanViewBounds"};

// The resizer is hidden in the full view; in the standard view a half-transparent grey.
const juce::Colour cleanResizerColour{0x00ffffff};
const juce::Colour normalResizerColour = juce::Colours::grey.withAlpha(static_cast<juce::uint8>(128));
} // namespace

AudioPluginAudioProcessorEditor::DefaultPluginLookAndFeel::DefaultPluginLookAndFeel()
    : previousDefault(&juce::LookAndFeel::getDefaultLookAndFeel())
{
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
}

AudioPluginAudioProcessorEditor::DefaultPluginLookAndFeel::~DefaultPluginLookAndFeel()
{
    // The last editor is still on screen while it goes: it and its base's children are told of the
    // change, so they get the look they were made with (the framework's), never JUCE's bare one,
    // which lacks the framework's colours.
    juce::LookAndFeel::setDefaultLookAndFeel(previousDefault.get());
}

//==============================================================================
AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor(AudioPluginAudioProcessor& processorIn,
                                                                 pluginCore::EditorServices servicesToUse)
    : PluginEditor(processorIn, std::move(servicesToUse)),
      sharedLookAndFeel(pluginCore::getSharedInstance<DefaultPluginLookAndFeel>()),
      globalSettings(processorIn.getProductIdentity()), processor(processorIn),
      mainComponent(*this, processorIn),
      cleanViewValue(processorIn.getUIView().getTree().getPropertyAsValue(ViewIds::CLEAN_VIEW_MODE, nullptr)),
      cleanBoundsValue(processorIn.getUIView().getTree().getPropertyAsValue(ViewIds::CLEAN_BOUNDS, nullptr)),
      normalBoundsValue(
          processorIn.getUIView().getTree().getPropertyAsValue(ViewIds::NORMAL_BOUNDS, nullptr)),
      imageBuilder(processorIn.getImageBuilder())
{
    addAndMakeVisible(mainComponent);
    // Over the main component, as the base put them over its own children.
    getResizer().toFront(false);

    colourMapAttachment = processor.createParameterAttachment(ParamIDs::colourMap.getParamID(),
                                                              [this](float value)
                                                              {
                                                                  // The padded empty choices, and anything
                                                                  // else naming no map, give gray, as in
                                                                  // the engine and the chooser.
                                                                  colourMapIndex = normaliseColourMapIndex(
                                                                      juce::roundToInt(value + 1.0f) - 1);
                                                                  applyColourMap();
                                                              });

    hiDpiParameter = processor.getParameterAs<juce::AudioParameterChoice>(ParamIDs::hiDPI.getParamID());
    hiDpiAttachment = processor.createParameterAttachment(ParamIDs::hiDPI.getParamID(),
                                                          [this](float) { updateHiDpiRendering(); });

    // A new instance opens its full view at the last full-view size used on this machine.
    if (cleanBoundsValue.toString().isEmpty())
        cleanBoundsValue = globalSettings.getProperty(latestCleanViewBoundsKey, "").toString();

    cleanViewValue.addListener(this);
    valueChanged(cleanViewValue);

    setOpaque(true);
}

AudioPluginAudioProcessorEditor::~AudioPluginAudioProcessorEditor()
{
    processor.setAnalysisSuspended(true);
    cleanViewValue.removeListener(this);
    setLookAndFeel(nullptr);
    hiDpiAttachment.reset();
    colourMapAttachment.reset();
}

//==============================================================================
pluginCore::SizeLimits AudioPluginAudioProcessorEditor::getSizeLimits()
{
    return {100, 100, 10000, 10000};
}

double AudioPluginAudioProcessorEditor::getFixedAspectRatio()
{
    return isCleanView() ? 0.0 : standardViewAspectRatio;
}

bool AudioPluginAudioProcessorEditor::isCleanView() const
{
    return static_cast<bool>(cleanViewValue.getValue());
}

void AudioPluginAudioProcessorEditor::updateCheckFinished(pluginCore::UpdateChecker& checker,
                                                          bool updateAvailable, juce::int64 releaseDate)
{
    if (isCleanView())
        return;
    PluginEditor::updateCheckFinished(checker, updateAvailable, releaseDate);
}

void AudioPluginAudioProcessorEditor::editorWindowShownChanged(bool shown)
{
    // Hidden content stops its polling and the spectrogram its engine; nothing of it can be seen.
    mainComponent.setVisible(shown);
}

void AudioPluginAudioProcessorEditor::retinaDisplayChanged(pluginCore::PluginMoveDetector&, bool onRetina)
{
    if (onRetina == onRetinaDisplay)
        return;
    onRetinaDisplay = onRetina;
    updateHiDpiRendering();
}

//==============================================================================
void AudioPluginAudioProcessorEditor::claimSharedLookAndFeel()
{
    if (auto* lf = dynamic_cast<pluginCore::LookAndFeel*>(&getLookAndFeel()))
    {
        lf->setColour(PluginLookAndFeel::cornerResizerColourId,
                      isCleanView() ? cleanResizerColour : normalResizerColour);
        if (getWidth() > 0 && getHeight() > 0)
        {
            lf->editorWidth = getWidth();
            lf->editorHeight = getHeight();
        }
    }
}

void AudioPluginAudioProcessorEditor::valueChanged(juce::Value& value)
{
    if (!value.refersToSameSourceAs(cleanViewValue))
        return;

    const bool clean = isCleanView();
    claimSharedLookAndFeel();
    getResizer().repaint();

    auto* sizeLimiter = getConstrainer();
    if (sizeLimiter != nullptr)
        sizeLimiter->setFixedAspectRatio(clean ? 0.0 : standardViewAspectRatio);

    const auto text = (clean ? cleanBoundsValue : normalBoundsValue).toString();
    if (text.isEmpty())
        return;

    // Unreadable or negative numbers must not give an empty window: the limits hold whether or not
    // the constrainer has been given them yet.
    const auto stored = juce::Rectangle<int>::fromString(text);
    const auto limits = getSizeLimits();
    const int w = juce::jlimit(limits.minimumWidth, limits.maximumWidth, stored.getWidth());
    const int h = juce::jlimit(limits.minimumHeight, limits.maximumHeight, stored.getHeight());

    if (sizeLimiter != nullptr)
        sizeLimiter->setBoundsForComponent(this, {0, 0, w, h}, false, false, false, false);
    else
        setSize(w, h);
}

void AudioPluginAudioProcessorEditor::saveViewBounds()
{
    // Before the first real size there is nothing worth remembering.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto bounds = getLocalBounds().toString();
    if (isCleanView())
        cleanBoundsValue = bounds;
    else
        normalBoundsValue = bounds;

    globalSettings.setProperty(latestCleanViewBoundsKey, cleanBoundsValue.toString());
}

void AudioPluginAudioProcessorEditor::applyColourMap()
{
    const auto current = imageBuilder.getColourMap();
    if (current == nullptr || current->getColourMapIndex() != colourMapIndex)
        imageBuilder.setColourMap(std::make_unique<ColourMap>(colourMapIndex));
}

void AudioPluginAudioProcessorEditor::updateHiDpiRendering()
{
    const bool want =
        onRetinaDisplay && hiDpiParameter != nullptr && juce::roundToInt(hiDpiParameter->getIndex()) > 0;
    if (want != mainComponent.getSpectrogramContainer().getSpectrogram().isHiDpi())
        mainComponent.setHiDpiRendering(want);
}

//==============================================================================
void AudioPluginAudioProcessorEditor::paint(juce::Graphics&) {}

void AudioPluginAudioProcessorEditor::resized()
{
    mainComponent.setBounds(0, 0, getWidth(), getHeight());
    saveViewBounds();
}

void AudioPluginAudioProcessorEditor::mouseEnter(const juce::MouseEvent&)
{
    claimSharedLookAndFeel();
    // JUCE's test: some mouse source over the editor or a child, dragging or not a touch.
    getResizer().setVisible(isMouseOver(true));
}

void AudioPluginAudioProcessorEditor::mouseExit(const juce::MouseEvent& event)
{
    mouseEnter(event);
}

} // namespace ov::kelo
