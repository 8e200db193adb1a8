#pragma once

#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <uilib/event_center.h>
#include <vector>

#include "bridge_sign_in.h"
#include "event_watch.h"
#include "interface/event_ids.h"
#include "interface/talkpane_interface.h"
#include "talkpane/chat_controls.h"
#include "talkpane/dll_object.h"
#include "talkpane/frame_chat.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "view_rows.h"
#include "talkpane/window_chat_main.h"

// The plug-in's module object registered with the signed-in bridge fixture's host (user 10086,
// the real global data and bridge against the loopback service, which answers badge clearing),
// the skins of the install tree and the texts of the source tree, set up once per program for
// every suite built on it; user 7 "张晓明" and the tribes 7 and 30001 in the global data at the
// start of each case.
// Each test ends with the chat window gone.
class ChatWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    static void add_user(uint32_t id, const wchar_t* name);
    static void add_tribe(uint32_t id, const wchar_t* name);
    static qel::talkpane::window_chat_main& window() { return qel::talkpane::window_chat_main::instance(); }
    static std::shared_ptr<qel::talkpane::frame_chat> frame(int32_t type, const wchar_t* id);
    static UiLib::RichUI::CBubbleChatCtl& view(int32_t type, const wchar_t* id) {
        return *frame(type, id)->GetBubbleView();
    }
    // The notice tip of the chat window's message area, if one is there.
    static qel::talkpane::CChatMessageTipUI* mention_tip();
    // Hands the first event `id` the bridge posted to the host that `match` accepts to the
    // plug-in from a thread of its own, as the host's event thread does, while this thread pumps.
    void deliver(int32_t id, const std::function<bool(const bridge_test::HostEvent&)>& match);
    // The message `msg_id` the bridge posted as received (EVT_RECV_MESSAGE), handed over so.
    void deliver_received(const std::wstring& msg_id);
    // The first request `command` the service received after its first `from` records that
    // `match` accepts, pumping while waiting for it.
    std::optional<loopback::LcRecord> received_after(
        size_t from, uint16_t command, const std::function<bool(const loopback::LcRecord&)>& match = {});
    // Another window takes the activation from the chat window, and gives it back.
    void deactivate();
    void activate();
    bridge_test::SignedInBridge& bridge() { return bridge_test::SignedIn(); }

    static inline qel::talkpane::dll_object* plugin_ = nullptr;
    qel::talkpane::talkpane_interface* chat_ = nullptr;
    std::unique_ptr<QWidget> other_;
    event_watch global_{
        UiLib::EventCenter::GetInstance(),
        {qel::kx::ui_events::EVT_RECENT_CONTACT_REMOVED, qel::kx::ui_events::EVT_CHAT_RECENT_NOTIFY,
         qel::kx::ui_events::EVT_CHAT_TRAY_NOTIFY}};
};
