#pragma once

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "sipua/session_table.h"
#include "sipua/sip_session.h"

// What a test session did; outlives the session, which the table deletes.
struct SessionRecord {
    std::atomic<int> timers{0};
    std::atomic<int> hangups{0};
    std::atomic<int> reconnects{0};
    std::atomic<int> messages{0};
    std::atomic<int> refreshes{0};
    std::atomic<bool> destroyed{false};
    // Set by the test: what a timer run reads (the packets handled by then, say).
    std::function<void()> on_timer;
};

// The test's session kind: a line of the given kind under a given Call-ID that records what the
// engine and the API ask of it.
class TestSession final : public sipua::sip_session {
public:
    TestSession(uint32_t handle, const std::string& call_id, int kind, std::shared_ptr<SessionRecord> record)
        : sip_session(handle), kind_(kind), record_(std::move(record)) {
        set_call_id(sipua::counted_string(call_id.c_str()));
    }
    ~TestSession() override { record_->destroyed = true; }

    int line_kind() const override { return kind_; }
    bool is_closing() const override { return closing; }
    bool is_finished() const override { return finished; }
    void on_timer(uint64_t) override {
        ++record_->timers;
        if (record_->on_timer) record_->on_timer();
    }
    void on_message(sipua::sip_message&) override { ++record_->messages; }
    void on_reconnect() override { ++record_->reconnects; }
    void refresh_now(uint64_t now) override {
        ++record_->refreshes;
        set_next_timer(now);
    }
    int answer() override { return kind_ == 3 ? 0 : -1; }
    int hangup() override {
        ++record_->hangups;
        closing = true;
        set_next_timer(0);
        return 0;
    }
    int change_media_mode(uint8_t hold) override {
        held = hold == 1;
        return 0;
    }
    int transfer(const char*) override { return 0; }
    void line_info(sipua::sip_line_info& line) const override {
        line = {};
        line.handle = int32_t(handle());
        line.line_kind = kind_;
        std::strcpy(line.from_user, "alice");
    }
    void status(sipua::sip_status& status) const override {
        status = {};
        status.code = 200;
        std::strcpy(status.reason, "OK");
    }
    int32_t end_reason() const override { return kind_ == 1 ? 0 : 3; }
    sipua::if_rtp_session* media() override { return nullptr; }
    bool on_hold() const override { return held; }

    bool closing = false;
    bool finished = false;
    bool held = false;

private:
    const int kind_;
    std::shared_ptr<SessionRecord> record_;
};

// A test session in the next free slot of `table`; null when there is none.
inline TestSession* add_session(sipua::sip_session_table& table, const std::string& call_id, int kind = 1,
                                std::shared_ptr<SessionRecord> record = std::make_shared<SessionRecord>()) {
    return static_cast<TestSession*>(table.alloc(
        [&](uint32_t handle) { return std::make_unique<TestSession>(handle, call_id, kind, record); }));
}
