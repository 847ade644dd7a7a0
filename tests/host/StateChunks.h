#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

namespace ov::kelo::hosttest
{

/** JUCE's VST3 host saves an instance as an XML element "VST3PluginState" whose children
    "IComponent" and "IEditController" hold the base64 of the states the plug-in wrote. The
    plug-in's own chunk is the start of the component state. */
juce::MemoryBlock getHostChunk(juce::AudioPluginInstance& instance);
std::optional<juce::MemoryBlock> extractComponentState(const juce::MemoryBlock& hostChunk);

/** A host chunk holding only the given component state: the way to hand arbitrary bytes to the
    plug-in's own state restore through the host. */
juce::MemoryBlock wrapComponentState(const juce::MemoryBlock& componentState);
void deliverComponentState(juce::AudioPluginInstance& instance, const juce::MemoryBlock& componentState);

/** XML stored as binary: the bytes "VC2!", the byte count of the text as a 32-bit little-endian
    number, the UTF-8 text, one zero byte. */
struct BinaryXmlChunk
{
    juce::MemoryBlock bytes; // the whole chunk, up to and including the zero byte
    juce::String text;
};

/** Reads a chunk at the start of data; nothing when the magic, the count or the zero byte is wrong. */
std::optional<BinaryXmlChunk> readBinaryXmlChunk(const juce::MemoryBlock& data);
juce::MemoryBlock makeBinaryXmlChunk(const juce::String& xmlText);

/** The plug-in's own chunk and its parsed XML, as the host sees them; nothing when unreadable. */
std::optional<BinaryXmlChunk> getPluginChunk(juce::AudioPluginInstance& instance);
std::unique_ptr<juce::XmlElement> getPluginStateXml(juce::AudioPluginInstance& instance);

} // namespace ov::kelo::hosttest
