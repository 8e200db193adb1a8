#pragma once

#include <chrono>
#include <cstdint>
#include <map>

#include "framework/request_throttle.h"

namespace qel::orgpane {

// The directory's menu refreshes: the enterprise list and each enterprise's full data at most once
// in 180 seconds of the monotonic clock (181 s lets the next one through). UI thread only.
class ent_request_throttle {
public:
    static constexpr std::chrono::seconds kInterval{180};

    static ent_request_throttle& instance();

    void RequestEntList();
    void RequestEntFull(uint32_t ent_id);

private:
    kx::utility::request_throttle list_{kInterval};
    std::map<uint32_t, kx::utility::request_throttle> full_;
};

}  // namespace qel::orgpane
