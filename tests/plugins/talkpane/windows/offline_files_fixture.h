#pragma once

// Offline files of a conversation of the chat window through the real bridge, SDK, filexfer and
// httpwrap against the loopback service and its file server.
#include <filesystem>
#include <fstream>
#include <peers/loopback/received_requests.h>
#include <proto/MessageType.pb.h>
#include <proto/OfflineFileMessage.pb.h>
#include <proto/RecallMessage.pb.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>

#include "close_chat_window.h"
#include "framework/text.h"
#include "interface/pub/chat_message.h"
#include "recorded_delivery.h"
#include "send_bridge_fixture.h"
#include "talkpane/file_upload_utils.h"
#include "talkpane/frame_chat.h"
#include "talkpane/panel_base.h"
#include "talkpane/panel_expand_file_transfer.h"
#include "talkpane/panel_expand_main.h"
#include "talkpane/window_chat_main.h"
#include "test_folders.h"

namespace talkpane_bridge {

inline std::string pattern(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251 + seed) & 0xff);
    return bytes;
}

// The chat packets the service received from the client, in order.
inline std::vector<proto::SendMsgRequest> received_chats(const loopback::LongConnectionService& lc) {
    return loopback::received_requests<proto::SendMsgRequest>(lc, proto::CID_SendMsg);
}

class OfflineFilesThroughBridge : public SendThroughBridge {
protected:
    void SetUp() override {
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::source(L"/resources/data/skins/"));
        UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
        ASSERT_NE(peer_.start(), 0);
        services().global_data->web_srv_ini_op->set_string(L"DEFAULT", L"upload_offline_files_url",
                                                           widen(server_.upload_url()).c_str());
        file_upload_utils::forget_service_addresses();
        folder_ = bridge().bridge.tree() / "offline_files";
        std::filesystem::create_directories(folder_);
        bridge().lc.on_request(proto::CID_SendMsg,
                               loopback::replies_in_turn({loopback::base_response_message(200)}));
    }
    void TearDown() override { close_chat_window(); }

    // A group of the tribe cache (a conversation needs its record).
    static void add_tribe(uint32_t id, const wchar_t* name) {
        void* made = nullptr;
        ASSERT_TRUE(
            services().host->query_interface_ex(&made, qel::kx::module_ids::statebank, L"itribe_info"));
        auto* tribe = static_cast<qel::glb::itribe_info*>(made);
        tribe->tribe_id = id;
        tribe->tribe_name->assign(name);
        tribe->tribe_type = 0;
        ASSERT_TRUE(services().global_data->tribe_mgr->add_tribe(tribe, true));
    }
    std::shared_ptr<frame_chat> open(int32_t type, const std::wstring& session) {
        auto frame = window_chat_main::instance().OpenChat(type, session, 0, L"", L"");
        EXPECT_NE(frame, nullptr);
        if (frame) {
            EXPECT_TRUE(uitest::pump_until([&] { return frame->GetMidToolbar() != nullptr; }));
        }
        return frame;
    }
    // How long an upload through the service may take before its message counts as missing: a
    // 2-MiB file took over 20 s under ThreadSanitizer on a loaded machine (3 s when idle).
    static constexpr int upload_limit_ms = 60000;
    // Clicks a control of a page of the chat window.
    static bool click(UiLib::IVirtualWindow& page, const wchar_t* name) {
        auto& window = window_chat_main::instance();
        window.WindowImplBase::GetPaintManager().UpdateLayout();
        UiLib::CControlUI* control = page.GetRoot() ? page.GetRoot()->FindControl(name) : nullptr;
        if (!control) return false;
        const UiLib::RECT& rc = control->GetPos();
        return uitest::click_at(window, UiLib::POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    }
    static std::shared_ptr<panel_expand_file_transfer> transfer_list(frame_chat& frame) {
        const auto& area = frame.GetExpandPanel();
        return area ? area->GetTab(panel_expand_main::EXPAND_TAB_FILE_TRANSFER, false) : nullptr;
    }
    static bool expand_area_shown(frame_chat& frame) {
        UiLib::CControlUI* area = frame.GetRoot()->FindControl(L"layout_expand_panel");
        return area && area->IsVisible();
    }
    // A member's file as the service hands it on (the stored file's download address), pushed to
    // the user and routed to the plug-in once the bridge announced it.
    ::testing::AssertionResult push_group_file(const std::string& msg_id, const std::string& name,
                                               const std::string& bytes) {
        const std::string md5 = server_.store().put(name, bytes);
        proto::OfflineFileMessage body;
        body.set_file_id("F-" + msg_id);
        body.set_file_url(server_.stored_url(md5));
        body.set_file_name(name);
        body.set_file_size(bytes.size());
        body.set_offline_op(proto::OfflineFileOp_1);
        body.set_file_md5(md5);
        return push_to_group(msg_id, proto::MSG_TYPE_OFFLINE_FILE, body.SerializeAsString(),
                             {ev::EVT_RECV_MESSAGE});
    }
    // The member's recall of a message it sent, as the service passes it on (under the recalled
    // message's id).
    ::testing::AssertionResult push_group_recall(const std::string& msg_id) {
        proto::RecallMessage body;
        body.set_msg_time(1700000000000);
        return push_to_group(msg_id, proto::MSG_TYPE_RECALL, body.SerializeAsString(),
                             {ev::EVT_RECV_MESSAGE, ev::EVT_MESSAGE_RECALLED});
    }
    // Pushes a message of member 7 in group 30001 (or, with group 0, of user 7 to the user alone)
    // to the user; routes the events the bridge announces for it, in the host's order, to the
    // plug-in.
    ::testing::AssertionResult push_to_group(const std::string& msg_id, proto::MessageType type,
                                             const std::string& content,
                                             std::initializer_list<int32_t> announced, uint32_t group_id = 30001) {
        proto::SendMsgRequest pushed;
        auto* payload = pushed.mutable_payload();
        payload->set_msg_id(msg_id);
        payload->mutable_from()->set_id(7);
        payload->mutable_from()->set_session_type(1);
        if (group_id != 0) {
            auto* group = payload->add_to();
            group->set_id(group_id);
            group->set_session_type(2);
        }
        auto* me = payload->add_to();
        me->set_id(bridge_test::kUserId);
        me->set_session_type(1);
        payload->set_msg_type(type);
        payload->set_content(content);
        if (bridge().lc.push(proto::CID_SendMsg, pushed, {bridge_test::kUserId, {}}) == 0)
            return ::testing::AssertionFailure() << "no link to push to";
        const std::wstring wide_id = widen(msg_id);
        for (const int32_t id : announced) {
            const auto arrived =
                bridge().bridge.host().wait_for_event(id, [&](const bridge_test::HostEvent& event) {
                    const auto& message = static_cast<const qel::pub::ChatMessageImpl*>(
                                              static_cast<qel::pub::IChatMessage*>(event.obj1.get()))
                                              ->message;
                    return message->msgId == wide_id &&
                           message->messageType == static_cast<parlo::types::MessageType>(type);
                });
            if (!arrived) return ::testing::AssertionFailure() << "the bridge announced no " << msg_id;
            bridge_test::hand_recorded(*plugin_, *arrived);
        }
        return ::testing::AssertionSuccess();
    }
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = folder_ / std::filesystem::u8path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    peers::loopback::http_peer peer_;
    peers::loopback::file_server server_{peer_};
    std::filesystem::path folder_;
};

}  // namespace talkpane_bridge
