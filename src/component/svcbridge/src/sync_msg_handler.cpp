#include "svcbridge/sync_msg_handler.h"

#include "interface/log_interface.h"
#include "svcbridge/biz_notice.h"

namespace qel::pub {

void SyncMsgHandler::Handle(std::shared_ptr<ChatMessageImpl> pMsg, std::int32_t source) {
    QEL_LOG_INFO(L"SyncMsgHandler::Handle msgId=%ls, source=%d",
                 pMsg && pMsg->message ? pMsg->message->msgId.c_str() : L"", source);
    doBizNotice(std::move(pMsg));
}

SyncMsgHandler& syncMsgHandler() {
    static SyncMsgHandler handler;
    return handler;
}

}  // namespace qel::pub
