/*
 * Posts the outcome of sending a message as an event, with one object type for success and another
 * for failure.
 */
#include "svcbridge/send_message_handler.h"

#include "interface/event_ids.h"
#include "interface/pub/chat_send_result.h"
#include "svcbridge/post_objects.h"

namespace qel::pub {

void SendMessageHandler::OnSendSuccess(std::uint32_t reqid, const std::wstring& msgId,
                                       std::uint64_t msgTime) {
    IChatSendSuccess* outcome = new ChatSendSuccessImpl(reqid, msgId, msgTime);
    // Both numbers of the event are 0, so the request id, message id and time travel only in the
    // object.
    postWithObjects(kx::events::EVT_SEND_MESSAGE_SUCCESS, 0, 0, outcome);
}

void SendMessageHandler::OnSendError(std::uint32_t reqid, const std::wstring& msgId, int code,
                                     const std::wstring& text) {
    IChatSendFailed* outcome = new ChatSendFailedImpl(reqid, msgId, code, text);
    postWithObjects(kx::events::EVT_SEND_MESSAGE_FAILED, 0, 0, outcome);
}

}  // namespace qel::pub
