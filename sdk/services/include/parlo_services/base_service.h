#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace parlo::service {

// One request of the SDK, under the id it takes when it is made. The request centre files it and
// removes it when it has ended; cancelling only marks it, its completion answers the caller.
class BaseService {
public:
    BaseService();
    virtual ~BaseService() = default;
    BaseService(const BaseService&) = delete;
    BaseService& operator=(const BaseService&) = delete;

    virtual std::uint32_t getReqid() const { return reqid; }
    // What a cancellation stops of the request's own work; nothing here.
    virtual void cancel() {}

    bool isCancelled() const { return cancelled; }
    // Acts when `reqid` is 0 (every request) or this request's id.
    void markCancelled(std::uint32_t reqid);

    // Runs `body` on a pool worker a few milliseconds later, then ends request `reqid` (runToEnd).
    static void runOnPool(std::uint32_t reqid, std::function<void()> body);

    // Runs the request's `body`, then withdraws request `reqid` from the request centre, also when
    // the body throws: a request that ended without delivering (refused before its exchange, or a
    // completion that only logs) would stay joinable, and every later identical request would
    // join it and never run.
    static void runToEnd(std::uint32_t reqid, const std::function<void()>& body);

protected:
    std::uint32_t reqid;
    // Set by the cancelling thread, read by the threads that run the request.
    std::atomic<bool> cancelled{false};
};

// The base of the requests that only read or write the local databases; they start their work
// with runOnPool and deliver their result from it.
class BaseServiceLocal : public BaseService {};

}  // namespace parlo::service
