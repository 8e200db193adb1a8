// The tray list after a real sign-in: "ignore all" clears the badges of the pending chats through
// the bridge, whose session commands reach the loopback service; a message the service pushes
// reaches the list through the bridge and the chat plug-in. One sign-in per process.
#include <algorithm>
#include <chrono>
#include <proto/BaseDefine.pb.h>
#include <proto/ContactMaintain.pb.h>
#include <proto/MessageType.pb.h>
#include <proto/RichTextMessage.pb.h>
#include <proto/SendMsgRequest.pb.h>

#include "ferlo_host/dlg_tray_msg_list.h"
#include "ferlo_host/tray_tool.h"
#include "interface/event_ids.h"
#include "interface/talkpane_interface.h"
#include "main_sign_in_tree.h"
#include "notice_push.h"
#include "uilib/event_center.h"
#include "uitest/ui_driver.h"
#include "winport/sound.h"

using namespace ferlo;

namespace {

class TraySignIn : public MainSignInTree {
protected:
    void SetUp() override {
        MainSignInTree::SetUp();
        use_panels({"talkpane"});
    }
    // The session commands the service received so far, as "id type option".
    std::vector<std::string> session_commands() const {
        std::vector<std::string> seen;
        for (const loopback::LcRecord& record : lc.records()) {
            proto::ContactMaintain command;
            // The tests run left to right, so a record is parsed as ContactMaintain only after its
            // direction, command and request side match. A record that fails to parse is skipped
            // as well.
            if (record.direction != loopback::LcRecord::Direction::received ||
                record.command != proto::CID_ContactMaintain || record.response || !record.read(command))
                continue;
            seen.push_back(std::to_string(command.session_id()) + " " +
                           std::to_string(command.session_type()) + " " +
                           std::to_string(static_cast<int>(command.option())));
        }
        // Sorting makes the result independent of arrival order. It is an order of text, not of
        // numbers: "20002 1 3" comes before "501 2 3".
        std::sort(seen.begin(), seen.end());
        return seen;
    }
};

// The tray beside the build's own chat plug-in.
class TrayChatSignIn : public MainSignInTree {
protected:
    void SetUp() override {
        MainSignInTree::SetUp();
        use_panels({"message"}, {}, {"talkpane"});
        previous_sink = winport::set_sound_sink(sound);
    }
    void TearDown() override {
        winport::set_sound_sink(previous_sink);
        MainSignInTree::TearDown();
    }
    // A text message of `from` to the signed-in user, as the service pushes it.
    static proto::SendMsgRequest text_from(uint32_t from, const std::string& id, const std::string& text) {
        proto::TextMessage piece;
        piece.set_text(text);
        proto::RichTextMessage body;
        proto::RichTextItem* item = body.add_items();
        item->set_type(proto::RICH_ITEM_TEXT);
        item->set_content(piece.SerializeAsString());
        proto::SendMsgRequest request;
        proto::MsgPayload* payload = request.mutable_payload();
        payload->set_msg_id(id);
        payload->mutable_from()->set_id(from);
        payload->mutable_from()->set_session_type(1);
        auto* receiver = payload->add_to();
        receiver->set_id(login_services::kUserId);
        receiver->set_session_type(1);
        payload->set_msg_type(proto::MSG_TYPE_RICH_TEXT);
        payload->set_content(body.SerializeAsString());
        return request;
    }

    std::shared_ptr<winport::RecordingSoundSink> sound = std::make_shared<winport::RecordingSoundSink>();
    std::shared_ptr<winport::SoundSink> previous_sink;
};

}  // namespace

TEST_F(TraySignIn, IgnoreAllClearsTheBadgeOfEachPendingChatAtTheService) {
    host_main_window* main_window = sign_in();
    ASSERT_NE(main_window, nullptr);
    dlg_tray_msg_list* list = tray_tool::instance().list();
    ASSERT_NE(list, nullptr);
    send_tray_chat({.type = qel::e_single_chat, .session_id = L"20002", .time = 1});
    send_tray_chat({.type = qel::e_tribe_chat, .session_id = L"501", .time = 2});
    // Makes sure there is something to clear; without both entries the empty list after the click
    // would prove nothing.
    ASSERT_EQ(list->entries().size(), 2u);

    list->refresh_and_place();
    list->show_list(true);
    ASSERT_TRUE(uitest::click(*list, list->GetPaintManager(), L"btn_ignore_all"));
    EXPECT_TRUE(list->entries().empty());
    // The entries go at the click itself, but the commands travel to the service afterwards, so
    // they are waited for, up to ten seconds.
    EXPECT_TRUE(uitest::pump_until([&] { return session_commands().size() >= 2; }, 10000));
    EXPECT_EQ(session_commands(), (std::vector<std::string>{"20002 1 3", "501 2 3"}));
    // The plug-in is told of the same two chats with type numbers of its own: 3 for the group and
    // 0 for the buddy, where the service commands carry 2 and 1.
    EXPECT_EQ(tree.record_starting("talkpane.dll ResetUnreadCount"),
              (std::vector<std::string>{"talkpane.dll ResetUnreadCount 3 501",
                                        "talkpane.dll ResetUnreadCount 0 20002"}));
    close_main(main_window);
}

TEST_F(TrayChatSignIn, AMessageTheServicePushesListsItsChatWithTheText) {
    host_main_window* main_window = sign_in();
    ASSERT_NE(main_window, nullptr);
    dlg_tray_msg_list* list = tray_tool::instance().list();
    ASSERT_NE(list, nullptr);

    lc.push(proto::CID_SendMsg, text_from(20002, "p-1", "下午开会"), {login_services::kUserId, {}});
    std::shared_ptr<tray_msg_info> entry;
    // The push arrives asynchronously, so the list is searched again on each round. `entry` shares
    // ownership of the match and stays valid for the checks after the loop.
    ASSERT_TRUE(uitest::pump_until(
        [&] {
            for (const auto& each : list->entries())
                if (each->type == qel::e_single_chat && each->id == L"20002") entry = each;
            return entry != nullptr;
        },
        20000));
    EXPECT_EQ(list->entries().size(), 1u);
    EXPECT_EQ(entry->content, L"下午开会");
    EXPECT_EQ(entry->unread_count, 1);
    EXPECT_EQ(entry->sender_id, L"20002");
    EXPECT_EQ(tray_tool::instance().pending_count(), 1);
    EXPECT_EQ(sound->play_count("newmsg.wav"), 1);
    close_main(main_window);
}
