// Recalls reaching the video window the way they come in a running client: the bridge (the real
// svcbridge.dll, signed in to the local service) posts them and the host hands them to the
// module. The local service pushes a recall of a message (24232); this client's own recall
// comes back as its result (24231).
#include <gtest/gtest.h>

#include <proto/RecallMessage.pb.h>
#include <proto/SendMsgRequest.pb.h>

#include "bridge_sign_in.h"
#include "interface/event_ids.h"
#include "interface/pub/iim_im.h"
#include "player_fixture.h"
#include "recorded_delivery.h"
#include "uilib/language.h"
#include "uilib/paint_manager.h"
#include "uitest/ui_driver.h"
#include "voice_files.h"
#include "test_folders.h"

namespace {

constexpr uint32_t kPeer = 20002;

bool window_open() { return UiLib::FindWindow(L"window_player_background") != nullptr; }

class BridgeRecalls : public PlayerTest {
protected:
    BridgeRecalls() : signed_in(bridge_test::SignedIn()) {
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
        UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
        EXPECT_TRUE(fixtures::make_bars_mp4(video, 3, 320, 180));
        mark = signed_in.bridge.host().events().size();
    }
    ~BridgeRecalls() override {
        if (UiLib::HWND open = UiLib::FindWindow(L"window_player_background"))
            UiLib::CWindowWnd::FromHandle(open)->Close();
        EXPECT_TRUE(uitest::pump_until([] { return !window_open(); }));
    }

    // The local service pushes the peer's recall of message `id`.
    void push_recall(const std::string& id) {
        proto::SendMsgRequest notice;
        auto* payload = notice.mutable_payload();
        payload->set_msg_id(id);
        payload->mutable_from()->set_id(kPeer);
        payload->mutable_from()->set_session_type(1);
        auto* receiver = payload->add_to();
        receiver->set_id(bridge_test::kUserId);
        receiver->set_session_type(1);
        payload->set_msg_type(proto::MSG_TYPE_RECALL);
        proto::RecallMessage recall;
        recall.set_msg_time(1000);
        payload->set_content(recall.SerializeAsString());
        signed_in.lc.push(proto::CID_SendMsg, notice, {bridge_test::kUserId, {}});
    }

    // The next event `id` the bridge posted goes to the module as the host hands it on.
    bool deliver(int32_t id) {
        return bridge_test::deliver_recorded(
            signed_in.bridge.host(), mark, mark, id, -1, -1,
            [this](int32_t type, int32_t event, intptr_t wparam, intptr_t lparam, qel::kx::event_param* param) {
                plugin->on_event(type, event, wparam, lparam, param);
            });
    }

    bridge_test::SignedInBridge& signed_in;
    size_t mark = 0;
    const std::string video = folder / "bars.mp4";
};

TEST_F(BridgeRecalls, ARecallPushedByTheServiceClosesTheWindowOfItsMessageOnly) {
    ASSERT_TRUE(signed_in.signedIn);
    ASSERT_TRUE(player->show_video(L"shown-1", widen(video).c_str(), true));
    push_recall("other-1");
    ASSERT_TRUE(deliver(qel::kx::events::EVT_MESSAGE_RECALLED));
    // Sentinel: a close the recall asked for is posted before this marker.
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_TRUE(window_open()) << "another message's recall";
    push_recall("shown-1");
    ASSERT_TRUE(deliver(qel::kx::events::EVT_MESSAGE_RECALLED));
    EXPECT_TRUE(uitest::pump_until([] { return !window_open(); }));
}

TEST_F(BridgeRecalls, TheResultOfThisClientsRecallOfTheShownMessageClosesTheWindow) {
    ASSERT_TRUE(signed_in.signedIn);
    auto* im = signed_in.bridge.facade<qel::pub::IImIm>(L"IImIm");
    ASSERT_NE(im, nullptr);
    auto content = std::make_shared<parlo::types::MessageRichText>();
    content->items.emplace_back(L"a video");
    const auto message = im->CreateMessage(kPeer, 1, content);
    ASSERT_TRUE(message && im->InsertMessage(message));
    ASSERT_TRUE(player->show_video(message->msgId.c_str(), widen(video).c_str(), true));
    ASSERT_NE(im->RecallMessage(message->msgId, 0), 0u);
    ASSERT_TRUE(deliver(qel::kx::events::EVT_RECALL_MESSAGE_RESULT));
    EXPECT_TRUE(uitest::pump_until([] { return !window_open(); }));
}

}  // namespace
