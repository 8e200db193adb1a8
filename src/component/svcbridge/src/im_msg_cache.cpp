#include "svcbridge/im_msg_cache.h"

#include <rapidjson/document.h>

#include "framework/text.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/pub/chat_message.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/biz_json.h"
#include "svcbridge/biz_notice.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/post_objects.h"
#include "svcbridge/sync_msg_handler.h"
#include "winport/outside_json.h"

namespace qel::pub {
namespace {

using parlo::types::MessageType;
using parlo::types::SessionType;

chat_message_ref newChatMessage(const ImMsgCache::Item& m) {
    auto object = chat_message_ref::adopt(new ChatMessageImpl);
    object->message = m;
    object->source = m->isOffline ? kPushedOffline : kPushedOnline;
    object->time = static_cast<int64_t>(m->msgTime);
    return object;
}

bool isBizRoute(const parlo::types::MessageItem& m) {
    return m.sessionType != SessionType::User && m.sessionType != SessionType::Group &&
           m.messageType == MessageType::MSG_TYPE_BIZ;
}

}  // namespace

void ImMsgCache::Handle(Item m) {
    if (!m) return;
    std::lock_guard hold(lock_);
    if (loginDone_) {
        handleMsg(m);
        return;
    }
    QEL_LOG_INFO(L"ImMsgCache::Handle cache msgid=%ls", m->msgId.c_str());
    pending_.push_back(std::move(m));
}

void ImMsgCache::FlushCache() {
    std::lock_guard hold(lock_);
    loginDone_ = true;
    for (const Item& m : pending_) handleMsg(m);
    pending_.clear();
}

void ImMsgCache::ResetCache() {
    std::lock_guard hold(lock_);
    pending_.clear();
    loginDone_ = false;
}

bool ImMsgCache::IsMsgExist(const std::wstring& msgId, std::uint32_t sessionId) {
    std::lock_guard hold(lock_);
    const auto [first, last] = seen_.equal_range(msgId);
    for (auto at = first; at != last; ++at)
        if (at->second == sessionId) return true;
    return false;
}

void ImMsgCache::handleMsg(const Item& m) {
    std::unique_lock hold(lock_);
    QEL_LOG_INFO(L"ImMsgCache::handleMsg msgid=%ls", m->msgId.c_str());
    if (m->messageType != MessageType::MSG_TYPE_RECALL && IsMsgExist(m->msgId, m->sessionId)) {
        QEL_LOG(QEL_ERROR | QEL_LM_ERROR, L"ImMsgCache::handleMsg msg exist, msgid = %ls, sessionid = %d",
                m->msgId.c_str(), m->sessionId);
        return;
    }
    if (!CheckMsgValid(*m)) {
        QEL_LOG_INFO(
            L"ImMsgCache::handleMsg CheckMsgValid failed, msgId = %ls, sessionId = %d, sessionType = %d",
            m->msgId.c_str(), m->sessionId, static_cast<int>(m->sessionType));
        return;
    }
    seen_.emplace(m->msgId, m->sessionId);
    if (isBizRoute(*m))
        handOnBizMessage(m);
    else
        postMessage(hold, m);
}

void ImMsgCache::postMessage(std::unique_lock<std::recursive_mutex>& hold, const Item& m) {
    const chat_message_ref message = newChatMessage(m);
    // Each event owns a reference of its own, given back on every path it takes.
    postWithObjects(kx::events::EVT_RECV_MESSAGE, 0, 0, message.give());
    if (m->messageType == MessageType::MSG_TYPE_RECALL)
        postWithObjects(kx::events::EVT_MESSAGE_RECALLED, 0, 0, message.give());
    hold.unlock();
    if (kx::statebank_wrapper* statebank = bridgeState().globalData; statebank && statebank->sync_msg_mgr)
        statebank->sync_msg_mgr->SetSaveTime(static_cast<GlbSessionType>(m->sessionType), m->sessionId,
                                             static_cast<int64_t>(m->msgTime));
}

void ImMsgCache::handOnBizMessage(const Item& m) {
    const auto* biz = dynamic_cast<const parlo::types::MessageBiz*>(m->content.get());
    if (!biz) {
        QEL_LOG_ERROR(L"ImMsgCache::handleMsg msgType=%d, bizMessage is null!",
                      static_cast<int>(m->messageType));
        return;
    }
    rapidjson::Document document;
    const std::string text = kx::utility::wide_to_utf8(biz->body);
    // Without recursion: a content nested as deep as a packet allows would end the stack.
    if (winport::json::parse(document, text.c_str(), text.size()).HasParseError()) {
        QEL_LOG_INFO(L"ImMsgCache::handleMsg parse failed, content length=%zu!", biz->body.size());
        return;
    }
    QEL_LOG_INFO(L"ImMsgCache::handleMsg recv biz msg length=%zu!", biz->body.size());
    const chat_message_ref message = newChatMessage(m);
    // The notice handling shares the message: its last holder gives the handle's reference back.
    std::shared_ptr<ChatMessageImpl> object(message.get(), [held = message](ChatMessageImpl*) {});
    if (JsonGetInt(document, "msgType", 1) == 0)
        syncMsgHandler().Handle(object, object->source);
    else
        doBizNotice(std::move(object));
}

const std::shared_ptr<ImMsgCache>& imMsgCache() {
    static const std::shared_ptr<ImMsgCache> cache = std::make_shared<ImMsgCache>();
    return cache;
}

bool CheckMsgValid(const parlo::types::MessageItem& item) {
    std::lock_guard hold(imMsgCache()->Lock());
    return !item.msgId.empty() && item.sessionId != 0 && item.sessionType != SessionType::Unknown;
}

}  // namespace qel::pub
