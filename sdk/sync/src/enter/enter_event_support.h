#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "parlo/handler/enterprise_sync_handler.h"
#include "parlo_base/account_mgr.h"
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

// Whether a notice's user number is the logged-in user; never while no one is logged in.
inline bool isOwnUser(std::uint32_t userNumber) {
    const auto ownId = static_cast<std::uint32_t>(accountMgr.getUserId());
    return userNumber != 0 && ownId != 0 && userNumber == ownId;
}

// The steps of events the service announces but this client does not apply: the dispatcher logs
// the text and drops the notice without a version move or a callback.
[[noreturn]] inline void notImplemented() {
    throw std::logic_error("The method or operation is not implemented.");
}

}  // namespace parlo::manager::sync::enter
