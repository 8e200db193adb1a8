/*
 * Builds one conversation in memory and registers two answers for it on the loopback service, a
 * ready-made session list and the history. One formula gives the times of the messages, of the
 * list entry and of the point callers page from, so the three agree.
 */
#include "offline_history.h"

#include <memory>
#include <peers/loopback/im_history_replies.h>
#include <peers/loopback/im_replies.h>
#include <proto/BaseDefine.pb.h>
#include <proto/SessionListResponse.pb.h>
#include <string>
#include <vector>

#include "parlo_message_convert/message_utils.h"

namespace bench {
namespace {

constexpr std::uint64_t kFirstTime = 1'000'000;
constexpr std::uint32_t kHistoryUser = 42;

proto::MsgPayload text(int i) {
    auto body = std::make_shared<parlo::types::MessageRichText>();
    parlo::common::MessageUtils::AppendText(body, L"offline note " + std::to_wstring(i), "");
    proto::MsgPayload payload;
    payload.set_msg_id("offline-" + std::to_string(i));
    payload.mutable_from()->set_id(kPeer);
    payload.mutable_from()->set_session_type(1);
    auto* to = payload.add_to();
    to->set_id(kHistoryUser);
    to->set_session_type(1);
    payload.set_msg_type(proto::MSG_TYPE_RICH_TEXT);
    std::string content;
    parlo::common::MessageUtils::MessageSerializeToProtobufBuffer(content, body);
    payload.set_content(content);
    return payload;
}

}  // namespace

std::uint64_t offlineTime(int i) {
    // The index is widened before the multiplication. Message 1999, the newest, gets 1,019,990,
    // and offlineTime(2000) gives 1,020,000, above it.
    return kFirstTime + static_cast<std::uint64_t>(i) * 10;
}

void serveOfflineHistory(loopback::LongConnectionService& service) {
    std::vector<proto::MessageListItem> history;
    for (int i = 0; i < kOfflineMessages; ++i) history.push_back(loopback::message_list_item(offlineTime(i), text(i)));
    proto::SessionListResponse sessions;
    sessions.mutable_base_response()->set_code(200);
    auto* entry = sessions.add_sessions();
    entry->set_session_id(kPeer);
    entry->set_session_type(1);
    entry->set_unread_count(kOfflineMessages);
    // One past the newest message: 1,019,991.
    entry->set_timestamp(offlineTime(kOfflineMessages - 1) + 1);
    *entry->mutable_msg() = history.back();
    const std::string list = sessions.SerializeAsString();
    // The handler keeps its own copy of the bytes, since the local string is gone once this
    // function returns.
    service.on_request(proto::CID_SessionList, [list](const loopback::LcRequest&) { return list; });
    // The history is moved last, after its newest message was copied into the session entry.
    service.on_request(proto::CID_GetSyncMsg, loopback::history_server(std::move(history)));
}

}  // namespace bench
