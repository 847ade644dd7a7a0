#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ov::pluginCore
{

/** A parameter the host may not automate; otherwise exactly T. */
template <typename T> class NonAutomatableParameter : public T
{
public:
    using T::T;

    bool isAutomatable() const override { return false; }
};

} // namespace ov::pluginCore
