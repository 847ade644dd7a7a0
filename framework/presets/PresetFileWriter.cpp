#include "framework/presets/PresetFileWriter.h"

namespace ov::pluginCore
{

std::unique_ptr<juce::OutputStream> PresetFileWriter::createStream(const juce::File& temporaryFile)
{
    auto stream = std::make_unique<juce::FileOutputStream>(temporaryFile);
    if (!stream->openedOk() || !stream->setPosition(0) || stream->truncate().failed())
        return nullptr;
    return stream;
}

bool PresetFileWriter::write(const juce::File& target, const juce::String& text)
{
    if (target == juce::File() || target.isDirectory() || !target.getParentDirectory().isDirectory())
        return false;

    // Hidden and without the preset extension, so that a left-over never shows up as a preset.
    const auto temporaryName = ".preset-" + juce::Uuid().toString().substring(0, 12) + ".part";
    juce::TemporaryFile temporary(target, target.getSiblingFile(temporaryName));

    const auto utf8 = text.toUTF8();
    const auto numBytes = utf8.sizeInBytes() - 1;

    {
        auto stream = createStream(temporary.getFile());
        if (stream == nullptr || !stream->write(utf8.getAddress(), numBytes))
            return false;

        stream->flush();

        if (auto* fileStream = dynamic_cast<juce::FileOutputStream*>(stream.get()))
            if (fileStream->getStatus().failed())
                return false;
    }

    // What counts is what reached the file, whatever the stream claimed.
    if (temporary.getFile().getSize() != (juce::int64)numBytes)
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

} // namespace ov::pluginCore
