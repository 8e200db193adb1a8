#pragma once

#include <cstdint>

#include "interface/interface_base.h"

// The SDK's own enumeration (parlo/types/session.h), declared here without its header.
namespace parlo::types {
enum class RecentSessionOption : int32_t;
}  // namespace parlo::types

namespace qel::pub {

// The SDK bridge's session facade ("idll.svcbridge.dll"): the recent-session list on the
// service. Each operation returns the request's id (0 when refused). Declaration order is slot
// order.
class IPubSession : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IPubSession";

    // Answered by EVT_RECENT_SESSION_UPDATE or EVT_RECENT_SESSION_REMOVED.
    virtual uint32_t RecentSessionMaintain(uint32_t sessionId, uint32_t sessionType,
                                           parlo::types::RecentSessionOption option) = 0;
    // With `notify` a success posts EVT_SESSION_CLEAR_ALL_BADGE; without it nothing is posted.
    virtual uint32_t SessionClearAllBadge(bool notify) = 0;
};

}  // namespace qel::pub
