#pragma once
#include <chrono>

namespace loopback {

// A reply delay that counts as holding the answers: a test makes its calls meanwhile and lets the
// answers go with a zero delay, so nothing depends on how fast a loaded machine makes those calls.
inline constexpr std::chrono::milliseconds kHeldReplies{30000};

}  // namespace loopback
