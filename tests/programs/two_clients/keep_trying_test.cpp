// The suites' poll of the screen and the copies' windows: the limit a case names keeps a stuck case
// from lasting for ever and never decides one, so a state that comes after it (a loaded machine, a
// sanitizer's copy) is still waited for, up to the hang guard's floor.
#include <chrono>
#include <gtest/gtest.h>

#include "two_clients.h"

using namespace std::chrono_literals;

namespace {

TEST(KeepTrying, AStateThatComesAfterTheNamedLimitIsStillWaitedFor) {
    const auto start = std::chrono::steady_clock::now();
    // Time is the input here: the state is the passing of more time than the case named.
    EXPECT_TRUE(two_clients::keep_trying([&] { return std::chrono::steady_clock::now() - start >= 1500ms; }, 1s));
}

}  // namespace
