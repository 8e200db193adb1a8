#pragma once

// The long connection against the loopback service: shortened timings, a login that sets the
// account as the SDK's login completion does, requests that record their completions, and the
// application's pushes recorded by a notify handler.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>
#include <peers/loopback/lc_service.h>
#include <proto/ChangeStatusRequest.pb.h>
#include <proto/ChangeStatusResponse.pb.h>
#include <proto/LoginRequest.pb.h>
#include <proto/LoginResponse.pb.h>
#include <string>
#include <thread>
#include <vector>

#include "notify_recorder.h"
#include "parlo_core/log_capture.h"
#include "parlo_net/engine_timings.h"
#include "parlo_services/base_service_protobuf.h"
#include "temp_folder.h"

namespace lc_test {

using namespace std::chrono_literals;

inline constexpr std::uint32_t kUserId = 10001;
inline const std::string kToken = "token-of-10001-abcdefgh";

// What one request's completion saw.
struct Completion {
    std::uint32_t reqid = 0;
    std::uint32_t command = 0;
    int code = 0;
    std::thread::id thread;
};

// Every completion of the test requests, in order.
class Completions {
public:
    void add(Completion completion);
    std::vector<Completion> list() const;
    // The completion of `reqid` once it came; none after `limit` (never less than the tests' floor,
    // hang_guard.h).
    std::optional<Completion> waitFor(std::uint32_t reqid, std::chrono::milliseconds limit = 10s) const;
    void clear();

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Completion> list_;
};

Completions& completions();

// Logs in as the SDK's login service and its completion do: a fresh body key proposed under the
// login key, then the session key of the reply and the logged-in flag.
class TestLogin : public parlo::service::BaseServiceProtobuf<proto::LoginRequest, proto::LoginResponse> {
public:
    std::uint32_t doService(int attempt);
    void onComplete(std::shared_ptr<proto::LoginRequest>,
                    std::shared_ptr<proto::LoginResponse> reply) override;
};

// A status change, answered by the service's default reply.
class TestStatus
    : public parlo::service::BaseServiceProtobuf<proto::ChangeStatusRequest, proto::ChangeStatusResponse> {
public:
    std::uint32_t doService(int tag);
    void onComplete(std::shared_ptr<proto::ChangeStatusRequest>,
                    std::shared_ptr<proto::ChangeStatusResponse> reply) override;
};

// Timings of the long connection short enough for tests; the rest as shipped.
parlo::manager::EngineTimings shortTimings();

// True as soon as `condition` holds; false when it still fails after `limit` (never less than the
// tests' floor, hang_guard.h).
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s);

// A logged-out SDK with the long connection bound, the service on a free port and named as the
// long-connection host, and a recorder as the notify handler.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a login; its completion is recorded like any other.
    std::uint32_t startLogin();
    // Logs in and waits until the account is online.
    void login();
    std::uint32_t startStatus();
    // Ends the processing thread and waits until the connection is closed and the queue empty.
    void stopConnection();
    // The number of packets of `command` the service received from the client.
    std::size_t receivedCount(std::uint16_t command, bool response = false) const;
    void setTimings(const parlo::manager::EngineTimings& timings);

    std::shared_ptr<loopback::AccountBook> accounts_ = std::make_shared<loopback::AccountBook>();
    std::unique_ptr<loopback::LongConnectionService> service_;
    std::shared_ptr<sdk_fakes::NotifyRecorder> notices_ = std::make_shared<sdk_fakes::NotifyRecorder>();
    parlo::log::CapturingAppender log_;

private:
    parlo::manager::EngineTimings savedTimings_;
    int nextTag_ = 0;
};

}  // namespace lc_test
