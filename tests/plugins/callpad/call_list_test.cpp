// The phone window's call list over the registered plug-in and the real call history (recstore
// on the install tree's data component, filled by the test): calls in progress on top, one row
// per number newest first, a several-party row split into its parties, selecting a row, and the
// call to several users through a recording stand-in of the member picker.

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "callpad_events.h"
#include "dlg_left_panel.h"
#include "dlg_wrapper.h"
#include "framework/text.h"
#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/history_tables_interface.h"
#include "interface/istr.h"
#include "interface/popkit_interface.h"
#include "interface/sound_card_interface.h"
#include "uilib/window.h"
#include "plugin_fixture.h"
#include "recent_call_list_item.h"
#include "recording_chat.h"
#include "phone_user_info_panel.h"
#include "recstore_fixture.h"
#include "tilelayout_item.h"
#include "uilib/log.h"
#include "uilib/menu.h"
#include "voice_session_panel.h"
#include "uilib/message_box.h"
#include "uilib/screen.h"
#include "uitest/ui_driver.h"
#include "number_helpers.h"

namespace qel::callpad {
namespace {

// The real store of RecstoreTest, set up and torn down by the call list's fixture.
class call_history : public RecstoreTest {
public:
    // testing::Test declares SetUp and TearDown as protected, so a fixture that holds this store
    // as a member rather than a base reaches them through these two. The using lines below open
    // the helpers for the same reason.
    void start() { SetUp(); }
    void stop() { TearDown(); }
    using RecstoreTest::drain_user;
    using RecstoreTest::make;
    // TestBody is pure virtual in testing::Test. Without this empty body the class would stay
    // abstract and could not be a member of the fixture.
    void TestBody() override {}
};

// The member picker: answers `chosen` (user id -> name) and keeps what it was given.
struct recording_picker final : popkit::ichoose_user_panel {
    // Does nothing, because the picker is a member of the fixture and not on the heap: whoever
    // releases the interface after use must not end its life between two tests' steps.
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    UiLib::CControlUI* create_choose_panel(kx::istr2str_map*, int32_t, int32_t, int32_t, const wchar_t*,
                                           UiLib::VirtualWindowBase*) override {
        return nullptr;
    }
    bool choose_users(UiLib::HWND, kx::istr2str_map*, int32_t, int32_t, int32_t, bool, kx::istr2str_map**, int32_t,
                      bool) override {
        return false;
    }
    bool choose_tribe_users(UiLib::HWND, kx::istr2str_map*, kx::istr2str_map*, kx::istr2str_map*, int32_t, int32_t,
                            bool, const wchar_t*, kx::istr2str_map**) override {
        return false;
    }
    bool choose_single_users(UiLib::HWND, kx::istr2str_map*, kx::istr2str_map*, kx::istr2str_map*, int32_t, int32_t,
                             bool, const wchar_t*, kx::istr2str_map**) override {
        return false;
    }
    bool choose_depart_users(UiLib::HWND, kx::istr2str_map*, kx::istr2str_map*, kx::istr2str_map*, int32_t, int32_t,
                             bool, int32_t, const wchar_t*, kx::istr2str_map**) override {
        return false;
    }
    int32_t get_chosen_count() override { return 0; }
    void get_chosen_users(kx::istr2str_map**) override {}
    uint32_t select_enterprise(UiLib::HWND, const std::list<uint32_t>*) override { return 0; }
    uint32_t select_enterprise_ex(UiLib::HWND, const std::list<uint32_t>*) override { return 0; }
    bool choose_share_link_users(UiLib::HWND, int32_t, kx::istr2str_map**) override { return false; }
    // The one choosing call that answers. It turns its arguments into one line so that a test
    // compares them all at once: sizes of the selected and required maps, tabs, flags, the limit,
    // then the two bools as 0 or 1. Nobody selected, one required user and a limit of 3 give "0 1
    // 31 7 3 1 1". Both maps are dereferenced, so neither may be null; the third map and the
    // number list are not recorded.
    bool choose_users_ex(UiLib::HWND, kx::istr2str_map* selected, kx::istr2str_map* required, kx::istr2str_map*,
                         int32_t tabs, int32_t flags, int32_t max_count, bool include_required, kx::istr2str_map** out,
                         kx::ivec_uint32*, bool multi_enterprise) override {
        asked = std::to_wstring(selected->size()) + L" " + std::to_wstring(required->size()) + L" " +
                std::to_wstring(tabs) + L" " + std::to_wstring(flags) + L" " + std::to_wstring(max_count) + L" " +
                std::to_wstring(include_required) + L" " + std::to_wstring(multi_enterprise);
        // A new map is made for each call and handed out through `out`. The picker keeps no
        // pointer to it and does not release it.
        auto* result = new kx::istr2str_map_impl();
        for (const auto& [id, name] : chosen) result->insert(id.c_str(), name.c_str(), true);
        *out = result;
        // True even when `chosen` is empty: the caller then sees a confirmed choice of nobody, not
        // a cancelled dialog. The tile menu test relies on this to open the picker without
        // starting a call.
        return true;
    }
    std::vector<std::pair<std::wstring, std::wstring>> chosen;
    std::wstring asked;
};

class CallpadCallList : public plugin_fixture {
protected:
    // The store starts first because its module replaces the log, which is attached again right
    // after. The store factory is in place before the base fixture's SetUp, and the answers for
    // other modules are added after it. Each test then stores its calls and only afterwards runs
    // start_plugin(), so the first load finds them.
    void SetUp() override {
        history_.start();
        // The store's module took the process's log for its host: the plug-in's lines come back
        // to a capture of their own.
        data_.log = new line_log;
        log_interface::instance()->attach(data_.log);
        // Makes a new store object and a new record at every call, both from the real store, and
        // reports failure when either is null. The last test wraps this function to count how
        // often the list goes to the store.
        create_record_ = [this](data::icall_record_op** store, data::icall_record_info** record) {
            *store = history_.make<data::icall_record_op>(L"icall_record_op");
            *record = history_.make<data::icall_record_info>(L"icall_record_info");
            return *store && *record;
        };
        plugin_fixture::SetUp();
        // Answers for two interfaces, by module id and name, and refuses every other request. The
        // static_cast before the pointer becomes void* matters: the receiver treats the address as
        // that interface, and with several bases the address of the whole object could be a
        // different one.
        other_modules_ = [this](void** out, const std::wstring& id, const std::wstring& name) {
            if (id == kx::module_ids::talkpane && name == talkpane::talkpane_interface::interface_name) {
                *out = static_cast<talkpane::talkpane_interface*>(&chat_);
                return true;
            }
            if (id != kx::module_ids::popkit || name != popkit::ichoose_user_panel::interface_name) return false;
            *out = static_cast<popkit::ichoose_user_panel*>(&picker_);
            return true;
        };
        // Fixed geometry makes the number of rows in view independent of the machine. The second
        // rectangle ends 40 short of the screen's bottom.
        UiLib::SetScreenGeometry(UiLib::RECT{0, 0, 1920, 1080}, UiLib::RECT{0, 0, 1920, 1040});
    }
    // Takes down in reverse order: the plug-in goes before the store, since create_record_ makes
    // its objects through history_. The message box answer and the screen geometry are
    // process-wide settings, so they are reset here and do not reach the next test.
    void TearDown() override {
        UiLib::MessageBoxW::SetUnattendedAnswer(-1);
        plugin_fixture::TearDown();
        UiLib::ClearScreenGeometry();
        history_.stop();
    }
    // Inserts one call. As the rows show them, state 1 is an outgoing call, 2 an answered one and
    // 3 a missed one. A `multi` of 1 makes a conference row; with 2 the phone and nickname hold
    // several parties separated by commas, such as "3001,3002" with "丙,丁". Times are in seconds,
    // and their order decides the row order, not the order of the inserts.
    void store(const wchar_t* phone, const wchar_t* nickname, int32_t state, int32_t multi, int64_t time) {
        auto* records = history_.make<data::icall_record_op>(L"icall_record_op");
        auto* record = history_.make<data::icall_record_info>(L"icall_record_info");
        record->phone->assign(phone);
        record->nickname->assign(nickname);
        record->call_state = state;
        record->multi_flag = multi;
        record->call_datetime = time;
        // EXPECT and not ASSERT: a failed insert is reported, and the two objects below are still
        // released.
        EXPECT_TRUE(records->insert(record));
        record->release();
        records->release();
    }
    // Opens the phone window on the first use and paints it on every use. As part() and shown() go
    // through here, each lookup sees the rows as they are after the latest change, at the price
    // that a mere lookup can also bind rows. Tests that must control the moment of binding change
    // the store between two paints.
    dlg_left_panel& list() {
        if (!plugin_->phone_window()) plugin_->show_phone_window();
        // Stored rows make their controls when they come into view: the window as painted.
        uitest::grab(*plugin_->phone_window());
        return *plugin_->phone_window()->left_panel();
    }
    // A control of the row showing `entry` (null while the entry is out of view).
    UiLib::CControlUI* part(recent_call_list_item* entry, const wchar_t* name) {
        UiLib::CControlUI* row = list().shown_row(entry);
        return row ? row->FindControl(name) : nullptr;
    }
    // Needs an entry that is in view, because part() gives null for others and the result is used
    // unchecked. Tests that scroll first assert that part() is not null.
    std::wstring shown(recent_call_list_item* row, const wchar_t* name) { return part(row, name)->GetText().str(); }

    // Positions in entries() are the list's item indexes, so the result can go to SelectItem(). An
    // entry that is not found gives the number of entries, one past the last valid index; callers
    // assert beforehand that they have an entry.
    static int index_of(dlg_left_panel& panel, recent_call_list_item* entry) {
        const std::vector<recent_call_list_item*> entries = panel.entries();
        return int(std::find(entries.begin(), entries.end(), entry) - entries.begin());
    }

    // The three live as long as the fixture. other_modules_ hands out plain addresses of picker_
    // and chat_, which therefore have to outlast the plug-in that TearDown() ends.
    call_history history_;
    recording_picker picker_;
    recording_chat chat_;
};

TEST_F(CallpadCallList, CallsInProgressOnTopThenOneRowPerNumberNewestFirst) {
    const int64_t now = now_seconds();
    // The two calls of 2001 are meant to fall into one row, placed and drawn by the later one: at
    // now - 100 it stands above 2002 at now - 200, although its first call at now - 300 is older
    // than that.
    store(L"2001", L"甲", 1, 0, now - 300);
    store(L"2002", L"乙", 3, 0, now - 200);
    store(L"2001", L"甲", 2, 0, now - 100);
    store(L"3001,3002", L"丙,丁", 1, 2, now - 50);
    // Two numbers but only one name, so the parties cannot be paired. The row still takes its
    // place by time, as the newest of all, but its number text is empty.
    store(L"4001,4002", L"戊", 1, 2, now - 40);
    start_plugin();
    dlg_left_panel& panel = list();
    ASSERT_NE(panel.list(), nullptr);
    EXPECT_EQ(panel.list()->GetCurSel(), -1) << "the first load selects nothing";

    std::vector<std::wstring> numbers;
    for (recent_call_list_item* row : panel.entries()) numbers.push_back(row->numbers_text());
    // The store separates numbers with an ASCII comma, the row joins them with the full-width
    // comma U+FF0C. By age the order is 40, 50, 100 and 200 seconds: the unpaired row, the two
    // parties, 2001, 2002.
    EXPECT_EQ(numbers, (std::vector<std::wstring>{L"", L"3001\uFF0C3002", L"2001", L"2002"}))
        << "the row with a name missing has no parties";
    recent_call_list_item* several = panel.entries()[1];
    EXPECT_EQ(several->parties().size(), 2u);
    EXPECT_EQ(shown(several, L"lbl_username"), L"丙\uFF0C丁");
    EXPECT_EQ(part(several, L"btn_face")->GetBkImage().str(), L"callpad/ico/multi_30X30.png");
    EXPECT_EQ(part(panel.entries()[2], L"lbl_state")->GetBkImage().str(), L"callpad/ico/call_answer.png")
        << "the newest call of 2001";
    EXPECT_EQ(part(panel.entries()[3], L"lbl_state")->GetBkImage().str(), L"callpad/ico/call_unanswer.png");
    // The expected text comes from the same formatter and language table as the row, so the test
    // does not depend on the time of day or the language. It proves which call's time is shown,
    // not how a time is written.
    EXPECT_EQ(shown(panel.entries()[3], L"lbl_datetime"), format_call_time(now - 200, 0, [this](const wchar_t* g, const wchar_t* k) {
                  return plugin_->language(g, k);
              }));

    // A call in progress goes on top; selecting a row sends 23944 with its kind and the row.
    call_entry_view* progress = panel.find_or_add_call_entry(1);
    progress->add_party(call_party{L"", L"某人", L"5001"});
    progress->set_call_status(2);
    EXPECT_EQ(panel.entries().front()->kind(), 1);
    ASSERT_NE(panel.list()->GetItemAt(0), nullptr);
    EXPECT_EQ(panel.list()->GetItemAt(0), panel.shown_row(panel.entries().front()));
    EXPECT_EQ(shown(panel.entries().front(), L"lbl_call_status"), plugin_->language(L"callpad", L"call_talking"));
    // Pairs of the event's two values: wParam carries the entry's kind, 0 for a stored row and 1
    // for a call in progress, and lParam carries the entry's address.
    std::vector<std::pair<uintptr_t, intptr_t>> shown_entries;
    UiLib::EventHandler on_entry = [&](UiLib::EventArgs& args) { shown_entries.emplace_back(args.wParam, args.lParam); };
    // The event source is given the address of a local handler, so it is removed right after the
    // one selection. Left in place, it would also collect the later selections and be called after
    // the test's end.
    plugin_->events().RegisterEvent(EVT_PHONE_SHOW_ENTRY, &on_entry);
    // With the call in progress at index 0, the stored rows have moved down by one: index 3 is now
    // 2001, a stored row, hence kind 0.
    panel.list()->SelectItem(3);
    plugin_->events().RemoveEvent(EVT_PHONE_SHOW_ENTRY, &on_entry);
    ASSERT_EQ(shown_entries.size(), 1u);
    EXPECT_EQ(shown_entries[0].first, 0u);
    EXPECT_EQ(shown_entries[0].second, intptr_t(panel.entries()[3]));

    // A new face for the user of a call in progress reaches its entry, not the stored ones.
    call_entry_view* known = panel.find_or_add_call_entry(2);
    // This party has a user id, 8001, which the face event below carries too. The party of call 1
    // was added with an empty id, so the event can only concern this one.
    known->add_party(call_party{L"8001", L"某人", L"8001"});
    auto* face = new kx::str_impl(L"/faces/8001.png");
    plugin_->events().SendEvent(kx::events::EVT_USER_FACE_CHANGED, 8001, UiLib::LPARAM(face));
    // Gives up the test's own reference once the event has been sent. The check that follows does
    // no pumping, only a paint, so the path has to have reached the entry by now.
    face->release();
    // front() is call 2: of two calls in progress the one added later stands on top.
    EXPECT_EQ(part(panel.entries().front(), L"btn_face")->GetBkImage().str(),
              L"file='/faces/8001.png' zoomalg='bilinear'");
    panel.remove_call_entry(2);

    // The reload after a call keeps the call in progress and selects the newest row.
    panel.clear_selection();
    EXPECT_EQ(panel.list()->GetCurSel(), -1);
    panel.load_recent_calls();
    // Five are the one call still in progress and the four stored rows. A reload that dropped the
    // call would give four, one that added the rows again would give nine.
    EXPECT_EQ(panel.entries().size(), 5u);
    EXPECT_EQ(panel.entries().front()->kind(), 1);
    EXPECT_EQ(panel.list()->GetCurSel(), 0);
}

TEST_F(CallpadCallList, AConferenceRowShowsTheConferenceNameAndPictureOthersTheirNames) {
    // Names the number whose calls count as conferences, set before the plug-in starts. It makes
    // 8001 a conference row although that call is stored with multi 0.
    data_.set_url(L"qel_audioconference_caller_id", L"8001");
    const int64_t now = now_seconds();
    store(L"2001", L"甲", 2, 0, now - 300);
    store(L"8001", L"会", 2, 0, now - 200);
    store(L"2002", L"乙", 2, 1, now - 100);
    start_plugin();
    const std::wstring conference = plugin_->language(L"callpad", L"conference");
    const std::wstring conference_face = L"file='callpad/ico/conference_30x30.png' zoomalg='bilinear'";
    struct row_case {
        const wchar_t* number;
        std::wstring name;
        bool conference_face;
    };
    // In the order of the rows, newest first, since the loop pairs the two by index. 2002 is a
    // conference by its multi flag, 8001 by the configured number, and 2001 is neither and keeps
    // its stored name.
    const row_case cases[] = {{L"2002", conference, true}, {L"8001", conference, true}, {L"2001", L"甲", false}};
    const std::vector<recent_call_list_item*> entries = list().entries();
    ASSERT_EQ(entries.size(), std::size(cases));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(shown(entries[i], L"lbl_phone"), cases[i].number);
        EXPECT_EQ(shown(entries[i], L"lbl_username"), cases[i].name) << cases[i].number;
        // Comparing the equality with the expected bool checks both directions: the conference
        // rows have the picture and the ordinary row does not.
        EXPECT_EQ(part(entries[i], L"btn_face")->GetBkImage().str() == conference_face, cases[i].conference_face)
            << cases[i].number;
    }
    data_.set_url(L"qel_audioconference_caller_id", L"");
}

TEST_F(CallpadCallList, TheMultiCallButtonCallsTheChosenUsersButTheOwnOne) {
    start_plugin();
    dlg_left_panel& panel = list();
    // The own user, 7, stands in the middle of the choice, so leaving out just the first or the
    // last one would not pass.
    picker_.chosen = {{L"1000", L"a"}, {L"7", L"me"}, {L"1001", L"b"}};
    panel.choose_and_call();
    EXPECT_EQ(picker_.asked, L"0 1 31 7 3 1 1") << "no call in progress, the own user, at most 3";
    // The phone window takes the two requests and dials them.
    EXPECT_TRUE(uitest::pump_until([&] { return data_.log->count(L"session_manager::dial(): ok, phone[4]") == 2; }));
}

TEST_F(CallpadCallList, TheVoicePageKeepsAtMostThreeTilesAndReusesAnEndedOne) {
    start_plugin();
    list();
    dlg_wrapper& phone = *plugin_->phone_window();
    phone.switch_page(1);
    voice_session_panel* page = phone.right_panel()->voice_session();
    ASSERT_NE(page, nullptr);
    // The first three numbers fill the tiles in order. 1003 finds no free tile and is dropped
    // without an error, until a tile ends further down.
    for (const wchar_t* number : {L"1000", L"1001", L"1002", L"1003"}) page->add_or_update_tile({L"", L"n", number});
    ASSERT_EQ(page->tiles().size(), 3u) << "a fourth party gets no tile";
    EXPECT_EQ(page->tiles()[2]->GetFixedWidth(), 110);
    EXPECT_EQ(page->tiles()[2]->GetFixedHeight(), 135);
    // State 3 marks a tile as ended without removing it, so the count stays at three and the other
    // tiles keep their places. Only this state makes the tile available to the next party.
    page->set_tile_state(L"1001", 3);
    EXPECT_EQ(page->tiles()[1]->FindControl(L"btn_status")->GetBkImage().str(), L"callpad/ico/end.png");
    page->add_or_update_tile({L"", L"n", L"1003"});
    EXPECT_EQ(page->tiles()[1]->get_number(), L"1003") << "the ended tile takes the new party";
    // The state went from 3 back to 0. Had the tile kept 3, the new party would look ended and the
    // next number would take the tile away again.
    EXPECT_EQ(page->tiles()[1]->get_state(), 0);
    page->set_tile_state(L"1000", 2);
    EXPECT_EQ(page->tiles()[0]->FindControl(L"btn_status")->GetBkImage().str(), L"callpad/ico/talking.png");

    // "hang up all": only the calls still going.
    auto add = [&](const wchar_t* number, int32_t state) {
        auto session = plugin_->sessions()->make_session();
        session->number = session->dialled_number = number;
        session->state = state;
        plugin_->sessions()->add_session(std::move(session));
    };
    // One session is still going and one has ended. The tile of 1003 has no session at all, so
    // with exactly one request expected, it also shows that a tile alone is not hung up.
    add(L"1000", state_talking);
    add(L"1002", state_ended_talked);
    UiLib::CControlUI* hang_up_all = phone.manager().FindControl(L"btn_multi_hangup");
    ASSERT_NE(hang_up_all, nullptr);
    phone.manager().SendNotify(hang_up_all, L"click");
    // The phone window takes the one request.
    EXPECT_TRUE(uitest::pump_until([&] { return data_.log->count(L"click hangup voice, do hangup [4]") == 1; }));
    // The wait above ends with the first request, so a second one might still be in the queue.
    // Only when the posted events have been handled does the count below prove that there was just
    // one; it leaves out the bracketed part to match a hang-up of whatever number.
    ASSERT_TRUE(posted_events_handled()) << "a second request would have been handled";
    EXPECT_EQ(data_.log->count(L"click hangup voice, do hangup"), 1);
}

TEST_F(CallpadCallList, TheRecordPageHoldsSixSampleRowsWhosePlayButtonsOnlyToggle) {
    start_plugin();
    list();
    dlg_wrapper& phone = *plugin_->phone_window();
    // The page has not been switched to: the list must already exist when the window is made. The
    // dynamic_cast gives null for a control of another class, which the assertion catches as well.
    auto* rows = dynamic_cast<UiLib::CListUI*>(phone.manager().FindControl(L"list_record"));
    ASSERT_NE(rows, nullptr) << "made with the window";
    ASSERT_EQ(rows->GetCount(), 6);
    for (int i = 0; i < 6; ++i) {
        UiLib::CControlUI* row = rows->GetItemAt(i);
        EXPECT_EQ(row->FindControl(L"lbl_duration")->GetText().str(), format_duration(600 * i, false));
        // Rows 0 and 4 start as playing, with the pause button and a step of 00:30; the other four
        // start at 00:00. The durations are 0, 600, 1200 and so on up to 3000.
        const bool playing = i % 4 == 0;
        EXPECT_EQ(row->FindControl(L"btn_pause")->IsVisible(), playing) << i;
        EXPECT_EQ(row->FindControl(L"lbl_step")->GetText().str(), playing ? L"00:30" : L"00:00") << i;
    }
    EXPECT_EQ(rows->GetItemAt(0)->FindControl(L"lbl_name")->GetText().str(), L"录音 1");
    // Row 1 is one of the rows that start as not playing, so a visible pause button can only come
    // from this click.
    phone.manager().SendNotify(rows->GetItemAt(1)->FindControl(L"btn_play"), L"click");
    EXPECT_TRUE(rows->GetItemAt(1)->FindControl(L"btn_pause")->IsVisible());
    EXPECT_FALSE(rows->GetItemAt(2)->FindControl(L"btn_pause")->IsVisible()) << "only that row";
}

TEST_F(CallpadCallList, TheUserInformationPageShowsTheHistoryByDayAndCallsEveryPartyWithinTheLimit) {
    const int64_t now = now_seconds();
    // Three calls of one day and one of an earlier day, the newest missed.
    for (const auto& [state, ago] : {std::pair{1, 7200}, {2, 3700}, {3, 3600}, {1, 3 * 86400}})
        store(L"2001", L"甲", state, 0, now - ago);
    store(L"3001,3002", L"丙,丁", 1, 2, now - 50);
    start_plugin();
    dlg_left_panel& panel = list();
    auto row_of = [&](const std::wstring& numbers) -> recent_call_list_item* {
        for (recent_call_list_item* row : panel.entries())
            if (row->numbers_text() == numbers) return row;
        return nullptr;
    };
    recent_call_list_item* single = row_of(L"2001");
    ASSERT_NE(single, nullptr);
    // Selecting the row is what fills page 3. The page is fetched afterwards and reads the history
    // of the number selected last.
    panel.list()->SelectItem(index_of(panel, single));
    dlg_wrapper& phone = *plugin_->phone_window();
    auto* page = static_cast<phone_user_info_panel*>(phone.right_panel()->find_page(3));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->history(), nullptr);
    int separators = 0;
    for (const history_line& line : page->history_lines()) separators += line.day;
    // The day separators depend on when the test runs. At noon the calls of 10:00, 10:58 and 11:00
    // share a day, which with the earlier day makes 2 separators. At 01:30 the oldest of the three
    // falls at 23:30 of the day before, which makes 3.
    const bool same_day = is_same_day(now - 7200, now - 3600);
    EXPECT_EQ(separators, same_day ? 2 : 3);
    EXPECT_EQ(page->history()->GetCount(), 4 + separators);
    // History rows make their controls when they come into view: the window as painted.
    uitest::grab(phone);
    // Item 0 is the separator of the newest day, so the newest call is item 1.
    UiLib::CControlUI* missed = page->history()->GetItemAt(1);
    EXPECT_EQ(missed->FindControl(L"lbl_call_duration")->GetText().str(),
              plugin_->language(L"callpad", L"call_result_no_answer"));
    EXPECT_EQ(missed->FindControl(L"lbl_call_state")->GetBkImage().str(), L"callpad/ico/call_unanswer.png");
    EXPECT_EQ(phone.manager().FindControl(L"lbl_info_username")->GetText().str(), L"甲");

    // Two parties while two calls are active: only one more may be called.
    recent_call_list_item* several = row_of(L"3001\uFF0C3002");
    ASSERT_NE(several, nullptr);
    panel.list()->SelectItem(index_of(panel, several));
    EXPECT_EQ(phone.manager().FindControl(L"btn_info_face")->GetBkImage().str(), L"callpad/ico/multi_128X128.png");
    // Two talking sessions leave one place of the three allowed. The selected row has two parties,
    // one too many, and the request is refused as a whole instead of calling the first party.
    for (const wchar_t* number : {L"5001", L"5002"}) {
        auto session = plugin_->sessions()->make_session();
        session->number = session->dialled_number = number;
        session->state = state_talking;
        plugin_->sessions()->add_session(std::move(session));
    }
    std::vector<std::wstring> boxes;
    // The sink gets each log line written during call_all(), so a size of 1 below means the box
    // was the only thing logged. It captures a local by reference and is therefore removed at
    // once.
    UiLib::SetLogSink([&](const std::wstring& line) { boxes.push_back(line); });
    page->call_all();
    UiLib::SetLogSink({});
    UiLib::CDuiString remain;
    remain.Format(plugin_->language(L"callpad", L"msgbox_text_remain_calling").c_str(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(remain.GetData()), std::wstring::npos);
    // Calls are posted, not made at once. A count of 0 means something only after the queue has
    // been worked off.
    ASSERT_TRUE(posted_events_handled()) << "a call requested would have been handled";
    EXPECT_EQ(data_.log->count(L"session_manager::dial(): ok"), 0) << "nobody called";
}

// A party the user list knows gets a chat with his user id (the own user the chat with his own
// devices); an unknown number gets the box naming it and no chat.
TEST_F(CallpadCallList, HistoryRowsShownLaterShowTheCallsOfTheSelectionNotCallsStoredSince) {
    const int64_t now = now_seconds();
    // More calls than three reads take when rows come into view; the oldest was missed.
    constexpr int calls = 100;
    auto* batch = history_.make<data::icall_record_op>(L"icall_record_op");
    ASSERT_TRUE(batch->BeginTransaction());
    // Call 0 is the newest, and each further one is 600 seconds older. Call 99, at now - 159400,
    // is the only missed one, so its row cannot be mistaken for a neighbour's.
    for (int i = 0; i < calls; ++i) store(L"2001", L"甲", i == calls - 1 ? 3 : 1, 0, now - 100000 - 600 * i);
    EXPECT_TRUE(batch->CommitTransaction());
    batch->release();
    start_plugin();
    dlg_left_panel& panel = list();
    panel.list()->SelectItem(0);
    dlg_wrapper& phone = *plugin_->phone_window();
    auto* page = static_cast<phone_user_info_panel*>(phone.right_panel()->find_page(3));
    ASSERT_NE(page, nullptr);
    uitest::grab(phone);
    const int rows = page->history()->GetCount();
    // Stored after the selection and newer than all others. If rows coming into view were read by
    // their distance from the newest call as the store has it now, each would be off by one and
    // the last row would show call 98 in place of call 99.
    store(L"2001", L"甲", 2, 0, now - 50);
    page->history()->GetList()->SetScrollPos(UiLib::SIZE{0, rows * user_recent_item_line::height});
    uitest::grab(phone);
    const auto time_text = [this](int64_t time) {
        return format_call_time(time, 2, [this](const wchar_t* g, const wchar_t* k) { return plugin_->language(g, k); });
    };
    UiLib::CControlUI* oldest = page->history()->GetItemAt(rows - 1);
    ASSERT_NE(oldest, nullptr);
    EXPECT_EQ(oldest->FindControl(L"lbl_call_datetime")->GetText().str(), time_text(now - 100000 - 600 * (calls - 1)));
    EXPECT_EQ(oldest->FindControl(L"lbl_call_duration")->GetText().str(),
              plugin_->language(L"callpad", L"call_result_no_answer"));
    // The call before it (above a day's separator when the oldest call began a day).
    UiLib::CControlUI* before = page->history()->GetItemAt(page->history_lines()[size_t(rows - 2)].day ? rows - 3 : rows - 2);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->FindControl(L"lbl_call_state")->GetBkImage().str(), L"callpad/ico/call_out.png");

    // Calls gone from the store before their rows were first shown show their times only.
    auto* records = history_.make<data::icall_record_op>(L"icall_record_op");
    ASSERT_TRUE(records->delete_by_phone(L"2001"));
    records->release();
    history_.drain_user();
    size_t middle = 0;
    while (page->history_lines()[middle].call != calls / 2) ++middle;
    page->history()->GetList()->SetScrollPos(UiLib::SIZE{0, int(middle) * user_recent_item::height});
    uitest::grab(phone);
    UiLib::CControlUI* gone = page->history()->GetItemAt(int(middle));
    ASSERT_NE(gone, nullptr);
    // So far only the top and the end of the history have been painted, so this row is bound here
    // for the first time. Its time is known from the selection; duration and picture need the
    // stored call, which is gone, and stay empty.
    EXPECT_EQ(gone->FindControl(L"lbl_call_datetime")->GetText().str(), time_text(now - 100000 - 600 * (calls / 2)));
    EXPECT_EQ(gone->FindControl(L"lbl_call_duration")->GetText().str(), L"");
    EXPECT_EQ(gone->FindControl(L"lbl_call_state")->GetBkImage().str(), L"");
}

TEST_F(CallpadCallList, TheChatButtonOpensTheKnownPartysChatAndNamesAnUnknownNumber) {
    // The store gets empty nicknames for these two numbers below, so the names shown have to come
    // from the user list. User 7 is the own user.
    data_.know_user_number(10001001, L"13800138000", L"王五");
    data_.know_user_number(7, L"13900139000", L"我");
    const int64_t now = now_seconds();
    store(L"13800138000", L"", 1, 0, now - 300);
    store(L"13900139000", L"", 1, 0, now - 200);
    store(L"2001", L"甲", 1, 0, now - 100);
    start_plugin();
    dlg_left_panel& panel = list();
    dlg_wrapper& phone = *plugin_->phone_window();
    UiLib::CDuiString unknown;
    unknown.Format(plugin_->language(L"callpad", L"msgbox_text_invalid_user").c_str(), L"2001", L"甲");
    const struct {
        const wchar_t* number;
        const wchar_t* name;
        std::vector<std::wstring> chats;
        std::wstring box;
    } cases[] = {
        {L"13800138000", L"王五", {L"open 0 10001001"}, L""},
        {L"13900139000", L"我", {L"open 4 7"}, L""},
        {L"2001", L"甲", {}, unknown.GetData()},
    };
    for (const auto& c : cases) {
        recent_call_list_item* row = nullptr;
        for (recent_call_list_item* entry : panel.entries())
            if (entry->numbers_text() == c.number) row = entry;
        ASSERT_NE(row, nullptr);
        panel.list()->SelectItem(index_of(panel, row));
        // The click below goes to the button's place in the window, so the page has to be laid out
        // for the new selection first.
        uitest::grab(phone);
        EXPECT_EQ(phone.manager().FindControl(L"lbl_info_username")->GetText().str(), c.name);
        chat_.messages.clear();
        std::vector<std::wstring> boxes;
        UiLib::SetLogSink([&](const std::wstring& line) {
            // Only message boxes are kept, because opening a chat may log lines of its own. Where
            // no box is expected, other lines would make the check fail.
            if (line.find(L"message box [") != std::wstring::npos) boxes.push_back(line);
        });
        EXPECT_TRUE(uitest::click(phone, phone.manager(), L"btn_info_single_im"));
        UiLib::SetLogSink({});
        EXPECT_EQ(chat_.messages, c.chats) << kx::utility::wide_to_utf8(c.number);
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.empty()) << kx::utility::wide_to_utf8(c.number);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find(c.box), std::wstring::npos);
        }
    }
}

TEST_F(CallpadCallList, TheSpeakerButtonOpensTheVolumeSliderWhichSetsTheSpeakerVolume) {
    start_plugin();
    list();
    dlg_wrapper& phone = *plugin_->phone_window();
    phone.switch_page(1);
    UiLib::CControlUI* speaker = phone.manager().FindControl(L"btn_voice_speaker");
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(std::wstring(speaker->GetClass()), L"VolumeButtonUI");
    // Entering the button with the mouse is enough to open the slider; no click is sent. The
    // window appears later, hence the wait for its class name.
    UiLib::TEventUI enter;
    enter.Type = UiLib::UIEVENT_MOUSEENTER;
    enter.pSender = speaker;
    speaker->Event(enter);
    ASSERT_TRUE(uitest::pump_until([] { return UiLib::FindWindow(L"SliderWindow") != nullptr; }));
    auto* slider = static_cast<UiLib::WindowImplBase*>(UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(L"SliderWindow")));
    UiLib::CControlUI* volume = slider->GetPaintManager().FindControl(L"VolumeSlider");
    ASSERT_NE(volume, nullptr);
    // One notification while dragging and one on release, with different values: 40 and then 55.
    // The second check could not pass on what the first one left behind.
    for (const wchar_t* kind : {L"movevaluechanged", L"valuechanged"}) {
        slider->GetPaintManager().SendNotify(volume, kind, kind[0] == L'm' ? 40 : 55, 0);
        EXPECT_EQ(plugin_->sound()->get_volume_b(1), kind[0] == L'm' ? 40 : 55) << "while dragging and on release";
    }
    slider->GetPaintManager().SendNotify(slider->GetPaintManager().FindControl(L"btn_sld_speaker"), L"click");
    EXPECT_NE(plugin_->sound()->get_mute_b(1), 0);
    EXPECT_TRUE(phone.manager().FindControl(L"btn_voice_speaker_mute")->IsVisible());
    // The handle is taken while the window exists. Closing may end the window object, so from here
    // on only the handle is asked, and `slider` and `volume` are not touched once the wait begins.
    const UiLib::HWND handle = slider->GetHWND();
    slider->SendMessage(UiLib::WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); })) << "it closes when the mouse leaves";
    plugin_->sound()->set_mute_b(false);
}

TEST_F(CallpadCallList, TheTileMenusFollowTheCallsStateAndTheAddMenuOpensThePicker) {
    start_plugin();
    list();
    dlg_wrapper& phone = *plugin_->phone_window();
    phone.switch_page(1);
    voice_session_panel* page = phone.right_panel()->voice_session();
    ASSERT_NE(page, nullptr);
    page->add_or_update_tile({L"", L"甲", L"1000"});
    page->add_or_update_tile({L"", L"乙", L"1001"});
    // Sessions and tiles are matched by number: tile 0 is the talking call, tile 1 the ended one.
    // The tiles' own states are not set here, so the menus must follow the sessions.
    for (const auto& [number, state] : {std::pair{L"1000", state_talking}, {L"1001", state_ended_talked}}) {
        auto session = plugin_->sessions()->make_session();
        session->number = session->dialled_number = number;
        session->state = state;
        plugin_->sessions()->add_session(std::move(session));
    }
    // The menu of a talking call has no "call again", the one of an ended call no "hang up".
    for (const auto& [tile, hidden, kept] :
         {std::tuple{0, L"menu_redial", L"menu_hangup"}, {1, L"menu_hangup", L"menu_redial"}}) {
        // The menu asks about one tile, which has to be set before its items are initialised. The
        // items are plain elements told apart by name, so their visibility can be checked without
        // opening a menu window.
        page->set_menu_tile(page->tiles()[size_t(tile)]);
        UiLib::CMenuElementUI gone;
        gone.SetName(hidden);
        UiLib::CMenuElementUI stays;
        stays.SetName(kept);
        page->OnMenuItemInit(&gone);
        page->OnMenuItemInit(&stays);
        EXPECT_FALSE(gone.IsVisible()) << tile;
        EXPECT_TRUE(stays.IsVisible()) << tile;
    }
    page->set_menu_tile(page->tiles()[0]);
    page->popup_menu(L"callpad/menu_session_item.xml", UiLib::POINT{5, 5});
    ASSERT_NE(page->open_menu(), nullptr);
    // Acts on the tile set last, number 1000, the only call still going; 1001 has already ended.
    // Its end therefore removes the page. From here on `page` is dangling until it is fetched
    // again below.
    page->OnMenuItemClick(L"menu_hangup");
    EXPECT_TRUE(uitest::pump_until([&] { return data_.log->count(L"click hangup voice, do hangup [4]") == 1; }))
        << "\"hang up\" on a tile posts 23934";

    // The last call gone, the page went with it, and its tile menu, still open, calls it no more; on
    // a new one the add menu's picker gets the parties still here as chosen, the own user as
    // required and at most 3.
    EXPECT_EQ(phone.right_panel()->voice_session(), nullptr);
    for (UiLib::HWND open : UiLib::FindWindows(L"MenuWnd")) {
        auto* menu = dynamic_cast<UiLib::CMenuWnd*>(UiLib::CWindowWnd::FromHandle(open));
        EXPECT_EQ(menu ? menu->GetCallback() : nullptr, nullptr) << "the menu would call the freed page";
    }
    // The menu windows close only while messages are pumped. Until then they stay open without a
    // callback, which is what the loop above checks.
    EXPECT_TRUE(uitest::pump_until([] { return UiLib::FindWindows(L"MenuWnd").empty(); }));
    phone.switch_page(1);
    // An empty choice lets the picker be asked without calling anyone.
    picker_.chosen.clear();
    page = phone.right_panel()->voice_session();
    ASSERT_NE(page, nullptr);
    page->add_or_update_tile({L"", L"丙", L"1002"});
    page->OnMenuItemClick(L"menu_open_choose_user");
    // The first 12 characters end after the sixth value, so the last one, the several-enterprises
    // flag, is left open here. The leading 1 is the tile of 1002.
    EXPECT_EQ(picker_.asked.substr(0, 12), L"1 1 31 7 3 1") << "the tiles still going, the own user, at most 3";
    page->OnMenuItemClick(L"menu_open_dail");
    EXPECT_EQ(phone.current_page(), 0);
}


TEST_F(CallpadCallList, ARowScrolledIntoViewShowsWhatItWasGivenBeforeItWasInView) {
    const int64_t now = now_seconds();
    // Numbers 2010 to 2049, each a second newer than the one before. The newest, 2049, is on top,
    // and 2010 is the last row, far out of view at first.
    for (int i = 0; i < 40; ++i) store((L"20" + std::to_wstring(10 + i)).c_str(), L"甲", 2, 0, now - 1000 + i);
    start_plugin();
    dlg_left_panel& panel = list();
    ASSERT_EQ(panel.entries().size(), 40u);
    recent_call_list_item* last = panel.entries().back();
    EXPECT_EQ(part(last, L"lbl_phone"), nullptr) << "out of view: no row control";
    // The height of all 40 rows is more than the list can scroll, so it comes to rest at its end
    // with the last row in view. The rows get their controls at the next paint, not here.
    panel.list()->GetList()->SetScrollPos(UiLib::SIZE{0, 40 * recent_call_list_item::row_height});
    uitest::grab(*plugin_->phone_window());
    ASSERT_NE(part(last, L"lbl_phone"), nullptr);
    EXPECT_EQ(shown(last, L"lbl_phone"), L"2010");
    EXPECT_EQ(shown(last, L"lbl_datetime"), format_call_time(now - 1000, 0, [this](const wchar_t* g, const wchar_t* k) {
                  return plugin_->language(g, k);
              }));
    EXPECT_EQ(part(last, L"lbl_state")->GetBkImage().str(), L"callpad/ico/call_answer.png");
}

TEST_F(CallpadCallList, AStoredNumbersRowShowsItsNewestCallAsStoredWhenItIsFirstShown) {
    const int64_t now = now_seconds();
    for (int i = 0; i < 40; ++i) store((L"20" + std::to_wstring(10 + i)).c_str(), L"甲", 2, 0, now - 100000 + i);
    start_plugin();
    dlg_left_panel& panel = list();
    // Calls of numbers out of view stored after the list was read.
    store(L"2010", L"乙", 3, 0, now - 50000);
    store(L"2011", L"丙", 1, 0, now - 40000);
    panel.list()->GetList()->SetScrollPos(UiLib::SIZE{0, 40 * recent_call_list_item::row_height});
    uitest::grab(*plugin_->phone_window());
    const std::vector<recent_call_list_item*> entries = panel.entries();
    ASSERT_EQ(entries.size(), 40u) << "the list keeps its rows until it is loaded again";
    recent_call_list_item* last = entries.back();
    ASSERT_NE(part(last, L"lbl_phone"), nullptr);
    EXPECT_EQ(shown(last, L"lbl_username"), L"乙");
    EXPECT_EQ(shown(last, L"lbl_datetime"), format_call_time(now - 50000, 0, [this](const wchar_t* g, const wchar_t* k) {
                  return plugin_->language(g, k);
              }));
    EXPECT_EQ(part(last, L"lbl_state")->GetBkImage().str(), L"callpad/ico/call_unanswer.png");
    EXPECT_EQ(entries[38]->names_text(), L"丙");

    // Loading again takes the new order; the rows shown read their calls through the new load.
    panel.load_recent_calls();
    uitest::grab(*plugin_->phone_window());
    EXPECT_EQ(panel.entries()[0]->numbers_text(), L"2011");
    EXPECT_EQ(panel.entries()[1]->numbers_text(), L"2010");
    // The two numbers with new calls are on top, followed by 2049 down to 2012 in rows 2 to 39.
    EXPECT_EQ(panel.entries()[39]->numbers_text(), L"2012");
}

TEST_F(CallpadCallList, TheRowsComingIntoViewTogetherShowEachItsOwnNumbersCallOrNoneWhenItsCallsWent) {
    const int64_t now = now_seconds();
    // Row r belongs to i = 39 - r. Each number has a name of its own, so a call read together with
    // others but bound to the wrong row shows up in the name as well as in the number.
    for (int i = 0; i < 40; ++i)
        store((L"20" + std::to_wstring(10 + i)).c_str(), (L"甲" + std::to_wstring(i)).c_str(), 1 + i % 3, 0,
              now - 100000 + i);
    start_plugin();
    dlg_left_panel& panel = list();
    // Out of view until the list scrolls to its end: the calls of row 37 go before it is shown.
    auto* records = history_.make<data::icall_record_op>(L"icall_record_op");
    ASSERT_TRUE(records->delete_by_phone(L"2012"));
    records->release();
    history_.drain_user();
    panel.list()->GetList()->SetScrollPos(UiLib::SIZE{0, 40 * recent_call_list_item::row_height});
    uitest::grab(*plugin_->phone_window());
    const std::vector<recent_call_list_item*> entries = panel.entries();
    ASSERT_EQ(entries.size(), 40u);
    for (int row = 30; row < 40; ++row) {
        SCOPED_TRACE(row);
        const int number = 39 - row;
        // 2012 has i = 2 and so is row 37. Its row stays in place with nothing in it and the rows
        // below do not move up: row 38 still shows 2011. The number was among those the load had
        // read.
        if (row == 37) {
            EXPECT_EQ(entries[size_t(row)]->numbers_text(), L"");
            EXPECT_EQ(shown(entries[size_t(row)], L"lbl_username"), L"");
            continue;
        }
        EXPECT_EQ(entries[size_t(row)]->numbers_text(), L"20" + std::to_wstring(10 + number));
        EXPECT_EQ(shown(entries[size_t(row)], L"lbl_username"), L"甲" + std::to_wstring(number));
    }
}

TEST_F(CallpadCallList, ALongListReadsTheNumbersPastItsFirstOnesWhenItShowsOneInTheOrderOfThatRead) {
    const int64_t now = now_seconds();
    // More numbers than a load reads; row r shows "30" + (99 - r).
    constexpr int numbers = 90;
    for (int i = 0; i < numbers; ++i)
        store((L"30" + std::to_wstring(10 + i)).c_str(), (L"乙" + std::to_wstring(i)).c_str(), 2, 0,
              now - 100000 + i);
    start_plugin();
    dlg_left_panel& panel = list();
    // The list has its full length from the load on, although the numbers further down have not
    // been read yet.
    ASSERT_EQ(panel.list()->GetCount(), numbers);
    // Two numbers past the first ones lose their calls before a row shows one of those.
    auto* records = history_.make<data::icall_record_op>(L"icall_record_op");
    // 3020 belongs to row 79 and 3010 to row 89, both past the numbers read by the load. They are
    // gone before that part is read, so unlike a number already read they leave no empty row in
    // their place.
    ASSERT_TRUE(records->delete_by_phone(L"3020"));
    ASSERT_TRUE(records->delete_by_phone(L"3010"));
    records->release();
    history_.drain_user();
    panel.list()->GetList()->SetScrollPos(UiLib::SIZE{0, numbers * recent_call_list_item::row_height});
    uitest::grab(*plugin_->phone_window());
    std::vector<std::wstring> expected;
    // Rows 0 to 78 show 3099 to 3021. From row 79 on everything is one number further: row 79
    // shows 3019 and row 87 shows 3011. Rows 88 and 89 are left without a number.
    for (int number = 99; number >= 10; --number)
        if (number != 20 && number != 10) expected.push_back(L"30" + std::to_wstring(number));
    expected.resize(numbers);  // the rows stay until the next load; those past the numbers show none
    const std::vector<recent_call_list_item*> entries = panel.entries();
    ASSERT_EQ(entries.size(), size_t(numbers));
    for (int row = 0; row < numbers; ++row)
        EXPECT_EQ(entries[size_t(row)]->numbers_text(), expected[size_t(row)]) << row;
    EXPECT_EQ(shown(entries[87], L"lbl_phone"), L"3011");
    EXPECT_EQ(shown(entries[89], L"lbl_username"), L"");

    panel.load_recent_calls();
    EXPECT_EQ(panel.list()->GetCount(), numbers - 2);
    EXPECT_EQ(panel.entries().back()->numbers_text(), L"3011");
}

// A stand-in between the list and its rows that counts every question the list asks them.
struct counted_rows final : UiLib::IListRowSource {
    explicit counted_rows(UiLib::IListRowSource& rows) : rows(rows) {}
    int GetRowCount() override {
        ++asked;
        return rows.GetRowCount();
    }
    int GetRowHeight(int index) override {
        ++heights;
        return rows.GetRowHeight(index);
    }
    // Passed on uncounted: it takes no index and so is not a question about a single row. The
    // per-row heights have a counter of their own because the list should not need them when this
    // one answers.
    int GetUniformRowHeight() override { return rows.GetUniformRowHeight(); }
    int GetRowKind(int index) override {
        ++asked;
        return rows.GetRowKind(index);
    }
    UiLib::CControlUI* CreateRow(int kind) override {
        ++asked;
        return rows.CreateRow(kind);
    }
    void BindRow(UiLib::CControlUI* row, int index) override {
        ++asked;
        rows.BindRow(row, index);
    }
    UiLib::IListRowSource& rows;
    size_t asked = 0;
    size_t heights = 0;
};

// The work of the call list's steps at 1,000 and 10,000 numbers, counted: the rows the list asks
// for (made, bound, their kinds), the heights it reads and the store objects the reads make. A
// load reads the first numbers and the rows in view; a scroll step in the middle binds the rows
// coming into view, reads their calls once and no heights; a call put on top and taken off again
// binds the rows in view. The rows are of one height: the list reads none of them.
TEST_F(CallpadCallList, LoadingAndScrollingTheListDoTheSameWorkAtTenTimesTheNumbers) {
    size_t reads = 0;
    // A copy taken before the replacement. Calling create_record_ inside the wrapper would make it
    // call itself without end.
    const auto make_store = create_record_;
    create_record_ = [&reads, make_store](data::icall_record_op** store, data::icall_record_info** record) {
        ++reads;
        return make_store(store, record);
    };
    const int64_t now = now_seconds();
    int stored = 0;
    // Adds only what is missing: the first call stores 1,000 numbers, the second 9,000 more. The
    // times rise with the index, so the number stored last is on top, and the fixed width keeps
    // all numbers distinct. One store object and one transaction serve the whole batch.
    const auto store_up_to = [&](int numbers) {
        auto* records = history_.make<data::icall_record_op>(L"icall_record_op");
        ASSERT_TRUE(records->BeginTransaction());
        for (; stored < numbers; ++stored) {
            auto* record = history_.make<data::icall_record_info>(L"icall_record_info");
            record->phone->assign((L"5" + std::to_wstring(1000000 + stored)).c_str());
            record->nickname->assign(L"丁");
            record->call_state = 1 + stored % 3;
            record->call_datetime = now - 1000000 + stored;
            ASSERT_TRUE(records->insert(record));
            record->release();
        }
        ASSERT_TRUE(records->CommitTransaction());
        records->release();
        history_.drain_user();
    };
    struct work {
        size_t asked, heights, reads;
    };
    struct steps {
        work load, scroll, call;
    };
    start_plugin();
    dlg_left_panel& panel = list();
    const auto counted = [&](int numbers, steps& counts) {
        work& load = counts.load;
        work& scroll = counts.scroll;
        store_up_to(numbers);
        counted_rows rows(panel);
        UiLib::CListUI& shown = *panel.list();
        // The counter now sits between the list and the panel. It is a local, so the panel is set
        // as the source again at the end, before the counter goes.
        shown.SetRowSource(&rows);
        // Each load from the list's top.
        shown.GetList()->SetScrollPos(UiLib::SIZE{0, 0});
        // Painted before counting starts, so that the rows bound because of the new source and the
        // jump to the top are not charged to the load.
        uitest::grab(*plugin_->phone_window());
        const auto step = [&](const std::function<void()>& run) {
            // The paint belongs to the step, since rows are bound and their calls read when they
            // come into view. Without it the counters would be read before most of the work was
            // done.
            rows.asked = rows.heights = reads = 0;
            run();
            uitest::grab(*plugin_->phone_window());
            return work{rows.asked, rows.heights, reads};
        };
        load = step([&] { panel.load_recent_calls(); });
        EXPECT_EQ(shown.GetCount(), numbers);
        UiLib::CVerticalLayoutUI& column = *shown.GetList();
        const int middle = numbers / 2 * recent_call_list_item::row_height;
        column.SetScrollPos(UiLib::SIZE{0, middle});
        uitest::grab(*plugin_->phone_window());
        const int viewport = column.GetPos().bottom - column.GetPos().top;
        // A scroll by exactly one viewport replaces all rows in view, so the count covers a full
        // page. The middle, row 500 or row 5000, leaves room for it; the check of the position
        // below would show a scroll cut short at the end.
        scroll = step([&] { column.SetScrollPos(UiLib::SIZE{0, middle + viewport}); });
        EXPECT_EQ(column.GetScrollPos().cy, middle + viewport);
        counts.call = step([&] {
            // Put on top and taken off before the one paint, so the step measures what the two
            // changes cost together and leaves the list at its old length.
            ASSERT_NE(panel.find_or_add_call_entry(4), nullptr);
            panel.remove_call_entry(4);
        });
        EXPECT_EQ(shown.GetCount(), numbers);
        shown.SetRowSource(&panel);
    };
    steps small{}, large{};
    counted(1000, small);
    counted(10000, large);
    // Allows a fifth more plus 5, since the edges of the view can differ by a few rows. From 40
    // the limit is 53, while work growing with the numbers would reach 400. From 0 it is 5.
    const auto flat = [](size_t small, size_t large) { return large <= small + small / 5 + 5; };
    const struct {
        const char* step;
        const work& small;
        const work& large;
    } compared[] = {{"load", small.load, large.load}, {"scroll", small.scroll, large.scroll},
                    {"call on top and off", small.call, large.call}};
    for (const auto& c : compared) {
        SCOPED_TRACE(c.step);
        EXPECT_TRUE(flat(c.small.asked, c.large.asked)) << c.small.asked << " rows asked, then " << c.large.asked;
        EXPECT_TRUE(flat(c.small.heights, c.large.heights)) << c.small.heights << " heights, then " << c.large.heights;
        EXPECT_TRUE(flat(c.small.reads, c.large.reads)) << c.small.reads << " reads, then " << c.large.reads;
    }
    // If the counter had been bypassed, all counts would be 0 and pass the comparisons. This makes
    // sure that something was counted.
    EXPECT_GT(small.scroll.asked, 0u) << "the rows coming into view were bound";
}

}  // namespace
}  // namespace qel::callpad
