#pragma once

#include <chrono>
#include <gtest/gtest.h>
#include <string>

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
    // Waits until `condition` holds, the clock standing still: for what the peer's answers bring,
    // which needs no time of the clock. Moving it meanwhile ran the retransmission and time-out
    // timers against a peer that is merely slow.
    template <typename Condition>
    bool pump(Condition condition) {
        return standing_until(condition);
    }
    // For what the agent's own timers bring (a session's end after its exchange, a time-out, media
    // paced by the clock): moves the test's clock in 10-ms steps until `condition` holds or `limit`
    // of the test's time passed, each step only once the worker has acted on the clock's current
    // time and on whatever it had received.
    template <typename Condition>
    bool run_clock_until(Condition condition, std::chrono::milliseconds limit) {
        using namespace std::chrono_literals;
        for (auto passed = 0ms; passed < limit; passed += 10ms) {
            if (condition()) return true;
            if (!worker_passes()) return false;
            if (condition()) return true;
            clock.advance(10ms);
        }
        return condition();
    }
    // Moves the clock by `span` in the same steps (the time is the input: media paced by it).
    void run_clock_for(std::chrono::milliseconds span) {
        run_clock_until([] { return false; }, span);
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
    // The next event, the clock running for it up to `limit` of the test's time: for an event
    // one of the agent's timers brings.
    bool next_event_on_the_clock(sipua::sip_event& event, std::chrono::milliseconds limit) {
        return run_clock_until([&] { return api.get_event(&event, 0); }, limit);
    }

    winport::ManualClock clock;
    winport::ScopedClock scope{clock};
    sipua::sip_api_impl api;
};
