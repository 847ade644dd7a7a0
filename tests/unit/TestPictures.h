#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kelotest
{

/** Where a test's picture goes: the build folder's test-output, made when missing. */
inline juce::File testPictureFile(const juce::String& name)
{
    const juce::File folder(KELO_TEST_OUTPUT_DIR);
    folder.createDirectory();
    return folder.getChildFile(name);
}

/** Writes the image as a PNG over whatever the file held; false when it can't. */
inline bool writePicture(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}

} // namespace kelotest
