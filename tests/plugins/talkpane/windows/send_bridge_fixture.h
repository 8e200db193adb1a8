#pragma once

// The plug-in's module object registered once per program with the signed-in bridge fixture's
// host (real bridge, SDK, global data and transfer modules against the loopback service); its
// result events are routed from what the host recorded.
#include <QBuffer>
#include <QImage>
#include <fstream>
#include <gtest/gtest.h>
#include <peers/loopback/file_server.h>
#include <peers/loopback/http_peer.h>
#include <peers/loopback/im_replies.h>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uitest/ui_driver.h>

#include "bridge_sign_in.h"
#include "event_watch.h"
#include "interface/data_interface.h"
#include "interface/event_ids.h"
#include "interface/module_exports.h"
#include "recorded_delivery.h"
#include "interface/pub/chat_send_result.h"
#include "talkpane/dll_object.h"
#include "talkpane/event_router.h"
#include "talkpane/face_manager.h"
#include "talkpane/local_events.h"
#include "talkpane/plugin_services.h"
#include "talkpane/send_pipeline.h"
#include "talkpane_packets.h"
#include "temp_folder.h"
#include "winport/module.h"
#include "test_folders.h"

namespace talkpane_bridge {

using namespace qel::talkpane;
using namespace talkpane_test;
using loopback::LcRecord;
namespace spm = qel::talkpane::session_pack_manager;
namespace ev = qel::kx::events;
using plugin_module = qel::kx::single_module_object<dll_object>;

// The chat packets the service received from the client.
inline size_t sent_chats(loopback::LongConnectionService& lc) {
    size_t count = 0;
    for (const auto& record : lc.records())
        count += record.direction == LcRecord::Direction::received && !record.response &&
                 record.command == proto::CID_SendMsg;
    return count;
}

// The plug-in registered with the signed-in bridge's host, with httpwrap.dll and filexfer.dll
// loaded beside the bridge, and a file server for pictures.
class SendThroughBridge : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (plugin_) return;  // once per program, for every suite
        UiLib::Dispatcher::GetMainThreadId();
        auto& signed_in = bridge_test::SignedIn();
        ASSERT_TRUE(signed_in.signedIn);
        auto& host = signed_in.bridge.host();
        for (auto [file, id] : {std::pair{"httpwrap.dll", qel::kx::module_ids::httpwrap},
                                std::pair{"filexfer.dll", qel::kx::module_ids::filexfer}})
            load(host, file, id);
        plugin_ = dynamic_cast<dll_object*>(plugin_module::create());
        qel::kx::regist_info info;
        info.main = &host;
        info.module = plugin_;
        qel::kx::regist_out out;
        ASSERT_TRUE(plugin_->on_regist(&info, &out));
        ASSERT_NE(services().im, nullptr);
        ASSERT_NE(services().file_transfer, nullptr);
        ASSERT_NE(services().recv_file_records, nullptr);
        UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
        // The installed emoticon catalogue (the test program does not sit in the install).
        face_manager::set_folder(test_folders::dist(L"/data/face/"));
        signed_in.bridge.unregist_at_exit([] {
            plugin_->on_unregist();
            plugin_module::destroy();
        });
    }

    static void load(bridge_test::RecordingHost& host, const char* file, const wchar_t* id) {
        std::string error;
        void* library = winport::load_module(widen(std::string(test_folders::dist("/bin/")) + file), &error);
        ASSERT_NE(library, nullptr) << error;
        auto create =
            reinterpret_cast<qel::kx::f_create_obj_t>(winport::find_symbol(library, "f_create_obj"));
        qel::kx::idll* module = create ? create(0) : nullptr;
        ASSERT_NE(module, nullptr);
        qel::kx::regist_info info;
        info.main = &host;
        qel::kx::regist_out out;
        ASSERT_TRUE(module->on_regist(&info, &out));
        host.add_module(id, module);
    }

    bridge_test::SignedInBridge& bridge() { return bridge_test::SignedIn(); }

    // Routes the result event of `id` for the request the bridge filed for `msg_id`.
    void route_result(int32_t id, const std::wstring& msg_id) {
        const auto event = bridge().bridge.host().wait_for_event(id, [&](const bridge_test::HostEvent& seen) {
            if (id == ev::EVT_SEND_MESSAGE_SUCCESS)
                return msg_id == static_cast<qel::pub::ChatSendSuccessImpl*>(
                                     static_cast<qel::pub::IChatSendSuccess*>(seen.obj1.get()))
                                     ->msgId->c_str();
            return msg_id == static_cast<qel::pub::ChatSendFailedImpl*>(
                                 static_cast<qel::pub::IChatSendFailed*>(seen.obj1.get()))
                                 ->msgId->c_str();
        });
        ASSERT_TRUE(event);
        bridge_test::hand_recorded(*plugin_, *event);
    }

    packet_ptr send(const packet_ptr& packet) {
        const auto record = spm::create_message_item(packet);
        EXPECT_NE(record, nullptr);
        if (record) spm::send_message_async(0, packet, record);
        return packet;
    }

    static inline dll_object* plugin_ = nullptr;
    event_watch local_{
        get_event_center(),
        {events::EVT_CHAT_PACKET_INSERT, events::EVT_CHAT_SEND_SUCCEEDED, events::EVT_SHARE_LINK_RESULT,
         events::EVT_CHAT_SEND_FAILED, events::EVT_CHAT_SEND_FAILED_30409, events::EVT_CHAT_PICTURES_UPLOADED,
         events::EVT_CHAT_PICTURE_UPLOAD_FAILED}};
};

}  // namespace talkpane_bridge
