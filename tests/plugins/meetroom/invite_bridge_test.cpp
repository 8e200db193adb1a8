// An invitation from the conference window through the chat plug-in's real send side: the
// registered talkpane module, the signed-in bridge and SDK, to the local service's long
// connection, which records each chat the client sent.
#include <gtest/gtest.h>
#include <proto/SendMsgRequest.pb.h>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>

#include "conf_manager.h"
#include "conference_windows.h"
#include "dlg_wrapper.h"
#include "fake_host.h"
#include "interface/module_ids.h"
#include "meetroom_impl.h"
#include "peers/loopback/meeting_server.h"
#include "recording_invitations.h"
#include "send_bridge_fixture.h"
#include "test_folders.h"

namespace {

using namespace qel::meetroom;

// Runs a conference window, its manager and a local meeting server beside the chat bridge of the
// base fixture, so that one click on the add button ends as requests recorded on the long
// connection. SetUp starts the server and then the manager, and the test opens the window, waits
// for the login and clicks. What the window asks of its host is answered by host_: a picker with a
// preset choice, or the talkpane plug-in's own interfaces. TearDown lets the window go before it
// stops the manager the window works on.
class InviteThroughChat : public talkpane_bridge::SendThroughBridge {
protected:
    void SetUp() override {
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
        // No video is shared in this test, so the click raises a question; the second button would
        // invite nobody.
        UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
        ASSERT_TRUE(server_.start(0)) << server_.last_error();
        conf_context context;
        // The port is known only once the server has started, and the lambda below keeps its own
        // copy of the address because it outlives SetUp.
        const std::wstring address = L"127.0.0.1:" + std::to_wstring(server_.port());
        context.server_url = [address] { return address; };
        context.user_number = [] { return 1001; };
        context.user_name = [] { return std::wstring(L"张三"); };
        context.create_session = create_video_conf;
        context.windows = &windows_;
        manager_.Start(std::move(context));
    }
    void TearDown() override {
        if (auto* open = dynamic_cast<DlgWrapper*>(manager_.FindConfWindow(5, 7))) open->Close(0);
        // The close completes through the message loop, so it is pumped until the manager no
        // longer finds the window; if none was opened, this passes at once.
        EXPECT_TRUE(uitest::pump_until([&] { return manager_.FindConfWindow(5, 7) == nullptr; }, 2000));
        manager_.Stop();
    }

    // The chats the service received after the first `skip`, as requests.
    std::vector<proto::SendMsgRequest> chats_after(size_t skip) {
        std::vector<proto::SendMsgRequest> chats;
        for (const auto& record : bridge().lc.records()) {
            if (record.direction != loopback::LcRecord::Direction::received || record.response ||
                record.command != proto::CID_SendMsg)
                continue;
            proto::SendMsgRequest request;
            // Only received SendMsg requests use up the skip: with skip 2 and four of them
            // recorded, the third and fourth are parsed.
            if (skip > 0) --skip;
            else if (request.ParseFromString(record.message)) chats.push_back(request);
        }
        return chats;
    }

    choosing_picker picker_;
    fake_host host_{[this](void** out, const std::wstring& module, const std::wstring& name) {
        if (module == qel::kx::module_ids::popkit && name == choosing_picker::interface_name) {
            *out = &picker_;
            return true;
        }
        // Any other module gets false, with the out pointer left untouched.
        return module == qel::kx::module_ids::talkpane && plugin_->query_interface(out, name.c_str());
    }};
    loopback::MeetingServer server_;
    UiLib::EventCenter events_;
    UiLib::EventCenter process_events_;
    ConfManager manager_{events_, process_events_};
    // The lambda runs while the fixture is being constructed and stores addresses of members, so
    // those stay declared above and are destroyed after the windows.
    conference_windows windows_{[this] {
        conf_window_services services;
        services.manager = &manager_;
        services.events = &events_;
        services.host = &host_;
        services.own_id = [] { return int64_t{1001}; };
        services.lookup = [](const std::wstring&) { return member_face{}; };
        return services;
    }()};
    meetroomImpl conference_{manager_, windows_};
};

TEST_F(InviteThroughChat, EachChosenUserGetsAnInvitationChatNamingTheNewRoom) {
    auto& lc = bridge().lc;
    // One reply for each of the two chosen users, set up before the click that sends.
    lc.on_request(proto::CID_SendMsg, loopback::replies_in_turn({loopback::base_response_message(200),
                                                                loopback::base_response_message(200)}));
    // Chats recorded earlier are counted first, so that only the new ones are judged.
    const size_t before = talkpane_bridge::sent_chats(lc);
    conference_.open_conference(5, 7);
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.IsLoggedIn(); }));
    auto* window = dynamic_cast<DlgWrapper*>(manager_.FindConfWindow(5, 7));
    ASSERT_NE(window, nullptr);
    picker_.chosen = {L"20001", L"20002"};
    ASSERT_TRUE(uitest::click(*window, window->GetPaintManager(), L"btn_add_member"));
    // Read without pumping: the room already exists when the click returns.
    const int32_t room = manager_.GetCurrRoom();
    ASSERT_NE(room, 0);
    ASSERT_TRUE(uitest::pump_until([&] { return talkpane_bridge::sent_chats(lc) == before + 2; }, 10000));

    std::vector<std::string> to;
    for (const proto::SendMsgRequest& chat : chats_after(before)) {
        // Two chosen users make two chats with one recipient each, not one chat to both.
        ASSERT_EQ(chat.payload().to_size(), 1);
        to.push_back(std::to_string(chat.payload().to(0).id()));
        const std::string& body = chat.payload().content();
        // The 5 and 7 are the pair the window was opened with; each field is looked for by itself,
        // so their order in the body does not matter.
        for (const std::string& field : {"\"id\":" + std::to_string(room), std::string("\"op\":0"),
                                         std::string("\"enterid\":5"), std::string("\"deptid\":7")})
            EXPECT_NE(body.find(field), std::string::npos) << field << " in " << body;
    }
    std::sort(to.begin(), to.end());  // the picker's map has no order
    EXPECT_EQ(to, (std::vector<std::string>{"20001", "20002"}));
}

}  // namespace
