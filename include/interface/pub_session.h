#pragma once

#include <cstdint>

#include "interface/interface_base.h"

namespace qel::pub {

// The SDK bridge's session facade ("idll.svcbridge.dll", interface name "IPubSession"), as far as
// the global data asks it.
class IPubSession : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IPubSession";

    // Option 3 clears the conversation's unread badge. Returns the request id.
    virtual uint32_t RecentSessionMaintain(uint32_t session_id, uint32_t session_type, int32_t option) = 0;
};

}  // namespace qel::pub
