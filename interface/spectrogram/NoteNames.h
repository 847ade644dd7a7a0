#pragma once

#include <juce_core/juce_core.h>

namespace ov::kelo
{

/** Note names as the interface shows them: sharps only, with the octave numbered the way the host
    numbers middle C. */
namespace NoteNames
{
/** The octave of middle C (MIDI note 60): 4 in hosts that count that way, 3 everywhere else. */
int getMiddleCOctave();

/** "C", "C#", ... "B" followed by the octave, e.g. 69 -> "A3" with middle C as C3. */
juce::String getNameWithOctave(int midiNote);

/** The MIDI note whose band holds the frequency (69 = A4 = 440 Hz), -1 for frequencies that are not
    positive and finite. Single precision, as the keyboard computes its keys. */
int noteForFrequency(float frequencyHz);
} // namespace NoteNames

} // namespace ov::kelo
