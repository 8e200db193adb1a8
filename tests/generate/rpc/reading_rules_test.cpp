// How records read what a peer sends: unknown and mistyped fields, missing required fields,
// full-width numbers and values outside an enumeration.

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <rpc/authentication_types.h>
#include <rpc/authority_types.h>
#include <rpc/config_types.h>
#include <rpc/notification_types.h>

#include "rpc_namespaces.h"
#include "rpc_test_support.h"

namespace {

using rpc_test::bytes;
using rpc_test::decode;
using rpc_test::decode_into;
using rpc_test::encode;

// Field 5 opens with 3c, a step of 3 from id 2 and the struct type. Ids start again inside it and
// its own 00 ends it, so the reader has to resume counting from 5 for 46 to mean id 9. The code 90
// 03 is the varint 400, which zigzag turns into 200.
TEST(RpcReadingRules, UnknownFieldsAreSkippedWhateverTheirType) {
    // Result with an extra field 5 holding a record that holds a list of i32, then field 9 an i64.
    std::string input = bytes("15 90 03  18 02 6f 6b  3c 19 25 02 04 00  46 02  00");
    shared::Result result;
    EXPECT_EQ(decode_into(result, input), 0u);
    EXPECT_EQ(result.resultcode, 200);
    EXPECT_EQ(result.resultmsg, "ok");
}

// The header 35 gives id 5 with type i32, so a reader has to compare the type as well as the id
// before storing. The value 0e (7) is consumed and dropped, which leaves updateMode at its default
// 0.
TEST(RpcReadingRules, KnownIdOfAnotherTypeIsSkipped) {
    // VersionInfo whose optional updateMode (i16, id 5) arrives as an i32.
    auto version = decode<config::VersionInfo>(bytes("18 01 73  15 02  35 0e  00"));
    EXPECT_EQ(version.deviceType, 1);
    EXPECT_FALSE(version.__isset.updateMode);
    EXPECT_EQ(version.updateMode, 0);
}

TEST(RpcReadingRules, MissingOrMistypedRequiredFieldFailsAfterTheWholeRecord) {
    using rpc_test::try_read;
    // One extra byte behind each record shows where reading stopped: a reader that gave up at the
    // mistyped field itself would leave more than this byte.
    const std::string trailer = bytes("ff");
    const struct {
        const char* name;
        rpc_test::ReadOutcome outcome;
        // The nested case leaves two bytes, because the entry fails after its own 00 and the
        // reply's 00 is still unread before the trailer.
        size_t unread;  // bytes after the failing record
    } cases[] = {
        {"ConfigInfo whose urlType arrives as an i32",
         try_read<config::ConfigInfo>(bytes("18 01 73  15 02  00") + trailer), 1},
        {"DeviceInfo without deviceType, although it starts as -1",
         try_read<auth::DeviceInfo>(bytes("18 01 64  18 01 6e  00") + trailer), 1},
        {"GroupNoticeActionSet whose notify_state arrives as an i32",
         try_read<notification::GroupNoticeActionSet>(bytes("15 02  14 02  15 02  00") + trailer), 1},
        {"OpenJssdkResult whose createTime arrives as an i32",
         try_read<authority::OpenJssdkResult>(
             bytes("15 90 03  18 00  15 0e  15 00  18 00  18 00  15 02  16 00  00") + trailer),
         1},
        {"ConfigsResult whose only entry lacks urlType: the entry fails, the reply with it",
         try_read<config::ConfigsResult>(bytes("15 90 03  18 00  19 1c 18 01 73 00  00") + trailer), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.outcome.error, "TProtocolException: Invalid data");
        EXPECT_EQ(c.outcome.unread, c.unread);
    }
}

TEST(RpcReadingRules, ReplyWithOnlyCodeAndMessageLeavesThePayloadUnset) {
    auto login = decode<auth::LoginResult>(bytes("15 90 03  18 00  00"));
    EXPECT_EQ(login.resultcode, 200);
    // The isset flags tell an absent field from one sent with its default value, and they keep the
    // absent ones out when the record is encoded again below.
    EXPECT_FALSE(login.__isset.token);
    EXPECT_FALSE(login.__isset.userNumber);
    EXPECT_FALSE(login.__isset.bindType);
    EXPECT_EQ(encode(login), bytes("15 90 03  18 00  00"));
}

TEST(RpcReadingRules, UnsignedNumbersTravelBitForBitAsI32) {
    for (uint32_t user_number : {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0u}) {
        SCOPED_TRACE(user_number);
        auth::UserPrivacy privacy;
        // The cast keeps the bits: 0xFFFFFFFF becomes -1 and 0x80000000 the smallest i32, so
        // callers have to cast back to unsigned before comparing.
        privacy.__set_userNumber(static_cast<int32_t>(user_number));
        auto back = decode<auth::UserPrivacy>(encode(privacy));
        EXPECT_EQ(static_cast<uint32_t>(back.userNumber), user_number);
    }
}

TEST(RpcReadingRules, I64FieldsKeepAllSixtyFourBits) {
    // 2147483648 is the first value too large for an i32. The -1 alone would prove little, since
    // it survives being cut to 32 bits and sign-extended.
    for (int64_t time : {int64_t{2147483648LL}, std::numeric_limits<int64_t>::max(),
                         std::numeric_limits<int64_t>::min(), int64_t{-1}}) {
        SCOPED_TRACE(time);
        authority::OpenJssdkResult result;
        result.__set_createTime(time);
        result.__set_expirationTime(time);
        auto back = decode<authority::OpenJssdkResult>(encode(result));
        EXPECT_EQ(back.createTime, time);
        EXPECT_EQ(back.expirationTime, time);
    }
}

TEST(RpcReadingRules, EnumerationValuesAreStoredUnchecked) {
    notification::EventTemplate event;
    // A reader may therefore hand out a number that no enumerator names, and code that switches on
    // it needs a default.
    event.__set_reminder(static_cast<shared::Reminder::type>(99));
    EXPECT_EQ(decode<notification::EventTemplate>(encode(event)).reminder, 99);

    auth::DeviceInfo device;
    device.__set_deviceType(8);  // not a DeviceType value
    EXPECT_EQ(decode<auth::DeviceInfo>(encode(device)).deviceType, 8);
}

}  // namespace
