#pragma once

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace kelotest
{

/** JUCE's message manager and friends for the whole test run; the main thread is the message thread. */
class JuceTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { initialiser.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};

} // namespace kelotest
