/*
 * Pins the wire form of messages as hex text in one table that is used in both directions. A row's
 * builder makes a fresh message at each call; Encode serialises it and compares the text with the
 * row's hex, while Decode gives that hex to proto::ParseMessage and compares the outcome with a
 * newly built message. The rows thus share no message and can run in any order. The invalid UTF-8
 * test stands apart from the table because only the writing half holds for it: the reader refuses
 * such a string.
 */
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <proto/parse.h>

#include "hex.h"
#include "schema_headers.h"

namespace {

using google::protobuf::MessageLite;
using proto_test::from_hex;
using proto_test::to_hex;

using Builder = std::function<std::unique_ptr<MessageLite>()>;

// M has to be named at each use, since it can't be deduced from a lambda. The result hides M
// behind MessageLite, which lets rows of different message types share one table.
template <class M>
Builder with(std::function<void(M&)> fill) {
    // `fill` is captured by value because the builder outlives this call: the message is made when
    // a test runs, not when the table is initialised.
    return [fill] {
        auto message = std::make_unique<M>();
        fill(*message);
        return std::unique_ptr<MessageLite>(std::move(message));
    };
}

// Used by two rows, alone and inside a SendMsgRequest, so the second must hold the first's eleven
// bytes unchanged after its own 0A 0B (0B is 11).
void fill_envelope(proto::MsgPayload& m) {
    m.set_msg_id("m");
    proto::UserInfo* to = m.add_to();
    to->set_id(7);
    to->set_session_type(2);
    m.set_msg_type(proto::MSG_TYPE_RICH_TEXT);
}

// Direction is left unset, which is the older-messages row as it stands; the newer row adds it and
// gains 28 01 at the end. The largest int64 has 63 bits, so at seven bits a byte it takes nine
// bytes: eight FF and 7F.
void fill_roaming_request(proto::GetRoamingMsgRequest& m) {
    m.set_session_id(5);
    m.set_session_type(1);
    m.set_count(20);
    m.set_timestamp(std::numeric_limits<std::int64_t>::max());
}

// `hex` is compared as text, so it must be written as to_hex writes it: upper case, one space
// between bytes. `name` becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct GoldenCase {
    const char* name;
    Builder build;
    const char* hex;
};

const GoldenCase kGoldenCases[] = {
    {"ExtHeaderWithSeqNo5", with<proto::ExtHeader>([](auto& m) {
         // Zero is the field's default and leaves no bytes, even though it is set here.
         m.set_route_flag(0);
         // Field 5 as a varint has the tag 5 << 3 | 0 = 28, followed by the value 05.
         m.set_seq_no(5);
     }),
     "28 05"},
    {"Uint32MaximumTakesFiveBytes", with<proto::ExtHeader>([](auto& m) { m.set_seq_no(4294967295u); }),
     "28 FF FF FF FF 0F"},
    {"SetButEmptyNestedMessage", with<proto::LoginRequest>([](auto& m) { m.mutable_user(); }), "0A 00"},
    {"NegativeInt32TakesTenBytes", with<proto::FaceMessage>([](auto& m) { m.set_face_id(-1); }),
     "08 FF FF FF FF FF FF FF FF FF 01"},
    {"NegativeEnumTakesTenBytes",
     with<proto::ContactMaintain>([](auto& m) { m.set_option(static_cast<proto::ContactOption>(-1)); }),
     "08 FF FF FF FF FF FF FF FF FF 01"},
    {"RichTextWithOneTextElement", with<proto::RichTextMessage>([](auto& m) {
         proto::TextMessage text;
         text.set_text("abc");
         proto::RichTextItem* item = m.add_items();
         // The element goes in as its own serialised bytes, 0A 03 61 62 63. Those five become 0A
         // 05 ... in the item, and with the type's 10 01 the item is nine bytes long, hence the
         // leading 0A 09.
         item->set_content(text.SerializeAsString());
         item->set_type(proto::RICH_ITEM_TEXT);
     }),
     "0A 09 0A 05 0A 03 61 62 63 10 01"},
    {"AudioWithUrlAndDuration", with<proto::AudioOfflineMessage>([](auto& m) {
         m.set_audio_url("u");
         m.set_duration(5);
     }),
     "0A 01 75 10 05"},
    {"ExtDataAloneIsWrittenLast", with<proto::AudioOfflineMessage>([](auto& m) { m.set_ext_data("x"); }),
     "9A 06 01 78"},
    {"LocationCoordinateIsFourBytes", with<proto::LocationMessage>([](auto& m) { m.set_longitude(1.0f); }),
     "1D 00 00 80 3F"},
    {"LocationNaNCoordinateIsWritten",
     with<proto::LocationMessage>([](auto& m) { m.set_latitude(std::numeric_limits<float>::quiet_NaN()); }),
     "25 00 00 C0 7F"},
    {"OfflineFileAbove4GiBKeepsItsSize",
     with<proto::OfflineFileMessage>([](auto& m) { m.set_file_size(4294967297ull); }), "20 81 80 80 80 10"},
    {"ForwardedItemWithEmptySenderAndSession", with<proto::ForwardMessageItem>([](auto& m) {
         // Calling the accessor is enough to make the nested message present, so it is written
         // with length zero (12 00), as is the added empty element (1A 00).
         m.mutable_from();
         m.add_to();
     }),
     "12 00 1A 00"},
    {"Envelope", with<proto::MsgPayload>(fill_envelope), "0A 01 6D 1A 04 08 07 18 02 30 01"},
    {"SendRequestHoldingTheEnvelope",
     with<proto::SendMsgRequest>([](auto& m) { fill_envelope(*m.mutable_payload()); }),
     "0A 0B 0A 01 6D 1A 04 08 07 18 02 30 01"},
    {"MentionedUsersArePacked", with<proto::MsgPayload>([](auto& m) {
         // Both ids follow one tag and one length of three bytes: 3 is 03, and 300 is AC 02 (44
         // with the continuation bit, then 2 << 7 = 256).
         m.add_at_user_ids(3);
         m.add_at_user_ids(300);
     }),
     "62 03 03 AC 02"},
    {"RecallEnvelope", with<proto::MsgPayload>([](auto& m) {
         m.set_msg_id("r");
         m.mutable_from();
         proto::UserInfo* to = m.add_to();
         to->set_id(9);
         to->set_session_type(1);
         // The type is written as C9 01, which is 73 + (1 << 7) = 201.
         m.set_msg_type(proto::MSG_TYPE_RECALL);
     }),
     "0A 01 72 12 00 1A 04 08 09 18 01 30 C9 01"},
    {"EnvelopeFlags", with<proto::MsgPayload>([](auto& m) { m.set_flags(28); }), "48 1C"},
    {"RoamingRequestForNewer", with<proto::GetRoamingMsgRequest>([](auto& m) {
         fill_roaming_request(m);
         m.set_direction(proto::RoamingDirection_Newer);
     }),
     "08 05 10 01 18 14 20 FF FF FF FF FF FF FF FF 7F 28 01"},
    {"RoamingRequestForOlder", with<proto::GetRoamingMsgRequest>(fill_roaming_request),
     "08 05 10 01 18 14 20 FF FF FF FF FF FF FF FF 7F"},
    {"SyncRequest", with<proto::GetSyncMsgRequest>([](auto& m) {
         m.set_session_id(5);
         m.set_session_type(2);
         m.set_begin_time(1);
         m.set_end_time(2);
         m.set_max_count(10);
         m.set_include_begin(true);
         // False is the default, so the expected bytes end with include_begin's 38 01.
         m.set_include_end(false);
     }),
     "08 05 10 02 18 01 20 02 28 0A 38 01"},
    {"AcknowledgementOfAGroupMessage", with<proto::SendMsgResponse>([](auto& m) {
         m.mutable_base_response()->set_code(200);
         m.mutable_session()->set_id(7);
         m.mutable_session()->set_session_type(2);
         m.set_msg_id("m");
     }),
     "0A 03 08 C8 01 12 04 08 07 18 02 22 01 6D"},
    {"StatusRequestIdsArePacked", with<proto::GetStatusRequest>([](auto& m) {
         m.add_user_ids(5);
         m.add_user_ids(300);
     }),
     "0A 03 05 AC 02"},
    {"ClearEveryBadge", with<proto::ContactMaintain>([](auto& m) {
         m.set_option(proto::ContactOption_ClearBadge);
         m.set_kind(proto::ContactMaintainKind_1);
     }),
     "08 03 20 01"},
    {"PushSubscriptionOfUnknownKind", with<proto::SubPushRequest>([](auto& m) {
         m.set_subscribe(true);
         // A number cast to the enum is written as the plain varint 05, and Decode expects it to
         // come back.
         m.set_type(static_cast<proto::PushType>(5));
     }),
     "08 01 10 05"},
};

class GoldenBytes : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenBytes, Encode) {
    EXPECT_EQ(to_hex(GetParam().build()->SerializeAsString()), GetParam().hex);
}

TEST_P(GoldenBytes, Decode) {
    const std::unique_ptr<MessageLite> expected = GetParam().build();
    // New() on the base class gives an empty message of the row's own type, so one test body
    // serves all rows.
    const std::unique_ptr<MessageLite> decoded(expected->New());
    ASSERT_TRUE(proto::ParseMessage(from_hex(GetParam().hex), *decoded));
    // Compared as bytes because MessageLite offers no field comparison; this also lets the NaN row
    // match, where comparing the floats would fail.
    EXPECT_EQ(to_hex(decoded->SerializeAsString()), to_hex(expected->SerializeAsString()));
}

INSTANTIATE_TEST_SUITE_P(Wire, GoldenBytes, testing::ValuesIn(kGoldenCases),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                             return std::string(info.param.name);
                         });

// The runtime logs the bad field but writes its bytes unchanged.
TEST(Encoding, InvalidUtf8IsWrittenAllTheSame) {
    proto::TextMessage text;
    text.set_text("\xFF");
    EXPECT_EQ(to_hex(text.SerializeAsString()), "0A 01 FF");
}

}  // namespace
