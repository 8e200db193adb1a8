// The message history panel through the real bridge and SDK against the loopback service, which
// holds the conversations' messages: the panel placed into a window of the test, its queries
// recorded on their way to the bridge, the bridge's results routed to the plug-in.
#include <peers/loopback/im_history_replies.h>
#include <peers/loopback/reply_hold.h>
#include <proto/GetRoamingMsgRequest.pb.h>
#include <proto/GetSyncMsgRequest.pb.h>
#include <proto/MsgPayload.pb.h>
#include <proto/SearchMsgReq.pb.h>
#include <proto/SearchMsgRes.pb.h>
#include <sstream>
#include <thread>
#include <uilib/button.h>
#include <uilib/combo.h>
#include <uilib/edit.h>
#include <uilib/tab_layout.h>
#include <uilib/window.h>

#include "close_chat_window.h"
#include "hang_guard.h"
#include "idle_im.h"
#include "interface/ipemo_op.h"
#include "interface/pub/message_record_results.h"
#include "parlo/types/message.h"
#include "parlo_message_convert/message_utils.h"
#include "send_bridge_fixture.h"
#include "talkpane/frame_chat.h"
#include "talkpane/history_view.h"
#include "talkpane/richtext/message_placement.h"
#include "view_rows.h"
#include "talkpane/msg_record_interface_impl.h"
#include "talkpane/panel_msg_record.h"
#include "talkpane/panel_msg_record_local.h"
#include "talkpane/panel_msg_record_remote.h"
#include "talkpane/util.h"
#include "talkpane/window_chat_main.h"
#include "test_folders.h"

namespace {

using namespace talkpane_bridge;
using qel::talkpane::history_view;
using qel::talkpane::panel_msg_record;
constexpr uint64_t max_time = ~uint64_t{0};

// Message ids "h<n>" at n seconds (in microseconds) from peer `from` to the signed-in user, the
// text "消息 <n>" unless one is given.
proto::MessageListItem stored_text(uint32_t peer, int n, uint32_t from, const std::wstring& text = {}) {
    proto::MsgPayload payload;
    // The id carries the peer as well as the number, for example "h20021-7", so messages of two
    // conversations cannot be confused when both are held by one process. id_of builds the same
    // string in wide form, and a change here must be made there too.
    payload.set_msg_id("h" + std::to_string(peer) + "-" + std::to_string(n));
    payload.mutable_from()->set_id(from);
    payload.mutable_from()->set_session_type(1);
    auto* to = payload.add_to();
    // The receiver is derived from the sender: a message from the peer goes to the signed-in user,
    // any other goes to the peer.
    to->set_id(from == peer ? bridge_test::kUserId : peer);
    to->set_session_type(1);
    payload.set_msg_type(proto::MSG_TYPE_RICH_TEXT);
    auto rich = std::make_shared<parlo::types::MessageRichText>();
    rich->items.emplace_back(text.empty() ? L"消息 " + std::to_wstring(n) : text);
    std::string body;
    parlo::common::MessageUtils::MessageSerializeToProtobufBuffer(body, rich);
    payload.set_content(body);
    // The number doubles as the clock: message 26 is stored at 26 * 1'000'000 = 26000000, which is
    // the anchor the recorded queries show when a page starts or ends at that message.
    return loopback::message_list_item(static_cast<uint64_t>(n) * 1'000'000, payload);
}

// Numbers run upwards in time from 1, odd ones from the peer and even ones from the signed-in
// user. The tabs read 20 at a time, so a count of 45 splits, walking back from the end, into 26 to
// 45, 6 to 25 and a short page of 1 to 5.
std::vector<proto::MessageListItem> conversation(uint32_t peer, int count) {
    std::vector<proto::MessageListItem> items;
    for (int n = 1; n <= count; ++n)
        items.push_back(stored_text(peer, n, n % 2 ? peer : bridge_test::kUserId));
    return items;
}

std::wstring id_of(uint32_t peer, int n) {
    return L"h" + std::to_wstring(peer) + L"-" + std::to_wstring(n);
}

// Both ends are included and the order is ascending, because the views list their rows oldest
// first. A range whose first is above its last gives an empty list.
std::vector<std::wstring> ids_of(uint32_t peer, int first, int last) {
    std::vector<std::wstring> ids;
    for (int n = first; n <= last; ++n) ids.push_back(id_of(peer, n));
    return ids;
}

// The bridge's message facade as the tabs reach it: the history calls are recorded as text and
// handed to the real facade.
class recording_im : public idle_im {
public:
    // Holds a reference and owns nothing, so the real facade has to outlive this object.
    explicit recording_im(qel::pub::IImIm& real) : real_(real) {}
    // Creating a message and reading the clock are forwarded without a note, so the size of calls
    // counts history queries and nothing else.
    item CreateMessage(uint32_t id, uint32_t type,
                       std::shared_ptr<parlo::types::MessageContent> content) override {
        return real_.CreateMessage(id, type, std::move(content));
    }
    int64_t GetNowTimeMicroseconds() override { return real_.GetNowTimeMicroseconds(); }
    uint32_t GetMessageRecord(uint32_t id, uint32_t type, uint64_t time, uint8_t count, bool front,
                              bool with_time, bool desc, bool local) override {
        // Noted before the call is forwarded, in the order of the parameters. The returned request
        // id is the real facade's own, passed on unchanged, so the tab can match it with the
        // result event that arrives later.
        note(L"GetMessageRecord", id, type, time, count, front, with_time, desc, local);
        return real_.GetMessageRecord(id, type, time, count, front, with_time, desc, local);
    }
    uint32_t SearchMessage(uint32_t id, uint32_t type, const std::wstring& key, uint64_t begin, uint64_t end,
                           uint8_t count, bool desc) override {
        note(L"SearchMessage", id, type, key, begin, end, count, desc);
        return real_.SearchMessage(id, type, key, begin, end, count, desc);
    }
    uint32_t GetRoamingMessage(uint32_t id, uint32_t type, uint64_t time, bool front, uint8_t count,
                               bool desc) override {
        // Here the direction stands before the count, the other way round than in
        // GetMessageRecord, so the text ends in "true, 20, false" and not in "20, true, ...".
        // Expected strings have to follow the call they describe.
        note(L"GetRoamingMessage", id, type, time, front, count, desc);
        return real_.GetRoamingMessage(id, type, time, front, count, desc);
    }
    uint32_t GetRoamingContext(uint32_t id, uint32_t type, const std::wstring& msg_id, uint32_t count,
                               bool desc) override {
        note(L"GetRoamingContext", id, type, msg_id, count, desc);
        return real_.GetRoamingContext(id, type, msg_id, count, desc);
    }
    uint32_t SearchRoamingMessage(uint32_t id, uint32_t type, const std::wstring& key, uint64_t begin,
                                  uint64_t end, uint8_t count, bool desc) override {
        note(L"SearchRoamingMessage", id, type, key, begin, end, count, desc);
        return real_.SearchRoamingMessage(id, type, key, begin, end, count, desc);
    }

    // Grows for the whole test: index 0 is the query sent on opening, and back() is the one the
    // last click caused, provided it is read right after that click.
    std::vector<std::wstring> calls;

private:
    // Taking the arguments by value strips const and the reference from the keys, so printable
    // sees a plain std::wstring and its type comparison matches.
    template <class... Args>
    void note(const wchar_t* name, Args... args) {
        std::wostringstream text;
        text << name << L"(";
        // Empty for the first argument and set to a comma by the fold after each one, which leaves
        // no comma at the end: two arguments 5 and true give "5, true".
        const char* separator = "";
        ((text << separator << printable(args), separator = ", "), ...);
        text << L")";
        calls.push_back(text.str());
    }
    template <class T>
    static std::wstring printable(T value) {
        // The branch for bool stands before the numeric ones, or flags would be printed as 1 and
        // 0. A 64-bit value with every bit set reads "max"; the narrower integers are widened, so
        // a uint8_t count of 20 reads "20".
        if constexpr (std::is_same_v<T, bool>)
            return value ? L"true" : L"false";
        else if constexpr (std::is_same_v<T, std::wstring>)
            return value;
        else if constexpr (std::is_same_v<T, uint64_t>)
            return value == ~uint64_t{0} ? L"max" : std::to_wstring(value);
        else
            return std::to_wstring(static_cast<uint64_t>(value));
    }
    qel::pub::IImIm& real_;
};

// The bridge module as the host finds it during these tests: it answers the recording facade.
class recording_bridge : public qel::kx::idll {
public:
    explicit recording_bridge(recording_im& im) : im_(im) {}
    const wchar_t* name() override { return L"svcbridge.dll"; }
    const wchar_t* file_name() override { return L"svcbridge.dll"; }
    bool query_interface(void** out, const wchar_t* name) override {
        // Any other interface name is refused and the out pointer is left as it was. The address
        // is stored as an IImIm*, since a void* may only be cast back to the very type it was made
        // from.
        if (!out || std::wcscmp(name, qel::kx::interface_names::IImIm) != 0) return false;
        *out = static_cast<qel::pub::IImIm*>(&im_);
        return true;
    }

private:
    recording_im& im_;
};

// The layout named history_host is the place the tests name when they create a panel; renaming it
// here breaks open() and the lookups through GetVirtualWindow.
constexpr const wchar_t* host_skin =
    L"<Window size=\"640,520\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"13\" default=\"true\"/>"
    L"<VerticalLayout name=\"history_host\" bkcolor=\"#FFFFFFFF\"/></Window>";

// A window of another plug-in that hosts pages.
class host_window : public UiLib::WindowImplBase, public UiLib::VirtualWindowBase {
public:
    host_window() : VirtualWindowBase(&m_PaintManager, this) {}
    UiLib::LPCTSTR GetWindowClassName() const override { return L"history_host_window"; }
    // The window is a member of the fixture and dies with it, so nothing may delete it when its
    // last message arrives.
    void OnFinalMessage(UiLib::HWND) override {}

protected:
    UiLib::CDuiString GetSkinFile() override { return host_skin; }
};

// Puts the recording facade between the panel and the bridge. A click makes a tab call the facade,
// which notes the call and hands it on; the service's answer comes back as an event that the host
// records, and the test passes it to the plug-in through route_new. Until a test routes, a tab
// stays in its waiting state, which is what lets the tests look at the buttons between a query and
// its answer.
class HistoryPanel : public SendThroughBridge {
protected:
    void SetUp() override {
        // Set before a panel is made, since its skins are looked up under this path.
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
        auto& host = bridge().bridge.host();
        void* found = nullptr;
        // The real module is kept for two purposes: to be put back in TearDown, and to have the
        // reference obtained here given back there with release().
        ASSERT_TRUE(host.query_interface(&found, qel::kx::module_ids::svcbridge));
        real_bridge_ = static_cast<qel::kx::idll*>(found);
        real_im_ = services().im;
        im_ = std::make_unique<recording_im>(*real_im_);
        fake_bridge_ = std::make_unique<recording_bridge>(*im_);
        // The facade is installed twice, as a module of the host and as services().im, so a query
        // is recorded whichever of the two ways the code takes to reach it.
        host.add_module(qel::kx::module_ids::svcbridge, fake_bridge_.get());
        services().im = im_.get();
        // routed_ starts at zero for every test, so results left from earlier would be routed to
        // the new panel and would also satisfy the waits that count events.
        host.clear_events();
        ASSERT_NE(window_.Create(nullptr, L"history", UiLib::WS_VISIBLE | UiLib::WS_POPUP, 0, 0, 0, 640, 520),
                  nullptr);
    }

    void TearDown() override {
        // The order matters: the panel goes while the window it sits in still exists, and both go
        // before the real bridge is put back. The host and services() must stop pointing at the
        // fakes here, because the fixture's members are destroyed right after TearDown.
        panel_.reset();
        window_.Close();
        auto& host = bridge().bridge.host();
        host.add_module(qel::kx::module_ids::svcbridge, real_bridge_);
        real_bridge_->release();
        services().im = real_im_;
        // A test that ends at a failed ASSERT while replies are held does not reach its own reset,
        // so the delay is cleared here as well.
        bridge().lc.set_reply_delay(proto::CID_GetSyncMsg, std::chrono::milliseconds(0));
    }

    // The query for the newest page is sent during this call, so the service's handler must be
    // registered beforehand. A failed ASSERT leaves this helper alone, not the test that called
    // it.
    void open(uint32_t peer) {
        // Both bases of the window have a GetPaintManager, so the call names the one it means.
        panel_ = std::make_shared<panel_msg_record>(window_.VirtualWindowBase::GetPaintManager(), &window_);
        ASSERT_TRUE(panel_->create_record_panel(L"history_host", &window_, 0, std::to_wstring(peer)));
    }

    // Valid once open() has run, or once a test has set panel_ itself; there is no check for a
    // missing panel or tab.
    qel::talkpane::panel_msg_record_local& local() { return *panel_->local_tab(); }

    // Routes the history results the host records, each once, until `done`.
    bool route_until(const std::function<bool()>& done, int timeout_ms = 10000) {
        return uitest::pump_until(
            [&] {
                // Routing comes before the condition on every round, so the condition sees the tab
                // as the newest results left it.
                route_new();
                return done();
            },
            timeout_ms);
    }
    void route_new() {
        auto& host = bridge().bridge.host();
        for (int32_t id : {ev::EVT_GET_MESSAGE_RECORD_SUCCESS, ev::EVT_GET_MESSAGE_RECORD_FAILED,
                           ev::EVT_SEARCH_MESSAGE_SUCCESS, ev::EVT_GET_ROAMING_MESSAGE_SUCCESS,
                           ev::EVT_GET_ROAMING_MESSAGE_FAILED, ev::EVT_SEARCH_ROAMING_MESSAGE_SUCCESS,
                           ev::EVT_SEARCH_ROAMING_MESSAGE_FAILED, ev::EVT_GET_ROAMING_CONTEXT_SUCCESS,
                           ev::EVT_GET_ROAMING_CONTEXT_FAILED}) {
            const auto events = host.events(id);
            // The reference makes the position persist between calls: with one event of a kind
            // already routed and three recorded, indexes 1 and 2 are delivered. The list is a
            // copy, so an event added while one is being handled is picked up by the next call.
            // Events go out kind by kind, so the order between different kinds is not that of
            // their arrival.
            for (size_t& routed = routed_[id]; routed < events.size(); ++routed)
                plugin_->on_event(ev::type_service, id, events[routed].wparam, events[routed].lparam,
                                  nullptr);
        }
    }
    // Routes until the local tab's query was answered.
    bool answered() {
        // The tab's request id is zero when it waits for nothing, after a failure as well as after
        // a success. With no query under way this returns true at once, so it belongs after the
        // click and not before.
        return route_until([&] { return local().request_id() == 0; });
    }

    // Enabled flags of first, previous, next and last.
    std::vector<bool> paging(qel::talkpane::panel_msg_record_base& tab) {
        // A button the tab does not have counts as disabled. The newest page of a longer
        // conversation gives {true, true, false, false}: older pages can be reached, newer ones
        // cannot.
        std::vector<bool> enabled;
        for (const auto* name : {L"btn_page_first", L"btn_page_up", L"btn_page_next", L"btn_page_last"})
            enabled.push_back(tab.control(name) && tab.control(name)->IsEnabled());
        return enabled;
    }
    void click(qel::talkpane::panel_msg_record_base& tab, const wchar_t* name) {
        auto* button = tab.control(name);
        ASSERT_NE(button, nullptr) << name;
        // The notification goes straight to the handlers and does not depend on the button being
        // enabled. The test of two quick clicks needs this, since the first click has already
        // disabled the buttons.
        button->GetManager()->SendNotify(button, L"click");
    }

    // Replaces whatever the box held before it presses the button. An empty key is allowed and
    // takes the tab back to its history.
    void search_for(qel::talkpane::panel_msg_record_base& tab, const wchar_t* key) {
        auto* edit = dynamic_cast<UiLib::CEditUI*>(tab.control(L"edit_search"));
        ASSERT_NE(edit, nullptr);
        edit->SetText(key);
        click(tab, L"btn_search");
    }
    // The server tab is made when it is first shown, so this may be called only after a click on
    // btn_remote or after show_tab(false).
    qel::talkpane::panel_msg_record_remote& remote() { return *panel_->remote_tab(); }
    // The number is a running total since SetUp, successes and failures together, not a number of
    // new results: waiting for a second answer after one has come means passing 2.
    bool remote_answered(size_t results) {
        auto& host = bridge().bridge.host();
        return route_until([&] {
            size_t seen = 0;
            for (int32_t id : {ev::EVT_GET_ROAMING_MESSAGE_SUCCESS, ev::EVT_GET_ROAMING_MESSAGE_FAILED,
                               ev::EVT_SEARCH_ROAMING_MESSAGE_SUCCESS, ev::EVT_SEARCH_ROAMING_MESSAGE_FAILED,
                               ev::EVT_GET_ROAMING_CONTEXT_SUCCESS, ev::EVT_GET_ROAMING_CONTEXT_FAILED})
                seen += host.events(id).size();
            return seen >= results;
        });
    }
    // The texts of the toast windows over the test's window.
    std::vector<std::wstring> toasts() {
        std::vector<std::wstring> texts;
        for (auto handle : UiLib::FindWindows(L"ToastWnd")) {
            auto* toast = dynamic_cast<UiLib::WindowImplBase*>(UiLib::CWindowWnd::FromHandle(handle));
            // Toasts of other windows may still be on the screen, so only those owned by the
            // test's window are counted.
            if (!toast || toast->GetOwner() != window_.GetHWND()) continue;
            auto* label = toast->GetPaintManager().GetRoot();
            // A toast without a root still adds an entry, an empty text, so the number of toasts
            // stays right.
            texts.push_back(label ? label->GetText().GetData() : L"");
        }
        return texts;
    }

    host_window window_;
    std::shared_ptr<panel_msg_record> panel_;
    std::unique_ptr<recording_im> im_;
    // Refers to *im_ and is declared after it, so it is destroyed first.
    std::unique_ptr<recording_bridge> fake_bridge_;
    qel::kx::idll* real_bridge_ = nullptr;
    qel::pub::IImIm* real_im_ = nullptr;
    // For each event kind, how many of the recorded events have already been passed to the
    // plug-in, which is also the index of the next one to pass.
    std::map<int32_t, size_t> routed_;
};

// What a full page away from a known end gives: there may be more on either side. The opposite,
// all four off, stands both for a query still waiting and for a result with nothing to page
// through.
const std::vector<bool> all_enabled{true, true, true, true};
const std::vector<bool> all_disabled{false, false, false, false};

TEST_F(HistoryPanel, OpeningShowsTheNewestPageAndPagingFollowsTheAnswers) {
    constexpr uint32_t peer = 20021;
    // Registered before open(), which sends its first query at once.
    bridge().lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(conversation(peer, 45)));
    open(peer);
    ASSERT_EQ(im_->calls.size(), 1u);
    // The time "max" with the direction flag true means backwards from the end of time, in other
    // words the newest 20.
    EXPECT_EQ(im_->calls[0], L"GetMessageRecord(20021, 1, max, 20, true, false, false, false)");
    ASSERT_TRUE(answered());
    // The pointer is kept through all the steps below: paging refills the same view and does not
    // replace it.
    auto* view = local().current_view();
    EXPECT_EQ(view_rows::message_ids(*view), ids_of(peer, 26, 45));
    EXPECT_EQ(paging(local()), (std::vector<bool>{true, true, false, false}));

    click(local(), L"btn_page_up");
    EXPECT_EQ(paging(local()), all_disabled) << "the buttons wait for the answer";
    // The oldest row is message 26, stored at 26000000. The anchor itself is not part of the
    // answer, so the page before it ends at 25 and begins at 6.
    EXPECT_EQ(im_->calls.back(), L"GetMessageRecord(20021, 1, 26000000, 20, true, false, false, false)")
        << "the anchor is the oldest shown";
    ASSERT_TRUE(answered());
    EXPECT_EQ(view_rows::message_ids(*view), ids_of(peer, 6, 25));
    EXPECT_EQ(paging(local()), all_enabled);

    click(local(), L"btn_page_first");
    // Time 0 with the direction flag false reads forwards from the beginning, which gives 1 to 20.
    EXPECT_EQ(im_->calls.back(), L"GetMessageRecord(20021, 1, 0, 20, false, false, false, false)");
    ASSERT_TRUE(answered());
    EXPECT_EQ(view_rows::message_ids(*view), ids_of(peer, 1, 20));
    EXPECT_EQ(paging(local()), (std::vector<bool>{false, false, true, true}));

    click(local(), L"btn_page_next");
    EXPECT_EQ(im_->calls.back(), L"GetMessageRecord(20021, 1, 20000000, 20, false, false, false, false)")
        << "the anchor is the newest shown";
    ASSERT_TRUE(answered());
    EXPECT_EQ(view_rows::message_ids(*view), ids_of(peer, 21, 40));
    // Five newer messages remain, and the page of 20 is full, so both directions stay open.
    EXPECT_EQ(paging(local()), all_enabled);

    click(local(), L"btn_page_last");
    EXPECT_EQ(im_->calls.back(), L"GetMessageRecord(20021, 1, max, 20, true, false, false, false)");
    ASSERT_TRUE(answered());
    EXPECT_EQ(view_rows::message_ids(*view), ids_of(peer, 26, 45));
    EXPECT_EQ(paging(local()), (std::vector<bool>{true, true, false, false}));
}

// Walks through the 45 stored messages by the paging buttons: each click asks from the shown
// page's edge and shows the page the service holds there.
TEST_F(HistoryPanel, AReloadCalledOffTheUiThreadIsRefusedAndAsksNothing) {
    constexpr uint32_t peer = 20021;
    bridge().lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(conversation(peer, 45)));
    open(peer);
    ASSERT_TRUE(answered());
    const size_t asked = im_->calls.size();
    // Has to match the logged text exactly, since the count looks for this string.
    const wchar_t* refused = L"panel_msg_record_local::do_reload called off the UI thread";
    // The log may already hold this line, so the test compares with the count taken before the
    // call.
    const int before = bridge().bridge.host().log().count(refused);
    // Joined at once, so the test's thread does not touch the tab while the other one does, and
    // the log and the recorded calls are read after the call has ended.
    std::thread([&] { local().do_reload(); }).join();
    EXPECT_EQ(bridge().bridge.host().log().count(refused), before + 1);
    EXPECT_EQ(im_->calls.size(), asked);
}

// Each walk starts from the newest page and checks, for every click, the query, the rows and the
// buttons. The expected flags follow from how full a page is: going forward from 25 gives 26 to
// 45, a full page, so the buttons stay enabled although nothing newer exists, while going forward
// from 40 gives five rows and turns next and last off. The first and last buttons know their end
// without counting.
TEST_F(HistoryPanel, EveryPagingWalkShowsThePagesTheServiceHolds) {
    struct step {
        const wchar_t* button;
        const wchar_t* asked;  // time and direction of the read
        int first, last;       // the messages shown
        std::vector<bool> enabled;
    };
    const struct {
        const char* walk;
        std::vector<step> steps;
    } walks[] = {
        {"older, then newer again",
         {{L"btn_page_up", L"26000000, 20, true", 6, 25, all_enabled},
          {L"btn_page_next", L"25000000, 20, false", 26, 45, all_enabled}}},
        {"to the oldest by the previous button",
         {{L"btn_page_up", L"26000000, 20, true", 6, 25, all_enabled},
          {L"btn_page_up", L"6000000, 20, true", 1, 5, {false, false, true, true}}}},
        {"from the first page to the end",
         {{L"btn_page_first", L"0, 20, false", 1, 20, {false, false, true, true}},
          {L"btn_page_next", L"20000000, 20, false", 21, 40, all_enabled},
          {L"btn_page_next", L"40000000, 20, false", 41, 45, {true, true, false, false}},
          {L"btn_page_last", L"max, 20, true", 26, 45, {true, true, false, false}}}},
    };
    uint32_t peer = 20050;
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.walk);
        // Peers 20051 to 20053, one for each walk, keep the ids and the recorded queries of one
        // walk apart from those of the one before.
        ++peer;
        bridge().lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(conversation(peer, 45)));
        open(peer);
        ASSERT_TRUE(answered());
        ASSERT_EQ(view_rows::message_ids(*local().current_view()), ids_of(peer, 26, 45));
        for (const auto& next : walk.steps) {
            SCOPED_TRACE(next.button);
            click(local(), next.button);
            // The table holds just the part that varies. For the first step this yields
            // "GetMessageRecord(20051, 1, 26000000, 20, true, false, false, false)".
            EXPECT_EQ(im_->calls.back(), L"GetMessageRecord(" + std::to_wstring(peer) + L", 1, " +
                                             next.asked + L", false, false, false)");
            ASSERT_TRUE(answered());
            EXPECT_EQ(view_rows::message_ids(*local().current_view()), ids_of(peer, next.first, next.last));
            EXPECT_EQ(paging(local()), next.enabled);
        }
        // All walks use the same place in the same window, so the panel is taken out before the
        // next open() puts a new one there.
        ASSERT_TRUE(panel_->destroy_record_panel(&window_));
    }
}

// One message short of a page of 20: the newest page comes back incomplete, so it holds the whole
// conversation and there is nowhere to go in either direction.
TEST_F(HistoryPanel, AFirstPageOfNineteenDisablesEveryPagingButton) {
    constexpr uint32_t peer = 20022;
    bridge().lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(conversation(peer, 19)));
    open(peer);
    ASSERT_TRUE(answered());
    EXPECT_EQ(view_rows::message_ids(*local().current_view()), ids_of(peer, 1, 19));
    EXPECT_EQ(paging(local()), all_disabled);
}

TEST_F(HistoryPanel, OfTwoQuickPageClicksOnlyTheSecondAnswerIsShown) {
    constexpr uint32_t peer = 20023;
    auto& lc = bridge().lc;
    lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(conversation(peer, 45)));
    open(peer);
    ASSERT_TRUE(answered());
    // With the replies held, neither click can be answered before the other has been made, so both
    // queries are under way together.
    lc.set_reply_delay(proto::CID_GetSyncMsg, loopback::kHeldReplies);
    click(local(), L"btn_page_up");
    click(local(), L"btn_page_first");
    // The query of the opening and one for each click; the second click is not swallowed while the
    // first one waits.
    ASSERT_EQ(im_->calls.size(), 3u);
    ASSERT_TRUE(lc.wait_for(
        [&](const LcRecord& record) {
            return record.command == proto::CID_GetSyncMsg &&
                   record.direction == LcRecord::Direction::received;
        },
        hang_guard::limit(std::chrono::seconds(5))));
    lc.set_reply_delay(proto::CID_GetSyncMsg, std::chrono::milliseconds(0));
    auto& host = bridge().bridge.host();
    // Three successes: the one from the opening, which was routed earlier, and the two that were
    // held.
    ASSERT_TRUE(route_until([&] { return host.events(ev::EVT_GET_MESSAGE_RECORD_SUCCESS).size() >= 3; }));
    // The third result may have been recorded after the last round's routing and before its count,
    // so it is routed here to be sure.
    route_new();
    // The answer to the first click would have shown 6 to 25. Its request id is no longer the one
    // the tab waits for.
    EXPECT_EQ(view_rows::message_ids(*local().current_view()), ids_of(peer, 1, 20));
}

TEST_F(HistoryPanel, AFailedReadGivesThePagingButtonsBack) {
    constexpr uint32_t peer = 20024;
    auto& lc = bridge().lc;
    lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(conversation(peer, 400)));
    // Long enough that the pages the opening asks ahead never reach its first page: that page is
    // read from the server whenever the pages ahead are answered.
    open(peer);
    ASSERT_TRUE(answered());
    // Replaces the history handler, so the next read that reaches the service is answered with
    // code 500 and no messages.
    lc.on_request(proto::CID_GetSyncMsg,
                  loopback::replies_in_turn({loopback::sync_messages_reply(500, {}, false)}));
    click(local(), L"btn_page_first");
    EXPECT_EQ(paging(local()), all_disabled);
    // Waits for the failure event itself; answered() would be satisfied by a success too.
    ASSERT_TRUE(route_until(
        [&] { return !bridge().bridge.host().events(ev::EVT_GET_MESSAGE_RECORD_FAILED).empty(); }));
    EXPECT_EQ(local().request_id(), 0u);
    // After a failure all four are enabled, not just the two that the newest page had before the
    // click.
    EXPECT_EQ(paging(local()), all_enabled);
    EXPECT_EQ(view_rows::message_ids(*local().current_view()), ids_of(peer, 381, 400))
        << "the view stays as it was";
}

TEST_F(HistoryPanel, ALocalSearchWithoutHitsShowsTheEmptyResultAndAHitShowsInItsContext) {
    constexpr uint32_t peer = 20025;
    bridge().lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(conversation(peer, 45)));
    open(peer);
    ASSERT_TRUE(answered());

    search_for(local(), L"  不存在的词  ");
    // The blanks around the word are gone from the query, and the span runs from "max" down to 0,
    // so the whole history is searched from the newest message back.
    EXPECT_EQ(im_->calls.back(), L"SearchMessage(20025, 1, 不存在的词, max, 0, 20, false)");
    EXPECT_EQ(dynamic_cast<UiLib::CEditUI*>(local().control(L"edit_search"))->GetText().GetData(),
              std::wstring(L"不存在的词"))
        << "the word alone stays in the box";
    ASSERT_TRUE(answered());
    // The modes as these tests meet them: 1 is the history, 2 the results of a search, 3 the
    // messages around one hit. Each has a view of its own, reached with view_of.
    EXPECT_EQ(local().mode(), 2);
    ASSERT_NE(local().view_of(2), nullptr);
    EXPECT_TRUE(view_rows::shows_search_nothing(*local().view_of(2)));
    EXPECT_EQ(paging(local()), all_disabled);
    // Outside the history the return button takes the place of the refresh button.
    EXPECT_TRUE(local().control(L"btn_reback")->IsVisible());
    EXPECT_FALSE(local().control(L"btn_refresh")->IsVisible());

    click(local(), L"btn_reback");
    // The mode changes with the click, before the answer; the newest page is then read again and
    // not taken from the earlier view.
    EXPECT_EQ(local().mode(), 1);
    EXPECT_EQ(im_->calls.back(), L"GetMessageRecord(20025, 1, max, 20, true, false, false, false)");
    ASSERT_TRUE(answered());
    EXPECT_EQ(view_rows::message_ids(*local().current_view()), ids_of(peer, 26, 45));

    // Every stored text begins with this word, so the search is certain to have hits if it looks
    // at the stored messages at all.
    search_for(local(), L"消息");
    ASSERT_TRUE(answered());
    auto* hits = local().view_of(2);
    ASSERT_FALSE(view_rows::message_ids(*hits).empty()) << "the stored messages are searched";
    const std::wstring hit = view_rows::message_ids(*hits).front();
    auto* hit_bubble = dynamic_cast<UiLib::RichUI::CTextItem*>(UiLib::RichUI::FindMsgItem(*hits, hit));
    ASSERT_NE(hit_bubble, nullptr);
    ASSERT_FALSE(hit_bubble->Matches().empty());
    EXPECT_EQ(hit_bubble->Matches().front()->kind, UiLib::RichUI::MatchInfo::search_key) << "the key is marked";
    uint64_t hit_time = 0;
    // The time is looked up in the search view, because the query below must carry exactly that
    // message's time as its anchor.
    ASSERT_TRUE(qel::talkpane::find_message_time(*hits, hit, hit_time));
    // The search view's context control of that hit.
    auto* context = hits->FindControl(hit.c_str());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetUserData(), L"check_aroundmsg");
    window_.VirtualWindowBase::GetPaintManager()->SendNotify(context, L"click");
    // The second flag, with_time, is true here and false when paging. It makes the anchor's own
    // time part of the answer, which is why the page begins with the hit and not with the message
    // after it.
    EXPECT_EQ(im_->calls.back(), L"GetMessageRecord(20025, 1, " + std::to_wstring(hit_time) +
                                     L", 20, false, true, false, false)");
    EXPECT_EQ(local().mode(), 3);
    ASSERT_TRUE(answered());
    EXPECT_EQ(view_rows::message_ids(*local().current_view()).front(), hit) << "the page starts at the hit";
    EXPECT_EQ(view_rows::highlighted_ids(*local().current_view()), std::vector<std::wstring>{hit});
    EXPECT_EQ(paging(local()), all_enabled);
}

// A peer's text whose first letters lower-case to more units ("İ" to two): the search view marks
// the key on its own letters, where it is drawn.
TEST_F(HistoryPanel, ALocalSearchMarksTheKeyOnItsOwnLettersAfterLettersThatLowerCaseLonger) {
    constexpr uint32_t peer = 20029;
    std::vector<proto::MessageListItem> history = conversation(peer, 3);
    history.push_back(stored_text(peer, 4, peer, L"İİİabc"));
    bridge().lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(history));
    open(peer);
    ASSERT_TRUE(answered());
    search_for(local(), L"ABC");
    ASSERT_TRUE(answered());
    ASSERT_EQ(local().mode(), 2);
    auto* hit = dynamic_cast<UiLib::RichUI::CTextItem*>(
        UiLib::RichUI::FindMsgItem(*local().view_of(2), id_of(peer, 4)));
    ASSERT_NE(hit, nullptr) << "the stored message is found";
    ASSERT_EQ(hit->Matches().size(), 1u);
    const auto& mark = hit->Matches().front();
    EXPECT_EQ(mark->kind, UiLib::RichUI::MatchInfo::search_key);
    // Lower-cased, each "İ" takes two units, so "abc" begins at 6 in the lowered text but at 3 in
    // the text that is drawn. A position taken over from the lowered text would fail here.
    EXPECT_EQ(mark->start, 3);
    EXPECT_EQ(mark->length, 3);
    EXPECT_EQ(mark->text, QStringLiteral("abc"));
    // The layout places the mark on the pieces it draws in the key's colour.
    ASSERT_TRUE(route_until([&] { return !mark->pieces.empty(); }));
    std::wstring drawn;
    // A mark may be drawn in several pieces, so their texts are joined before the comparison.
    for (const UiLib::RichUI::PiecePtr& piece : mark->pieces) drawn += piece->text();
    EXPECT_EQ(drawn, L"abc");
}

// A server holding the conversation's messages: roaming pages by time and direction, and searches
// answered with the messages inside the asked span, newest first.
loopback::LcHandler roaming_server(std::vector<proto::MessageListItem> history) {
    // The list is captured by value, so the handler can go on answering after the caller's own
    // list is gone. It has to be in ascending time, as conversation() makes it.
    return [history](const loopback::LcRequest& request) -> std::optional<std::string> {
        proto::GetRoamingMsgRequest asked;
        asked.ParseFromString(request.message);
        std::vector<proto::MessageListItem> page;
        // Both directions leave out the timestamp itself. For older pages the walk starts at the
        // end, so the page comes out newest first and holds the messages nearest to the anchor;
        // for newer ones it comes out in ascending order.
        if (asked.direction() == proto::RoamingDirection_Older) {
            for (auto it = history.rbegin(); it != history.rend() && page.size() < asked.count(); ++it)
                if (it->msg_time() < asked.timestamp()) page.push_back(*it);
        } else {
            for (auto it = history.begin(); it != history.end() && page.size() < asked.count(); ++it)
                if (it->msg_time() > asked.timestamp()) page.push_back(*it);
        }
        // The last argument is true whenever the page is full, even if the conversation happens to
        // end exactly there.
        return loopback::roaming_reply(200, page, page.size() == asked.count());
    };
}

loopback::LcHandler search_server(std::vector<proto::MessageListItem> history) {
    return [history](const loopback::LcRequest& request) -> std::optional<std::string> {
        proto::SearchMsgRequest asked;
        asked.ParseFromString(request.message);
        proto::SearchMsgResponse found;
        found.mutable_base_response()->set_code(200);
        // A search that goes back in time has a begin later than its end, for example max and 0,
        // so the bounds are put in order first.
        const uint64_t low = std::min(asked.begin_time(), asked.end_time());
        const uint64_t high = std::max(asked.begin_time(), asked.end_time());
        // The key in the request is not looked at: whatever lies inside the span counts as found,
        // up to the asked count. This suits a word that every stored message contains.
        for (auto it = history.rbegin();
             it != history.rend() && found.msgs_size() < static_cast<int>(asked.count()); ++it)
            if (it->msg_time() >= low && it->msg_time() <= high) *found.add_msgs() = *it;
        found.set_has_more(found.msgs_size() == static_cast<int>(asked.count()));
        return found.SerializeAsString();
    };
}

TEST_F(HistoryPanel, TheServerTabReadsPagesSearchesByPeriodAndToastsAFailedRead) {
    constexpr uint32_t peer = 20026;
    auto& lc = bridge().lc;
    const auto history = conversation(peer, 45);
    lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(history));
    lc.on_request(proto::CID_GetRoamingMsg, roaming_server(history));
    lc.on_request(proto::CID_SearchMsg, search_server(history));
    open(peer);
    ASSERT_TRUE(answered());
    EXPECT_EQ(panel_->remote_tab(), nullptr) << "made on its first showing";
    click(local(), L"btn_remote");
    ASSERT_NE(panel_->remote_tab(), nullptr);
    // The time between these two parts is left unchecked; the fixed parts are the peer before it
    // and the direction, the count and the order after it.
    EXPECT_TRUE(im_->calls.back().starts_with(L"GetRoamingMessage(20026, 1, ")) << im_->calls.back();
    EXPECT_TRUE(im_->calls.back().ends_with(L", true, 20, false)")) << im_->calls.back();
    ASSERT_TRUE(remote_answered(1));
    EXPECT_EQ(view_rows::message_ids(*remote().current_view()), ids_of(peer, 26, 45));
    const auto sides = view_rows::own_sides(*remote().current_view());
    EXPECT_TRUE(sides[0]) << "h-26 is the signed-in user's";
    EXPECT_FALSE(sides[1]) << "h-27 is the peer's";
    EXPECT_TRUE(remote().control(L"btn_refresh")->IsVisible());
    EXPECT_TRUE(remote().control(L"opt_search")->IsVisible());

    auto* dates = dynamic_cast<UiLib::CComboUI*>(remote().control(L"combo_date"));
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->GetCurSel(), 3) << "total is the first choice";
    // Choosing the first entry limits the next search to the last seven days, as the bounds below
    // confirm.
    dates->SelectItem(0);
    // The tab reads the clock somewhere between this reading and the one after the click, so the
    // start of the period must lie between the two, each less one week.
    const uint64_t before = qel::talkpane::get_server_time();
    search_for(remote(), L"消息");
    const uint64_t after = qel::talkpane::get_server_time();
    const std::wstring prefix = L"SearchRoamingMessage(20026, 1, 消息, max, ";
    ASSERT_TRUE(im_->calls.back().starts_with(prefix)) << im_->calls.back();
    // The number follows the prefix directly, and stoull stops at the comma behind it.
    const uint64_t start = std::stoull(im_->calls.back().substr(prefix.size()));
    // Microseconds: 86'400'000'000 in a day, times seven is 604'800'000'000.
    constexpr uint64_t week = 7ULL * 86'400'000'000ULL;
    EXPECT_GE(start, before - week);
    EXPECT_LE(start, after - week);
    EXPECT_TRUE(im_->calls.back().ends_with(L", 20, false)"));
    EXPECT_EQ(remote().mode(), 2);
    EXPECT_EQ(remote().view_of(2)->search_text(), L"消息");

    // Later pages of the same search ignore the period.
    const struct {
        const wchar_t* button;
        std::wstring expected;
    } pages[] = {
        {L"btn_page_first", L"SearchRoamingMessage(20026, 1, 消息, 0, max, 20, true)"},
        {L"btn_page_last", L"SearchRoamingMessage(20026, 1, 消息, max, 0, 20, true)"},
    };
    for (const auto& page : pages) {
        click(remote(), page.button);
        EXPECT_EQ(im_->calls.back(), page.expected);
    }
    // The anchors of the next two clicks come from the shown page, so there must be one first;
    // until then oldest_time is zero.
    ASSERT_TRUE(route_until([&] {
        return bridge().bridge.host().events(ev::EVT_SEARCH_ROAMING_MESSAGE_SUCCESS).size() >= 1 &&
               remote().oldest_time() != 0;
    }));
    const uint64_t oldest = remote().oldest_time();
    const uint64_t newest = remote().newest_time();
    click(remote(), L"btn_page_up");
    // A search span includes both its ends, so the bound moves one microsecond past the oldest
    // message. With the oldest at 26000000 the query starts at 25999999, and that message does not
    // come back on the next page.
    EXPECT_EQ(im_->calls.back(),
              L"SearchRoamingMessage(20026, 1, 消息, " + std::to_wstring(oldest - 1) + L", 0, 20, true)");
    click(remote(), L"btn_page_next");
    // The previous click's answer has not been routed yet, so the tab still holds the page that
    // newest was read from.
    EXPECT_EQ(im_->calls.back(),
              L"SearchRoamingMessage(20026, 1, 消息, " + std::to_wstring(newest + 1) + L", max, 20, true)");

    // A failed history read: the toast once, the buttons back.
    search_for(remote(), L"");
    // An empty key ends the search and returns the tab to its history.
    EXPECT_EQ(remote().mode(), 1);
    lc.on_request(proto::CID_GetRoamingMsg,
                  loopback::replies_in_turn({loopback::base_response_message(500, "busy")}));
    auto& host = bridge().bridge.host();
    click(remote(), L"btn_refresh");
    // Read straight after the click, while the refresh is still waiting, as the id goes back to
    // zero once it has been answered.
    const auto asked = static_cast<intptr_t>(remote().request_id());
    // Only the failure of the refresh's own request counts (an earlier read may fail too).
    ASSERT_TRUE(route_until([&] {
        for (const auto& event : host.events(ev::EVT_GET_ROAMING_MESSAGE_FAILED))
            if (event.wparam == asked) return true;
        return false;
    }));
    // The failure may have been recorded after the last routing, and the toast appears only when
    // the plug-in receives it.
    route_new();
    EXPECT_EQ(toasts(),
              std::vector<std::wstring>{
                  UiLib::CLanguageUI::GetString(L"panel_msg_record", L"err_get_remote_message").str()});
    EXPECT_EQ(paging(remote()), all_enabled);
}

// Blanks alone, sent with the button or with Enter, and a word no message holds: each tab says
// that nothing was found, or (for a box that holds nothing once trimmed) shows the history again,
// never an empty pane.
TEST_F(HistoryPanel, ASearchOfBlanksOrOfAWordNothingHoldsNeverLeavesEitherTabEmpty) {
    constexpr uint32_t peer = 20028;
    auto& lc = bridge().lc;
    const auto history = conversation(peer, 5);
    lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(history));
    lc.on_request(proto::CID_GetRoamingMsg, roaming_server(history));
    // The service holds nothing for any word.
    lc.on_request(proto::CID_SearchMsg, [](const loopback::LcRequest&) -> std::optional<std::string> {
        proto::SearchMsgResponse found;
        found.mutable_base_response()->set_code(200);
        return found.SerializeAsString();
    });
    open(peer);
    ASSERT_TRUE(answered());
    click(local(), L"btn_remote");
    ASSERT_TRUE(remote_answered(1));
    const struct {
        bool server;
        const wchar_t* key;
        bool by_enter;
    } cases[] = {
        {false, L"   ", true}, {false, L"   ", false}, {false, L"", true}, {false, L"不存在的词", true},
        {true, L"   ", true},  {true, L"   ", false},  {true, L"", true},  {true, L"不存在的词", true},
        {true, L"不存在的词", false},
    };
    // The cases share one panel and each starts from what the one before left, so the tabs also go
    // from an empty search result back to the history and the other way round.
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.server ? "server tab, " : "local tab, ") + "[" +
                     QString::fromWCharArray(each.key).toStdString() + "]" + (each.by_enter ? " by Enter" : " by the button"));
        qel::talkpane::panel_msg_record_base& tab =
            each.server ? static_cast<qel::talkpane::panel_msg_record_base&>(remote()) : local();
        auto* edit = dynamic_cast<UiLib::CEditUI*>(tab.control(L"edit_search"));
        ASSERT_NE(edit, nullptr);
        edit->SetText(each.key);
        if (each.by_enter) {
            // Pressing Enter reaches the tab as a "return" notification from the edit box.
            edit->GetManager()->SendNotify(edit, L"return");
        } else {
            click(tab, L"btn_search");
        }
        // An empty string has no character other than a blank either, so it is treated like
        // blanks.
        const bool blank = std::wstring_view(each.key).find_first_not_of(L' ') == std::wstring_view::npos;
        // Waits for what is on the screen and not for the end of a request. A missing view counts
        // as not yet shown, so a pane left empty runs into the time limit and fails.
        const bool shown = route_until([&] {
            auto* view = tab.current_view();
            if (!view) return false;
            return blank ? tab.mode() == 1 && !view_rows::message_ids(*view).empty()
                         : tab.mode() == 2 && view_rows::shows_search_nothing(*view);
        });
        EXPECT_TRUE(shown) << "mode " << tab.mode() << ", "
                           << (tab.current_view() ? view_rows::message_ids(*tab.current_view()).size() : 0)
                           << " rows shown";
    }
}

TEST_F(HistoryPanel, TheServerSearchCanBeSwitchedOff) {
    constexpr uint32_t peer = 20027;
    auto& lc = bridge().lc;
    lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(conversation(peer, 3)));
    lc.on_request(proto::CID_GetRoamingMsg, roaming_server(conversation(peer, 3)));
    auto& config = *services().global_data->cfg_read_mgr.get();
    config.enable_search_roaming = 0;
    open(peer);
    // The setting takes effect when the server tab is made, and this call makes it, so the value
    // must be zero before and not merely by the time the checks run.
    panel_->show_tab(false);
    // Set back before the checks, so a failed one cannot leave the setting off for the tests that
    // follow.
    config.enable_search_roaming = 1;
    EXPECT_FALSE(remote().control(L"btn_refresh")->IsVisible());
    EXPECT_FALSE(remote().control(L"opt_search")->IsVisible());
    EXPECT_TRUE(local().control(L"opt_search")->IsVisible()) << "the local tab keeps its search";
}

TEST_F(HistoryPanel, TheInterfaceGivesEachCallerItsOwnPanelInItsOwnWindow) {
    constexpr uint32_t peer = 20028;
    bridge().lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(conversation(peer, 5)));
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(plugin_->query_interface(&first, qel::kx::interface_names::msg_record_interface));
    ASSERT_TRUE(plugin_->query_interface(&second, qel::kx::interface_names::msg_record_interface));
    ASSERT_NE(first, second);
    // The void* is cast back to the interface first and then down to the implementation; going
    // there directly could give a wrong address. The caller owns the object it receives, so
    // unique_ptr deletes it.
    std::unique_ptr<qel::talkpane::msg_record_interface_impl> one(
        static_cast<qel::talkpane::msg_record_interface_impl*>(
            static_cast<qel::talkpane::msg_record_interface*>(first)));
    std::unique_ptr<qel::talkpane::msg_record_interface_impl> other(
        static_cast<qel::talkpane::msg_record_interface_impl*>(
            static_cast<qel::talkpane::msg_record_interface*>(second)));

    // An empty place name, a missing window and a session without a panel are each refused, and
    // the lookup that follows shows that none of them left anything in the window.
    EXPECT_FALSE(one->create_record_panel(L"", &window_, 0, L"20028"));
    EXPECT_FALSE(one->create_record_panel(L"history_host", nullptr, 0, L"20028"));
    EXPECT_FALSE(one->load_session(0, L"20028")) << "no panel yet";
    EXPECT_EQ(window_.GetVirtualWindow(L"history_host"), nullptr);
    ASSERT_TRUE(one->create_record_panel(L"history_host", &window_, 0, L"20028"));
    ASSERT_NE(one->panel(), nullptr);
    EXPECT_EQ(other->panel(), nullptr) << "each object has its own panel";
    EXPECT_EQ(window_.GetVirtualWindow(L"history_host"), one->panel().get());
    // The helpers local() and answered() go through panel_, which this test does not set, so the
    // condition is written out for the object's own panel.
    ASSERT_TRUE(route_until([&] { return one->panel()->local_tab()->request_id() == 0; }));
    EXPECT_EQ(view_rows::message_ids(*one->panel()->local_tab()->current_view()), ids_of(peer, 1, 5));

    constexpr uint32_t next = 20029;
    bridge().lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(conversation(next, 4)));
    // Changes the conversation within the existing panel: the new query goes out during the call,
    // so the handler for the second peer is registered first.
    ASSERT_TRUE(one->load_session(0, L"20029"));
    EXPECT_EQ(one->panel()->session_id(), L"20029");
    EXPECT_TRUE(im_->calls.back().starts_with(L"GetMessageRecord(20029, 1, max, 20, true"));
    ASSERT_TRUE(route_until([&] { return one->panel()->local_tab()->request_id() == 0; }));
    EXPECT_EQ(view_rows::message_ids(*one->panel()->local_tab()->current_view()), ids_of(next, 1, 4));

    EXPECT_TRUE(one->destroy_record_panel(&window_));
    EXPECT_EQ(one->panel(), nullptr);
    EXPECT_EQ(window_.GetVirtualWindow(L"history_host"), nullptr);
    EXPECT_EQ(window_.GetVirtualWindow(L"panel_local"), nullptr) << "the local tab went with it";
}

// The history panel in the history tab of a conversation frame of the chat window.
class HistoryInFrame : public HistoryPanel {
protected:
    void TearDown() override {
        panel_.reset();  // the frames' own references are the last ones, gone with the window
        // Closed before the base's TearDown, because the frames may still use the recording
        // facade, which is taken out there.
        close_chat_window();
        HistoryPanel::TearDown();
    }

    std::shared_ptr<qel::talkpane::frame_chat> open_frame(uint32_t peer) {
        auto frame = qel::talkpane::window_chat_main::instance().OpenChat(qel::e_single_chat,
                                                                          std::to_wstring(peer), 0, L"", L"");
        EXPECT_NE(frame, nullptr);
        // Points panel_ at the frame's own panel, so that local(), remote() and answered() work on
        // it. If no frame was made, panel_ keeps its old value and the caller has to stop at the
        // null frame.
        if (frame) panel_ = frame->GetHistoryPanel();
        return frame;
    }
};

TEST_F(HistoryInFrame, TheHistoryTabReadsTheNewestPageWhenFirstOpened) {
    constexpr uint32_t peer = 20041;
    bridge().lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(conversation(peer, 45)));
    auto frame = open_frame(peer);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(panel_, nullptr);
    ASSERT_NE(panel_->local_tab(), nullptr) << "placed into the tab when the frame is made";
    // The root's parent is the layout the panel was placed into. Only the beginning of its name is
    // compared, as the rest differs from frame to frame.
    auto* place = panel_->GetRoot()->GetParent();
    ASSERT_NE(place, nullptr);
    EXPECT_TRUE(std::wstring(place->GetName().GetData()).starts_with(L"tab_content_msg_history"));
    EXPECT_EQ(panel_->session_id(), L"20041");
    ASSERT_EQ(im_->calls.size(), 1u) << "nothing is read for the tab while it is closed";
    // The last flag, local, tells the two readers apart: the conversation asks with true, the
    // history tab with false.
    EXPECT_EQ(im_->calls[0], L"GetMessageRecord(20041, 1, max, 20, true, false, false, true)")
        << "the conversation's own first page";

    frame->SelectContentTab(1);
    ASSERT_EQ(im_->calls.size(), 2u);
    EXPECT_EQ(im_->calls[1], L"GetMessageRecord(20041, 1, max, 20, true, false, false, false)");
    ASSERT_TRUE(answered());
    EXPECT_EQ(view_rows::message_ids(*local().current_view()), ids_of(peer, 26, 45));
    EXPECT_EQ(paging(local()), (std::vector<bool>{true, true, false, false}));
    ASSERT_TRUE(route_until([&] { return !view_rows::message_ids(*frame->GetBubbleView()).empty(); }));
    EXPECT_EQ(view_rows::message_ids(*frame->GetBubbleView()), ids_of(peer, 26, 45))
        << "the conversation shows its newest page";

    // Leaving the tab and coming back sends no query, so the count stays at two; the paging that
    // follows starts from the page that was kept.
    frame->SelectContentTab(0);
    frame->SelectContentTab(1);
    EXPECT_EQ(im_->calls.size(), 2u) << "the tab keeps its page";
    click(local(), L"btn_page_up");
    EXPECT_EQ(im_->calls.back(), L"GetMessageRecord(20041, 1, 26000000, 20, true, false, false, false)");
    ASSERT_TRUE(answered());
    EXPECT_EQ(view_rows::message_ids(*local().current_view()), ids_of(peer, 6, 25));
}

TEST_F(HistoryInFrame, OpeningOnTheHistoryTabWithAKeySearchesIt) {
    constexpr uint32_t peer = 20044;
    bridge().lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(conversation(peer, 45)));
    // Calls OpenChat directly because open_frame selects tab 0 and passes no key, whereas here the
    // frame opens on tab 1 with a word to search for.
    auto frame = qel::talkpane::window_chat_main::instance().OpenChat(
        qel::e_single_chat, std::to_wstring(peer), 1, L"不存在的词", L"");
    ASSERT_NE(frame, nullptr);
    panel_ = frame->GetHistoryPanel();
    ASSERT_NE(panel_, nullptr);
    ASSERT_FALSE(im_->calls.empty()) << "the top toolbar selected the history tab";
    EXPECT_EQ(im_->calls.back(), L"SearchMessage(20044, 1, 不存在的词, max, 0, 20, false)");
    EXPECT_EQ(dynamic_cast<UiLib::CEditUI*>(local().control(L"edit_search"))->GetText().GetData(),
              std::wstring(L"不存在的词"));
    ASSERT_TRUE(answered());
    EXPECT_EQ(local().mode(), 2) << "the search's answer is the one shown";
}

TEST_F(HistoryInFrame, EachFrameOfTheWindowHasAHistoryPanelOfItsOwn) {
    auto& lc = bridge().lc;
    std::vector<std::shared_ptr<qel::talkpane::frame_chat>> frames;
    // The counts differ, so a page that landed in the wrong frame's panel would show the wrong
    // number of rows as well as the wrong ids.
    for (auto [peer, count] : {std::pair{20042u, 7}, std::pair{20043u, 4}}) {
        SCOPED_TRACE(peer);
        lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(conversation(peer, count)));
        auto frame = open_frame(peer);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(panel_->local_tab(), nullptr) << "its pages' names are its own";
        frame->SelectContentTab(1);
        ASSERT_FALSE(im_->calls.empty());
        EXPECT_EQ(im_->calls.back(),
                  L"GetMessageRecord(" + std::to_wstring(peer) + L", 1, max, 20, true, false, false, false)");
        ASSERT_TRUE(answered());
        EXPECT_EQ(view_rows::message_ids(*local().current_view()), ids_of(peer, 1, count));
        click(local(), L"btn_remote");
        ASSERT_NE(panel_->remote_tab(), nullptr);
        EXPECT_TRUE(im_->calls.back().starts_with(L"GetRoamingMessage(" + std::to_wstring(peer)))
            << im_->calls.back();
        // Kept so that the first frame is still there for the checks after the loop, when panel_
        // already refers to the second one.
        frames.push_back(frame);
    }
    ASSERT_NE(frames[0]->GetHistoryPanel(), frames[1]->GetHistoryPanel());
    EXPECT_EQ(view_rows::message_ids(*frames[0]->GetHistoryPanel()->local_tab()->current_view()), ids_of(20042, 1, 7))
        << "the first frame's panel kept its page";
}

}  // namespace
