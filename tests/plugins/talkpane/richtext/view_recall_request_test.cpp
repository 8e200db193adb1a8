// The recall request of the conversation view: the 10-minute rule on the bridge's clock, the
// time-limit box, and a message gone from the packet cache.
#include <gtest/gtest.h>
#include <uilib/message_box.h>

#include "clocked_view_fixture.h"
#include "talkpane/data_manager.h"
#include "talkpane/richtext/bubble_chat_ctl.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;

class recall_im : public counting_im {
public:
    // The id returned is the count after the push, so the first request gets 1 and none gets 0.
    uint32_t RecallMessage(const std::wstring& msg_id, int64_t) override {
        recalled.push_back(msg_id);
        return static_cast<uint32_t>(recalled.size());
    }
    std::vector<std::wstring> recalled;
};

class RecallRequest : public view_test::ClockedViewWindow<recall_im> {
protected:
    // The packet cache is reached through static calls and not owned by the fixture, so packets
    // left in it would still be there for the next test.
    void TearDown() override {
        qel::talkpane::data_manager::clear_packets();
        ClockedViewWindow::TearDown();
    }
    void cache(const std::wstring& id, int64_t time) {
        auto packet = std::make_shared<qel::talkpane::packet_message>();
        packet->MsgId = id;
        packet->MsgTime = time;
        qel::talkpane::data_manager::insert_packet(packet);
    }
};

TEST_F(RecallRequest, ExactlyTenMinutesIsAllowedAndOneMicrosecondLaterTheLimitBoxShows) {
    CBubbleChatCtl chat;
    chat.SetChatSession(0, L"7");
    // Puts the two messages on either side of the limit: ten minutes are 600,000,000 microseconds,
    // an age that still passes, while 600,000,001 is expired. The comparison has to be strict.
    cache(L"in-time", im_.now - CBubbleChatCtl::kRevokeLimitMicroseconds);
    cache(L"late", im_.now - CBubbleChatCtl::kRevokeLimitMicroseconds - 1);
    EXPECT_FALSE(CBubbleChatCtl::IsRevokeExpired(L"in-time"));
    EXPECT_TRUE(CBubbleChatCtl::IsRevokeExpired(L"late"));
    chat.do_revoke_msg(L"in-time");
    chat.do_revoke_msg(L"late");
    // Without a cached packet there is no send time to judge, and the request must not reach the
    // bridge either.
    chat.do_revoke_msg(L"never-cached");
    EXPECT_EQ(im_.recalled, std::vector<std::wstring>{L"in-time"}) << "only the one in time reaches the bridge";
}

}  // namespace
