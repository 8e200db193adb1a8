// The message history panel through the real bridge and SDK against the loopback service, which
// holds the conversations' messages: the panel placed into a window of the test, its queries
// recorded on their way to the bridge, the bridge's results routed to the plug-in.
#include <peers/loopback/im_history_replies.h>
#include <peers/loopback/reply_hold.h>
#include <proto/GetRoamingMsgRequest.pb.h>
#include <proto/GetSyncMsgRequest.pb.h>
#include <proto/MsgPayload.pb.h>
#include <sstream>
#include <uilib/button.h>
#include <uilib/edit.h>
#include <uilib/tab_layout.h>

#include "idle_im.h"
#include "interface/ipemo_op.h"
#include "interface/pub/message_record_results.h"
#include "parlo/types/message.h"
#include "parlo_message_convert/message_utils.h"
#include "send_bridge_fixture.h"
#include "talkpane/history_view.h"
#include "talkpane/msg_record_interface_impl.h"
#include "talkpane/panel_msg_record.h"
#include "talkpane/panel_msg_record_local.h"
#include "talkpane/panel_msg_record_remote.h"

namespace {

using namespace talkpane_bridge;
using qel::talkpane::history_view;
using qel::talkpane::panel_msg_record;
constexpr uint64_t max_time = ~uint64_t{0};

// Message ids "h<n>" at n seconds (in microseconds) from peer `from` to the signed-in user.
proto::MessageListItem stored_text(uint32_t peer, int n, uint32_t from) {
    proto::MsgPayload payload;
    payload.set_msg_id("h" + std::to_string(peer) + "-" + std::to_string(n));
    payload.mutable_from()->set_id(from);
    payload.mutable_from()->set_session_type(1);
    auto* to = payload.add_to();
    to->set_id(from == peer ? bridge_test::kUserId : peer);
    to->set_session_type(1);
    payload.set_msg_type(proto::MSG_TYPE_RICH_TEXT);
    auto rich = std::make_shared<parlo::types::MessageRichText>();
    rich->items.emplace_back(L"消息 " + std::to_wstring(n));
    std::string body;
    parlo::common::MessageUtils::MessageSerializeToProtobufBuffer(body, rich);
    payload.set_content(body);
    return loopback::message_list_item(static_cast<uint64_t>(n) * 1'000'000, payload);
}

std::vector<proto::MessageListItem> conversation(uint32_t peer, int count) {
    std::vector<proto::MessageListItem> items;
    for (int n = 1; n <= count; ++n)
        items.push_back(stored_text(peer, n, n % 2 ? peer : bridge_test::kUserId));
    return items;
}

std::wstring id_of(uint32_t peer, int n) {
    return L"h" + std::to_wstring(peer) + L"-" + std::to_wstring(n);
}

std::vector<std::wstring> ids_of(uint32_t peer, int first, int last) {
    std::vector<std::wstring> ids;
    for (int n = first; n <= last; ++n) ids.push_back(id_of(peer, n));
    return ids;
}

// The bridge's message facade as the tabs reach it: the history calls are recorded as text and
// handed to the real facade.
class recording_im : public idle_im {
public:
    explicit recording_im(qel::pub::IImIm& real) : real_(real) {}
    item CreateMessage(uint32_t id, uint32_t type,
                       std::shared_ptr<parlo::types::MessageContent> content) override {
        return real_.CreateMessage(id, type, std::move(content));
    }
    int64_t GetNowTimeMicroseconds() override { return real_.GetNowTimeMicroseconds(); }
    uint32_t GetMessageRecord(uint32_t id, uint32_t type, uint64_t time, uint8_t count, bool front,
                              bool with_time, bool desc, bool local) override {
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

    std::vector<std::wstring> calls;

private:
    template <class... Args>
    void note(const wchar_t* name, Args... args) {
        std::wostringstream text;
        text << name << L"(";
        const char* separator = "";
        ((text << separator << printable(args), separator = ", "), ...);
        text << L")";
        calls.push_back(text.str());
    }
    template <class T>
    static std::wstring printable(T value) {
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
        if (!out || std::wcscmp(name, qel::kx::interface_names::IImIm) != 0) return false;
        *out = static_cast<qel::pub::IImIm*>(&im_);
        return true;
    }

private:
    recording_im& im_;
};

constexpr const wchar_t* host_skin =
    L"<Window size=\"640,520\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"13\" default=\"true\"/>"
    L"<VerticalLayout name=\"history_host\" bkcolor=\"#FFFFFFFF\"/></Window>";

// A window of another plug-in that hosts pages.
class host_window : public UiLib::WindowImplBase, public UiLib::VirtualWindowBase {
public:
    host_window() : VirtualWindowBase(&m_PaintManager, this) {}
    UiLib::LPCTSTR GetWindowClassName() const override { return L"history_host_window"; }
    void OnFinalMessage(UiLib::HWND) override {}

protected:
    UiLib::CDuiString GetSkinFile() override { return host_skin; }
};

class HistoryPanel : public SendThroughBridge {
protected:
    void SetUp() override {
        UiLib::CPaintManagerUI::SetResourcePath(QEL_DIST_DIR L"/data/skins/");
        auto& host = bridge().bridge.host();
        void* found = nullptr;
        ASSERT_TRUE(host.query_interface(&found, qel::kx::module_ids::svcbridge));
        real_bridge_ = static_cast<qel::kx::idll*>(found);
        real_im_ = services().im;
        im_ = std::make_unique<recording_im>(*real_im_);
        fake_bridge_ = std::make_unique<recording_bridge>(*im_);
        host.add_module(qel::kx::module_ids::svcbridge, fake_bridge_.get());
        services().im = im_.get();
        host.clear_events();
        ASSERT_NE(window_.Create(nullptr, L"history", UiLib::WS_VISIBLE | UiLib::WS_POPUP, 0, 0, 0, 640, 520),
                  nullptr);
    }

    void TearDown() override {
        panel_.reset();
        window_.Close();
        auto& host = bridge().bridge.host();
        host.add_module(qel::kx::module_ids::svcbridge, real_bridge_);
        real_bridge_->release();
        services().im = real_im_;
        bridge().lc.set_reply_delay(proto::CID_GetSyncMsg, std::chrono::milliseconds(0));
    }

    void open(uint32_t peer) {
        panel_ = std::make_shared<panel_msg_record>(window_.VirtualWindowBase::GetPaintManager(), &window_);
        ASSERT_TRUE(panel_->create_record_panel(L"history_host", &window_, 0, std::to_wstring(peer)));
    }

    qel::talkpane::panel_msg_record_local& local() { return *panel_->local_tab(); }

    // Routes the history results the host records, each once, until `done`.
    bool route_until(const std::function<bool()>& done, int timeout_ms = 10000) {
        return uitest::pump_until(
            [&] {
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
            for (size_t& routed = routed_[id]; routed < events.size(); ++routed)
                plugin_->on_event(ev::type_service, id, events[routed].wparam, events[routed].lparam,
                                  nullptr);
        }
    }
    // Routes until the local tab's query was answered.
    bool answered() {
        return route_until([&] { return local().request_id() == 0; });
    }

    // Enabled flags of first, previous, next and last.
    std::vector<bool> paging(qel::talkpane::panel_msg_record_base& tab) {
        std::vector<bool> enabled;
        for (const auto* name : {L"btn_page_first", L"btn_page_up", L"btn_page_next", L"btn_page_last"})
            enabled.push_back(tab.control(name) && tab.control(name)->IsEnabled());
        return enabled;
    }
    void click(qel::talkpane::panel_msg_record_base& tab, const wchar_t* name) {
        auto* button = tab.control(name);
        ASSERT_NE(button, nullptr) << name;
        window_.VirtualWindowBase::GetPaintManager()->SendNotify(button, L"click");
    }

    host_window window_;
    std::shared_ptr<panel_msg_record> panel_;
    std::unique_ptr<recording_im> im_;
    std::unique_ptr<recording_bridge> fake_bridge_;
    qel::kx::idll* real_bridge_ = nullptr;
    qel::pub::IImIm* real_im_ = nullptr;
    std::map<int32_t, size_t> routed_;
};

const std::vector<bool> all_enabled{true, true, true, true};
const std::vector<bool> all_disabled{false, false, false, false};

TEST_F(HistoryPanel, OpeningShowsTheNewestPageAndPagingFollowsTheAnswers) {
    constexpr uint32_t peer = 20021;
    bridge().lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(conversation(peer, 45)));
    open(peer);
    ASSERT_EQ(im_->calls.size(), 1u);
    EXPECT_EQ(im_->calls[0], L"GetMessageRecord(20021, 1, max, 20, true, false, false, false)");
    ASSERT_TRUE(answered());
    auto* view = local().current_view();
    EXPECT_EQ(view->message_ids(), ids_of(peer, 26, 45));
    EXPECT_EQ(paging(local()), (std::vector<bool>{true, true, false, false}));

    click(local(), L"btn_page_up");
    EXPECT_EQ(paging(local()), all_disabled) << "the buttons wait for the answer";
    EXPECT_EQ(im_->calls.back(), L"GetMessageRecord(20021, 1, 26000000, 20, true, false, false, false)")
        << "the anchor is the oldest shown";
    ASSERT_TRUE(answered());
    EXPECT_EQ(view->message_ids(), ids_of(peer, 6, 25));
    EXPECT_EQ(paging(local()), all_enabled);

    click(local(), L"btn_page_first");
    EXPECT_EQ(im_->calls.back(), L"GetMessageRecord(20021, 1, 0, 20, false, false, false, false)");
    ASSERT_TRUE(answered());
    EXPECT_EQ(view->message_ids(), ids_of(peer, 1, 20));
    EXPECT_EQ(paging(local()), (std::vector<bool>{false, false, true, true}));
}

TEST_F(HistoryPanel, AFirstPageOfNineteenDisablesEveryPagingButton) {
    constexpr uint32_t peer = 20022;
    bridge().lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(conversation(peer, 19)));
    open(peer);
    ASSERT_TRUE(answered());
    EXPECT_EQ(local().current_view()->message_ids(), ids_of(peer, 1, 19));
    EXPECT_EQ(paging(local()), all_disabled);
}

TEST_F(HistoryPanel, OfTwoQuickPageClicksOnlyTheSecondAnswerIsShown) {
    constexpr uint32_t peer = 20023;
    auto& lc = bridge().lc;
    lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(conversation(peer, 45)));
    open(peer);
    ASSERT_TRUE(answered());
    lc.set_reply_delay(proto::CID_GetSyncMsg, loopback::kHeldReplies);
    click(local(), L"btn_page_up");
    click(local(), L"btn_page_first");
    ASSERT_EQ(im_->calls.size(), 3u);
    ASSERT_TRUE(lc.wait_for(
        [&](const LcRecord& record) {
            return record.command == proto::CID_GetSyncMsg &&
                   record.direction == LcRecord::Direction::received;
        },
        std::chrono::seconds(5)));
    lc.set_reply_delay(proto::CID_GetSyncMsg, std::chrono::milliseconds(0));
    auto& host = bridge().bridge.host();
    ASSERT_TRUE(route_until([&] { return host.events(ev::EVT_GET_MESSAGE_RECORD_SUCCESS).size() >= 3; }));
    route_new();
    EXPECT_EQ(local().current_view()->message_ids(), ids_of(peer, 1, 20));
}

TEST_F(HistoryPanel, AFailedReadGivesThePagingButtonsBack) {
    constexpr uint32_t peer = 20024;
    auto& lc = bridge().lc;
    lc.on_request(proto::CID_GetSyncMsg, loopback::history_server(conversation(peer, 45)));
    open(peer);
    ASSERT_TRUE(answered());
    lc.on_request(proto::CID_GetSyncMsg,
                  loopback::replies_in_turn({loopback::sync_messages_reply(500, {}, false)}));
    click(local(), L"btn_page_first");
    EXPECT_EQ(paging(local()), all_disabled);
    ASSERT_TRUE(route_until(
        [&] { return !bridge().bridge.host().events(ev::EVT_GET_MESSAGE_RECORD_FAILED).empty(); }));
    EXPECT_EQ(local().request_id(), 0u);
    EXPECT_EQ(paging(local()), all_enabled);
    EXPECT_EQ(local().current_view()->message_ids(), ids_of(peer, 26, 45)) << "the view stays as it was";
}

}  // namespace
