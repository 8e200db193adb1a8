// The rows the session manager writes into the call history of the real store (recstore over the
// install tree's data component), read back, and the chat's call messages, recorded by a stand-in
// of the chat plug-in's interface.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "framework/text.h"
#include "interface/history_tables_interface.h"
#include "recording_chat.h"
#include "recstore_fixture.h"
#include "session_manager.h"
#include "winport/clock.h"

namespace qel::callpad {
namespace {

class CallRecords : public RecstoreTest {
protected:
    void SetUp() override {
        RecstoreTest::SetUp();
        session_environment environment;
        environment.create_record = [this](data::icall_record_op** store, data::icall_record_info** record) {
            *store = make<data::icall_record_op>(L"icall_record_op");
            *record = make<data::icall_record_info>(L"icall_record_info");
            return *store && *record;
        };
        environment.find_interface = [this](const wchar_t* module, const wchar_t* name) -> void* {
            return std::wstring(module) == L"idll.talkpane.dll" && std::wstring(name) == L"talkpane_interface" ? &chat_
                                                                                                                : nullptr;
        };
        manager_ = std::make_unique<session_manager>(std::move(environment));
    }
    void TearDown() override {
        manager_.reset();
        RecstoreTest::TearDown();
    }
    session_info& add(const wchar_t* number, const wchar_t* user_id, int32_t direction, int32_t state, int32_t result,
                      int64_t connect, int64_t end, int32_t media = media_voice) {
        auto session = manager_->make_session();
        session->number = session->dialled_number = number;
        session->user_id = user_id;
        session->name = std::wstring(L"name-") + number;
        session->direction = direction;
        session->state = state;
        session->result = result;
        session->media = media;
        session->start_time = 1000;
        session->connect_time = connect;
        session->end_time = end;
        session_info& added = *session;
        EXPECT_TRUE(manager_->add_session(std::move(session)));
        return added;
    }
    // "phone|nickname|user_id|multi|voice|datetime|duration|state|end_res" of the newest row.
    std::string newest_row() {
        std::string row = user_rows("SELECT phone, nickname, user_id, multi_flag, voice_flag, call_datetime, call_duration, "
                         "call_state, end_res FROM call_record ORDER BY id DESC LIMIT 1",
                         9);
        while (!row.empty() && row.back() == '\n') row.pop_back();
        return row;
    }

    recording_chat chat_;
    std::unique_ptr<session_manager> manager_;
};

TEST_F(CallRecords, OneCallARowByTheSessionAndAChatMessageForAnAccountNumberCalledOut) {
    struct record_case {
        const wchar_t* number;
        const wchar_t* user_id;
        int32_t direction, state, result;
        int64_t connect, end;
        const char* row;
        const wchar_t* message;  // null: none
    };
    const record_case cases[] = {
        // Talked 65 s with a user called by account number.
        {L"10001001", L"10001001", direction_out, state_ended_talked, result_peer_ended, 2000, 2065,
         "10001001|name-10001001|10001001|0|1|1000|65|1|0", L"audio 10001001 0 2 65"},
        // No answer within 60 s.
        {L"10001002", L"10001002", direction_out, state_ended_untalked, result_no_answer, 0, 2060,
         "10001002|name-10001002|10001002|0|1|1000|0|1|3", L"audio 10001002 0 1 0"},
        // An external number: a row only.
        {L"02012345678", L"10001003", direction_out, state_ended_untalked, result_busy, 0, 2000,
         "02012345678|name-02012345678|10001003|0|1|1000|0|1|6", nullptr},
        // A missed incoming call.
        {L"10001004", L"10001004", direction_in, state_ended_untalked, result_not_answered, 0, 2000,
         "10001004|name-10001004|10001004|0|1|1000|0|3|1", nullptr},
        // An incoming call that talked.
        {L"10001005", L"10001005", direction_in, state_ended_talked, result_peer_ended, 2000, 2010,
         "10001005|name-10001005|10001005|0|1|1000|10|2|0", nullptr},
    };
    for (const record_case& c : cases) {
        chat_.messages.clear();
        add(c.number, c.user_id, c.direction, c.state, c.result, c.connect, c.end);
        manager_->write_call_record(c.number);
        EXPECT_EQ(newest_row(), c.row) << kx::utility::wide_to_utf8(c.number);
        if (c.message)
            EXPECT_EQ(chat_.messages, std::vector<std::wstring>{c.message});
        else
            EXPECT_TRUE(chat_.messages.empty()) << kx::utility::wide_to_utf8(c.number);
        manager_->clear_sessions();
    }
    // A video call sends the video message; a number without a session writes nothing.
    add(L"10001006", L"10001006", direction_out, state_ended_talked, result_peer_ended, 2000, 2005, media_video);
    manager_->write_call_record(L"10001006");
    EXPECT_EQ(newest_row(), "10001006|name-10001006|10001006|0|0|1000|5|1|0");
    EXPECT_EQ(chat_.messages.back(), L"video 10001006 0 2 5");
    const std::string before = user_rows("SELECT count(*) FROM call_record");
    manager_->write_call_record(L"nobody");
    EXPECT_EQ(user_rows("SELECT count(*) FROM call_record"), before);
}

TEST_F(CallRecords, SeveralPartiesGiveOneRowWithTheirNumbersAndNames) {
    add(L"2001", L"", direction_out, state_ended_talked, result_peer_ended, 1100, 1200);
    add(L"2002", L"", direction_out, state_ended_talked, result_peer_ended, 1100, 1200);
    add(L"2003", L"", direction_out, state_ended_untalked, result_no_answer, 0, 1200);
    manager_->set_first_start_time(1000);
    // The first connect time comes with the first connected event, at 1100 on the clock.
    winport::ManualClock clock(winport::Clock::wall_time{std::chrono::seconds{1100}});
    winport::ScopedClock scope(clock);
    sip_ui_record connected;
    connected.number = "2001";
    connected.handle = 1;
    manager_->on_sip_record(sip_ui_record::connected, connected);
    EXPECT_EQ(manager_->first_connect_time(), 1100);
    manager_->set_last_end_time(1200);
    manager_->write_call_records();
    EXPECT_EQ(newest_row(), "2001,2002,2003|name-2001,name-2002,name-2003||2|1|1000|100|1|0");
    EXPECT_TRUE(chat_.messages.empty());
}

}  // namespace
}  // namespace qel::callpad
