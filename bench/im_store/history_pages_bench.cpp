// The catch-up after a sign-in: 2,000 messages wait on the loopback service in one conversation
// and the history is paged as the client pages it (100 a page, each from the oldest message of
// the one before) until the service has no more; timed from the first page asked to the last
// page delivered (each delivered page is stored). The floor: a raw client of the same service
// asks it for the same pages over TCP (the same packets, no SDK), then one plain SQLite
// transaction writes the same rows (with their full-text rows) to a file with the same schema.
// Both sides must deliver the same 2,000 ids in the same order and store 2,000 rows. Each round
// is a process of its own, the rounds taking turns at which side goes first; the last line is the
// ratio of the medians.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <peers/loopback/im_history_replies.h>
#include <peers/loopback/im_replies.h>
#include <proto/BaseDefine.pb.h>
#include <proto/GetSyncMsgRequest.pb.h>
#include <proto/GetSyncMsgResponse.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/SessionListResponse.pb.h>
#include <proto/parse.h>
#include <string>
#include <vector>

#include "bench_rounds.h"
#include "bench_session.h"
#include "offline_history.h"
#include "parlo/service/result/message_results.h"
#include "parlo_core/utils.h"
#include "parlo_services/im/get_message_record_service.h"
#include "parlo_services/service_center_mgr.h"

namespace {

using parlo::service::result::MessageRecordResult;

// Half of the rounds in each turn.
constexpr int kRounds = 10;
constexpr std::uint8_t kPage = 100;  // the client's page of the catch-up

// One SDK page from `from` towards older messages, as the client asks it.
std::shared_ptr<MessageRecordResult> sdkPage(std::uint64_t from) {
    static std::uint32_t callerId = 50000;
    auto delivered = std::make_shared<std::promise<std::shared_ptr<MessageRecordResult>>>();
    auto result = delivered->get_future();
    parlo::manager::serviceCenterMgr.doService<parlo::service::im::GetMessageRecordService>(
        [delivered](std::uint32_t, std::shared_ptr<parlo::service::result::BaseResult> answer) {
            delivered->set_value(std::static_pointer_cast<MessageRecordResult>(answer));
        },
        ++callerId, bench::kPeer, parlo::types::SessionType::User, from, kPage, true, false, true, false, false);
    if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) return nullptr;
    return result.get();
}

// The ids the SDK delivered, newest first, and the seconds from the first page asked to the last
// delivered.
std::vector<std::string> sdkPages(double& seconds) {
    std::vector<std::string> ids;
    std::uint64_t from = bench::offlineTime(bench::kOfflineMessages);
    const auto begun = bench::Clock::now();
    for (int round = 0; round < 2 * bench::kOfflineMessages / kPage + 4; ++round) {
        const auto result = sdkPage(from);
        bench::expectSameWork(result && result->resultcode == 200, "an SDK page failed");
        for (const auto& message : result->messages) {
            ids.push_back(parlo::common::Utils::toUTF8(message->msgId));
            from = std::min(from, message->msgTime);
        }
        if (!result->hasMore || result->messages.empty()) break;
    }
    seconds = std::chrono::duration<double>(bench::Clock::now() - begun).count();
    return ids;
}

// The floor's pages: the same requests on a raw link, each reply's messages turned into rows.
std::vector<std::string> rawPages(std::uint16_t port, std::vector<parlo::database::message::DBMessageItem>& rows) {
    std::vector<std::string> ids;
    bench::RawClient client(port);
    bench::expectSameWork(client.loggedIn(), "the raw client's login failed");
    std::uint64_t from = bench::offlineTime(bench::kOfflineMessages);
    for (std::uint32_t seqNo = 2;; ++seqNo) {
        proto::GetSyncMsgRequest request;
        request.set_session_id(bench::kPeer);
        request.set_session_type(1);
        request.set_begin_time(from);
        request.set_end_time(0);
        request.set_max_count(kPage);
        request.set_include_begin(false);
        request.set_include_end(true);
        bench::expectSameWork(client.send(proto::CID_GetSyncMsg, seqNo, request.SerializeAsString()),
                              "the raw client could not send");
        const auto reply = client.read();
        proto::GetSyncMsgResponse response;
        bench::expectSameWork(reply && proto::ParseMessage(reply->message, response), "a raw page failed");
        for (const auto& item : response.msgs()) {
            proto::SendMsgRequest message;
            bench::expectSameWork(proto::ParseMessage(item.msg_data(), message), "a raw page's message");
            ids.push_back(message.payload().msg_id());
            rows.push_back(parlo::database::message::TMessage::payloadToDBMessage(message.payload(),
                                                                                 item.msg_time(), true, 0));
            from = std::min<std::uint64_t>(from, item.msg_time());
        }
        if (!response.has_more() || response.msgs_size() == 0) break;
    }
    return ids;
}

int round(int number) {
    bench::SignedInSession session(bench::serveOfflineHistory);
    bench::expectSameWork(bench::SignedInSession::waitQuiet(), "the sign-in's sync did not end");
    double sdkSeconds = 0;
    std::vector<std::string> sdkIds;
    std::int64_t sdkRows = 0;
    std::vector<parlo::database::message::DBMessageItem> rows;
    double pagesSeconds = 0;
    std::vector<std::string> rawIds;
    double storeSeconds = 0;
    std::int64_t plainRows = 0;
    bench::inTurn(
        number,
        [&] {
            sdkIds = sdkPages(sdkSeconds);
            bench::expectSameWork(bench::SignedInSession::waitQuiet(), "the pre-loads did not end");
            sdkRows = bench::SignedInSession::countWithFullText("select count(*) from message where session_id=" +
                                                                std::to_string(bench::kPeer));
        },
        [&] {
            const auto pagesBegun = bench::Clock::now();
            rawIds = rawPages(session.service().port(), rows);
            pagesSeconds = std::chrono::duration<double>(bench::Clock::now() - pagesBegun).count();
            storeSeconds = bench::plainStoreSeconds(rows, session.folder(), plainRows);
        });

    bench::expectSameWork(sdkIds == rawIds, "the pages delivered other ids");
    bench::expectSameWork(rawIds.size() == static_cast<std::size_t>(bench::kOfflineMessages),
                          "the pages did not deliver every message");
    bench::expectSameWork(sdkRows == bench::kOfflineMessages && plainRows == bench::kOfflineMessages,
                          "the sides did not store every row");
    bench::printSide("history_pages", sdkSeconds);
    bench::printSide("floor", pagesSeconds + storeSeconds);
    bench::printSide("floor_pages", pagesSeconds);
    bench::printSide("floor_store", storeSeconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto number = bench::roundArgument(argc, argv)) return round(*number);
    const auto rounds = bench::runRounds(argv[0], kRounds);
    return rounds ? bench::reportMedians("history_pages/floor", *rounds, "history_pages", "floor") : 1;
}
