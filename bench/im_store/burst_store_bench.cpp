// Sends 2,000 chat messages in a row through the SDK signed in to the loopback service, timed from
// the first call to the last success, against one plain SQLite transaction writing the same
// 2,000 rows (with their full-text rows) to a file with the same schema; five rounds, the sides
// taking turns at going first; prints the medians of both and, last, their ratio.
#include <atomic>
#include <bench_median.h>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "bench_session.h"
#include "parlo/handler/send_message_handler.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_services/im/send_message_service.h"
#include "parlo_services/service_center_mgr.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBurst = 2000;
constexpr int kRounds = 5;
constexpr std::uint32_t kPeer = 9;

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

// One burst through the SDK: seconds from the first call to the last success, and the rows it
// added with their full-text entries; a negative time when it failed.
double sdkBurstSeconds(const std::vector<std::shared_ptr<parlo::types::MessageItem>>& burst,
                       std::int64_t& added) {
    const std::int64_t before =
        bench::SignedInSession::countWithFullText("select count(*) from message where send_code=200");
    auto handler = std::make_shared<BurstHandler>();
    auto last = handler->last.get_future();
    const auto begun = Clock::now();
    for (const auto& item : burst)
        if (parlo::manager::serviceCenterMgr.doServiceNoCB<parlo::service::im::SendMessageService>(
                item, handler, 0u, parlo::types::DeviceType::Unknown, true, std::string()) == 0) {
            std::fprintf(stderr, "a send was refused\n");
            return -1;
        }
    if (last.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
        std::fprintf(stderr, "the burst did not end: %d succeeded, %d failed\n", handler->succeeded.load(),
                     handler->failed.load());
        return -1;
    }
    const std::chrono::duration<double> seconds = last.get() - begun;
    if (handler->failed != 0) {
        std::fprintf(stderr, "sends: %d succeeded, %d failed\n", handler->succeeded.load(),
                     handler->failed.load());
        return -1;
    }
    added = bench::SignedInSession::countWithFullText("select count(*) from message where send_code=200") -
            before;
    return seconds.count();
}

}  // namespace

int main() {
    bench::SignedInSession session;
    // One sample of each side a round, the sides taking turns at going first; the medians count.
    std::vector<double> sdkSamples, plainSamples;
    std::int64_t sdkRows = 0, plainRows = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::shared_ptr<parlo::types::MessageItem>> burst;
        std::vector<parlo::database::message::DBMessageItem> rows;
        for (int i = 0; i < kBurst; ++i) {
            burst.push_back(message(round * kBurst + i));
            rows.push_back(parlo::database::message::TMessage::toDBMessage(*burst.back(), 0));
        }
        double plainSeconds = 0;
        if (round % 2 == 1) plainSeconds = bench::plainStoreSeconds(rows, session.folder(), plainRows);
        const double sdkSeconds = sdkBurstSeconds(burst, sdkRows);
        if (sdkSeconds < 0) return 1;
        if (round % 2 == 0) plainSeconds = bench::plainStoreSeconds(rows, session.folder(), plainRows);
        if (sdkRows != kBurst || plainRows != kBurst) break;  // the report names the difference
        sdkSamples.push_back(sdkSeconds);
        plainSamples.push_back(plainSeconds);
    }
    std::printf("rounds: %zu of each side, alternating at going first; medians\n", sdkSamples.size());
    return bench::report("burst/store", bench::median(sdkSamples), sdkRows, bench::median(plainSamples),
                         plainRows, kBurst);
}
