/*
 * Runs all registered tests with one shared HostEnvironment set up around them.
 */
#include "HostEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ov::kelo::hosttest::HostEnvironment());
    return RUN_ALL_TESTS();
}
