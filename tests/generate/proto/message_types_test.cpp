/*
 * Checks the generated message classes against one table of the schema's messages, and the command
 * numbers against a list of their names. The parameterised tests run once for each row, using its
 * prototype to make empty messages of that type. A separate test compares the table with the
 * reader's own field table, so a message missing from either side fails there instead of going
 * unchecked by the others.
 */
#include <gtest/gtest.h>
#include <memory>
#include <proto/parse.h>
#include <set>

#include "hex.h"
#include "message_shape.h"
#include "schema_headers.h"

namespace {

using google::protobuf::MessageLite;

// `prototype` points at the type's shared default instance, which lives as long as the program and
// is const; tests that read into a message take a new one from New().
struct MessageType {
    const MessageLite* prototype;
    const char* type_name;
};

// Both members come from one token, so class and name can't drift apart: MESSAGE_TYPE(UserInfo)
// gives proto::UserInfo's default instance and "proto.UserInfo".
#define MESSAGE_TYPE(name)                               \
    MessageType {                                        \
        &proto::name::default_instance(), "proto." #name \
    }

// Every message of the schema, file by file.
const MessageType kMessageTypes[] = {
    MESSAGE_TYPE(ExtHeader),
    MESSAGE_TYPE(UserInfo),
    MESSAGE_TYPE(UserDeviceStatus),
    MESSAGE_TYPE(MessageListItem),
    MESSAGE_TYPE(BaseResponse),
    MESSAGE_TYPE(TextMessage),
    MESSAGE_TYPE(ImageMessage),
    MESSAGE_TYPE(FaceMessage),
    MESSAGE_TYPE(AtMessage),
    MESSAGE_TYPE(RichTextItem),
    MESSAGE_TYPE(RichTextMessage),
    MESSAGE_TYPE(AudioOfflineMessage),
    MESSAGE_TYPE(VideoOfflineMessage),
    MESSAGE_TYPE(LocationMessage),
    MESSAGE_TYPE(OfflineFileMessage),
    MESSAGE_TYPE(LinkMessage),
    MESSAGE_TYPE(CustomMessage),
    MESSAGE_TYPE(RecallMessage),
    MESSAGE_TYPE(ForwardMessageItem),
    MESSAGE_TYPE(ForwardMessages),
    MESSAGE_TYPE(LoginRequest),
    MESSAGE_TYPE(ClientInfo),
    MESSAGE_TYPE(LoginResponse),
    MESSAGE_TYPE(LogoutRequest),
    MESSAGE_TYPE(LogoutResponse),
    MESSAGE_TYPE(ChangeStatusRequest),
    MESSAGE_TYPE(ChangeStatusResponse),
    MESSAGE_TYPE(KickoutNotify),
    MESSAGE_TYPE(KickoutResponse),
    MESSAGE_TYPE(SubPushRequest),
    MESSAGE_TYPE(SubPushResponse),
    MESSAGE_TYPE(UploadClientInfo),
    MESSAGE_TYPE(UploadClientInfoResponse),
    MESSAGE_TYPE(BizLoginRequest),
    MESSAGE_TYPE(BizLoginResponse),
    MESSAGE_TYPE(MsgPayload),
    MESSAGE_TYPE(SendMsgRequest),
    MESSAGE_TYPE(SendMsgResponse),
    MESSAGE_TYPE(GetSyncMsgRequest),
    MESSAGE_TYPE(GetSyncMsgResponse),
    MESSAGE_TYPE(GetRoamingMsgRequest),
    MESSAGE_TYPE(GetRoamingMsgResponse),
    MESSAGE_TYPE(GetContextRequest),
    MESSAGE_TYPE(GetContextResponse),
    MESSAGE_TYPE(SearchMsgRequest),
    MESSAGE_TYPE(SearchMsgResponse),
    MESSAGE_TYPE(SetMsgReadRequest),
    MESSAGE_TYPE(SetMsgReadResponse),
    MESSAGE_TYPE(BizNotifyResponse),
    MESSAGE_TYPE(ContactMaintain),
    MESSAGE_TYPE(ContactMaintainRes),
    MESSAGE_TYPE(GetStatusRequest),
    MESSAGE_TYPE(GetDevStatusRequest),
    MESSAGE_TYPE(GetStatusResponse),
    MESSAGE_TYPE(DevStatus),
    MESSAGE_TYPE(GetDevStatusResponse),
    MESSAGE_TYPE(UserStatusNotify),
    MESSAGE_TYPE(OfflineFile),
    MESSAGE_TYPE(OfflineFileListReq),
    MESSAGE_TYPE(OfflineFileListRes),
    MESSAGE_TYPE(SessionListRequest),
    MESSAGE_TYPE(RecentSessionInfo),
    MESSAGE_TYPE(FixStickInfo),
    MESSAGE_TYPE(SessionListResponse),
    MESSAGE_TYPE(SetTopContactRequest),
    MESSAGE_TYPE(SetTopContactResponse),
};

class EveryMessageType : public testing::TestWithParam<MessageType> {};

TEST_P(EveryMessageType, ReportsItsFullTypeName) {
    EXPECT_EQ(GetParam().prototype->GetTypeName(), GetParam().type_name);
}

// Fields at their defaults leave no bytes, so an untouched message is the empty string, and the
// reader must accept that empty string as a whole message.
TEST_P(EveryMessageType, AllDefaultsEncodeToNothingAndNothingDecodes) {
    std::unique_ptr<MessageLite> message(GetParam().prototype->New());
    EXPECT_EQ(message->ByteSizeLong(), 0u);
    EXPECT_EQ(message->SerializeAsString(), "");
    EXPECT_TRUE(proto::ParseMessage("", *message));
}

// No message declares field 127, so the reader knows every type and drops the field.
TEST_P(EveryMessageType, ReaderDropsAnUndeclaredField) {
    // The bytes F8 07 are the tag 120 + (7 << 7) = 1016 = 127 << 3 | 0, a varint field, and 01 is
    // its value. The runtime's own parse would keep them and write them out again, so the empty
    // result shows that ParseMessage dropped the field.
    std::unique_ptr<MessageLite> message(GetParam().prototype->New());
    ASSERT_TRUE(proto::ParseMessage(proto_test::from_hex("F8 07 01"), *message));
    EXPECT_EQ(message->SerializeAsString(), "");
}

INSTANTIATE_TEST_SUITE_P(Schema, EveryMessageType, testing::ValuesIn(kMessageTypes),
                         [](const testing::TestParamInfo<MessageType>& info) {
                             // Cuts off the six characters of "proto.", as a dot is not allowed in
                             // a test name: "proto.UserInfo" runs as UserInfo.
                             return std::string(info.param.type_name).substr(6);
                         });

// The table above is the whole schema: the reader's field table, written from the schema
// files, names exactly these 66 messages.
TEST(MessageTypes, SchemaDeclaresExactlyTheListedMessages) {
    // Sets make the comparison independent of the order of either table; a type listed twice
    // counts once.
    std::set<std::string> listed;
    for (const MessageType& type : kMessageTypes) {
        listed.insert(type.type_name);
    }
    std::set<std::string> declared;
    for (std::uint32_t i = 0; i < proto::wire::kMessageShapeCount; ++i) {
        declared.insert(std::string(proto::wire::kMessageShapes[i].type_name));
    }
    // A message added to the schema needs a row above and a new number here.
    EXPECT_EQ(listed.size(), 66u);
    EXPECT_EQ(declared, listed);
}

// Numbers and names are both pinned, so renumbering or renaming a listed command fails here.
TEST(CommandIds, AreOneEnumSoAKnownCommandIsALookup) {
    const std::pair<int, const char*> commands[] = {
        {0, "CID_Unknown"},           {16, "CID_Login"},
        {17, "CID_Logout"},           {18, "CID_ChangeStatus"},
        {19, "CID_Heartbeat"},        {20, "CID_SessionList"},
        {21, "CID_SearchMsg"},        {22, "CID_GetContextMsg"},
        {23, "CID_UploadClientInfo"}, {24, "CID_GetDevStatus"},
        {32, "CID_SendMsg"},          {38, "CID_GetSyncMsg"},
        {39, "CID_GetRoamingMsg"},    {40, "CID_OfflineFileList"},
        {41, "CID_ContactMaintain"},  {48, "CID_SubscribePush"},
        {49, "CID_GetUserStatus"},    {50, "CID_SetMsgRead"},
        {80, "CID_NewMsgNotify"},     {82, "CID_UserStatusNotify"},
        {83, "CID_KickoutNotify"},
    };
    for (const auto& [id, name] : commands) {
        EXPECT_TRUE(proto::CommandId_IsValid(id)) << id;
        EXPECT_EQ(proto::CommandId_Name(static_cast<proto::CommandId>(id)), name);
    }
    // Numbers from the gaps: 15 and 25 lie just outside the run 16 to 24, 31 and 33 on either side
    // of 32, 51 after 50, 81 between 80 and 82, and 84 after 83. A range check from lowest to
    // highest would wrongly accept most of them.
    for (int id : {1, 15, 25, 31, 33, 51, 81, 84, -1}) {
        EXPECT_FALSE(proto::CommandId_IsValid(id)) << id;
    }
}

}  // namespace
