#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace proto::wire {

// Lets each text through at most once per period, so that a peer sending the same bad body
// again and again cannot flood the log.
class OncePerPeriod {
public:
    using time_point = std::chrono::steady_clock::time_point;

    explicit OncePerPeriod(std::chrono::steady_clock::duration period) : period_(period) {}

    bool admit(const std::string& text, time_point now);

private:
    const std::chrono::steady_clock::duration period_;
    std::mutex mutex_;
    std::map<std::string, time_point> last_admitted_;
};

// Sends the protobuf runtime's own log lines (a string field that is not UTF-8, for one) to the
// SDK log, each text at most once per second, and nothing to standard error. The runtime allows
// this only while no other thread uses it: call it at load time.
void route_runtime_log();

}  // namespace proto::wire
