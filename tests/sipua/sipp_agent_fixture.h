#pragma once

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "sipua/sip_api_impl.h"
#include "wait_for.h"
#include "winport/clock.h"

// Our agent on the test's clock, with sipp as its peer (scenarios in tests/sipua/sipp).
class SippAgent : public ::testing::Test {
protected:
    void SetUp() override {
        const sipua::sip_start_config config{0, nullptr};
        ASSERT_TRUE(api.start(&config));
    }
    void TearDown() override { api.stop(); }

    static std::string scenario(const char* name) { return std::string(SIPP_SCENARIOS) + "/" + name; }
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    // Moves the test's clock in 10-ms steps, 2 ms of real time apart, until `condition` holds or
    // `limit` of the test's time passed.
    template <typename Condition>
    bool pump(Condition condition, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
        using namespace std::chrono_literals;
        for (auto passed = 0ms; passed < limit; passed += 10ms) {
            if (condition()) return true;
            clock.advance(10ms);
            std::this_thread::sleep_for(2ms);
        }
        return condition();
    }
    // Waits until `condition` holds, the clock standing still, the engine's worker woken as the API
    // wakes it (its wait runs on the test's clock): what the agent does meanwhile happens at the
    // clock's current time, however late a busy machine lets its peer answer.
    template <typename Condition>
    bool standing_until(Condition condition) {
        sipua::sip_engine& engine = *api.engine();
        return wait_for([&] {
            engine.input().wake();
            return condition();
        });
    }
    // Waits until the engine's worker completed two passes that began after the call: it has acted
    // on the clock's current time and on whatever it had received before the call.
    bool worker_passes() {
        const uint64_t start = api.engine()->passes();
        return standing_until([&] { return api.engine()->passes() >= start + 2; });
    }
    // The next event, the clock standing still: for what the peer's answers bring (a registrar's
    // grant), which needs no time of the clock; moving it meanwhile would run the retransmission
    // timer against a peer that is merely slow.
    bool taken_event(sipua::sip_event& event) {
        return standing_until([&] { return api.get_event(&event, 0); });
    }
    // The next event, pumping the clock for it.
    bool next_event(sipua::sip_event& event,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
        return pump([&] { return api.get_event(&event, 0); }, limit);
    }

    winport::ManualClock clock;
    winport::ScopedClock scope{clock};
    sipua::sip_api_impl api;
};
