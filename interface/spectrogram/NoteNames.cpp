/*
 * Names MIDI notes with the octave numbering of the running host, and converts frequencies to the
 * nearest note.
 */
#include "interface/spectrogram/NoteNames.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <limits>

namespace ov::kelo::NoteNames
{

int getMiddleCOctave()
{
    using Host = juce::PluginHostType;
    switch (Host().type)
    {
    case Host::FruityLoops:
    case Host::Reaper:
    case Host::Tracktion3:
    case Host::TracktionGeneric:
    case Host::TracktionWaveform:
    case Host::ViennaEnsemblePro:
        return 4;
    default:
        return 3;
    }
}

juce::String getNameWithOctave(int midiNote)
{
    return juce::MidiMessage::getMidiNoteName(midiNote, true, true, getMiddleCOctave());
}

int noteForFrequency(float frequencyHz)
{
    if (!(frequencyHz > 0.0f) || !std::isfinite(frequencyHz))
        return -1;

    // The factor is 1/440, so 880 Hz gives 12 * 1 + 69 = 81. Frequencies below about 7.9 Hz give
    // negative notes, which can be lower than -1.
    const float note = 12.0f * std::log2(frequencyHz * 0.0022727272f) + 69.0f;
    // Far outside any key; keeps roundToInt within range.
    if (!(note > -1000.0f && note < 1000.0f))
        return -1;
    return juce::roundToInt(note);
}

} // namespace ov::kelo::NoteNames
