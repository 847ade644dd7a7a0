#include "AudioThreadMonitor.h"
#include "unit/JuceTestEnvironment.h"

int main(int argc, char** argv)
{
    kelotest::AudioThreadMonitor::initialise();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new kelotest::JuceTestEnvironment());
    return RUN_ALL_TESTS();
}
