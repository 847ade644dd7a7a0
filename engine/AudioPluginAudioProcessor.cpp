#include "engine/AudioPluginAudioProcessor.h"

#include "engine/ProductEditorFactory.h"
#include "engine/colour/ColourMaps.h"
#include "engine/state/DataFolders.h"
#include "engine/state/KeloIdentity.h"
#include "engine/state/ParameterIds.h"
#include "engine/state/ParameterLayout.h"
#include "framework/ApproximatelyEqual.h"

namespace ov::kelo
{

namespace
{
void addUiViewNode(juce::ValueTree& settings)
{
    settings.appendChild(juce::ValueTree(ViewIds::UIVIEW), nullptr);
}
} // namespace

AudioPluginAudioProcessor::AudioPluginAudioProcessor()
    : pluginCore::PluginProcessor(createKeloIdentity(), createParameterLayout(), createPresetsConfig(), {},
                                  addUiViewNode),
      monoBuffer(1, defaultMixBlockSize),
      uiView(getSettingsTree().getOrCreateChildWithName(ViewIds::UIVIEW, nullptr), &getUndoManager())
{
    modeParam = getParameterAs<juce::AudioParameterChoice>(ParamIDs::mode.getParamID());
    fftSizeParam = getParameterAs<juce::AudioParameterChoice>(ParamIDs::fftSize.getParamID());
    freezeParam = getParameterAs<juce::AudioParameterBool>(ParamIDs::freeze.getParamID());
    autoFreezeParam = getParameterAs<juce::AudioParameterBool>(ParamIDs::autoFreeze.getParamID());
    colourMapParam = getParameterAs<juce::AudioParameterChoice>(ParamIDs::colourMap.getParamID());

    auto& locked = getLockedParameterIds();
    locked.addIfNotAlreadyThere(ParamIDs::freeze.getParamID());
    locked.addIfNotAlreadyThere(ParamIDs::internal);

    floorParam = getParameterAs<juce::AudioParameterFloat>(ParamIDs::floor.getParamID());
    ceilingParam = getParameterAs<juce::AudioParameterFloat>(ParamIDs::ceiling.getParamID());

    // The engine settings start from the current values; later changes arrive through
    // parameterChanged on whichever thread made them.
    applyParametersToEngine();
}

void AudioPluginAudioProcessor::applyParametersToEngine()
{
    for (const auto* id : {&ParamIDs::drawMode, &ParamIDs::freqScale, &ParamIDs::floor, &ParamIDs::ceiling,
                           &ParamIDs::minFreq, &ParamIDs::maxFreq})
        if (auto* parameter = getParameterState().getParameter(id->getParamID()))
            forwardToEngine(id->getParamID(), parameter->convertFrom0to1(parameter->getValue()));
}

AudioPluginAudioProcessor::~AudioPluginAudioProcessor() = default;

int AudioPluginAudioProcessor::fftSizeForChoice(int choiceIndex) noexcept
{
    return fftSizeTable[(size_t)juce::jlimit(0, (int)fftSizeTable.size() - 1, choiceIndex)];
}

void AudioPluginAudioProcessor::setOnSampleRateChanged(std::function<void(double)> callback)
{
    const std::lock_guard<std::mutex> lock(sampleRateCallbackMutex);
    onSampleRateChanged = std::move(callback);
}

void AudioPluginAudioProcessor::setAnalysisSuspended(bool shouldBeSuspended)
{
    analysisSuspended.store(shouldBeSuspended);

    // Whatever waited from before the suspension is stale: both FIFOs start empty, then "ana" wakes.
    if (!shouldBeSuspended)
        fftProcessor.flushFifos();

    fftProcessor.setRunning(!shouldBeSuspended);
}

void AudioPluginAudioProcessor::parameterChanged(const juce::String& parameterID, float newValue)
{
    pluginCore::PluginProcessor::parameterChanged(parameterID, newValue);
    forwardToEngine(parameterID, newValue);
}

void AudioPluginAudioProcessor::forwardToEngine(const juce::String& parameterID, float value)
{
    // Host automation may call this on the audio thread: only atomic stores below.
    if (parameterID == ParamIDs::drawMode.getParamID())
        imageBuilder.setScrollMode(juce::roundToInt(value) == 1);
    else if (parameterID == ParamIDs::freqScale.getParamID())
        imageBuilder.setFrequencyScaleType(juce::roundToInt(value));
    else if (parameterID == ParamIDs::floor.getParamID() || parameterID == ParamIDs::ceiling.getParamID())
        updateLevelRange();
    else if (parameterID == ParamIDs::minFreq.getParamID())
        imageBuilder.setMinFrequencyFraction(value * 0.01f);
    else if (parameterID == ParamIDs::maxFreq.getParamID())
        imageBuilder.setMaxFrequencyFraction(value * 0.01f);
}

void AudioPluginAudioProcessor::updateLevelRange()
{
    if (floorParam == nullptr || ceilingParam == nullptr)
        return;

    const float floorDb = floorParam->get();
    const float ceilingDb = ceilingParam->get();
    fftProcessor.setFloorDb(juce::jmin(floorDb, ceilingDb));
    // The image thread gets the raw values in their own order: a floor above the ceiling inverts it.
    imageBuilder.setFloorDb(floorDb);
    imageBuilder.setCeilingDb(ceilingDb);
}

bool AudioPluginAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == output;
}

void AudioPluginAudioProcessor::initialise()
{
    pluginCore::PluginProcessor::initialise();

    // The default preset was loaded before the parameter listeners were registered, so its values
    // have not reached the engine yet.
    applyParametersToEngine();

    // The user's preferred map wins over the default preset's; "preferedMap" is the index plus one.
    const int preferred = (int)productGlobalSettings.getProperty("preferedMap", 0);
    // Only a real change counts: an instance that starts on its default preset's map stays clean.
    if (colourMapParam != nullptr)
    {
        const auto target = colourMapParam->convertTo0to1((float)normaliseColourMapIndex(preferred - 1));
        if (!pluginCore::approximatelyEqual(
                target, static_cast<juce::AudioProcessorParameter*>(colourMapParam)->getValue()))
            colourMapParam->setValueNotifyingHost(target);
    }
}

juce::String AudioPluginAudioProcessor::getReleaseNotesUrl() const
{
    return juce::String(KELO_WEB_BASE) + "/releaseNotes/kelo";
}

juce::String AudioPluginAudioProcessor::getProductPageUrl() const
{
    return juce::String(KELO_WEB_BASE) + "/product/kelo";
}

juce::String AudioPluginAudioProcessor::getInfoText() const
{
    return "v" + getVersionString(false) + " - " + getWrapperTypeDescription(wrapperType);
}

void AudioPluginAudioProcessor::prepareToPlayInternal(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    if (sampleRate <= 0.0)
        return;

    if (!pluginCore::approximatelyEqual(sampleRate, lastSampleRate))
    {
        lastSampleRate = sampleRate;
        const std::lock_guard<std::mutex> lock(sampleRateCallbackMutex);
        if (onSampleRateChanged)
            onSampleRateChanged(sampleRate);
    }

    fftProcessor.prepareToPlay(lastSampleRate);
    monoBuffer.setSize(1, juce::jmax(1, maximumExpectedSamplesPerBlock), false, false, true);
}

void AudioPluginAudioProcessor::processBlockInternal(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (analysisSuspended.load())
    {
        // At latency 0 the bypass line gives every sample back as it came: the block stays as it is.
        if (getLatencySamples() > 0)
            processThroughBypassDelay(buffer);
        return;
    }

    // Denormals are already off: the framework's processBlock guards every block.
    const int inputs = getTotalNumInputChannels();
    const int outputs = juce::jmin(getTotalNumOutputChannels(), buffer.getNumChannels());
    if (inputs <= 0 || outputs <= 0 || getSampleRate() <= 0.0)
    {
        buffer.clear();
        return;
    }

    const int numSamples = buffer.getNumSamples();
    if (numSamples > 0 && !buffer.hasBeenCleared())
        for (int channel = inputs; channel < outputs; ++channel)
            buffer.copyFrom(channel, 0, buffer, 0, 0, numSamples);

    fftProcessor.setWindowLength(fftSizeForChoice(fftSizeParam->getIndex()) - 1);

    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            transportPlaying = position->getIsPlaying();

    const bool autoFreezing = autoFreezeParam->get() && !transportPlaying;
    if (autoFrozen.load(std::memory_order_relaxed) != autoFreezing) // only this thread writes it
        autoFrozen.store(autoFreezing);
    const bool frozen = autoFreezing || freezeParam->get();
    fftProcessor.setFrozen(frozen);
    fftProcessor.setEnhanced(modeParam->getIndex() != 0);

    if (frozen || numSamples <= 0)
        return;

    if (buffer.getNumChannels() == 1)
    {
        fftProcessor.pushSamples(buffer.getReadPointer(0), numSamples);
        return;
    }

    // Stereo, the usual case, is mixed straight into the analysis FIFO: one pass over the block.
    if (buffer.getNumChannels() == 2)
    {
        fftProcessor.pushStereoMix(buffer.getReadPointer(0), buffer.getReadPointer(1), numSamples);
        return;
    }

    // The mix buffer holds the block size announced in prepareToPlay; a larger block is mixed and
    // handed over in pieces of that size rather than growing the buffer on the audio thread.
    float* mono = monoBuffer.getWritePointer(0);
    const int piece = monoBuffer.getNumSamples();
    for (int start = 0; start < numSamples; start += piece)
    {
        const int count = juce::jmin(piece, numSamples - start);
        downmixToMono(mono, buffer, start, count);
        fftProcessor.pushSamples(mono, count);
    }
}

void AudioPluginAudioProcessor::downmixToMono(juce::AudioBuffer<float>& mono,
                                              const juce::AudioBuffer<float>& source)
{
    const int samples = source.getNumSamples();
    mono.setSize(1, samples, false, false, true);
    downmixToMono(mono.getWritePointer(0), source, 0, samples);
}

void AudioPluginAudioProcessor::downmixToMono(float* mono, const juce::AudioBuffer<float>& source,
                                              int startSample, int numSamples) noexcept
{
    const int channels = source.getNumChannels();
    if (mono == nullptr || channels < 1 || numSamples < 1)
        return;

    juce::FloatVectorOperations::copy(mono, source.getReadPointer(0, startSample), numSamples);
    for (int channel = 1; channel < channels; ++channel)
        juce::FloatVectorOperations::add(mono, source.getReadPointer(channel, startSample), numSamples);
    juce::FloatVectorOperations::multiply(mono, 1.0f / (float)channels, numSamples);
}

juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditorInternal()
{
    return createProductEditor(*this);
}

} // namespace ov::kelo
