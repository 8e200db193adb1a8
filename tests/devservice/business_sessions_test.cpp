// The business-session replies: the session list names each session with its last message, and
// history syncs are answered by the handler of the session they ask for.
#include <gtest/gtest.h>
#include <peers/loopback/business_sessions.h>
#include <peers/loopback/im_replies.h>
#include <proto/GetSyncMsgRequest.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/SessionListResponse.pb.h>

namespace {

using loopback::SessionRef;

TEST(BusinessSessions, TheListNamesEachSessionWithItsLastBusinessMessage) {
    const auto last = loopback::message_list_item(
        900, loopback::business_payload({7, 5}, 10086, "m-1", R"({"msgType":0,"sendTime":3})"));
    proto::SessionListResponse reply;
    ASSERT_TRUE(proto::ParseMessage(loopback::session_list_reply({{{7, 5}, last, 2}}), reply));
    EXPECT_EQ(reply.base_response().code(), 200u);
    ASSERT_EQ(reply.sessions_size(), 1);
    const auto& entry = reply.sessions(0);
    EXPECT_EQ(entry.session_id(), 7u);
    EXPECT_EQ(entry.session_type(), 5u);
    EXPECT_EQ(entry.unread_count(), 2u);
    EXPECT_EQ(entry.timestamp(), 900u);
    EXPECT_TRUE(entry.sync_flag());
    proto::SendMsgRequest message;
    ASSERT_TRUE(proto::ParseMessage(entry.msg().msg_data(), message));
    const auto& payload = message.payload();
    EXPECT_EQ(payload.msg_id(), "m-1");
    EXPECT_EQ(payload.msg_type(), proto::MSG_TYPE_BIZ);
    EXPECT_EQ(payload.from().id(), 7u);
    EXPECT_EQ(payload.from().session_type(), 5u);
    ASSERT_EQ(payload.to_size(), 1);
    EXPECT_EQ(payload.to(0).id(), 10086u);
    EXPECT_EQ(payload.content(), R"({"msgType":0,"sendTime":3})");
}

TEST(BusinessSessions, SyncsAreAnsweredByTheHandlerOfTheirSession) {
    const auto answering = [](std::string text) {
        return [text](const loopback::LcRequest&) { return std::optional<std::string>(text); };
    };
    const auto handler = loopback::syncs_by_session(
        {{{7, 5}, answering("seven")}, {{7, 6}, answering("other type")}}, answering("rest"));
    const auto sync = [](std::uint32_t id, std::uint32_t type) {
        proto::GetSyncMsgRequest asked;
        asked.set_session_id(id);
        asked.set_session_type(type);
        loopback::LcRequest request;
        request.message = asked.SerializeAsString();
        return request;
    };
    EXPECT_EQ(handler(sync(7, 5)), "seven");
    EXPECT_EQ(handler(sync(7, 6)), "other type");
    EXPECT_EQ(handler(sync(8, 5)), "rest");
    loopback::LcRequest garbage;
    garbage.message = "\xff\xff";
    EXPECT_EQ(handler(garbage), std::nullopt);
    EXPECT_EQ(loopback::syncs_by_session({}, {})(sync(8, 5)), std::nullopt);
}

}  // namespace
