#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace sdk_managers_test {

// The message and contacts databases of the test program: they record what they are asked and
// open nothing. Each event is "open <path>" or "close <prefix>".
struct FakeDatabases {
    std::vector<std::string> events;
    std::set<std::string> failingPrefixes;                   // "m_", "u_": their opens fail
    std::function<void(const std::string& prefix)> onClose;  // runs as a database closes; may throw
};
FakeDatabases& fakeDatabases();

}  // namespace sdk_managers_test
