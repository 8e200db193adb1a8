#include <filesystem>
#include <gtest/gtest.h>
#include "test_folders.h"

namespace fs = std::filesystem;

// The host finds its folders relative to bin/: the install tree must have them.
TEST(DistTree, HasTheApplicationRootFolders) {
    for (const char* folder : {"bin", "data", "language"}) {
        EXPECT_TRUE(fs::is_directory(fs::path(test_folders::dist()) / folder)) << folder;
    }
}
