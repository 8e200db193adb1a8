#pragma once

// The bridge's log, recorded: a line_log bound to the module's log sink for one test.

#include <string>
#include <vector>

#include "line_log.h"

namespace svcbridge_test {

class BridgeLog {
public:
    BridgeLog();
    ~BridgeLog();
    BridgeLog(const BridgeLog&) = delete;
    BridgeLog& operator=(const BridgeLog&) = delete;

    // Lines as "<level> <text>".
    std::vector<std::wstring> lines() { return log_->lines(); }
    int count(const std::wstring& part) { return log_->count(part); }

private:
    line_log* log_;
};

}  // namespace svcbridge_test
