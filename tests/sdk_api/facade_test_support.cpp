/*
 * Collects callback results in one inbox shared by the process and lets a test stall the SDK at
 * two points: its IM-callback tasks and the loopback service's replies. Callbacks add from
 * whichever thread runs them while a test waits by request id, so the inbox guards its list with a
 * mutex and signals each arrival. Both holds block on a shared future that their release fulfils
 * once, either on request or in the destructor.
 */
#include "facade_test_support.h"

#include "hang_guard.h"
#include "parlo_services/task_pool_mgr.h"

namespace facade_test {

// Lives for the whole process: the SDK's pool workers may still deliver while static objects are
// destroyed at exit.
Inbox& Inbox::instance() {
    static Inbox* const inbox = new Inbox;
    return *inbox;
}

void Inbox::add(Received received) {
    {
        std::lock_guard lock(mutex_);
        list_.push_back(std::move(received));
    }
    changed_.notify_all();
}

void Inbox::clear() {
    std::lock_guard lock(mutex_);
    list_.clear();
}

std::optional<Received> Inbox::waitFor(std::uint32_t reqid, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    std::optional<Received> found;
    changed_.wait_for(lock, hang_guard::limit(limit), [&] {
        // The scan runs to the end, so of several results for one id the latest is returned. When
        // the limit runs out first, the optional stays empty.
        for (const auto& received : list_)
            if (received.reqid == reqid) found = received;
        return found.has_value();
    });
    return found;
}

std::size_t Inbox::count(std::uint32_t reqid) const {
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const auto& received : list_) count += received.reqid == reqid ? 1 : 0;
    return count;
}

std::vector<std::string> linesOf(const parlo::log::CapturingAppender& log, const std::string& function,
                                 parlo::log::Severity severity) {
    std::vector<std::string> lines;
    for (const auto& line : log.records())
        if (line.function == function && line.severity == severity) lines.push_back(line.message);
    return lines;
}

ImCallbackHold::ImCallbackHold() {
    // The task owns its copy of the shared future, so it uses nothing of this object while it
    // waits.
    parlo::manager::taskPoolMgr.callbackByIM([held = released_.get_future().share()] { held.wait(); });
}

ImCallbackHold::~ImCallbackHold() {
    release();
}

void ImCallbackHold::release() {
    // A second set_value would throw std::future_error, and the destructor comes here again after
    // an explicit release.
    if (!isReleased_) released_.set_value();
    isReleased_ = true;
}

ReplyHold::ReplyHold(loopback::LongConnectionService& service)
    : service_(service), opened_(released_.get_future().share()) {}

ReplyHold::~ReplyHold() {
    release();
}

void ReplyHold::answer(std::uint16_t command, std::string reply) {
    service_.on_request(command,
                        [opened = opened_,
                         reply = std::move(reply)](const loopback::LcRequest&) -> std::optional<std::string> {
                            opened.wait();
                            return reply;
                        });
}

void ReplyHold::release() {
    if (!isReleased_) released_.set_value();
    isReleased_ = true;
}

void SignedInTest::SetUp() {
    ImServicesTest::SetUp();
    Inbox::instance().clear();
    login();
}

void SignedInTest::TearDown() {
    ImServicesTest::TearDown();
    // Clearing after the base teardown also drops results that arrived while it ran.
    Inbox::instance().clear();
}

}  // namespace facade_test
