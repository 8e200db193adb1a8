#pragma once

// What the facade tests share: the signed-in IM fixture, typed callbacks that record their
// results, and the log lines of one function.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <parlo/service/result/base_result.h>
#include <string>
#include <thread>
#include <vector>

#include "im_services_fixture.h"
#include "parlo_core/log_capture.h"
#include "peers/loopback/lc_service.h"

namespace facade_test {

using namespace std::chrono_literals;

// One result a facade callback received.
struct Received {
    std::uint32_t reqid = 0;
    std::shared_ptr<parlo::service::result::BaseResult> result;
    std::thread::id thread;
};

// What every recording callback received, in arrival order. A facade callback is a plain
// function, so the record is one for the process; each test clears it.
class Inbox {
public:
    static Inbox& instance();
    void add(Received received);
    void clear();
    std::optional<Received> waitFor(std::uint32_t reqid, std::chrono::milliseconds limit = 10s) const;
    std::size_t count(std::uint32_t reqid) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Received> list_;
};

// A facade callback of record type R that files what it receives in the inbox.
template <class R>
void record(std::uint32_t reqid, std::shared_ptr<R> result) {
    Inbox::instance().add({reqid, std::move(result), std::this_thread::get_id()});
}

// The record of a call whose callback takes R (the request of that call makes exactly R).
template <class R>
std::shared_ptr<R> resultAs(const std::optional<Received>& received) {
    return received ? std::static_pointer_cast<R>(received->result) : nullptr;
}

// The messages of the lines logged at `severity` under `function`, in order.
std::vector<std::string> linesOf(const parlo::log::CapturingAppender& log, const std::string& function,
                                 parlo::log::Severity severity);

// Holds the IM-callback thread until released (at the latest when it goes): results delivered
// there wait, and their requests stay in the request centre meanwhile.
class ImCallbackHold {
public:
    ImCallbackHold();
    ~ImCallbackHold();
    ImCallbackHold(const ImCallbackHold&) = delete;
    ImCallbackHold& operator=(const ImCallbackHold&) = delete;
    void release();

private:
    std::promise<void> released_;
    bool isReleased_ = false;
};

// Makes the service hold its answers of the commands given to `answer` until released (at the
// latest when it goes): requests on the long connection stay running meanwhile.
class ReplyHold {
public:
    explicit ReplyHold(loopback::LongConnectionService& service);
    ~ReplyHold();
    ReplyHold(const ReplyHold&) = delete;
    ReplyHold& operator=(const ReplyHold&) = delete;
    void answer(std::uint16_t command, std::string reply);
    void release();

private:
    loopback::LongConnectionService& service_;
    std::promise<void> released_;
    std::shared_future<void> opened_;
    bool isReleased_ = false;
};

// The IM fixture with user 42 signed in over the long connection and an empty inbox.
class SignedInTest : public im_test::ImServicesTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace facade_test
