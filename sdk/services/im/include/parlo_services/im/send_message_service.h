#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <parlo/handler/send_message_handler.h>
#include <parlo/types/message.h>
#include <parlo/types/presence.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/SendMsgResponse.pb.h>
#include <string>

#include "parlo_services/base_service_protobuf.h"

namespace parlo::service::im {

// Sends one chat message the application built and reports to the caller's send handler. The
// completed send is stored as a row with its outcome (unless the flag's 0x10 bit says not to) and
// widens the session's synced range, before the handler hears of it.
class SendMessageService : public BaseServiceProtobuf<proto::SendMsgRequest, proto::SendMsgResponse> {
public:
    // Throws std::logic_error for a type that is not sent (0, recall, business notice, unknown);
    // the request centre answers such a call with 0.
    std::uint32_t doService(std::shared_ptr<types::MessageItem> message,
                            std::shared_ptr<handler::ISendMessageHandler> handler, std::uint32_t flag,
                            types::DeviceType device, bool isPushNotify, const std::string& pushText);
    void onComplete(std::shared_ptr<proto::SendMsgRequest> request,
                    std::shared_ptr<proto::SendMsgResponse> response) override;

protected:
    // Whether the content is of the kind its type names; nothing is uploaded here.
    bool checkUpload();
    // The pool body: tells the handler, checks the content, builds the request and sends it.
    void onAttach(types::DeviceType device, bool isPushNotify, std::string pushText,
                  std::list<std::uint32_t> userIds, types::MessageType msgType);
    // Keeps the caller's options and sets the pack's route flag from them.
    void applyFlag(std::uint32_t sendFlag);
    // The users a group rich text mentions, in item order; empty for anything else.
    std::list<std::uint32_t> mentionedUsers() const;
    // This request as the pool tasks hold it.
    std::shared_ptr<SendMessageService> self();
    // A send that ends before anything went out leaves the request centre (and its duplicate
    // filter) and lets go of its pack, since no pack completion will do either.
    void withdraw();
    // Tells the handler of a failure, catching what it throws.
    void reportError(const std::wstring& msgId, int code, const std::wstring& text) const;

    std::uint32_t flag = 0;
    // A snapshot of the caller's item (its body already the send's own copy).
    std::shared_ptr<types::MessageItem> message;
    std::shared_ptr<handler::ISendMessageHandler> handler;
    // The full-text entry of the request's row, made on the pool thread that builds the request
    // (empty for a type the index leaves out): the receive thread then does not parse the content.
    std::string indexedText;
};

// Throws std::logic_error with the refusal's text for a message type that is not sent.
void refuseUnsentType(types::MessageType type);

}  // namespace parlo::service::im
