#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace ov::pluginCore
{

/** Writes preset text so that a failed write never replaces a good file: the text goes to a temporary
    sibling first, which is moved over the target only once every byte has been written. */
class PresetFileWriter
{
public:
    PresetFileWriter() = default;
    virtual ~PresetFileWriter() = default;

    /** False when the text could not be written in full; the target is then left as it was. */
    bool write(const juce::File& target, const juce::String& text);

protected:
    /** The stream the temporary file is written through; null when it cannot be opened. Tests hand out
        streams that fail part-way, as a full disk would. */
    virtual std::unique_ptr<juce::OutputStream> createStream(const juce::File& temporaryFile);

private:
    JUCE_DECLARE_NON_COPYABLE(PresetFileWriter)
};

} // namespace ov::pluginCore
