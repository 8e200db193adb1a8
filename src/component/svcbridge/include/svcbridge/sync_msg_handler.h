#pragma once

#include <cstdint>
#include <memory>

#include "interface/pub/chat_message.h"

namespace qel::pub {

// The handler of synchronised business messages (JSON "msgType" 0). Until the message-sync work
// gives it its own steps, it hands each message to the business-notice handling.
class SyncMsgHandler {
public:
    void Handle(std::shared_ptr<ChatMessageImpl> pMsg, std::int32_t source);
};

// The process's one handler.
SyncMsgHandler& syncMsgHandler();

}  // namespace qel::pub
