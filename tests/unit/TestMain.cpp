/*
 * Runs the GoogleTest suite inside a JUCE environment that GoogleTest deletes.
 */
#include "support/JuceTestEnvironment.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new kelotest::JuceTestEnvironment());
    return RUN_ALL_TESTS();
}
