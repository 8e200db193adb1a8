#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "parlo_services/im/send_message_service.h"

namespace parlo::service::im {

// Sends a stored message that never reached the server again, under its stored id; from the
// send on it is a SendMessageService. Every early end (id not stored, row unreadable, already
// accepted, type not sent) reaches the handler's failure operation and withdraws the request.
class ResendMessageService : public SendMessageService {
public:
    std::uint32_t doService(const std::string& msgId, std::shared_ptr<handler::ISendMessageHandler> handler,
                            std::uint32_t flag, types::DeviceType device, bool isPushNotify,
                            const std::string& pushText);

private:
    using SendMessageService::onAttach;
    void onAttach(const std::string& msgId, std::uint32_t flag, types::DeviceType device, bool isPushNotify,
                  const std::string& pushText);
    // Completes with a made-up reply: the handler hears `code` and `text`; nothing was sent.
    void endEarly(int code, const char* text);
};

}  // namespace parlo::service::im
