// The tests' UI wait answers with the state it saw: a condition that held once and moved on (a
// video's pictures come and go) is a state that came.
#include <gtest/gtest.h>
#include <uitest/ui_driver.h>

namespace {

TEST(UiDriver, AWaitAnswersWithTheStateItSawNotWithALaterLook) {
    int looks = 0;
    // Holds on the third look only.
    EXPECT_TRUE(uitest::pump_until([&] { return ++looks == 3; }));
    EXPECT_EQ(looks, 3) << "the wait looks no more once the state held";
}

}  // namespace
