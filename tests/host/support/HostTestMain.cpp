#include "Vst3Module.h"

#include <gtest/gtest.h>

namespace
{
    // Unloads the module after the last test, with ModuleExit, as a host does on quitting.
    struct ModuleEnvironment final : testing::Environment
    {
        void TearDown() override { host::closeBassmergeModule(); }
    };
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    testing::AddGlobalTestEnvironment (new ModuleEnvironment);
    return RUN_ALL_TESTS();
}
