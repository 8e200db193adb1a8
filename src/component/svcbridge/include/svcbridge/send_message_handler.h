#pragma once

#include "parlo/handler/send_message_handler.h"

namespace qel::pub {

// The listener of one send: made new for each send and owned by the SDK from then on. Its
// outcome goes to the plug-ins as EVT_SEND_MESSAGE_SUCCESS or EVT_SEND_MESSAGE_FAILED with the
// send's request id inside the result object.
class SendMessageHandler final : public parlo::handler::ISendMessageHandler {
public:
    void OnThreadAttch(std::uint32_t, const std::wstring&) override {}
    void OnSendSuccess(std::uint32_t reqid, const std::wstring& msgId, std::uint64_t msgTime) override;
    void OnSendError(std::uint32_t reqid, const std::wstring& msgId, int code,
                     const std::wstring& text) override;
};

}  // namespace qel::pub
