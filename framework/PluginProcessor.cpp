/*
 * Connects the host's calls to the product's hooks and keeps parameters, trees and presets in
 * step. A restore runs from setStateInformation through setStateFromXml, which applies parameters
 * and merges the trees, then raises a flag; the next processBlock takes the flag and calls
 * handleStateRestored before its audio. prepareToPlay sizes the delay line that the bypass path
 * uses to match the reported latency. Parameter listeners are added in initialise, so it has to
 * follow construction before edits can mark a preset as dirty.
 */
#include "framework/PluginProcessor.h"

#include "framework/ApproximatelyEqual.h"
#include "framework/ParameterHelpers.h"
#include "framework/SettingsIds.h"
#include "framework/ValueTreeMerge.h"
#include "framework/gui/editor/PluginEditor.h"
#include "framework/presets/PresetLocation.h"

#include <cmath>
#include <cstring>

namespace ov::pluginCore
{

// The identity argument is moved from at once, so the later members must read the identity member
// instead. The trees start with the product's defaults, and restores merge into them.
PluginProcessor::PluginProcessor(ProductIdentity productIdentity,
                                 juce::AudioProcessorValueTreeState::ParameterLayout layout,
                                 PresetsConfig config, TreeInitialiser initialiseDataTree,
                                 TreeInitialiser initialiseSettingsTree)
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      identity(std::move(productIdentity)), parameters(*this, &undoManager, "PARAMS", std::move(layout)),
      dataTree(Ids::Data), settingsTree(Ids::Settings), localisedStrings(identity.translationTable),
      globalSettings(identity), presetsManager(*this, std::move(config))
{
    // Both initialisers are optional; calling an empty std::function would throw.
    if (initialiseDataTree)
        initialiseDataTree(dataTree);
    if (initialiseSettingsTree)
        initialiseSettingsTree(settingsTree);
}

PluginProcessor::~PluginProcessor()
{
    // Runs while parameters still exists, so no callback can reach a half-destroyed processor
    // through it.
    forEachParameterId([this](const juce::String& id) { parameters.removeParameterListener(id, this); });
}

void PluginProcessor::forEachParameterId(const std::function<void(const juce::String&)>& fn)
{
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter))
            fn(withId->getParameterID());
}

const juce::String PluginProcessor::getName() const
{
    return identity.productName;
}

void PluginProcessor::initialise()
{
    // The default preset loads before the listeners are added, so its parameter changes do not
    // reach parameterChanged.
    loadDefaultPreset();
    forEachParameterId([this](const juce::String& id) { parameters.addParameterListener(id, this); });
}

//==============================================================================
void PluginProcessor::loadDefaultPreset()
{
    // The setting is itself XML text, as setDefaultPreset wrote it. Missing or unreadable text
    // leaves the layout's defaults in place.
    const auto text = globalSettings.getProperty(Ids::defaultPreset, {}).toString();
    if (text.isEmpty())
        return;

    const auto element = juce::parseXML(text);
    if (element == nullptr)
        return;

    PresetLocation location(presetsManager);
    location.readFrom(*element);
    const auto file = location.toFile();

    // A location that no longer leads to a preset is ignored.
    if (presetsManager.isPresetFile(file))
        presetsManager.loadPresetFile(file, nullptr);
}

void PluginProcessor::setDefaultPreset(const juce::File& presetFile)
{
    juce::XmlElement element(Ids::defaultPreset.toString());
    PresetLocation(presetsManager, presetFile).writeTo(element);
    globalSettings.setProperty(Ids::defaultPreset, element.toString());
}

//==============================================================================
void PluginProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Stored before the hook runs, so product code that asks for the prepared rate gets the new
    // one.
    preparedSampleRate.store(sampleRate);

    // The product prepares first, because getBypassDelaySamples below is asked for the same rate
    // and block size and may rely on that preparation.
    prepareToPlayInternal(sampleRate, maximumExpectedSamplesPerBlock);

    const auto outputs = juce::jmax(1, getTotalNumOutputChannels());
    // The limits keep a host's zero block size or a layout without outputs from giving an empty
    // spec.
    const juce::dsp::ProcessSpec processSpec{
        sampleRate, (juce::uint32)juce::jmax(1, maximumExpectedSamplesPerBlock), (juce::uint32)outputs};
    const int delay = juce::jmax(0, getBypassDelaySamples(processSpec));

    // Capacity grows but does not shrink: after 512 samples, a request for 256 keeps the line and
    // one for 1024 replaces it.
    if (bypassDelayLine == nullptr || delay > bypassDelayCapacity)
    {
        bypassDelayCapacity = delay;
        bypassDelayLine =
            std::make_unique<juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None>>(
                delay);
    }

    // Also clears the line, so audio from before the prepare does not come out afterwards.
    bypassDelayLine->prepare(processSpec);
    bypassDelayChannels = outputs;
}

void PluginProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    bool expected = true;
    // The plain load keeps the usual block free of an atomic write. The flag is cleared before the
    // handler runs, so a restore that arrives meanwhile raises it again for the next block.
    if (stateRestoredPending.load() && stateRestoredPending.compare_exchange_strong(expected, false))
        handleStateRestored();

    processBlockInternal(buffer, midi);
}

// Does not take the restore flag: a state restored during bypass waits for the next processBlock.
void PluginProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processThroughBypassDelay(buffer);
}

void PluginProcessor::processThroughBypassDelay(juce::AudioBuffer<float>& buffer)
{
    // A host that bypasses before preparing gets its audio back unchanged.
    if (bypassDelayLine == nullptr)
        return;

    // Read for each block, because a product may change its latency while running. DelayLine
    // limits the delay to its capacity, so getBypassDelaySamples has to cover the highest latency
    // reported, or bypassed audio arrives early.
    const auto latency = (float)getLatencySamples();
    if (!approximatelyEqual(bypassDelayLine->getDelay(), latency))
        bypassDelayLine->setDelay(latency);

    // The delay line has one channel per output; extra input channels are not the host's output.
    const int channels = juce::jmin(buffer.getNumChannels(), bypassDelayChannels);
    const int samples = buffer.getNumSamples();

    for (int channel = 0; channel < channels; ++channel)
    {
        auto* data = buffer.getWritePointer(channel);
        for (int i = 0; i < samples; ++i)
        {
            // Pushing before popping makes a delay of 0 return the same sample. With a latency of
            // 3 on a cleared line, inputs 1, 2, 3, 4 come out as 0, 0, 0, 1.
            bypassDelayLine->pushSample(channel, data[i]);
            data[i] = bypassDelayLine->popSample(channel);
        }
    }
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    auto* editor = createEditorInternal();
    // The second step runs after the editor's constructor. An editor of another class is returned
    // as it is.
    if (auto* pluginEditor = dynamic_cast<PluginEditor*>(editor))
        pluginEditor->initialiseEditor();
    return editor;
}

//==============================================================================
juce::String PluginProcessor::getBuildDate() const
{
    // A one-digit day padded with a space yields an empty token, which is dropped; one padded as
    // "05" loses its zero. Both end as "5", while a lone "0" stays.
    juce::StringArray parts;
    parts.addTokens(identity.buildDate, " ", {});
    parts.removeEmptyStrings();
    for (auto& part : parts)
        if (part.length() > 1 && part.startsWithChar('0'))
            part = part.substring(1);
    return parts.joinIntoString(" ");
}

juce::String PluginProcessor::getVersionString(bool removeWhitespace) const
{
    juce::String version(identity.versionText);

    // Beta number 3 adds " beta 3", or "beta3" once whitespace is removed; number 0 adds just the
    // word.
    if (isBeta())
    {
        version << " beta";
        if (getBetaNumber() > 0)
            version << " " << juce::String(getBetaNumber());
    }

    return removeWhitespace ? version.removeCharacters(" \n\r\t") : version;
}

juce::String PluginProcessor::getInfoText() const
{
    auto wrapper = juce::String(juce::AudioProcessor::getWrapperTypeDescription(wrapperType));
    if (isBeta())
        wrapper << " Beta";

    return getName() + " - " + wrapper + " \n\n" + juce::translate("version") + " " +
           getVersionString(false) + "  (" + getBuildDate() + ")";
}

void PluginProcessor::parameterChanged(const juce::String&, float)
{
    // Values set by a state or preset load are not user edits and must not mark the preset as
    // changed.
    if (!stateLoading.load() && !presetsManager.isLoadingPreset())
        presetsManager.setDirty(true);
}

//==============================================================================
std::unique_ptr<juce::AudioParameterFloat> PluginProcessor::createInternalParam(int versionHint)
{
    return createInternalParameter(versionHint);
}

std::unique_ptr<juce::ParameterAttachment>
PluginProcessor::createParameterAttachment(const juce::String& parameterID,
                                           std::function<void(float)> onValueChanged)
{
    auto* parameter = parameters.getParameter(parameterID);
    // An unknown id gives null, which callers must check.
    if (parameter == nullptr)
        return nullptr;

    auto attachment = std::make_unique<juce::ParameterAttachment>(*parameter, std::move(onValueChanged),
                                                                  parameters.undoManager);
    // Hands the callback the current value, so a control does not have to wait for the first
    // change.
    attachment->sendInitialUpdate();
    return attachment;
}

//==============================================================================
juce::String PluginProcessor::getStateTagName() const
{
    return getName().removeCharacters(" _-:");
}

std::unique_ptr<juce::XmlElement> PluginProcessor::createStateRootXml()
{
    auto element = std::make_unique<juce::XmlElement>(getStateTagName());
    element->setAttribute("company", identity.makerName);
    element->setAttribute("version", getVersionString(false));
    return element;
}

// The counterpart of setStateFromXml: names written here must match those read there. Without
// fullState, the editor size, settings, locked ids and last preset are left out.
std::unique_ptr<juce::XmlElement> PluginProcessor::createStateXml(bool fullState)
{
    auto element = std::make_unique<juce::XmlElement>(getStateTagName());
    element->setAttribute("version", getVersionString(false));

    if (auto params = parameters.copyState().createXml())
        element->addChildElement(params.release());

    if (fullState)
    {
        // -1 means no size is known; the attribute is then omitted and reads back as -1.
        if (editorWidth > 0)
            element->setAttribute("pluginEditorWidth", editorWidth);
        if (editorHeight > 0)
            element->setAttribute("pluginEditorHeight", editorHeight);

        if (auto settings = settingsTree.createXml())
            element->addChildElement(settings.release());

        // Ids are joined as "a;b", so an id must not contain a semicolon.
        element->setAttribute("lockedParams", lockedParameterIds.joinIntoString(";"));

        const auto current = presetsManager.getCurrentPresetFile();
        if (current != juce::File())
        {
            auto* lastPreset = element->createNewChildElement("lastPreset");
            PresetLocation(presetsManager, current).writeTo(*lastPreset);
            lastPreset->setAttribute("dirty", presetsManager.isDirty() ? 1 : 0);
        }
    }

    // An empty tree writes no child, and restoring such a state leaves the current data tree
    // untouched.
    if (dataTree.getNumProperties() > 0 || dataTree.getNumChildren() > 0)
        if (auto data = dataTree.createXml())
            element->addChildElement(data.release());

    return element;
}

void PluginProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    copyXmlToBinary(*createStateXml(true), destData);
}

namespace
{
/** The chunk holds the magic, a byte count and that many bytes of text followed by the terminating zero. */
bool isCompleteXmlChunk(const void* data, int sizeInBytes)
{
    // The text starts after 8 header bytes, so a chunk needs more than those.
    if (data == nullptr || sizeInBytes <= 8)
        return false;

    const auto* bytes = static_cast<const juce::uint8*>(data);
    if (std::memcmp(bytes, "VC2!", 4) != 0)
        return false;

    // The count is little-endian: bytes 44, 1, 0, 0 give 44 + 256 = 300. In 64 bits, adding 8
    // cannot wrap.
    const auto count = (juce::uint64)bytes[4] | ((juce::uint64)bytes[5] << 8) |
                       ((juce::uint64)bytes[6] << 16) | ((juce::uint64)bytes[7] << 24);
    // For a count of 300 the terminator sits at index 308, so the chunk needs at least 309 bytes.
    // Larger chunks pass as well.
    return 8 + count < (juce::uint64)sizeInBytes && bytes[8 + count] == 0;
}
} // namespace

void PluginProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // Keeps parameterChanged from marking the preset as dirty until the whole chunk is applied.
    stateLoading = true;

    // JUCE's parser accepts XML that stops part-way, so a cut-off chunk is refused here, whole.
    const auto element =
        isCompleteXmlChunk(data, sizeInBytes) ? getXmlFromBinary(data, sizeInBytes) : nullptr;

    // A chunk of another plug-in is not ours to apply, not even in part.
    if (element != nullptr && element->getTagName() == getStateTagName())
    {
        const auto* lastPreset = element->getChildByName("lastPreset");
        if (lastPreset != nullptr)
        {
            PresetLocation location(presetsManager);
            location.readFrom(*lastPreset);
            presetsManager.setCurrentPresetFile(location.toFile());
        }

        setStateFromXml(*element, true);

        // Set after the preset file and parameters are in place, so the saved flag has the last
        // word.
        if (lastPreset != nullptr && lastPreset->hasAttribute("dirty"))
            presetsManager.setDirty(lastPreset->getBoolAttribute("dirty"));

        // Replaced after setStateFromXml, which therefore protects the parameters locked before
        // this call. Clearing comes first because addTokens appends.
        lockedParameterIds.clear();
        lockedParameterIds.addTokens(element->getStringAttribute("lockedParams"), ";", {});
        lockedParameterIds.removeEmptyStrings();
    }

    // Reached for refused chunks too; an early return above would leave dirty tracking switched
    // off.
    stateLoading = false;
}

void PluginProcessor::setStateFromXml(const juce::XmlElement& state, bool fullState)
{
    // Exact case: hasTagName would also take another product's "kelo".
    if (state.getTagName() != getStateTagName())
        return;

    if (fullState)
    {
        editorWidth = state.getIntAttribute("pluginEditorWidth", -1);
        editorHeight = state.getIntAttribute("pluginEditorHeight", -1);
    }

    // The child carries the state tree's type, "PARAMS". A state without it changes no parameter.
    if (const auto* params = state.getChildByName(parameters.state.getType()))
    {
        const auto paramsTree = juce::ValueTree::fromXml(*params);

        if (lockedParameterIds.isEmpty())
        {
            restoreParameterValues(paramsTree);
        }
        else
        {
            // Locked values are noted in the parameter's own units, overwritten by the restore and
            // then put back. Doing this afterwards also undoes what a restored meta parameter did
            // to them. Ids that match no parameter are skipped.
            std::vector<std::pair<juce::RangedAudioParameter*, float>> lockedValues;
            for (const auto& id : lockedParameterIds)
                if (auto* parameter = parameters.getParameter(id))
                    lockedValues.emplace_back(parameter, parameter->convertFrom0to1(parameter->getValue()));

            restoreParameterValues(paramsTree);

            for (const auto& [parameter, value] : lockedValues)
            {
                // The gesture tells the host that this is one complete change.
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
                parameter->endChangeGesture();
            }
        }
    }

    if (const auto* data = state.getChildByName(Ids::Data))
    {
        // ValueTree is a handle to shared data, so edits the hook makes to its by-value argument
        // show up in the tree merged next.
        auto incoming = juce::ValueTree::fromXml(*data);
        dataTreeAboutToBeRestored(incoming);
        mergeValueTree(incoming, dataTree, nullptr);
    }

    if (fullState)
        if (const auto* settings = state.getChildByName(Ids::Settings))
        {
            auto incoming = juce::ValueTree::fromXml(*settings);
            settingsTreeAboutToBeRestored(incoming);
            mergeValueTree(incoming, settingsTree, nullptr);
        }

    // Raised last, so the block that takes it finds parameters and trees already restored.
    stateRestoredPending.exchange(true);
}

void PluginProcessor::dataTreeAboutToBeRestored(juce::ValueTree) {}

void PluginProcessor::settingsTreeAboutToBeRestored(juce::ValueTree) {}

void PluginProcessor::restoreParameterValues(juce::ValueTree paramsTree)
{
    // Meta parameters go first because setting one may move others. If a meta parameter pushes a
    // gain to 0.5 and the state holds 0.8, the second pass ends at 0.8; the reverse order would
    // leave 0.5.
    for (const bool metaPass : {true, false})
        for (auto* base : getParameters())
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(base);
            if (parameter == nullptr || parameter->isMetaParameter() != metaPass)
                continue;

            const auto child = paramsTree.getChildWithProperty("id", parameter->getParameterID());
            // A parameter the state does not mention keeps its current value.
            if (!child.isValid() || !child.hasProperty("value"))
                continue;

            const auto value = (float)static_cast<double>(child.getProperty("value"));
            // Text such as "nan" must not reach the range conversion or the host.
            if (!std::isfinite(value))
                continue;

            const auto normalised = parameter->convertTo0to1(value);
            // Equal values are skipped, which spares the host and listeners needless
            // notifications.
            if (!approximatelyEqual(normalised, parameter->getValue()))
                parameter->setValueNotifyingHost(normalised);
        }
}

} // namespace ov::pluginCore
