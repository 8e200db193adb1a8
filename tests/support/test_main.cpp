#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Windows of the UI toolkit never need a display in tests; a caller may still choose one.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
