#pragma once

#include <cstdint>

#include "interface/interface_base.h"

namespace qel::pub {

// The SDK bridge's message facade ("idll.svcbridge.dll", interface name "IImIm"), as far as the
// global data asks it.
class IImIm : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IImIm";

    // Pages a conversation's history from `time` (all bits set: from the newest message); the
    // page comes back through the bridge's message-record events. Returns the request id.
    virtual uint32_t GetMessageRecord(uint32_t session_id, uint32_t session_type, uint64_t time,
                                      uint8_t count, bool flag1, bool flag2, bool flag3, bool flag4) = 0;
    // Synchronous: stores the UTF-8 text as the message's extended data.
    virtual bool UpdateExtendData(const wchar_t* msg_id, const char* extend_data) = 0;
    // Does nothing in the bridge and answers false.
    virtual bool reserved_msg_stub(const wchar_t* msg_id) = 0;
};

}  // namespace qel::pub
