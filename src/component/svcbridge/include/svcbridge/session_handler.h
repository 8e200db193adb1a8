#pragma once

#include <cstdint>
#include <memory>
#include <parlo/service/result/base_result.h>

namespace qel::pub {

// The result handlers of the session facade.
class SessionHandler {
public:
    using BaseResult = parlo::service::result::BaseResult;

    // Reads the session id, type and option back; on 200 posts EVT_RECENT_SESSION_UPDATE with the
    // code, and for a cleared badge EVT_RECENT_SESSION_REMOVED with the session id and type.
    static void OnRecentSessionMaintain(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    // With the filed flag set and code 200: posts EVT_SESSION_CLEAR_ALL_BADGE and marks every
    // notice type read; otherwise nothing.
    static void OnSessionClearAllBadge(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
};

}  // namespace qel::pub
