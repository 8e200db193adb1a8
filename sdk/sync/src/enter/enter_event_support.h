#pragma once

#include <cstdint>
#include <memory>

#include "parlo/handler/enterprise_sync_handler.h"
#include "parlo_core/utils.h"
#include "parlo_services/handler_mgr.h"

namespace parlo::manager::sync::enter {

// The enterprise events run only when the application gave this handler: their keys are in the
// table only then.
inline std::shared_ptr<handler::IEnterpriseSyncHandle> enterpriseHandler() {
    return handlerMgr.getEnterpriseSyncHandle();
}

// The time the enterprise events stamp on the rows they write.
inline std::uint64_t nowMilliseconds() {
    return static_cast<std::uint64_t>(common::Utils::getNowMicroseconds() / 1000);
}

}  // namespace parlo::manager::sync::enter
