/*
 * Converts between the nested layers of a saved state: the host's binary XML chunk, the component
 * state stored in it as base64, and the plug-in's own binary XML chunk at the start of that.
 * Reading goes from getHostChunk through extractComponentState to readBinaryXmlChunk, which
 * decodes both the outer and the inner layer. Writing goes through wrapComponentState and
 * makeBinaryXmlChunk. A layer that can't be read ends the chain with an empty optional or a null
 * pointer.
 */
#include "StateChunks.h"

namespace ov::kelo::hosttest
{
namespace
{
constexpr const char* componentStateTag = "IComponent";
constexpr size_t headerSize = 8;
} // namespace

juce::MemoryBlock getHostChunk(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock chunk;
    instance.getStateInformation(chunk);
    return chunk;
}

std::optional<juce::MemoryBlock> extractComponentState(const juce::MemoryBlock& hostChunk)
{
    const auto outer = readBinaryXmlChunk(hostChunk);
    if (!outer)
        return std::nullopt;

    const auto xml = juce::parseXML(outer->text);
    if (xml == nullptr || !xml->hasTagName("VST3PluginState"))
        return std::nullopt;

    const auto* component = xml->getChildByName(componentStateTag);
    if (component == nullptr)
        return std::nullopt;

    juce::MemoryBlock state;
    // This is JUCE's own base64 form, which starts with the byte count and a dot, so it pairs with
    // toBase64Encoding below and not with a standard encoder.
    if (!state.fromBase64Encoding(component->getAllSubText()))
        return std::nullopt;
    return state;
}

juce::MemoryBlock wrapComponentState(const juce::MemoryBlock& componentState)
{
    juce::XmlElement xml("VST3PluginState");
    xml.createNewChildElement(componentStateTag)->addTextElement(componentState.toBase64Encoding());
    return makeBinaryXmlChunk(xml.toString(juce::XmlElement::TextFormat().singleLine()));
}

void deliverComponentState(juce::AudioPluginInstance& instance, const juce::MemoryBlock& componentState)
{
    const auto chunk = wrapComponentState(componentState);
    instance.setStateInformation(chunk.getData(), (int)chunk.getSize());
}

std::optional<BinaryXmlChunk> readBinaryXmlChunk(const juce::MemoryBlock& data)
{
    if (data.getSize() < headerSize + 1)
        return std::nullopt;

    const auto* bytes = static_cast<const juce::uint8*>(data.getData());
    if (std::memcmp(bytes, "VC2!", 4) != 0)
        return std::nullopt;

    const size_t textSize =
        (size_t)bytes[4] | ((size_t)bytes[5] << 8) | ((size_t)bytes[6] << 16) | ((size_t)bytes[7] << 24);
    // Bytes after the zero byte are accepted, because the component state goes on after the
    // plug-in's chunk. A 20-byte text needs at least 29 bytes of data, with byte 28 zero.
    if (headerSize + textSize + 1 > data.getSize() || bytes[headerSize + textSize] != 0)
        return std::nullopt;

    BinaryXmlChunk chunk;
    chunk.bytes = juce::MemoryBlock(bytes, headerSize + textSize + 1);
    chunk.text = juce::String::fromUTF8(reinterpret_cast<const char*>(bytes + headerSize), (int)textSize);
    return chunk;
}

juce::MemoryBlock makeBinaryXmlChunk(const juce::String& xmlText)
{
    const auto textSize = (juce::uint32)xmlText.getNumBytesAsUTF8();
    juce::MemoryBlock chunk;
    chunk.append("VC2!", 4);
    // Lowest byte first: a text of 300 bytes gives 44, 1, 0, 0.
    const juce::uint8 count[4] = {(juce::uint8)(textSize & 0xff), (juce::uint8)((textSize >> 8) & 0xff),
                                  (juce::uint8)((textSize >> 16) & 0xff), (juce::uint8)(textSize >> 24)};
    chunk.append(count, 4);
    chunk.append(xmlText.toRawUTF8(), textSize);
    const juce::uint8 terminator = 0;
    chunk.append(&terminator, 1);
    return chunk;
}

std::optional<BinaryXmlChunk> getPluginChunk(juce::AudioPluginInstance& instance)
{
    const auto componentState = extractComponentState(getHostChunk(instance));
    if (!componentState)
        return std::nullopt;
    return readBinaryXmlChunk(*componentState);
}

std::unique_ptr<juce::XmlElement> getPluginStateXml(juce::AudioPluginInstance& instance)
{
    const auto chunk = getPluginChunk(instance);
    return chunk ? juce::parseXML(chunk->text) : nullptr;
}

} // namespace ov::kelo::hosttest
