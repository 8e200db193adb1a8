// Signs in with 2,000 messages waiting on the loopback service in one conversation and pages the
// history (255 a page, each from the oldest message of the one before) until the service has no
// more, timed from the login to the last page; against one plain SQLite transaction writing the
// same 2,000 rows (with their full-text rows) to a file with the same schema; prints both and,
// last, their ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <peers/loopback/im_history_replies.h>
#include <peers/loopback/im_replies.h>
#include <proto/BaseDefine.pb.h>
#include <proto/SessionListResponse.pb.h>
#include <string>
#include <vector>

#include "bench_session.h"
#include "parlo/service/result/message_results.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_services/im/get_message_record_service.h"
#include "parlo_services/service_center_mgr.h"

namespace {

using Clock = std::chrono::steady_clock;
using parlo::service::result::MessageRecordResult;

constexpr int kMessages = 2000;
constexpr std::uint32_t kPeer = 9;
constexpr std::uint64_t kFirstTime = 1'000'000;
constexpr std::uint8_t kPage = 255;

proto::MsgPayload text(int i) {
    auto body = std::make_shared<parlo::types::MessageRichText>();
    parlo::common::MessageUtils::AppendText(body, L"offline note " + std::to_wstring(i), "");
    proto::MsgPayload payload;
    payload.set_msg_id("offline-" + std::to_string(i));
    payload.mutable_from()->set_id(kPeer);
    payload.mutable_from()->set_session_type(1);
    auto* to = payload.add_to();
    to->set_id(42);
    to->set_session_type(1);
    payload.set_msg_type(proto::MSG_TYPE_RICH_TEXT);
    std::string content;
    parlo::common::MessageUtils::MessageSerializeToProtobufBuffer(content, body);
    payload.set_content(content);
    return payload;
}

std::uint64_t timeOf(int i) {
    return kFirstTime + static_cast<std::uint64_t>(i) * 10;
}

// One history page from `from` towards older messages.
std::shared_ptr<MessageRecordResult> page(std::uint64_t from) {
    static std::uint32_t callerId = 50000;
    auto delivered = std::make_shared<std::promise<std::shared_ptr<MessageRecordResult>>>();
    auto result = delivered->get_future();
    parlo::manager::serviceCenterMgr.doService<parlo::service::im::GetMessageRecordService>(
        [delivered](std::uint32_t, std::shared_ptr<parlo::service::result::BaseResult> answer) {
            delivered->set_value(std::static_pointer_cast<MessageRecordResult>(answer));
        },
        ++callerId, kPeer, parlo::types::SessionType::User, from, kPage, true, false, false, false, false);
    if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) return nullptr;
    return result.get();
}

}  // namespace

int main() {
    std::vector<proto::MessageListItem> history;
    std::vector<parlo::database::message::DBMessageItem> rows;
    for (int i = 0; i < kMessages; ++i) {
        history.push_back(loopback::message_list_item(timeOf(i), text(i)));
        rows.push_back(parlo::database::message::TMessage::payloadToDBMessage(text(i), timeOf(i), true, 0));
    }
    proto::SessionListResponse sessions;
    sessions.mutable_base_response()->set_code(200);
    auto* entry = sessions.add_sessions();
    entry->set_session_id(kPeer);
    entry->set_session_type(1);
    entry->set_unread_count(kMessages);
    entry->set_timestamp(timeOf(kMessages - 1) + 1);
    *entry->mutable_msg() = history.back();
    bench::SignedInSession session([&](loopback::LongConnectionService& service) {
        const std::string list = sessions.SerializeAsString();
        service.on_request(proto::CID_SessionList, [list](const loopback::LcRequest&) { return list; });
        service.on_request(proto::CID_GetSyncMsg, loopback::history_server(history));
    });
    const std::chrono::duration<double> signInSeconds = Clock::now() - session.signInBegun();
    std::uint64_t from = timeOf(kMessages);
    for (int round = 0; round < 2 * kMessages / kPage + 4; ++round) {
        const auto result = page(from);
        if (!result || result->resultcode != 200) {
            std::fprintf(stderr, "a history page failed\n");
            return 1;
        }
        for (const auto& message : result->messages) from = std::min(from, message->msgTime);
        if (!result->hasMore || result->messages.empty()) break;
    }
    const std::chrono::duration<double> sdkSeconds = Clock::now() - session.signInBegun();
    // The two parts apart: the sign-in is dominated by the files' key derivation, the pages by
    // their round trips and the commit of each reply.
    std::printf("sign-in to the session list: %.1f ms, history pages: %.1f ms\n", signInSeconds.count() * 1000,
                (sdkSeconds - signInSeconds).count() * 1000);
    const std::int64_t sdkRows = bench::SignedInSession::countWithFullText(
        "select count(*) from message where session_id=" + std::to_string(kPeer));
    std::int64_t plainRows = 0;
    const double plainSeconds = bench::plainStoreSeconds(rows, session.folder(), plainRows);
    return bench::report("history_sync/store", sdkSeconds.count(), sdkRows, plainSeconds, plainRows,
                         kMessages);
}
