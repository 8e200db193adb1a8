#pragma once

// The IM services against the loopback service: user 42 signed in over RPC (the account
// manager's state), the long connection bound, the sandbox's databases, shortened timings and
// every result and push recorded.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <parlo/service/result/base_result.h>
#include <parlo/types/presence.h>
#include <peers/loopback/lc_service.h>
#include <proto/MsgPayload.pb.h>
#include <string>
#include <thread>
#include <vector>

#include "message_database_fixture.h"
#include "notify_recorder.h"
#include "parlo_core/log_capture.h"
#include "parlo_net/engine_timings.h"
#include "parlo_services/result_callback.h"

namespace im_test {

using namespace std::chrono_literals;

constexpr std::uint32_t kUser = 42;
constexpr std::uint32_t kPeer = 9;
inline const std::string kToken = "token-of-42-abcdefghijkl";

// One result a callback received.
struct Delivery {
    std::uint32_t reqid = 0;
    std::shared_ptr<parlo::service::result::BaseResult> result;
    std::thread::id thread;
};

// The callback the tests hand to the request centre, and what it received.
class Deliveries {
public:
    parlo::service::ResultCallback callback();
    // Runs inside each callback, on the IM-callback thread, before the delivery is recorded.
    void onDelivery(std::function<void(const Delivery&)> action);
    std::optional<Delivery> waitFor(std::uint32_t reqid, std::chrono::milliseconds limit = 10s) const;
    std::size_t count(std::uint32_t reqid) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Delivery> list_;
    std::function<void(const Delivery&)> action_;
};

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s);
// Waits until the IM-callback thread has run everything handed to it before this call (results
// are delivered there in turn): the sentinel of a check that no further result came.
bool imCallbacksRanSoFar(std::chrono::milliseconds limit = 10s);

class ImServicesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A login as the authentication facade starts it: the caller's own id, which the callback
    // receives, and the id the request centre answered.
    struct LoginStart {
        std::uint32_t callerId = 0;
        std::uint32_t reqid = 0;
    };
    LoginStart startLogin(parlo::types::IMStatus status = parlo::types::IMStatus::Online);
    // Logs in with an empty session list and waits until it has been applied.
    void login();
    std::uint32_t startLogout();
    // The messages of `command` the service received from the client, in order.
    std::vector<loopback::LcRecord> received(std::uint16_t command) const;
    // Waits for the `count`-th request of `command`.
    bool waitReceived(std::uint16_t command, std::size_t count, std::chrono::milliseconds limit = 10s) const;
    void replyWith(std::uint16_t command, std::string reply);

    static std::string databaseFolder();
    static parlo::manager::EngineTimings shortTimings();

    std::shared_ptr<loopback::AccountBook> accounts_ = std::make_shared<loopback::AccountBook>();
    std::unique_ptr<loopback::LongConnectionService> service_;
    std::shared_ptr<sdk_fakes::NotifyRecorder> notices_ = std::make_shared<sdk_fakes::NotifyRecorder>();
    Deliveries deliveries_;
    parlo::log::CapturingAppender log_;

private:
    parlo::manager::EngineTimings savedTimings_;
};

// A one-to-one text message of user `from` to user 42.
proto::MsgPayload textPayload(const std::string& msgId, std::uint32_t from = kPeer);
// A recall notice of user `from` for `msgId`, naming the recalled message's time.
proto::MsgPayload recallPayload(const std::string& msgId, std::uint64_t recalledTime,
                                std::uint32_t from = kPeer);

// The rows of table sync_info of the session with `peer`, as "begin,end,has_more", ordered.
std::vector<std::string> syncRanges(std::uint32_t peer = kPeer);
// Message ids and times of the session with `peer`, as "id@time", in time order.
std::vector<std::string> storedMessages(std::uint32_t peer = kPeer);
// The rowids the full-text index holds entries of, and the rowids of the stored rich texts, each
// in order: the index holds one entry for every stored rich text and none for anything else.
std::vector<std::string> fullTextRowids();
std::vector<std::string> richTextRowids();

}  // namespace im_test
