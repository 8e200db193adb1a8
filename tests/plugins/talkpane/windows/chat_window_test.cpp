// The chat window, its conversations and the talkpane_interface object through the real bridge
// and global data against the loopback service, offscreen: the plug-in's module object is
// registered with the signed-in bridge fixture's host (user 10086).
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <peers/loopback/chat_pushes.h>
#include <peers/loopback/im_history_replies.h>
#include <peers/loopback/im_replies.h>
#include <proto/BaseDefine.pb.h>
#include <proto/ContactMaintain.pb.h>
#include <proto/GetSyncMsgRequest.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <thread>
#include <uilib/button.h>
#include <uilib/dispatcher.h>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>
#include <uilib/tab_layout.h>
#include <uilib/virtual_window.h>
#include <uilib/window_geometry.h>
#include <uitest/ui_driver.h>

#include "chat_window_fixture.h"
#include "event_watch.h"
#include "interface/event_ids.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "interface/pub/chat_send_result.h"
#include "interface/pub/iim_im.h"
#include "interface/popkit_interface.h"
#include "interface/pub/message_record_results.h"
#include "interface/talkpane_interface.h"
#include "parlo/types/message.h"
#include "recording_page.h"
#include "talkpane/chat_arrival.h"
#include "talkpane/chat_controls.h"
#include "talkpane/chat_msg_manager.h"
#include "talkpane/dll_object.h"
#include "talkpane/event_router.h"
#include "talkpane/frame_chat.h"
#include "talkpane/richtext/forward_item.h"
#include "talkpane/local_events.h"
#include "talkpane/panel_expand_file_transfer.h"
#include "talkpane/panel_expand_main.h"
#include "talkpane/panel_web.h"
#include "talkpane/plugin_services.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/info_card_items.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/richtext/message_placement.h"
#include "talkpane/richtext/notice_items.h"
#include "talkpane/richtext/text_item.h"
#include "view_rows.h"
#include "talkpane/send_pipeline.h"
#include "talkpane/talkpane_interface_impl.h"
#include "talkpane/window_chat_main.h"
#include "talkpane/window_platform.h"
#include "talkpane_packets.h"

namespace {

using namespace qel::talkpane;
using namespace talkpane_test;
using loopback::LcRecord;
namespace ui = qel::kx::ui_events;
namespace ev = qel::kx::events;
using plugin_module = qel::kx::single_module_object<dll_object>;

// This string serves as session id, as sender id of pushed packets and, cast to LPARAM, as the
// session named in events. The pushes carry the same user as the number 7, so the two forms must
// change together.
constexpr const wchar_t* kPeer = L"7";
// The text form of group 30001, the number the group pushes below use as their session. If the two
// differ, a pushed message belongs to another conversation and the view looked up by this id stays
// empty.
constexpr const wchar_t* kTribe = L"30001";
// The server's time (microseconds) of the messages the service pushes.
constexpr uint64_t kPushTime = 1700000000000000;

// A packet `msg_id` of the chat with the peer, sent by `sender`.
template <class Packet>
std::shared_ptr<Packet> peer_chat_packet(const wchar_t* sender, const wchar_t* msg_id) {
    // The session is the peer's for either sender, since a single chat is keyed by the other side.
    // With sender 7 the packet reads as incoming, with 10086 as the signed-in user's own message
    // in the same chat.
    auto packet = std::make_shared<Packet>();
    packet->SessionId = kPeer;
    packet->SenderId = sender;
    packet->MsgId = msg_id;
    return packet;
}

// The badge-clearing requests (ContactMaintain) of a session that the service received.
std::vector<proto::ContactMaintain> badge_requests(loopback::LongConnectionService& lc, uint32_t session) {
    // Keeps the order in which the service recorded the requests: a case takes the size as its
    // baseline and later reads the entry at that index as the first new request.
    std::vector<proto::ContactMaintain> found;
    for (const auto& record : lc.records()) {
        proto::ContactMaintain request;
        // The service's records hold both directions and the answers, so just received entries
        // that are not responses count. The read stands before the session comparison because the
        // id has a value from the record only after a successful parse.
        if (record.direction == LcRecord::Direction::received && !record.response &&
            record.command == proto::CID_ContactMaintain && record.read(request) &&
            request.session_id() == session)
            found.push_back(request);
    }
    return found;
}

// The signed-in client keeps what it received for the whole process and drops a pushed message it
// already holds: each case pushes its messages under ids and at times of its own, so a case run
// again in the same process (--gtest_repeat) is not met by its earlier run's messages.
class ChatWindow : public ChatWindowTest {
protected:
    // The counter moves once per case, after the base fixture is ready, so ids and times are
    // stable within a case and differ from those of the case before. The first case runs as number
    // 1.
    void SetUp() override {
        ChatWindowTest::SetUp();
        ++cases_run_;
    }
    // In the third case of the process, the name pushed-1 becomes pushed-1.3. Called twice within
    // a case it gives the same id, so a push and the later lookup can build it separately.
    static std::string pushed_id(const char* name) { return name + ("." + std::to_string(cases_run_)); }
    // Widens the id byte by byte, which holds for ASCII names alone; a name with other characters
    // would no longer match the id the client decodes from the push.
    static std::wstring pushed_wid(const char* name) {
        const std::string id = pushed_id(name);
        return std::wstring(id.begin(), id.end());
    }
    // Case 2 with offset 50 gives 1700000000000000 + 2 * 1000000 + 50 = 1700000002000050. Offsets
    // order the messages inside one case.
    static uint64_t push_time(uint64_t offset = 0) { return kPushTime + cases_run_ * kCaseTimeSpan + offset; }

private:
    // One second in microseconds. Offsets passed to push_time must stay below it, or a message of
    // one case would share its time with a message of the next; the largest used here is 1000.
    static constexpr uint64_t kCaseTimeSpan = 1000000;
    // Static because gtest makes a new fixture object for each test: a plain member would start at
    // 0 again and hand out the same ids and times.
    static inline uint64_t cases_run_ = 0;
};

// popkit's file-record panel as the 文件 tab asks for it: a new panel per request, whose making,
// readings and removal are counted, and which shows one line in the container it is given.
class recording_file_records : public qel::popkit::panel_file_record_interface {
public:
    // The panel writes into its module's list through a reference, so the readings survive the
    // panel's deletion. The module has to outlive the panels it hands out.
    explicit recording_file_records(std::vector<std::wstring>& calls) : calls_(calls) {}
    // Ends the object's life as well as recording it, so the holder may not touch the panel
    // afterwards. The entry is written first, while the reference member can still be read.
    void release() override {
        calls_.push_back(L"release");
        delete this;
    }
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    // The call is recorded before the container is looked up, so an attempt that fails still shows
    // in the list. A missing host, an unknown container name or a control that is no container all
    // end in false, since the cast of a null pointer is null again.
    bool create_panel(int32_t chat_type, const wchar_t* session_id, const wchar_t* container,
                      UiLib::VirtualWindowBase* host) override {
        calls_.push_back(L"create " + std::to_wstring(chat_type) + L" " + session_id);
        auto* place = host ? host->GetPaintManager()->FindControl(container) : nullptr;
        auto* box = dynamic_cast<UiLib::CContainerUI*>(place);
        if (!box) return false;
        auto* line = new UiLib::CLabelUI;
        // The file tab case finds the line by this name and climbs from it to the container and
        // the tab layout, so the name and the direct parentage are both part of what it checks.
        line->SetName(L"file_records_line");
        line->SetText(L"报告.docx");
        line->SetFixedHeight(30);
        return box->Add(line);
    }
    // Refuses without recording: these readings cover the form that names its container, and a
    // request made this way would be seen as a missing create entry.
    bool create_panel_in(int32_t, const wchar_t*, UiLib::CControlUI*, UiLib::VirtualWindowBase*) override {
        return false;
    }
    // Records and nothing more; the object lives on until release. That is why the expected end of
    // the list is remove followed by release, in that order.
    bool remove_panel(UiLib::VirtualWindowBase*) override {
        calls_.push_back(L"remove");
        return true;
    }
    // The two session setters accept without leaving an entry. The case compares the whole list,
    // so recording them would make it depend on calls it is not about.
    bool set_session(int32_t, const wchar_t*) override { return true; }
    bool set_session_ex(int32_t, const wchar_t*) override { return true; }
    void reload_log() override { calls_.push_back(L"reload"); }

private:
    std::vector<std::wstring>& calls_;
};

// Stands in the host for the popkit module and answers for one interface. The list belongs to the
// module and not to a panel, so it shows the calls of several panels in one sequence.
class file_records_module : public qel::kx::idll {
public:
    const wchar_t* name() override { return L"popkit.dll"; }
    const wchar_t* file_name() override { return L"popkit.dll"; }
    // A null target is refused before the name is compared. Success hands out a freshly allocated
    // panel, which the receiver ends with release.
    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || std::wcscmp(name, qel::popkit::panel_file_record_interface::interface_name) != 0) return false;
        *out = static_cast<qel::popkit::panel_file_record_interface*>(new recording_file_records(calls));
        return true;
    }
    std::vector<std::wstring> calls;
};

TEST_F(ChatWindow, OpenChatAnnouncesTheContactAndOpensOneConversationButNoneWithOneself) {
    // The answer is true although no window appears, so a true result from OpenChat does not by
    // itself mean that a conversation exists.
    EXPECT_TRUE(chat_->OpenChat(qel::e_single_chat, L"10086", 0, L""));
    EXPECT_EQ(window_chat_main::existing(), nullptr) << "the own id opens no window";

    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    const auto removed =
        global_.payloads<qel::talkpane::recent_contact_removed>(ui::EVT_RECENT_CONTACT_REMOVED);
    // Counted after both OpenChat calls, of which just the one with the peer is expected to
    // announce a contact.
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].session_id, kPeer);
    EXPECT_EQ(removed[0].chat_type, qel::e_single_chat);
    ASSERT_TRUE(UiLib::IsWindow(window().GetHWND()));
    ASSERT_NE(frame(0, kPeer), nullptr);
    // Views and frames are looked up by kind number and id: 0 for the single chat here, 3 for the
    // tribe chats in the cases below.
    EXPECT_EQ(view(0, kPeer).chat_type(), 0);
    EXPECT_EQ(view(0, kPeer).session_id(), L"7");
    EXPECT_EQ(window_platform::title(window()), L"张晓明");

    // The fourth argument is a draft: the existing conversation is selected and the text lands in
    // its input box, so one call covers both the reuse and the prefilled input.
    EXPECT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L"草稿"));
    EXPECT_EQ(window().frames().size(), 1u) << "an open conversation is selected, not made again";
    EXPECT_EQ(std::wstring(frame(0, kPeer)->GetInputEdit()->GetText()), L"草稿");
    EXPECT_TRUE(chat_->OpenChat(qel::e_tribe_chat, kPeer, 0, L""))
        << "a tribe numbered like a user is another chat";
    // The key of a conversation is its kind together with its id. Single chat 7 and tribe chat 7
    // therefore stand side by side as two frames.
    EXPECT_EQ(window().frames().size(), 2u);
}

TEST_F(ChatWindow, AWebKindOpensItsTabOnThePageGivenAndAPanelAlreadyMadeLoadsTheNextOne) {
    std::vector<std::wstring> pages;
    // Web panels get their page control from this factory. The recording one notes a home entry
    // for the page a panel starts on and a load entry for a page it is told to open later, which
    // is how the case tells making from reuse.
    const auto previous = panel_cef_base::set_control_factory([&pages] { return new recording_page(pages); });
    // The third argument, 3, is the number of the web tab, and the address after it becomes that
    // tab's preset. The preset belongs to the frame, so tab 4 still answers with an empty string.
    auto frame = window().OpenChat(qel::e_tribe_chat, L"30001", 3, L"https://given.example/space", L"");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->host_preset_url(3), L"https://given.example/space");
    EXPECT_EQ(frame->host_preset_url(4), L"") << "the other web tabs keep their configured pages";
    EXPECT_EQ(pages, (std::vector<std::wstring>{L"home https://given.example/space"}))
        << "the top toolbar selected the shared space, which the frame made";

    // The same frame must come back: the panel already exists, so the new address reaches it as a
    // load and not as the start page of a second panel.
    ASSERT_EQ(window().OpenChat(qel::e_tribe_chat, L"30001", 3, L"https://given.example/next", L""), frame);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages[1], L"load https://given.example/next");
    // Puts the earlier factory back; later cases would otherwise get recording pages that write to
    // this case's vector.
    panel_cef_base::set_control_factory(previous);
}

TEST_F(ChatWindow, ASecondConversationShowsTheMergedListWidensTheWindowAndHidesTheHeads) {
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    auto* column = window().WindowImplBase::GetPaintManager().FindControl(L"HLayoutUsers");
    ASSERT_NE(column, nullptr);
    EXPECT_FALSE(column->IsVisible());
    // The frame of the first conversation is held through the loop, so the visibility of its head
    // button is followed on one object while the second conversation comes and goes.
    const auto single = frame(0, kPeer);
    EXPECT_TRUE(single->GetHeadButton()->IsVisible());
    // The window grows by 200 to the left: from 250 it moves to 50 and its right edge stays at
    // 850. From 100 it would land at -100, so it is set to 20 and the right edge moves from 700 to
    // 820.
    const struct {
        int left;
        int expected_left;
    } cases[] = {{250, 50}, {100, 20}};
    for (const auto& c : cases) {
        // The skin's least width, so that the widened window fits the offscreen screen.
        UiLib::MoveWindow(window().GetHWND(), c.left, 100, 600, 500);
        UiLib::RECT before{};
        UiLib::GetWindowRect(window().GetHWND(), &before);
        // The expected numbers rest on this width. A window that did not take the size asked for
        // would fail further down with misleading values, so the case stops here.
        ASSERT_EQ(before.right - before.left, 600);
        ASSERT_TRUE(chat_->OpenChat(qel::e_tribe_chat, kTribe, 0, L""));
        UiLib::RECT after{};
        UiLib::GetWindowRect(window().GetHWND(), &after);
        EXPECT_TRUE(column->IsVisible());
        EXPECT_EQ(after.left, c.expected_left) << "x below 0 becomes 20";
        EXPECT_EQ(after.right - after.left, before.right - before.left + 200);
        EXPECT_FALSE(single->GetHeadButton()->IsVisible());
        EXPECT_FALSE(frame(3, kTribe)->GetHeadButton()->IsVisible());

        // Closing the tribe conversation brings back the single state, which the next row of the
        // table needs: without it the window would already be wide and the next OpenChat would
        // widen nothing.
        chat_->CloseChat(qel::e_tribe_chat, kTribe);
        UiLib::RECT closed{};
        UiLib::GetWindowRect(window().GetHWND(), &closed);
        EXPECT_FALSE(column->IsVisible());
        // Compares widths and not positions: what is required after closing is that the added 200
        // are gone.
        EXPECT_EQ(closed.right - closed.left, before.right - before.left);
        EXPECT_TRUE(single->GetHeadButton()->IsVisible());
    }
}

// A click on an entry of the merged list, anywhere on it, shows that entry's conversation, as a
// click on the conversation's own entry again keeps it.
TEST_F(ChatWindow, AClickOnAMergedListEntryShowsItsConversation) {
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    ASSERT_TRUE(chat_->OpenChat(qel::e_tribe_chat, kTribe, 0, L""));
    // Entry positions are read below to aim the clicks, so the layout has to be brought up to date
    // after the two conversations were added.
    window().WindowImplBase::GetPaintManager().UpdateLayout();
    ASSERT_EQ(window().current_frame().get(), frame(3, kTribe).get());
    const auto peer = frame(0, kPeer);
    // The tribe was opened last and is current. The first round switches away from it, the second
    // switches back, and the third clicks the entry of the conversation that already shows.
    for (const auto& shown : {peer, frame(3, kTribe), frame(3, kTribe)}) {
        listitem_user_merger* entry = window().entry_of(shown.get());
        ASSERT_NE(entry, nullptr);
        const UiLib::RECT& place = entry->GetPos();
        // Near the left edge, in the middle and 4 from the right edge, so that child controls
        // lying on the entry cannot swallow the click unnoticed. After the first point has
        // switched, the other two must leave the choice as it is.
        for (const int x : {place.left + 20, (place.left + place.right) / 2, place.right - 4}) {
            SCOPED_TRACE(x);
            ASSERT_TRUE(uitest::click_at(window(), {x, (place.top + place.bottom) / 2}));
            EXPECT_EQ(window().current_frame().get(), shown.get());
            // The window's idea of the current frame and the page the tab layout really shows are
            // separate state. Both are compared, since one could change without the other.
            const auto* tabs = dynamic_cast<UiLib::CTabLayoutUI*>(
                window().WindowImplBase::GetPaintManager().FindControl(L"tab_chat_window"));
            ASSERT_NE(tabs, nullptr);
            EXPECT_EQ(tabs->GetItemAt(tabs->GetCurSel()), entry->page());
        }
    }
}

// Every conversation of the window has tabs of the same names: a tab chosen in one, or a
// conversation added, leaves the others' tabs as they were, and a message reaching a conversation
// whose chat shows adds no unread badge to its 聊天 tab.
TEST_F(ChatWindow, EachConversationKeepsItsOwnTabChosen) {
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    ASSERT_TRUE(chat_->OpenChat(qel::e_tribe_chat, kTribe, 0, L""));
    UiLib::CPaintManagerUI& pm = window().WindowImplBase::GetPaintManager();
    pm.UpdateLayout();
    const auto peer = frame(0, kPeer);
    const auto tribe = frame(3, kTribe);
    // Searches from the conversation's own root, because the tabs of both conversations carry the
    // same names; a search over the whole window could return the other conversation's tab.
    const auto tab_of = [](const std::shared_ptr<frame_chat>& conversation, const wchar_t* name) {
        return dynamic_cast<UiLib::COptionUI*>(conversation->GetRoot()->FindControl(name));
    };
    for (const auto& conversation : {peer, tribe}) {
        ASSERT_NE(tab_of(conversation, L"opt_chat"), nullptr);
        EXPECT_TRUE(tab_of(conversation, L"opt_chat")->IsSelected()) << "each opens at its chat";
    }
    ASSERT_TRUE(uitest::click(window(), pm, L"opt_message"));
    // Runs what the click posted before the tabs are read, so that a late change to the other
    // conversation's tab would be noticed too.
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_TRUE(tab_of(tribe, L"opt_message")->IsSelected());
    EXPECT_TRUE(tab_of(peer, L"opt_chat")->IsSelected()) << "the other conversation's tab stays";

    listitem_user_merger* entry = window().entry_of(peer.get());
    ASSERT_NE(entry, nullptr);
    const UiLib::RECT& place = entry->GetPos();
    // Switches conversations through the merged list, as a user does, so the tabs must also
    // survive the change of page.
    ASSERT_TRUE(uitest::click_at(window(), {(place.left + place.right) / 2, (place.top + place.bottom) / 2}));
    ASSERT_EQ(window().current_frame().get(), peer.get());
    // The event carries the kind, the session id as a string pointer and the count in a shared
    // integer. The badge is read straight afterwards without pumping, so the window has to handle
    // the event inside SendEvent.
    auto count = std::make_shared<int32_t>(1);
    get_event_center().SendEvent(events::EVT_CHAT_UNREAD_CHANGED, qel::e_single_chat,
                                 reinterpret_cast<UiLib::LPARAM>(kPeer), count);
    auto* badge = peer->GetRoot()->FindControl(L"opt_chat_count");
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->IsVisible()) << "read where it shows, the message is not unread";
    // Asked once more after the switch and the unread event: the hidden conversation keeps the tab
    // chosen before it left the screen.
    EXPECT_TRUE(tab_of(tribe, L"opt_message")->IsSelected());
}

TEST_F(ChatWindow, EscAndAltF4CloseTheCurrentConversationAndTypedTextAsksFirst) {
    // Each round ends with the window closed, so the second key starts from the same empty state
    // as the first.
    for (auto [key, modifiers] :
         {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_F4, Qt::AltModifier}}) {
        ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
        ASSERT_TRUE(chat_->OpenChat(qel::e_tribe_chat, kTribe, 0, L""));
        ASSERT_EQ(window().current_frame(), frame(3, kTribe));
        frame(3, kTribe)->SetInputText(L"还没发");
        // Set before the key press, because the question is answered without a user while the
        // key's work runs; an answer set later would come too late for it.
        UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_SECOND);
        uitest::press_key(window(), key, modifiers);
        // Sentinel: a close the key asked for is posted before this marker.
        ASSERT_TRUE(uitest::pump_posted());
        EXPECT_NE(frame(3, kTribe), nullptr) << "answer 6 keeps the conversation with typed text";
        UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
        // The same key and the same typed text as before, with just the answer changed, so the
        // different outcome comes from the answer.
        uitest::press_key(window(), key, modifiers);
        ASSERT_TRUE(uitest::pump_until([] { return frame(3, kTribe) == nullptr; }));
        EXPECT_NE(frame(0, kPeer), nullptr) << "only the current conversation closes";
        // The peer conversation is now current and its input is empty. It is also the last one, so
        // this press has to take the window with it.
        uitest::press_key(window(), key, modifiers);
        ASSERT_TRUE(uitest::pump_until([] { return window_chat_main::existing() == nullptr; }))
            << "closing the last conversation closes the window";
    }
}

TEST_F(ChatWindow, TheSystemCloseWithTwoConversationsAsksTheTwoWayQuestion) {
    // The rows build on each other. The second answer closes the current conversation and leaves
    // 1; the next round opens the tribe again, and no answer leaves 2; the last round finds both
    // open, and the first answer closes them all.
    const struct {
        int answer;
        size_t left;
    } cases[] = {{UiLib::MessageCheckBox::MCR_SECOND, 1},
                 {UiLib::MessageCheckBox::MCR_NONE, 2},
                 {UiLib::MessageCheckBox::MCR_FIRST, 0}};
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    for (const auto& c : cases) {
        ASSERT_TRUE(chat_->OpenChat(qel::e_tribe_chat, kTribe, 0, L""));
        UiLib::MessageCheckBox::SetUnattendedAnswer(c.answer);
        window().SendMessage(UiLib::WM_SYSCOMMAND, UiLib::SC_CLOSE);
        // With nothing left, the window object itself goes away, so the case asks for its
        // existence and does not count frames through window().
        if (c.left == 0) {
            EXPECT_TRUE(uitest::pump_until([] { return window_chat_main::existing() == nullptr; }));
        } else {
            // For the row that keeps both conversations this holds at once (2 <= 2) and proves
            // nothing yet; it is the marker and the exact comparison after it that show no
            // conversation was closed.
            ASSERT_TRUE(uitest::pump_until([&] { return window().frames().size() <= c.left; })) << c.answer;
            // Sentinel: a further close the answer asked for is posted before this marker.
            ASSERT_TRUE(uitest::pump_posted());
            ASSERT_NE(window_chat_main::existing(), nullptr);
            EXPECT_EQ(window().frames().size(), c.left) << c.answer;
        }
    }
}

TEST_F(ChatWindow, APushedMessageReachesTheOpenViewAlertsAndBadgesItsEntry) {
    ASSERT_TRUE(chat_->OpenChat(qel::e_tribe_chat, kTribe, 0, L""));
    // The peer is opened last and is therefore the current conversation, which leaves the tribe in
    // the background: its entry in the merged list can then show a badge.
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    deactivate();
    UiLib::SetCursorPos(5000, 5000);  // the pointer is not on the merged list
    // A running count that earlier cases may have raised, so the check is for one more than before
    // and not for 1.
    const int alerts = window_platform::alerts_raised();
    const std::wstring pushed = pushed_wid("pushed-1");
    bridge().lc.push(proto::CID_SendMsg,
                     loopback::rich_text_push(pushed_id("pushed-1"), 7, 30001, loopback::kGroupSession,
                                              {loopback::rich_text_piece("你好")}),
                     {bridge_test::kUserId, push_time()});
    deliver_received(pushed);
    auto& tribe_view = view(3, kTribe);
    EXPECT_EQ(view_rows::message_ids(tribe_view), std::vector<std::wstring>{pushed});
    EXPECT_EQ(view_rows::message_ids(view(0, kPeer)), std::vector<std::wstring>{});
    // A bubble of another member with his avatar and nick and the text, a time separator above.
    const int at = UiLib::RichUI::FindMsgIndex(tribe_view, pushed);
    // The separator stands directly above the bubble, so the index must be at least 1; at 0 the
    // next line would ask for row -1.
    ASSERT_GE(at, 1);
    EXPECT_NE(dynamic_cast<UiLib::RichUI::CTimeItem*>(tribe_view.GetItemAt(at - 1)), nullptr);
    auto* bubble = dynamic_cast<UiLib::RichUI::CTextItem*>(tribe_view.GetItemAt(at));
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->TextUnits(), QString::fromStdWString(L"你好"));
    EXPECT_TRUE(bubble->Head().NickShown());
    EXPECT_FALSE(bubble->Head().m_sHeadImage.empty());
    EXPECT_EQ(window_platform::alerts_raised(), alerts + 1);
    listitem_user_merger* entry = window().entry_of(frame(3, kTribe).get());
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->badge()->IsVisible());
    EXPECT_EQ(std::wstring(entry->badge()->GetText()), L"1");
    EXPECT_EQ(window().merged_list()->GetItemIndex(entry), 0) << "the entry moves to the top";

    // The width follows the number of characters: 16 for one, 24 for two and 32 for three. 99 is
    // the last number shown as it is, and from 100 on the text is 99+.
    const struct {
        int32_t unread;
        const wchar_t* text;
        int width;
    } badges[] = {{5, L"5", 16}, {99, L"99", 24}, {100, L"99+", 32}};
    for (const auto& b : badges) {
        auto count = std::make_shared<int32_t>(b.unread);
        get_event_center().SendEvent(events::EVT_CHAT_UNREAD_CHANGED, qel::e_tribe_chat,
                                     reinterpret_cast<UiLib::LPARAM>(kTribe), count);
        EXPECT_EQ(std::wstring(entry->badge()->GetText()), b.text);
        EXPECT_EQ(entry->badge()->GetFixedWidth(), b.width);
    }

    // A row count of the peer's view, taken before a message of user 8 arrives. Time separators
    // and notices count as rows too, so a stray one would also be seen.
    const auto views_before = view(0, kPeer).GetCount();
    // User 8 has no conversation here, so there is no view in which to watch the message being
    // passed over. The log line is the visible sign that it reached the windows, counted against a
    // baseline because the host's log keeps earlier lines.
    const wchar_t* const not_open = L"not open window chat. session: 8, type: ";
    const int not_open_before = bridge().bridge.host().log().count(not_open);
    bridge().lc.push(proto::CID_SendMsg,
                     loopback::rich_text_push(pushed_id("pushed-2"), 8, bridge_test::kUserId, loopback::kUserSession,
                                              {loopback::rich_text_piece("别处")}),
                     {bridge_test::kUserId, push_time(1)});
    deliver_received(pushed_wid("pushed-2"));
    EXPECT_EQ(view(0, kPeer).GetCount(), views_before);
    EXPECT_EQ(view_rows::message_ids(view(3, kTribe)).size(), 1u);
    EXPECT_EQ(bridge().bridge.host().log().count(not_open), not_open_before + 1);
}

TEST_F(ChatWindow, AShakeOfTheCurrentConversationMovesTheWindowAndBringsItBack) {
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    UiLib::MoveWindow(window().GetHWND(), 100, 100, 0, 0);
    UiLib::RECT origin{};
    // Read back after the move, so the comparisons use the place and size the window really got.
    UiLib::GetWindowRect(window().GetHWND(), &origin);
    auto shake = std::make_shared<packet_window_shake>();
    shake->SessionId = kPeer;
    shake->SenderId = kPeer;
    shake->IsRecv = true;
    // The packet goes straight to the windows without passing the service, marked as received and
    // sent by the peer.
    hand_to_windows({qel::e_single_chat, shake});
    int moves = 0;
    // Firing the timer by hand replaces waiting for it, and the result turns false once the timer
    // no longer exists. The bound of 100 makes a timer that is never killed fail the count below
    // and not hang the run.
    while (uitest::fire_timer(window(), 8358) && moves < 100) {
        ++moves;
        if (moves == 1) {
            UiLib::RECT first{};
            UiLib::GetWindowRect(window().GetHWND(), &first);
            EXPECT_EQ(first.left, origin.left - 3);
            EXPECT_EQ(first.top, origin.top);
        }
    }
    // Five rounds of eight make 40 moves. One more firing finds the shake finished and ends the
    // timer, and it is counted because the timer still existed when it fired, hence 41.
    EXPECT_EQ(moves, 41) << "five rounds of eight moves, then the timer is killed";
    UiLib::RECT last{};
    UiLib::GetWindowRect(window().GetHWND(), &last);
    EXPECT_EQ(last.left, origin.left);
    EXPECT_EQ(last.top, origin.top);
}

TEST_F(ChatWindow, APushedMentionRaisesACutTipWhoseClickReadsTheRecordsFromTheMessageOn) {
    ASSERT_TRUE(chat_->OpenChat(qel::e_tribe_chat, kTribe, 0, L""));
    // 70 characters, 6 more than the tip shows, so the cut becomes visible: 64 characters and
    // three dots. The loop appends whole characters, and the limit counts characters, not their
    // UTF-8 bytes.
    std::string long_text;
    for (int i = 0; i < 70; ++i) long_text += "字";
    // Three messages around the mention at offsets 50, 100 and 200. The older one shows that
    // reading starts at the mention, the newer one that reading goes on past it and that a message
    // without a mention leaves the tip alone.
    const struct {
        const char* id;
        uint64_t time;
        bool mention;
    } pushes[] = {{"before-1", push_time(50), false},
                  {"mention-1", push_time(100), true},
                  {"after-1", push_time(200), false}};
    for (const auto& push : pushes) {
        auto message = push.mention
                           ? loopback::rich_text_push(pushed_id(push.id), 7, 30001, loopback::kGroupSession,
                                                      {loopback::rich_text_piece(long_text),
                                                       loopback::mention_piece(bridge_test::kUserId, "u")})
                           : loopback::rich_text_push(pushed_id(push.id), 7, 30001, loopback::kGroupSession,
                                                      {loopback::rich_text_piece("旁边")});
        bridge().lc.push(proto::CID_SendMsg, message, {bridge_test::kUserId, push.time});
        deliver_received(pushed_wid(push.id));
    }
    // Fetched after the last push, so the tip checked here has also outlived the arrival of
    // after-1.
    CChatMessageTipUI* tip = mention_tip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), std::wstring(64, L'字') + L"...");
    EXPECT_EQ(tip->msg_id(), pushed_wid("mention-1"));
    EXPECT_EQ(tip->msg_time(), static_cast<int64_t>(push_time(100)));
    EXPECT_TRUE(tip->IsVisible());

    auto& tribe_view = view(3, kTribe);
    tribe_view.ClearView();  // the view no longer holds the message
    window().WindowImplBase::GetPaintManager().SendNotify(tip, L"click");
    EXPECT_TRUE(tribe_view.loading());
    EXPECT_EQ(tribe_view.around_anchor(), pushed_wid("mention-1"));
    // A request number of 0 would mean that nothing was asked. The number is also the key for the
    // answer: the event is matched by it, so the page read when the conversation was opened is not
    // mistaken for this one.
    ASSERT_NE(tribe_view.around_request(), 0u) << "GetMessageRecord went to the bridge";
    // This computer holds the messages: the page is read here, from the mention on towards newer
    // ones, the mention included.
    const auto page = bridge().bridge.host().wait_for_event(
        ev::EVT_GET_MESSAGE_RECORD_SUCCESS,
        [&](const bridge_test::HostEvent& event) { return event.wparam == tribe_view.around_request(); });
    ASSERT_TRUE(page && page->obj2);
    std::vector<std::wstring> ids;
    for (const auto& message : static_cast<qel::pub::GetMsgRecordInfoImpl*>(
                                   static_cast<qel::pub::IGetMsgRecordInfo*>(page->obj2.get()))
                                   ->messages)
        ids.push_back(message->msgId);
    // before-1, at offset 50, is older than the mention and must be absent. The comparison is
    // ordered: the mention comes first and the newer message after it.
    EXPECT_EQ(ids, (std::vector<std::wstring>{pushed_wid("mention-1"), pushed_wid("after-1")}));
}

TEST_F(ChatWindow, AMentionThisComputerDoesNotHoldIsAskedOfTheServiceFromItsTime) {
    // Group 70 has no messages on this computer; the service fails every history read, so the
    // computer still knows nothing of the group's history. (No earlier test asked for it: a read
    // the service never answered would hold later reads of the group back.)
    add_tribe(70, L"七十号群");
    // An answer with an error still completes the request, so the reads do not stay open, and no
    // message of the group gets into the local store.
    bridge().lc.on_request(proto::CID_GetSyncMsg, [](const loopback::LcRequest&) -> std::optional<std::string> {
        return loopback::base_response_message(500, "忙");
    });
    const size_t records_before_opening = bridge().lc.records().size();
    ASSERT_TRUE(chat_->OpenChat(qel::e_tribe_chat, L"70", 0, L""));
    // Checks the session type along with the number, because a user may carry the number 70 as
    // well.
    const auto is_group_70 = [](const LcRecord& record) {
        proto::GetSyncMsgRequest request;
        return record.read(request) && request.session_id() == 70 &&
               request.session_type() == loopback::kGroupSession;
    };
    // The first page's request has to be in the records before the second baseline is taken
    // further down; arriving later, it could pass for the request of the click.
    ASSERT_TRUE(received_after(records_before_opening, proto::CID_GetSyncMsg, is_group_70))
        << "the frame's first page";
    // Built by hand and never stored or pushed, in contrast to the case before: the tip knows the
    // message, but the local store does not, which is what sends the click to the service.
    auto mention = rich_text(L"7", {text_item(L"看这里")});
    mention->SessionId = L"70";
    mention->IsRecv = true;
    mention->MsgId = L"mention-unheld";
    mention->MsgTime = static_cast<int64_t>(kPushTime + 1000);
    mention->AtMe = true;
    // The notice the receive road made where the packet entered: the tip shows it unparsed again.
    mention->Notice = std::make_shared<const notice_text>(notice_text{L"[有人@我] 七号: 看这里", true, false});
    hand_to_windows({qel::e_tribe_chat, mention});
    CChatMessageTipUI* tip = mention_tip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), L"[有人@我] 七号: 看这里");
    // Without its row in the view, the click cannot simply scroll to the message and has to ask
    // for records.
    view(3, L"70").ClearView();
    const size_t records_before = bridge().lc.records().size();
    window().WindowImplBase::GetPaintManager().SendNotify(tip, L"click");
    // The records from the message's time on, towards newer ones, 20 of them.
    const auto asked = received_after(records_before, proto::CID_GetSyncMsg, is_group_70);
    proto::GetSyncMsgRequest request;
    ASSERT_TRUE(asked && asked->read(request));
    EXPECT_EQ(request.session_type(), loopback::kGroupSession);
    // The request starts at the time carried by the tip's message, so the time given to the packet
    // must come through the tip unchanged.
    EXPECT_EQ(request.begin_time(), kPushTime + 1000);
    EXPECT_GE(request.end_time(), kPushTime + 1000);
    EXPECT_EQ(request.max_count(), 20u);
    EXPECT_FALSE(request.include_begin());
    EXPECT_TRUE(request.include_end());
}

// With the user's setting 打开聊天窗口时显示历史消息 cleared, a conversation opens without its stored
// messages: the check-more row on top asks for them once clicked.
TEST_F(ChatWindow, WithoutHistoryOnOpeningTheStoredMessagesWaitForTheCheckMoreRowsClick) {
    // The settings are part of the global data that the other cases use as well, which is why the
    // change is undone at the end. Writes are made between lock and unlock.
    qel::glb::icfg_mgr& settings = *services().global_data->cfg_mgr.get();
    const auto show_history = [&](int32_t on) {
        settings.lock();
        settings.open_chat_show_history = on;
        settings.unlock();
    };
    show_history(0);
    // Sets the option back to 1 in its destructor, so that also happens when a failed ASSERT
    // leaves the case early. It must be declared after the lambda and the settings it refers to,
    // since locals are destroyed in reverse order.
    struct restored {
        std::function<void(int32_t)> set;
        ~restored() { set(1); }
    } restore{show_history};
    add_tribe(71, L"七十一号群");
    // Tests direction, response and command itself, because it is also run over the raw records at
    // the end, where answers and requests of other kinds are mixed in.
    const auto is_group_71 = [](const LcRecord& record) {
        proto::GetSyncMsgRequest request;
        return record.direction == LcRecord::Direction::received && !record.response &&
               record.command == proto::CID_GetSyncMsg && record.read(request) && request.session_id() == 71 &&
               request.session_type() == loopback::kGroupSession;
    };
    // Taken before the conversation opens, so a history read wrongly made by the opening falls
    // into the counted range.
    const size_t before_opening = bridge().lc.records().size();
    ASSERT_TRUE(chat_->OpenChat(qel::e_tribe_chat, L"71", 0, L""));
    UiLib::RichUI::CBubbleChatCtl& group_view = view(3, L"71");
    window().WindowImplBase::GetPaintManager().UpdateLayout();
    auto* more = dynamic_cast<UiLib::RichUI::CCheckMoreItem*>(UiLib::RichUI::FindItemByUserData(group_view, L"check_more"));
    ASSERT_NE(more, nullptr) << "the check-more row";
    EXPECT_TRUE(more->IsVisible());
    EXPECT_FALSE(more->IsLoading()) << "no page is being read";
    // The row places its button as it paints.
    uitest::grab(window());
    const UiLib::RECT& button = more->Button()->GetPos();
    ASSERT_TRUE(uitest::click_at(window(), {(button.left + button.right) / 2, (button.top + button.bottom) / 2}));
    // The click's read, and the only one of the group's: the opening asked none.
    ASSERT_TRUE(received_after(before_opening, proto::CID_GetSyncMsg, is_group_71)) << "the click asks";
    // Bound once, so that begin and end below belong to the same container even if records()
    // returns a copy.
    const auto& records = bridge().lc.records();
    // Exactly one request since before the opening: the wait above proves that there is at least
    // one, and the count rules out a read by the opening next to that of the click.
    EXPECT_EQ(std::count_if(records.begin() + static_cast<std::ptrdiff_t>(before_opening), records.end(), is_group_71), 1);
}

TEST_F(ChatWindow, ActivationTimersClearTheBadgeOnceOnTheService) {
    auto& lc = bridge().lc;
    // The bridge folds a request into an equal one still unanswered: let every one be answered.
    auto settled = [&] {
        return static_cast<size_t>(bridge().bridge.host().log().count(
                   L"SessionHandler::OnRecentSessionMaintain: session id[7], option[3]")) ==
               badge_requests(lc, 7).size();
    };
    ASSERT_TRUE(uitest::pump_until(settled));
    // Counted once everything is settled, so that a request left over from an earlier case is not
    // taken for the one the opening makes.
    const size_t opened_before = badge_requests(lc, 7).size();
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    ASSERT_TRUE(uitest::pump_until([&] { return badge_requests(lc, 7).size() > opened_before; }))
        << "opening clears the badge";
    ASSERT_TRUE(uitest::pump_until(settled));
    // The message must arrive while the window is inactive; that leaves the badge pending for the
    // next activation to clear.
    deactivate();
    lc.push(proto::CID_SendMsg,
            loopback::rich_text_push(pushed_id("activation-1"), 7, bridge_test::kUserId, loopback::kUserSession,
                                     {loopback::rich_text_piece("在吗")}),
            {bridge_test::kUserId, push_time()});
    deliver_received(pushed_wid("activation-1"));
    EXPECT_TRUE(frame(0, kPeer)->IsBadgePending());
    const size_t before = badge_requests(lc, 7).size();
    activate();
    // Both timers of the activation are fired at once and not waited for. The first clears the
    // pending badge, and the second then has nothing left to clear, so the two together make one
    // request.
    EXPECT_TRUE(uitest::fire_timer(window(), 8355));
    EXPECT_TRUE(uitest::fire_timer(window(), 8356));
    ASSERT_TRUE(uitest::pump_until([&] { return badge_requests(lc, 7).size() > before; }));
    ASSERT_TRUE(uitest::pump_until(settled));
    EXPECT_FALSE(uitest::fire_timer(window(), 8356)) << "the one-shot timer is killed";
    // Sentinel: a later message's clearing goes the same way, so a second clearing of the first
    // message reaches the service before it.
    lc.push(proto::CID_SendMsg,
            loopback::rich_text_push(pushed_id("activation-2"), 7, bridge_test::kUserId, loopback::kUserSession,
                                     {loopback::rich_text_piece("还在吗")}),
            {bridge_test::kUserId, push_time(1000)});
    deliver_received(pushed_wid("activation-2"));
    ASSERT_TRUE(frame(0, kPeer)->IsBadgePending());
    // This timer can be fired again for the second message, whereas 8356 was gone after one
    // firing.
    EXPECT_TRUE(uitest::fire_timer(window(), 8355));
    ASSERT_TRUE(uitest::pump_until([&] { return badge_requests(lc, 7).size() > before + 1; }));
    const auto requests = badge_requests(lc, 7);
    // One request for each of the two messages. Had both timers of the activation sent one, the
    // surplus request would stand before the later one and the total would be before + 3.
    ASSERT_EQ(requests.size(), before + 2) << "the two timers of one activation clear the badge once";
    EXPECT_EQ(requests[before].session_id(), 7u);
    EXPECT_EQ(requests[before].session_type(), 1u);
    EXPECT_EQ(static_cast<int>(requests[before].option()), 3);
}

TEST_F(ChatWindow, AViewsFileItemOpensItsConversationWithTheFileInTheTransferList) {
    auto file = peer_chat_packet<packet_offline_file>(kPeer, L"file-7");
    file->FileName = L"报告.pdf";
    file->FileSize = 2048;
    get_event_center().SendEvent(events::EVT_BUBBLE_FILE_RECEIVE, qel::e_single_chat,
                                 reinterpret_cast<UiLib::LPARAM>(L""), packet_ptr(file));
    // An event with an empty session id is dropped before any window is made; the next check, for
    // one file in the list, starts from that clean state.
    EXPECT_EQ(window_chat_main::existing(), nullptr) << "no session id, no conversation";

    get_event_center().SendEvent(events::EVT_BUBBLE_FILE_RECEIVE, qel::e_single_chat,
                                 reinterpret_cast<UiLib::LPARAM>(kPeer), packet_ptr(file));
    // No OpenChat was called: the event by itself has to create the window and the conversation
    // and then hand the file to it.
    ASSERT_NE(frame(0, kPeer), nullptr);
    const auto area = frame(0, kPeer)->EnsureExpandPanel();
    ASSERT_NE(area, nullptr);
    const auto list = area->GetTab(panel_expand_main::EXPAND_TAB_FILE_TRANSFER, false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->item_count(), 1u);
}

TEST_F(ChatWindow, ASendFailureMarksAFileItemAndAddsATipLineForText) {
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    auto& peer_view = view(0, kPeer);
    // A file message's failure as the file sending reports it.
    auto file = peer_chat_packet<packet_offline_file>(L"10086", L"file-1");
    file->FileName = L"报告.pdf";
    file->FileState = 2;
    // Puts the bubble into the view without sending anything, so the failure event below is the
    // sole cause of the change in state.
    ASSERT_TRUE(peer_view.InsertMessage(file, true, true, false, true, true));
    // The event carries the text of the tip and the packet itself. The packet is shared, so the
    // handler's mark is visible on this very object in the next line.
    get_event_center().SendEvent(events::EVT_CHAT_SEND_FAILED, qel::e_single_chat,
                                 reinterpret_cast<UiLib::LPARAM>(L"发送失败"), packet_ptr(file));
    EXPECT_FALSE(file->IsSendOk);
    auto* file_item = dynamic_cast<UiLib::RichUI::CFileRichItem*>(UiLib::RichUI::FindMsgItem(peer_view, L"file-1"));
    ASSERT_NE(file_item, nullptr);
    EXPECT_EQ(file_item->GetSendState(), UiLib::RichUI::send_state_failed);
    EXPECT_EQ(file_item->m_sResultBadge, L"file='talkpane\\bubble_chat\\icon_error_14.png'");
    EXPECT_EQ(file_item->Description(),
              std::wstring(UiLib::CLanguageUI::GetString(L"frame_chat", L"chat_file_content_fail")));
    EXPECT_EQ(view_rows::notice_texts(peer_view), std::vector<std::wstring>{}) << "a file message gets no tip line";

    // A text message the service refuses.
    bridge().lc.on_request(proto::CID_SendMsg,
                           loopback::replies_in_turn({loopback::base_response_message(1404, "发送失败")}));
    const size_t records_before = bridge().lc.records().size();
    frame(0, kPeer)->SetInputText(L"hi");
    ASSERT_TRUE(frame(0, kPeer)->DoSendMessage());
    const auto sent = received_after(records_before, proto::CID_SendMsg);
    proto::SendMsgRequest request;
    ASSERT_TRUE(sent && sent->read(request));
    // The id is made while sending, so it is taken from the request the service received. Copying
    // character by character is enough as long as the id is plain ASCII.
    const std::wstring msg_id(request.payload().msg_id().begin(), request.payload().msg_id().end());
    // Matching by id keeps the wait from ending on some other message's failure. The object is
    // held as its interface, so it is cast to that first and then down to the implementation with
    // the fields.
    deliver(ev::EVT_SEND_MESSAGE_FAILED, [&](const bridge_test::HostEvent& event) {
        return msg_id == static_cast<qel::pub::ChatSendFailedImpl*>(
                             static_cast<qel::pub::IChatSendFailed*>(event.obj1.get()))
                             ->msgId->c_str();
    });
    auto* text_item_shown = dynamic_cast<UiLib::RichUI::CRichItemBase*>(UiLib::RichUI::FindMsgItem(peer_view, msg_id));
    ASSERT_NE(text_item_shown, nullptr) << "the send step showed the message";
    EXPECT_EQ(text_item_shown->GetSendState(), UiLib::RichUI::send_state_failed);
    // The list holds one line although two messages failed, since the file message above added
    // none.
    EXPECT_EQ(view_rows::notice_texts(peer_view), std::vector<std::wstring>{L"发送失败"});
}

TEST_F(ChatWindow, ASuccessfulRecallReplacesTheBubbleOnTheUiThreadAndTellsTheMessageCentre) {
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    auto& peer_view = view(0, kPeer);
    auto own = rich_text(L"10086", {text_item(L"说错了")});
    own->SessionId = kPeer;
    // The stored record is made from the same packet that is put into the view, so store, bubble
    // and recall agree on one message id.
    const auto record = session_pack_manager::create_message_item(own);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(services().im->InsertMessage(record)) << "this computer holds the sent message";
    ASSERT_TRUE(peer_view.InsertMessage(own, true, true, false, true, true));
    // A recall goes to the service as a SendMsg request of its own, so this prepared answer of 200
    // is the one the recall receives.
    bridge().lc.on_request(proto::CID_SendMsg,
                           loopback::replies_in_turn({loopback::base_response_message(200)}));
    session_pack_manager::revoke_message(own->MsgId, qel::e_single_chat, kPeer, 9);
    // The result comes on the host's event thread; the view is changed on the UI thread.
    deliver(ev::EVT_RECALL_MESSAGE_RESULT, [&](const bridge_test::HostEvent& event) {
        return event.obj2 && static_cast<qel::pub::RevokeMessageImpl*>(
                                 static_cast<qel::pub::IRevokeMessage*>(event.obj2.get()))
                                     ->msgId == own->MsgId;
    });
    EXPECT_NE(dynamic_cast<UiLib::RichUI::CRevokeMsgItem*>(UiLib::RichUI::FindMsgItem(peer_view, own->MsgId)), nullptr)
        << "the bubble became the recall notice";
    EXPECT_EQ(view_rows::notice_texts(peer_view), std::vector<std::wstring>{L"你撤回了一条消息"});
    // The message centre hears of the recall through this notice; one recall has to give one
    // notice.
    EXPECT_EQ(global_.payloads<tray_notice>(ui::EVT_CHAT_RECENT_NOTIFY).size(), 1u);
}

TEST_F(ChatWindow, ARecallOfTheMessageOfTheLastMenuBringsTheWindowToTheFront) {
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    auto& peer_view = view(0, kPeer);
    for (const wchar_t* id : {L"menu-1", L"other-1"}) {
        auto own = rich_text(L"10086", {text_item(L"说错了")});
        own->SessionId = kPeer;
        own->MsgId = id;
        ASSERT_TRUE(peer_view.InsertMessage(own, true, true, false, true, true));
    }
    // Marks menu-1 as the message whose menu was opened last. That mark is what tells a recall
    // made from this window apart from one that came from elsewhere.
    peer_view.SetMenuMsgId(L"menu-1");
    deactivate();
    // The unrelated recall comes first, while the window is still in the background; after the
    // other one it would already be in front and the check would show nothing.
    peer_view.OnRevokeMessage(L"other-1", kPeer);
    // An activation asked for is delivered by the loop before a marker posted after it.
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_FALSE(window().is_foreground()) << "a recall from elsewhere leaves the window where it is";
    peer_view.OnRevokeMessage(L"menu-1", kPeer);
    EXPECT_TRUE(uitest::pump_until([] { return window().is_foreground(); }));
    // Both recalls replace their bubbles, whichever message the menu belonged to; the mark decides
    // about the activation alone.
    EXPECT_EQ(view_rows::notice_texts(peer_view), (std::vector<std::wstring>{L"你撤回了一条消息", L"你撤回了一条消息"}));
}

TEST_F(ChatWindow, TheGroupsMemberListRenamesTheMembersBubblesOfThatGroupOnly) {
    ASSERT_TRUE(chat_->OpenChat(qel::e_tribe_chat, kTribe, 0, L""));
    bridge().lc.push(proto::CID_SendMsg,
                     loopback::rich_text_push(pushed_id("member-1"), 7, 30001, loopback::kGroupSession,
                                              {loopback::rich_text_piece("你好")}),
                     {bridge_test::kUserId, push_time()});
    deliver_received(pushed_wid("member-1"));
    auto& tribe_view = view(3, kTribe);
    auto* bubble = dynamic_cast<UiLib::RichUI::CTextItem*>(UiLib::RichUI::FindMsgItem(tribe_view, pushed_wid("member-1")));
    ASSERT_NE(bubble, nullptr);
    // A copy of the nick, not a reference, because the bubble's own text is going to change.
    const std::wstring shown = bubble->Head().m_sNick;
    void* made = nullptr;
    ASSERT_TRUE(services().host->query_interface_ex(&made, qel::kx::module_ids::statebank, L"itribe_member_info"));
    auto* member = static_cast<qel::glb::itribe_member_info*>(made);
    member->user_id = 7;
    member->member_alias->assign(L"组里的小七");
    auto* group = services().global_data->tribe_mgr->find_tribe(30001);
    ASSERT_NE(group, nullptr);
    // Changes the group's data alone. The bubble takes the alias when the member list event
    // arrives, which the two events below bring out.
    ASSERT_TRUE(group->set_member(7, member));
    // Sent first with the number of another group: the new alias is already in the data, so a
    // handler that ignores the group number would rename the bubble here.
    get_event_center().SendEvent(static_cast<uint32_t>(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS), 30002, 0);
    EXPECT_EQ(bubble->Head().m_sNick, shown) << "another group's list";
    get_event_center().SendEvent(static_cast<uint32_t>(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS), 30001, 0);
    EXPECT_EQ(bubble->Head().m_sNick, L"组里的小七");
}

TEST_F(ChatWindow, ARenameBuildsTheTitleAndLinesOfABundleOfTheUserAgain) {
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    auto& peer_view = view(0, kPeer);
    // A bundle of a chat between the peer (its first participant) and the signed-in user.
    auto bundle = peer_chat_packet<packet_forward>(L"10086", L"bundle-1");
    // The peer stands first in the header, and the title begins with the first participant's name.
    // The rename below therefore has to show at the start of the title.
    bundle->ForwardHeader = {7, 10086, 1};
    auto rich = std::make_shared<parlo::types::MessageRichText>();
    rich->items.emplace_back(std::wstring(L"周五见"));
    // The bundled message names user 7 as its sender, which makes the card's line begin with his
    // name; the rename must reach this line as well as the title.
    parlo::types::MessageItem said(L"said-1", 10086, parlo::types::SessionType::User, 7, 1,
                                   parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    said.content = rich;
    bundle->ForwardItems.push_back(said);
    ASSERT_TRUE(peer_view.InsertMessage(bundle, true, true, false, true, true));
    auto* card = dynamic_cast<UiLib::RichUI::CForwardMsgItem*>(UiLib::RichUI::FindMsgItem(peer_view, L"bundle-1"));
    ASSERT_NE(card, nullptr);
    const std::wstring title = card->m_sTitle;
    // rfind with position 0 looks at the start alone, so this is a test for the prefix.
    ASSERT_EQ(title.rfind(L"张晓明和", 0), 0u) << title;
    ASSERT_EQ(std::wstring(card->GetText().GetData()), L"张晓明：周五见");

    // Gives user 7 his former name back when the case ends, also after a failed ASSERT, since
    // other cases compare titles and notices with that name.
    struct named_back {
        ~named_back() { ChatWindowTest::add_user(7, L"张晓明"); }
    } restore;
    add_user(7, L"晓明");
    get_event_center().SendEvent(ev::EVT_CONTACT_INFO_CHANGED, 7, 0, nullptr);
    // The old name is three characters long, so substr(3) is the rest of the title. Just the name
    // may change, and what follows it must be the same as before.
    EXPECT_EQ(card->m_sTitle, L"晓明" + title.substr(3));
    EXPECT_EQ(std::wstring(card->GetText().GetData()), L"晓明：周五见");
}

TEST_F(ChatWindow, AStoredOfflineFileTheTransferListHoldsIsNotShownAgain) {
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    auto offered = peer_chat_packet<packet_offline_file>(kPeer, L"file-listed");
    offered->FileId = L"fid-listed";
    offered->FileName = L"报告.pdf";
    offered->FileSize = 2048;
    // Puts the offered file into the conversation's transfer list without adding a row to the
    // view, as the final list of ids confirms.
    get_event_center().SendEvent(events::EVT_BUBBLE_FILE_RECEIVE, qel::e_single_chat,
                                 reinterpret_cast<UiLib::LPARAM>(kPeer), packet_ptr(offered));
    auto& peer_view = view(0, kPeer);
    // The records made here share name, size and time and differ in message id and file id, so the
    // refusal of one cannot come from its name or size.
    const auto stored = [&](const wchar_t* msg_id, const wchar_t* file_id) {
        auto item = std::make_shared<parlo::types::MessageItem>(msg_id, 7, parlo::types::SessionType::User, 7, 1,
                                                                parlo::types::MessageType::MSG_TYPE_OFFLINE_FILE);
        auto file = std::make_shared<parlo::types::MessageOfflineFile>();
        file->fileId = file_id;
        file->fileName = L"报告.pdf";
        file->fileSize = 2048;
        item->content = file;
        item->msgTime = kPushTime;
        return item;
    };
    const auto listed = stored(L"file-listed", L"fid-listed");
    const auto other = stored(L"file-other", L"fid-other");
    EXPECT_FALSE(peer_view.insert_message_log(listed, true, true)) << "the frame already lists that file";
    EXPECT_TRUE(peer_view.insert_message_log(other, true, true));
    // The listed file has left no row and the other has one, so the refusal did not merely return
    // false but really kept the message out of the view.
    EXPECT_EQ(view_rows::message_ids(peer_view), std::vector<std::wstring>{L"file-other"});
}

TEST_F(ChatWindow, AVoiceCallRecordCountsAsUnreadOnlyWhenMissed) {
    // Result 1 is the missed call and adds one unread message; 0 and 2 add none. The duration of
    // 30 is the same in all rows, so the result alone decides.
    const struct {
        int32_t result;
        int32_t unread;
    } cases[] = {{1, 1}, {0, 0}, {2, 0}};
    for (const auto& c : cases) {
        // Clears the counts before each row; otherwise the 1 from the first row would still stand
        // when the next two expect 0.
        chat_msg_manager::instance().reset();
        EXPECT_TRUE(chat_->SendAudioCallRecord(qel::e_single_chat, kPeer, kPeer, c.result, 30));
        EXPECT_EQ(chat_msg_manager::instance().get_unread_count(kPeer, qel::e_single_chat), c.unread)
            << c.result;
    }
    EXPECT_FALSE(call_record_counts(false, 1)) << "the user's own call never counts by itself";
}

}  // namespace

// The 文件 tab, chosen in the drawn window, shows popkit's file records of the conversation: the
// panel is made there the first time and read anew each later time, and it leaves with the
// conversation.
TEST_F(ChatWindow, TheFileTabShowsTheConversationsFileRecords) {
    // Made once and kept for the whole process, so a repeated run registers the same object again.
    // The list is cleared below for that reason.
    static auto* popkit = new file_records_module;
    bridge().bridge.host().add_module(qel::kx::module_ids::popkit, popkit);
    popkit->calls.clear();
    const std::wstring made = L"create " + std::to_wstring(qel::e_single_chat) + L" " + kPeer;
    auto frame = window().OpenChat(qel::e_single_chat, kPeer, 0, L"", L"");
    ASSERT_NE(frame, nullptr);
    UiLib::CPaintManagerUI& pm = window().WindowImplBase::GetPaintManager();
    ASSERT_TRUE(uitest::click(window(), pm, L"opt_file"));
    ASSERT_TRUE(uitest::pump_posted());
    // Choosing the tab for the first time creates the panel and does not reload it as well; the
    // entry also shows that the conversation's own kind and id were passed on.
    EXPECT_EQ(popkit->calls, (std::vector<std::wstring>{made}));
    auto* line = pm.FindControl(L"file_records_line");
    ASSERT_NE(line, nullptr) << "the panel is in the tab";
    EXPECT_TRUE(line->IsVisible());
    // The line's parent is the container the panel was given, and the parent of that is the tab
    // layout. This is how the case reaches the layout without knowing its name.
    auto* tabs = dynamic_cast<UiLib::CTabLayoutUI*>(line->GetParent()->GetParent());
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->GetItemAt(tabs->GetCurSel()), line->GetParent()) << "the file tab is the one shown";
    EXPECT_GT(line->GetPos().bottom, line->GetPos().top) << "laid out in the shown tab";

    ASSERT_TRUE(uitest::click(window(), pm, L"opt_chat"));
    ASSERT_TRUE(uitest::click(window(), pm, L"opt_file"));
    ASSERT_TRUE(uitest::pump_posted());
    // Leaving the tab adds no entry, and coming back adds a reload. A second create would mean
    // that the panel had been thrown away on leaving.
    EXPECT_EQ(popkit->calls, (std::vector<std::wstring>{made, L"reload"}));

    // Drops the case's own reference first. As a shared pointer it would keep the conversation
    // alive after the window closed, and remove and release might not be recorded yet when the
    // list is read.
    frame.reset();
    window().Close(0);
    ASSERT_TRUE(uitest::pump_until([] { return window_chat_main::existing() == nullptr; }));
    EXPECT_EQ(popkit->calls, (std::vector<std::wstring>{made, L"reload", L"remove", L"release"}));
    // Takes the module out of the host again, so that later cases do not get panels from this one.
    bridge().bridge.host().add_module(qel::kx::module_ids::popkit, nullptr);
}
