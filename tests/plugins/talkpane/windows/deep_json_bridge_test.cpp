// JSON nested as deep as one packet allows, from a peer through the loopback service, the real
// bridge and SDK into the chat plug-in: it is read and written back without the stack growing with
// its depth, so the client goes on and the conversation gets the message as it was sent.
#include <proto/MessageType.pb.h>
#include <proto/RichTextMessage.pb.h>

#include "event_watch.h"
#include "offline_files_fixture.h"
#include "talkpane/chat_arrival.h"
#include "talkpane/data_manager.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/packets.h"
#include "talkpane/richtext/bubble_chat_ctl.h"

namespace {

using namespace talkpane_bridge;

// 100,000 levels: 200 KB, well inside one packet, and far past what a stack of recursive calls
// holds.
std::string deep_array(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST_F(OfflineFilesThroughBridge, ABusinessMessageWhoseDataIsNestedAsDeepAsAPacketAllowsArrivesWhole) {
    add_tribe(30001, L"项目组");
    event_watch arrived(get_event_center(), {events::EVT_CHAT_PACKET_ARRIVED});
    const std::string data = R"({"rows":)" + deep_array(100000) + "}";
    ASSERT_TRUE(push_to_group("biz-deep", proto::MSG_TYPE_BIZ,
                              R"({"msgType":1,"noticeType":0,"eventCode":"deep-event","data":)" + data + "}",
                              {ev::EVT_RECV_MESSAGE}));
    std::shared_ptr<packet_biz_msg> packet;
    ASSERT_TRUE(uitest::pump_until([&] {
        for (const UiLib::EventArgs& seen : arrived.seen()) {
            const auto arrival = std::static_pointer_cast<const chat_arrival>(seen.spParam1);
            const packet_ptr& base = arrival->packet;
            if (base && base->MsgId == L"biz-deep") packet = std::dynamic_pointer_cast<packet_biz_msg>(base);
        }
        return packet != nullptr;
    }));
    EXPECT_EQ(packet->EventCode, L"deep-event");
    EXPECT_TRUE(packet->BizData == widen(data))
        << "the data as it was sent, " << packet->BizData.size() << " characters of " << data.size();
}

// A peer's picture whose attributes hold such a value: the view marks the picture it cannot show
// in its attributes, and the rest of them stays as the peer sent it.
TEST_F(OfflineFilesThroughBridge, APictureWhoseAttributesAreNestedAsDeepAsAPacketAllowsIsShownAndMarked) {
    const std::string deep = deep_array(100000);
    proto::ImageMessage picture;
    picture.set_url("/nowhere/p.png");
    picture.set_width(6);
    picture.set_height(4);
    picture.set_ext_data(R"({"Status":0,"rows":)" + deep + "}");
    proto::RichTextMessage body;
    auto* item = body.add_items();
    item->set_type(proto::RICH_ITEM_IMAGE);
    item->set_content(picture.SerializeAsString());
    auto frame = open(qel::e_single_chat, L"7");
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(push_to_group("pic-deep", proto::MSG_TYPE_RICH_TEXT, body.SerializeAsString(),
                              {ev::EVT_RECV_MESSAGE}, 0));
    ASSERT_TRUE(uitest::pump_until(
        [&] { return UiLib::RichUI::FindMsgItem(*frame->GetBubbleView(), L"pic-deep") != nullptr; }));
    std::shared_ptr<packet_message> shown;
    ASSERT_TRUE(data_manager::QueryCache(L"pic-deep", shown));
    ASSERT_EQ(shown->Elements.size(), 1u);
    const auto& image = shown->Elements.front().image;
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->extData == R"({"Status":2,"rows":)" + deep + "}")
        << "marked as a picture that cannot show, " << image->extData.size() << " bytes";
}

}  // namespace
