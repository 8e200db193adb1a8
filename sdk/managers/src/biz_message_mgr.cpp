/*
 * Picks the change notices out of a batch of received messages and applies them to local data.
 * onNewMessages filters the batch and gives each notice to processSyncMessage, which asks
 * syncVersionMgr for the module's status and calls SyncBase::doSync. A notice whose module has not
 * reached status 2 is also put in cache_ under its module type; doSyncModuleSucceeded later takes
 * those out and sends them through onNewMessages again. One mutex covers the cache and the whole
 * pass over a batch.
 */
#include "parlo_managers/biz_message_mgr.h"

#include <proto/SendMsgRequest.pb.h>

#include "parlo_base/static_order.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/json_utils.h"
#include "parlo_core/log.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_sync/sync_base.h"
#include "winport/outside_json.h"

namespace parlo::manager {
namespace {

using common::JSONUtils;

// A body without a request reads as the default payload, so callers need no null check. The result
// is a reference into the body, which must stay alive while it is used.
const proto::MsgPayload& payloadOf(const network::NewMessageBody& body) {
    return body.request ? body.request->payload() : proto::MsgPayload::default_instance();
}

// A business notice outside the user's and groups' sessions: the only messages that can carry a
// change notice.
bool isNoticeCandidate(const proto::MsgPayload& payload) {
    if (payload.msg_type() != proto::MSG_TYPE_BIZ) return false;
    const types::SessionType sessionType = common::MessageUtils::GetSessionType(payload);
    return sessionType != types::SessionType::User && sessionType != types::SessionType::Group;
}

}  // namespace

BizMessageMgr bizMessageMgr PARLO_STATIC_OBJECT(bizMessageMgr);

// Works on the caller's list: notices that were handled are erased, and everything else stays in
// its order for the caller.
void BizMessageMgr::onNewMessages(ReceivedMessages& messages) {
    std::lock_guard lock(mutex_);
    // The loop header has no increment because erase already returns the next element. Each path
    // that keeps its message must advance `it` itself, or the loop never ends.
    for (auto it = messages.begin(); it != messages.end();) {
        const proto::MsgPayload& payload = payloadOf(**it);
        // Notices may carry phone numbers and mail addresses: their content is logged by length.
        if (payload.msg_type() == proto::MSG_TYPE_BIZ)
            PARLO_LOGI << "msgid=" << payload.msg_id() << ", timestamp=" << (*it)->timestamp
                       << ", content.size()=" << payload.content().size();
        if (!isNoticeCandidate(payload)) {
            ++it;
            continue;
        }
        rapidjson::Document json;
        // Without recursion: a content nested as deep as a packet allows would end the stack.
        winport::json::parse(json, payload.content().data(), payload.content().size());
        // The object test has to come before the member lookups: processSyncMessage calls
        // FindMember, which rapidjson allows on objects only.
        if (json.HasParseError() || !json.IsObject()) {
            PARLO_LOGE << "parse error. "
                       << " payload.msg_id()=" << payload.msg_id() << ","
                       << " payload.content().size()=" << payload.content().size() << ",";
            ++it;
            continue;
        }
        // The default of -1 keeps a message without a msgType out: only an explicit 0 marks a
        // notice.
        if (JSONUtils::GetInt(json, "msgType", -1) != 0) {
            ++it;
            continue;
        }
        if (processSyncMessage(*it, json)) {
            // Erasing can release the body that `payload` points into, so `payload` must not be
            // read after this.
            it = messages.erase(it);
        } else {
            PARLO_LOGE << "processSyncMessage failed.. "
                       << " payload.msg_id()=" << payload.msg_id() << ",";
            ++it;
        }
    }
}

bool BizMessageMgr::processSyncMessage(std::shared_ptr<network::NewMessageBody> message,
                                       const rapidjson::Value& json) {
    // onNewMessages already holds this mutex when it calls here, so the mutex has to be a
    // recursive one.
    std::lock_guard lock(mutex_);
    const proto::MsgPayload& payload = payloadOf(*message);
    const std::string moduleName = JSONUtils::GetString(json, "bizTypeCode", "");
    const int moduleType = SyncVersionMgr::getModuleType(moduleName);
    const int status = syncVersionMgr.getModuleSyncStatus(static_cast<unsigned>(moduleType));
    // No module's status ever releases a notice of an unknown module: it is not held.
    if (status != SyncVersionMgr::succeeded && moduleType != 0) {
        PARLO_LOGW << " module=" << moduleName << ","
                   << " syncStatus=" << status << ","
                   << "save to cache.";
        cache_[moduleType].push_back(message);
    }
    const int syncType = JSONUtils::GetInt(json, "syncType", 0);
    const std::string eventCode = JSONUtils::GetString(json, "eventCode", "");
    const std::uint64_t sendTime = JSONUtils::GetUint64(json, "sendTime", 0);
    const auto data = json.FindMember("data");
    if (data == json.MemberEnd()) {
        PARLO_LOGE << "data not exists!"
                   << " payload.msg_id()=" << payload.msg_id()
                   << ", payload.content().size()=" << payload.content().size() << ",";
        return false;
    }
    // A failed sync is logged but still returns true, so onNewMessages drops the notice from the
    // list. Only a notice without "data" returns false.
    if (!sync::SyncBase::doSync(moduleName, eventCode, syncType, sendTime, data->value))
        PARLO_LOGE << "biz sync failed. "
                   << " payload.msg_id()=" << payload.msg_id()
                   << ", payload.content().size()=" << payload.content().size() << ",";
    return true;
}

void BizMessageMgr::doSyncModuleSucceeded(std::uint32_t moduleType) {
    PARLO_FUNCTION_TRACER();
    PARLO_LOGI << " moduleType=" << moduleType << ",";
    const int status = syncVersionMgr.getModuleSyncStatus(moduleType);
    if (status != SyncVersionMgr::succeeded) {
        PARLO_LOGE << " moduleType=" << moduleType << ","
                   << " syncStatus=" << status << ","
                   << " error";
        return;
    }
    std::lock_guard lock(mutex_);
    const auto held = cache_.find(static_cast<std::int32_t>(moduleType));
    if (held == cache_.end()) return;
    // The list is moved out and its entry erased before the replay, because processSyncMessage may
    // append to the same entry if the status has changed meanwhile. Messages that onNewMessages
    // leaves in `replay` end with this function.
    ReceivedMessages replay = std::move(held->second);
    cache_.erase(held);
    onNewMessages(replay);
}

// Takes the same lock as a pass over notices, so a call from another thread waits for a running
// pass before it drops what is held.
void BizMessageMgr::clearCache() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

}  // namespace parlo::manager
