/*
 * Runs the real-time tests, setting up the audio thread monitor before GoogleTest and JUCE.
 */
#include "AudioThreadMonitor.h"
#include "support/JuceTestEnvironment.h"

int main(int argc, char** argv)
{
    kelotest::AudioThreadMonitor::initialise();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new kelotest::JuceTestEnvironment());
    return RUN_ALL_TESTS();
}
