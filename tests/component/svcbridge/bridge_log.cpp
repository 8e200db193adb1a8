#include "bridge_log.h"

#include "interface/log_interface.h"

namespace svcbridge_test {

BridgeLog::BridgeLog() : log_(new line_log) {
    log_interface::instance()->attach(log_);
}

BridgeLog::~BridgeLog() {
    log_interface::instance()->detach();
}

}  // namespace svcbridge_test
