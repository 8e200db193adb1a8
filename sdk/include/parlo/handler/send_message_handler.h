#pragma once

#include <cstdint>
#include <string>

#include "parlo/export.h"

namespace parlo::handler {

// The application's listener for one send or resend, given with the call and held by the request
// until it ends: the start on a pool thread, then at most one of success and failure. The three
// unused slots keep the operations' order; the SDK never calls them. Never deleted through this
// interface, so its destructor is not virtual.
class PARLO_API ISendMessageHandler {
public:
    virtual void OnThreadAttch(std::uint32_t reqid, const std::wstring& msgId) = 0;
    virtual void unusedSlot1() {}
    virtual void unusedSlot2() {}
    virtual bool unusedSlot3() { return false; }
    // `msgTime` is the server's time of the message, 0 when the reply carried none.
    virtual void OnSendSuccess(std::uint32_t reqid, const std::wstring& msgId, std::uint64_t msgTime) = 0;
    virtual void OnSendError(std::uint32_t reqid, const std::wstring& msgId, int code,
                             const std::wstring& text) = 0;

protected:
    ~ISendMessageHandler() = default;
};

}  // namespace parlo::handler
