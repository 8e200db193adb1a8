// The input toolbars hosted in a window over the real global data.
#include <uilib/button.h>
#include <uilib/menu.h>

#include "idle_im.h"
#include "panel_fixture.h"
#include "panel_test_host.h"
#include "talkpane/packets.h"
#include "talkpane/panel_toolbar_mid.h"
#include "talkpane/worker_threads.h"
#include "talkpane_test_support.h"

namespace {

using namespace qel::talkpane;
using lines = panel_fakes::lines;

// Makes message records for every packet, so a shake gets as far as its send.
class making_im : public counting_im {
public:
    // The content is ignored. Just the session is carried into the record, and the same holds for
    // the custom message below.
    item CreateMessage(uint32_t session, uint32_t, std::shared_ptr<parlo::types::MessageContent>) override {
        return made(session);
    }
    item CreateCustomMessage(uint32_t session, uint32_t, uint32_t, const std::string&) override {
        return made(session);
    }

private:
    // Records differ only in their session; the message id is the same for all of them.
    static item made(uint32_t session) {
        return std::make_shared<parlo::types::MessageItem>(L"shake-1", session,
                                                           parlo::types::SessionType::User, 1001, 1,
                                                           parlo::types::MessageType::MSG_TYPE_CUSTOM);
    }
};

// Hosts the toolbar that make_toolbar_mid builds for a chat type, clicks its buttons and reads
// what the hosting window and the capture fake recorded. The im service points at im_ from SetUp
// until TearDown clears it.
class ToolbarMid : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        services().im = &im_;
    }
    void TearDown() override {
        toolbar_.reset();
        host_window_.reset();
        // Workers are joined while im_ is still registered, so one that is still running does not
        // find the service gone. The toolbar and window are released before that.
        worker_threads().join_all();
        services().im = nullptr;
        PanelTest::TearDown();
    }
    // Assigning host_window_ destroys an earlier window, so a test that opens twice has to reset
    // toolbar_ first.
    void open(int32_t chat_type, const wchar_t* session) {
        host_window_ = std::make_unique<panel_test_host>(chat_type, session);
        host_window_->open();
        toolbar_ = make_toolbar_mid(chat_type);
        ASSERT_NE(host_window_->AddVirtualWindow(UiLib::CDuiString(L"slot_mid"), toolbar_.get()), nullptr);
        host_window_->manager().UpdateLayout();
    }
    void click(const wchar_t* name) {
        ASSERT_TRUE(uitest::click(*host_window_, host_window_->manager(), name));
    }
    // A toolbar of another class makes the reference cast throw, which fails the test instead of
    // letting it work on the wrong type.
    panel_single_toolbar_mid& single() { return dynamic_cast<panel_single_toolbar_mid&>(*toolbar_); }
    // For user 1001 status 0 lets a shake go out, while 4 has it refused as offline.
    void set_online(bool online) { data().user_status_mgr->set_status(1001, online ? 0 : 4); }

    making_im im_;
    std::unique_ptr<panel_test_host> host_window_;
    std::shared_ptr<panel_base_toolbar_mid> toolbar_;
};

TEST_F(ToolbarMid, ASecondShakeWithinTheLockIsRefused) {
    set_online(true);
    open(0, L"2001");
    click(L"btnShake");
    ASSERT_EQ(host_window_->shown_packets.size(), 1u);
    // Chat type 0 of the window appears as session type 1 in the packet.
    EXPECT_EQ(host_window_->shown_packets[0]->PacketType, 7);
    EXPECT_EQ(host_window_->shown_packets[0]->SessionId, L"2001");
    EXPECT_EQ(host_window_->shown_packets[0]->SessionType, 1);
    EXPECT_EQ(host_window_->shakes, 1);
    EXPECT_TRUE(single().shake_locked());

    click(L"btnShake");
    EXPECT_EQ(host_window_->shown_packets.size(), 1u);
    // The hosting window records a tip as its text, a bar and a number.
    EXPECT_EQ(host_window_->tips,
              std::vector<std::wstring>{lang(L"frame_chat", L"shake_window_frequent") + L"|5"});

    // The lock is the panel's own timer: once it ran out a shake goes again.
    ASSERT_TRUE(uitest::fire_timer(*toolbar_->GetRoot(), panel_single_toolbar_mid::kShakeLockTimer));
    EXPECT_FALSE(single().shake_locked());
    // fire_timer finds no timer the second time, which shows that the lock timer does not repeat.
    EXPECT_FALSE(uitest::fire_timer(*toolbar_->GetRoot(), panel_single_toolbar_mid::kShakeLockTimer))
        << "killed when it fired";
    click(L"btnShake");
    EXPECT_EQ(host_window_->shown_packets.size(), 2u);
    EXPECT_TRUE(single().shake_locked());
}

TEST_F(ToolbarMid, OfflineOrOutsideTheChatWindowNoLock) {
    // The offline check comes before everything else: no packet is made, no lock is taken, and the
    // tip is the only result.
    set_online(false);
    open(0, L"2001");
    click(L"btnShake");
    EXPECT_TRUE(host_window_->shown_packets.empty());
    EXPECT_FALSE(single().shake_locked());
    EXPECT_EQ(host_window_->tips,
              std::vector<std::wstring>{lang(L"frame_chat", L"me_offline_not_send_msg") + L"|10"});

    set_online(true);
    // Outside the chat window the packet is still sent, but the window does not shake and no lock
    // starts. The lock therefore goes with the shaking, not with the sending.
    host_window_->in_chat_window = false;
    click(L"btnShake");
    EXPECT_EQ(host_window_->shown_packets.size(), 1u);
    EXPECT_EQ(host_window_->shakes, 0);
    EXPECT_FALSE(single().shake_locked());
}

TEST_F(ToolbarMid, ClosingDuringTheLockLeavesNoTimerBehind) {
    set_online(true);
    // Has to be in place before the click, because that is when the lock timer is started.
    uitest::TimerScale fast(0.001);  // the 10 s lock runs out in 10 ms
    open(0, L"2001");
    click(L"btnShake");
    // Makes sure a timer is pending at the moment of removal; without it the rest would prove
    // nothing.
    ASSERT_TRUE(single().shake_locked());
    ASSERT_TRUE(host_window_->RemoveVirtualWindow(toolbar_.get()));
    toolbar_.reset();
    // A lock timer left behind (due in 10 ms) would reach a deleted panel: it has fired by the
    // time a later timer of its length has.
    ASSERT_TRUE(uitest::pump_past_timer(10));
    EXPECT_EQ(host_window_->shown_packets.size(), 1u);
}

// The capture menu is owned by no window: it stays open when the toolbar goes (the conversation
// closed or removed meanwhile), and would call the freed toolbar as it closes.
TEST_F(ToolbarMid, AToolbarThatGoesWhileItsCaptureMenuIsOpenIsNoLongerTheMenusCallback) {
    open(0, L"2001");
    click(L"btnCaptureMenu");
    const std::vector<UiLib::HWND> menus = UiLib::FindWindows(L"MenuWnd");
    // Exactly one menu is expected, so a menu left open by an earlier test would fail here.
    ASSERT_EQ(menus.size(), 1u);
    auto* menu = dynamic_cast<UiLib::CMenuWnd*>(UiLib::CWindowWnd::FromHandle(menus.front()));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetCallback(), nullptr);
    ASSERT_TRUE(host_window_->RemoveVirtualWindow(toolbar_.get()));
    toolbar_.reset();
    EXPECT_EQ(menu->GetCallback(), nullptr) << "the menu would call the freed toolbar as it closes";
    // Reached with a callback only when the check above has failed. Clearing it lets the menu
    // close without calling into the toolbar, so the run goes on.
    if (menu->GetCallback()) menu->ClearCallback();
    // Waits up to 2000 ms for the menu to disappear, so that no later test finds it.
    EXPECT_TRUE(uitest::pump_until([] { return UiLib::FindWindows(L"MenuWnd").empty(); }, 2000));
}

TEST_F(ToolbarMid, TribeControlsFollowTheRightToTalk) {
    open(3, L"300");
    auto& tribe = dynamic_cast<panel_tribe_toolbar_mid&>(*toolbar_);
    const wchar_t* names[] = {L"optFace", L"btnCapture", L"btnCaptureMenu", L"btnFile", L"btnAt"};
    // Disabled first and enabled second, so each state is the result of a call and not of the
    // initial layout.
    tribe.SetInputEnabled(false);
    for (const wchar_t* name : names)
        EXPECT_FALSE(host_window_->manager().FindControl(name)->IsEnabled()) << name;
    tribe.SetInputEnabled(true);
    for (const wchar_t* name : names)
        EXPECT_TRUE(host_window_->manager().FindControl(name)->IsEnabled()) << name;
    click(L"btnAt");
    EXPECT_EQ(host_window_->mention_pickers, 1);
    click(L"btnCapture");
    EXPECT_EQ(capture_.calls, lines{"start_capture 1"});
}

TEST_F(ToolbarMid, TheFileButtonOfEveryKindOfConversationOpensTheFrameFileDialog) {
    for (int32_t chat_type : {0, 3, 4}) {
        // The old toolbar must go before open replaces the window it is attached to.
        toolbar_.reset();
        open(chat_type, L"300");
        click(L"btnFile");
        // The counter belongs to the window, which is new in each round, so it is 1 every time.
        // The capture calls belong to the fixture and would add up over the rounds.
        EXPECT_EQ(host_window_->file_dialogs, 1) << chat_type;
        EXPECT_TRUE(capture_.calls.empty()) << chat_type;
    }
}

}  // namespace
