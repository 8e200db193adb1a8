// Sends 2,000 chat messages in a row through the SDK signed in to the loopback service, timed from
// the first call to the last success. The floor: a raw client of the same service sends the same
// 2,000 packets pipelined (a writer thread sends while the reader takes the replies, no SDK), then
// one plain SQLite transaction writes the same 2,000 rows (with their full-text rows) to a file
// with the same schema. Both sides: 2,000 successes and 2,000 rows of the same messages. Each
// round is a process of its own, the rounds taking turns at which side goes first; the last two
// lines are the ratios of the medians, over the store alone and, last, over the whole floor.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/SendMsgResponse.pb.h>
#include <proto/parse.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench_rounds.h"
#include "bench_session.h"
#include "parlo/handler/send_message_handler.h"
#include "parlo_core/utils.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_services/im/send_message_service.h"
#include "parlo_services/service_center_mgr.h"

namespace {

using bench::Clock;

// Half of the rounds in each turn.
constexpr int kRounds = 10;
constexpr int kBurst = 2000;
constexpr std::uint32_t kPeer = 9;
constexpr std::uint32_t kPushFlag = 0x10;  // the flag of a send that asks for a push notice

// Counts the ends of the burst and notes when the last one came.
class BurstHandler final : public parlo::handler::ISendMessageHandler {
public:
    void OnThreadAttch(std::uint32_t, const std::wstring&) override {}
    void OnSendSuccess(std::uint32_t, const std::wstring&, std::uint64_t) override { ended(true); }
    void OnSendError(std::uint32_t, const std::wstring&, int, const std::wstring&) override { ended(false); }

    std::atomic<int> succeeded{0};
    std::atomic<int> failed{0};
    std::promise<Clock::time_point> last;

private:
    void ended(bool success) {
        (success ? succeeded : failed)++;
        if (succeeded + failed == kBurst) last.set_value(Clock::now());
    }
};

std::shared_ptr<parlo::types::MessageItem> message(int i) {
    auto body = std::make_shared<parlo::types::MessageRichText>();
    parlo::common::MessageUtils::AppendText(body, L"burst note " + std::to_wstring(i), "");
    return parlo::common::MessageUtils::CreateMessageWithSend(
        kPeer, parlo::types::SessionType::User, parlo::types::MessageType::MSG_TYPE_RICH_TEXT, body);
}

// The request the SDK sends for `item`.
std::string sendRequest(const parlo::types::MessageItem& item) {
    proto::SendMsgRequest request;
    auto* payload = request.mutable_payload();
    payload->set_msg_id(parlo::common::Utils::toUTF8(item.msgId));
    auto* receiver = payload->add_to();
    receiver->set_id(item.sessionId);
    receiver->set_session_type(static_cast<std::uint32_t>(item.sessionType));
    payload->set_msg_type(proto::MSG_TYPE_RICH_TEXT);
    payload->set_flags(kPushFlag);
    std::string content;
    parlo::common::MessageUtils::MessageSerializeToProtobufBuffer(content, item.content);
    payload->set_content(content);
    return request.SerializeAsString();
}

double queuedSeconds = 0;
double sdkBurst(const std::vector<std::shared_ptr<parlo::types::MessageItem>>& burst) {
    auto handler = std::make_shared<BurstHandler>();
    auto last = handler->last.get_future();
    const auto begun = Clock::now();
    for (const auto& item : burst)
        bench::expectSameWork(parlo::manager::serviceCenterMgr.doServiceNoCB<parlo::service::im::SendMessageService>(
                                  item, handler, 0u, parlo::types::DeviceType::Unknown, true, std::string()) != 0,
                              "a send was refused");
    queuedSeconds = std::chrono::duration<double>(Clock::now() - begun).count();
    bench::expectSameWork(last.wait_for(std::chrono::seconds(120)) == std::future_status::ready,
                          "the burst did not end");
    bench::expectSameWork(handler->failed == 0, "a send failed");
    return std::chrono::duration<double>(last.get() - begun).count();
}

// The floor's burst: every request written by one thread while this one reads the replies.
double rawBurst(std::uint16_t port, const std::vector<std::string>& requests) {
    bench::RawClient client(port);
    bench::expectSameWork(client.loggedIn(), "the raw client's login failed");
    const auto begun = Clock::now();
    std::thread writer([&] {
        for (std::size_t i = 0; i < requests.size(); ++i)
            if (!client.send(proto::CID_SendMsg, static_cast<std::uint32_t>(i + 2), requests[i])) return;
    });
    std::set<std::uint32_t> answered;
    for (std::size_t replies = 0; replies < requests.size(); ++replies) {
        const auto reply = client.read();
        proto::SendMsgResponse response;
        if (!reply || !proto::ParseMessage(reply->message, response) || response.base_response().code() != 200)
            break;
        answered.insert(reply->ext.seq_no());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
    writer.join();
    bench::expectSameWork(answered.size() == requests.size(), "the raw burst was not answered whole");
    return seconds;
}

int round(int number) {
    bench::SignedInSession session;
    bench::expectSameWork(bench::SignedInSession::waitQuiet(), "the sign-in did not end");
    std::vector<std::shared_ptr<parlo::types::MessageItem>> burst;
    std::vector<std::string> requests;
    std::vector<parlo::database::message::DBMessageItem> rows;
    for (int i = 0; i < kBurst; ++i) {
        burst.push_back(message(i));
        requests.push_back(sendRequest(*burst.back()));
        rows.push_back(parlo::database::message::TMessage::toDBMessage(*burst.back(), 0));
    }
    double sdkSeconds = 0;
    std::int64_t sdkRows = 0;
    double rawSeconds = 0;
    double storeSeconds = 0;
    std::int64_t plainRows = 0;
    bench::inTurn(
        number,
        [&] {
            sdkSeconds = sdkBurst(burst);
            // The floor then starts with nothing of the SDK's still on its way, as when it goes first.
            bench::expectSameWork(bench::SignedInSession::waitQuiet(), "the burst's requests did not end");
            sdkRows = bench::SignedInSession::countWithFullText("select count(*) from message where send_code=200");
        },
        [&] {
            rawSeconds = rawBurst(session.service().port(), requests);
            storeSeconds = bench::plainStoreSeconds(rows, session.folder(), plainRows);
        });
    bench::expectSameWork(sdkRows == kBurst && plainRows == kBurst, "the sides did not store every row");
    bench::printSide("burst", sdkSeconds);
    bench::printSide("burst_queued", queuedSeconds);
    bench::printSide("pipelined", rawSeconds + storeSeconds);
    bench::printSide("pipelined_packets", rawSeconds);
    bench::printSide("pipelined_store", storeSeconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto number = bench::roundArgument(argc, argv)) return round(*number);
    const auto rounds = bench::runRounds(argv[0], kRounds);
    if (!rounds) return 1;
    bench::printMedians(*rounds);
    // The store alone is the bound the send batches answer to; the packets and the store together
    // are the whole burst's floor.
    const int store = bench::printRatio("burst/store", *rounds, "burst", "pipelined_store");
    return bench::printRatio("burst/pipelined", *rounds, "burst", "pipelined") | store;
}
