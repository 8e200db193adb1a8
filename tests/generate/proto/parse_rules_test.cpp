#include <gtest/gtest.h>
#include <memory>
#include <proto/parse.h>

#include "hex.h"
#include "schema_headers.h"

namespace {

using google::protobuf::MessageLite;
using proto_test::from_hex;
using proto_test::to_hex;

// Bytes that read into a message which, written again, gives `written`.
struct ReadCase {
    const char* name;
    const MessageLite* type;
    const char* arriving;
    const char* written;
};

const ReadCase kReadCases[] = {
    {"UnpackedStatusListReadsIntoTheList", &proto::UserStatusNotify::default_instance(), "08 05 08 11",
     "0A 02 05 11"},
    {"UnpackedMentionsReadIntoTheList", &proto::MsgPayload::default_instance(), "60 03 60 AC 02",
     "62 03 03 AC 02"},
    {"PackedAndUnpackedAppend", &proto::GetStatusResponse::default_instance(), "12 01 05 10 11",
     "12 02 05 11"},
    {"UnpackedOpaqueListOfFileRequest", &proto::OfflineFileListReq::default_instance(), "38 07", "3A 01 07"},
    {"FieldsInAnyOrder", &proto::ExtHeader::default_instance(), "28 05 18 01", "18 01 28 05"},
    {"ScalarTwiceKeepsTheLast", &proto::ExtHeader::default_instance(), "28 05 28 06", "28 06"},
    {"NestedMessageTwiceIsMerged", &proto::MsgPayload::default_instance(), "12 02 08 01 12 02 10 02",
     "12 04 08 01 10 02"},
    {"UnusedFieldNumberIsDropped", &proto::ExtHeader::default_instance(), "08 07 28 05", "28 05"},
    {"UndeclaredFieldInANestedMessageIsDropped", &proto::SendMsgRequest::default_instance(),
     "0A 06 0A 01 6D F8 07 01", "0A 03 0A 01 6D"},
    {"UndeclaredFieldsOfEveryWireTypeAreDropped", &proto::ExtHeader::default_instance(),
     "09 01 02 03 04 05 06 07 08 0D 01 02 03 04 3A 02 61 62 0B 08 01 0C 28 05", "28 05"},
    {"DeclaredFieldWithAnotherWireTypeIsDropped", &proto::ExtHeader::default_instance(), "2A 01 05 20 03",
     "20 03"},
    {"StringArrivingAsVarintIsDropped", &proto::TextMessage::default_instance(), "08 05", ""},
    {"TrailingZeroTagEndsTheMessage", &proto::ExtHeader::default_instance(), "28 05 00", "28 05"},
    {"BytesAfterAZeroTagAreNotRead", &proto::ExtHeader::default_instance(), "28 05 00 FF FF", "28 05"},
    {"EndGroupTagEndsTheMessage", &proto::ExtHeader::default_instance(), "28 05 0C 28 06", "28 05"},
    {"ZeroTagEndsANestedMessage", &proto::SendMsgRequest::default_instance(), "0A 04 0A 01 6D 00",
     "0A 03 0A 01 6D"},
    {"EnumOutsideItsListIsKept", &proto::ContactMaintain::default_instance(),
     "08 FF FF FF FF FF FF FF FF FF 01", "08 FF FF FF FF FF FF FF FF FF 01"},
    {"NothingReadsAsAllDefaults", &proto::LoginRequest::default_instance(), "", ""},
};

class Reading : public testing::TestWithParam<ReadCase> {};

TEST_P(Reading, GivesTheDocumentedMessage) {
    const std::unique_ptr<MessageLite> message(GetParam().type->New());
    ASSERT_TRUE(proto::ParseMessage(from_hex(GetParam().arriving), *message));
    EXPECT_EQ(to_hex(message->SerializeAsString()), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Wire, Reading, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                             return std::string(info.param.name);
                         });

std::string nested_groups(int depth) {
    return std::string(depth, '\x0B') + std::string(depth, '\x0C');
}

struct RefusedCase {
    const char* name;
    const MessageLite* type;
    std::string arriving;
};

const RefusedCase kRefusedCases[] = {
    {"InvalidUtf8String", &proto::TextMessage::default_instance(), from_hex("0A 01 FF")},
    {"InvalidUtf8InAListedFile", &proto::OfflineFileListRes::default_instance(), from_hex("2A 03 2A 01 FF")},
    {"InvalidUtf8InMisspeltField", &proto::LoginRequest::default_instance(), from_hex("52 03 2A 01 FF")},
    {"TruncatedVarint", &proto::ExtHeader::default_instance(), from_hex("28 85")},
    {"VarintLongerThanTenBytes", &proto::ExtHeader::default_instance(),
     from_hex("28 FF FF FF FF FF FF FF FF FF FF 01")},
    {"LengthPastTheEnd", &proto::TextMessage::default_instance(), from_hex("0A 05 61")},
    {"UndeclaredFieldPastTheEnd", &proto::TextMessage::default_instance(), from_hex("F2 07 05 61")},
    {"TruncatedPackedList", &proto::GetStatusRequest::default_instance(), from_hex("0A 02 05 85")},
    {"FieldNumberZero", &proto::ExtHeader::default_instance(), from_hex("02 00")},
    {"WireTypeSix", &proto::ExtHeader::default_instance(), from_hex("0E 00")},
    {"WireTypeSeven", &proto::ExtHeader::default_instance(), from_hex("0F 00")},
    {"GroupWithoutItsEnd", &proto::ExtHeader::default_instance(), from_hex("0B 08 01")},
    {"GroupEndedByAnotherNumber", &proto::ExtHeader::default_instance(), from_hex("0B 14")},
    {"GroupsNestedTooDeep", &proto::ExtHeader::default_instance(), nested_groups(200)},
};

class Refusing : public testing::TestWithParam<RefusedCase> {};

TEST_P(Refusing, FailsTheWholeMessage) {
    const std::unique_ptr<MessageLite> message(GetParam().type->New());
    EXPECT_FALSE(proto::ParseMessage(GetParam().arriving, *message));
}

INSTANTIATE_TEST_SUITE_P(Wire, Refusing, testing::ValuesIn(kRefusedCases),
                         [](const testing::TestParamInfo<RefusedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Reading, GroupsWithinTheNestingLimitAreSkipped) {
    proto::ExtHeader header;
    EXPECT_TRUE(proto::ParseMessage(nested_groups(50) + from_hex("28 05"), header));
    EXPECT_EQ(header.seq_no(), 5u);
}

TEST(Reading, StatusListArrivingUnpackedGivesThePair) {
    proto::UserStatusNotify notify;
    ASSERT_TRUE(proto::ParseMessage(from_hex("08 05 08 11"), notify));
    ASSERT_EQ(notify.status_list_size(), 2);
    EXPECT_EQ(notify.status_list(0), 5u);
    EXPECT_EQ(notify.status_list(1), 17u);
}

TEST(Reading, ArrayFormClearsWhatTheMessageHeldBefore) {
    proto::ExtHeader header;
    header.set_timestamp(9);
    const std::string bytes = from_hex("28 05");
    ASSERT_TRUE(proto::ParseMessage(bytes.data(), bytes.size(), header));
    EXPECT_EQ(header.timestamp(), 0u);
    EXPECT_EQ(header.seq_no(), 5u);
    EXPECT_FALSE(proto::ParseMessage(nullptr, 3, header));
    EXPECT_TRUE(proto::ParseMessage(nullptr, 0, header));
}

}  // namespace
