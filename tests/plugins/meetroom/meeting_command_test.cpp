// Meeting commands as chat messages: the chat plug-in's real receive side (its module, the
// system-event bus, the SDK record's conversion) hands them to the conference manager, whose
// windows are recorded.
#include <gtest/gtest.h>
#include <uitest/ui_driver.h>

#include "conf_manager.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/pub/chat_message.h"
#include "line_log.h"
#include "plugin_fixture.h"
#include "recording_windows.h"
#include "talkpane/packets.h"
#include "talkpane/session_pack_manager.h"

namespace {

using namespace qel::meetroom;
using namespace parlo::types;

class MeetingCommands : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        manager_.Start(context());
    }
    void TearDown() override {
        manager_.Stop();
        PluginTest::TearDown();
    }
    conf_context context() {
        conf_context made;
        made.windows = &windows_;
        return made;
    }

    // A meeting command of op `op` for room `room`, as user `sender` sent it through the service,
    // its body naming `body_sender`.
    void receive(uint32_t sender, const std::wstring& body_sender, int32_t op, uint32_t room,
                 const std::wstring& id) {
        auto packet = std::make_shared<qel::talkpane::packet_meeting>();
        packet->SenderId = std::to_wstring(sender);
        packet->SessionId = packet->SenderId;
        packet->SessionType = 1;
        packet->MsgId = id;
        packet->MeetingId = room;
        packet->Sender = body_sender;
        packet->Op = op;
        packet->EnterId = 5;
        packet->DeptId = 9;
        packet->Timestamp = 1700000123;
        auto item = std::make_shared<MessageItem>(id, sender, SessionType::User, sender, 1,
                                                  MessageType::MSG_TYPE_CUSTOM);
        item->content = qel::talkpane::session_pack_manager::PacketToContent(packet);
        item->msgTime = 1700000000000000;
        item->sendCode = 200;
        auto* chat = new qel::pub::ChatMessageImpl;
        chat->message = std::move(item);
        qel::kx::event_param param;
        param.obj1 = chat;
        bus_->dispatch_sys_event(0, qel::kx::events::EVT_RECV_MESSAGE, 0, 0, &param);
    }

    UiLib::EventCenter events_;
    ConfManager manager_{events_, UiLib::EventCenter::GetInstance()};
    recording_windows windows_{manager_};
};

TEST_F(MeetingCommands, AnInvitationReachesTheDockWithTheServicesSender) {
    receive(1002, L"", 0, 77, L"mc-1");
    ASSERT_TRUE(uitest::pump_until([&] { return !windows_.calls.empty(); }));
    EXPECT_EQ(windows_.calls, std::vector<std::wstring>{L"dock room 77 from 1002 at 1700000123 5/9 "});
}

TEST_F(MeetingCommands, ABodyNamingAnotherSenderOrNoRoomGoesNowhere) {
    auto* log = new line_log;
    log_interface::instance()->attach(log);
    receive(1002, L"1003", 0, 77, L"mc-forged");  // the body claims another sender
    receive(1002, L"", 0, 0, L"mc-no-room");
    receive(1002, L"", 1, 77, L"mc-agree");     // no window of that conference
    receive(1004, L"1004", 0, 78, L"mc-last");  // its dock shows the ones before were handled
    ASSERT_TRUE(uitest::pump_until([&] { return !windows_.calls.empty(); }));
    EXPECT_EQ(windows_.calls, std::vector<std::wstring>{L"dock room 78 from 1004 at 1700000123 5/9 "});
    EXPECT_EQ(log->count(L"meeting command of [1002] names another sender, dropped"), 1);
    EXPECT_EQ(log->count(L"ConfManager::OnEventRecvwebmeetMsg(): param invalid"), 1);
}

}  // namespace
