// Records and argument records of the user and friend services: exact compact-protocol bytes,
// documented defaults, and how their replies read.

#include <gtest/gtest.h>
#include <rpc/FriendService.h>
#include <rpc/UserService.h>

#include "record_cases.h"
#include "rpc_namespaces.h"

namespace {

using rpc_test::bytes;
using rpc_test::decode;
using rpc_test::encode;
using rpc_test::hex;
using rpc_test::record_case;
using rpc_test::try_read;
using rpc_test::with;

// A read that lacks a required field ends with this text; `try_read` returns it as `error`, which
// is empty when the read succeeds.
const std::string kInvalidData = "TProtocolException: Invalid data";

// A compact field header holds the step from the previous field id in its high nibble and the type
// in its low one, so `15 02 00` is field 1, an i32, then the stop byte. Integers are zigzag
// varints: 1 is written as 02. User 4294967295 becomes -1 in the signed field and goes out as 01,
// while 0x80000000 becomes the lowest i32 and takes five bytes, `ff ff ff ff 0f`.
TEST(RpcUserRecords, ArgumentsWriteTheDocumentedBytes) {
    rpc_test::expect_expected_bytes({
        record_case("getUserInfo", user::UserService_getUserInfo_args{}, "00"),
        record_case("getSyncLatestVersions", user::UserService_getSyncLatestVersions_args{}, "00"),
        record_case("getPublicInfo of user 1",
                    with<user::UserService_getPublicInfo_args>([](auto& a) { a.reqUserNumber = 1; }),
                    "15 02 00"),
        record_case("getPublicInfo of user 4294967295",
                    with<user::UserService_getPublicInfo_args>(
                        [](auto& a) { a.reqUserNumber = static_cast<int32_t>(4294967295u); }),
                    "15 01 00"),
        record_case("getPublicInfos of users 1 and 2",
                    with<user::UserService_getPublicInfos_args>([](auto& a) {
                        // `19` opens a list in field 1, `25` holds the count 2 and the element
                        // type i32, and 02 04 are the zigzag forms of 1 and 2. With no users the
                        // list is still sent, as `19 05`.
                        a.reqUserNumbers = {1, 2};
                    }),
                    "19 25 02 04 00"),
        record_case("getUserInfos of users 1 and 2", with<user::UserService_getUserInfos_args>([](auto& a) {
                        a.reqUserNumbers = {1, 2};
                    }),
                    "19 25 02 04 00"),
        record_case("getPublicInfos of nobody", user::UserService_getPublicInfos_args{}, "19 05 00"),
        record_case("getVersionRecords of module 4 after version 10",
                    with<user::UserService_getVersionRecords_args>([](auto& a) {
                        // Type nibble 3 is a single byte, written raw, so 4 stays 04; the i32
                        // after it is zigzag encoded, so 10 becomes 14 hex.
                        a.moduleType = 4;
                        a.currentVersion = 10;
                    }),
                    "13 04 15 14 00"),
        record_case("editAvatar abc",
                    with<user::UserService_editAvatar_args>([](auto& a) { a.avatar = "abc"; }),
                    "18 03 61 62 63 00"),
        record_case("editAvatar with an empty avatar", user::UserService_editAvatar_args{}, "18 00 00"),
        record_case("sendVerificationCodeForReg with an empty sid",
                    user::UserService_sendVerificationCodeForReg_args{}, "18 00 18 00 18 00 00"),
        record_case("setPwdForReg: ten fields, userNumber an i32",
                    with<user::UserService_setPwdForReg_args>(
                        [](auto& a) { a.userNumber = static_cast<int32_t>(0x80000000u); }),
                    "18 00 18 00 18 00 15 ff ff ff ff 0f 18 00 18 00 18 00 18 00 18 00 18 00 00"),
        record_case("resetPwd: eight fields", user::UserService_resetPwd_args{},
                    "18 00 18 00 18 00 15 00 18 00 18 00 18 00 18 00 00"),
        record_case("userRegister: eight strings, sid last", user::UserService_userRegister_args{},
                    "18 00 18 00 18 00 18 00 18 00 18 00 18 00 18 00 00"),
        record_case("accountBinding with three empty strings", user::UserService_accountBinding_args{},
                    "18 00 18 00 18 00 00"),
        record_case("editUserInfo with a default profile", user::UserService_editUserInfo_args{},
                    "1c  15 00 18 00 25 00 00  00"),
    });
}

// Pins which fields a fresh record writes and with what value. In `UserInfo` the header `35` steps
// from field 2 to field 5 and `75` from 5 to 12; the four 01 values are zigzag for -1. A changed
// default or field id alters these bytes.
TEST(RpcUserRecords, DefaultsAreWrittenAsDocumented) {
    rpc_test::expect_expected_bytes({
        record_case("UserInfo: sex 0, four enumerations at -1", user::UserInfo{},
                    "15 00  18 00  35 00  75 01  15 01  15 01  15 01  00"),
        record_case("UserEditInfo", user::UserEditInfo{}, "15 00  18 00  25 00  00"),
        record_case("UserPublicInfo", user::UserPublicInfo{}, "15 00  18 00  25 00  00"),
        record_case("UserBindingInfo", user::UserBindingInfo{}, "15 00  00"),
        record_case("VersionRecord", user::VersionRecord{}, "00"),
        record_case("UserInfoResult", user::UserInfoResult{}, "15 00  18 00  00"),
        record_case("UserInfoResult with a default profile set",
                    with<user::UserInfoResult>([](auto& r) { r.__set_result({}); }),
                    "15 00  18 00  1c 15 00 18 00 35 00 75 01 15 01 15 01 15 01 00  00"),
        record_case("SyncVersionResult in ascending signed keys", with<user::SyncVersionResult>([](auto& r) {
                        r.__set_resultcode(200);
                        // `std::map` sorts by signed key, so -1 (raw byte `ff`) precedes 1 and 3
                        // whatever the insertion order. The `35` after the count gives the key
                        // type, byte, and the value type, i32.
                        r.__set_result({{3, 10}, {1, 7}, {-1, 2}});
                    }),
                    "15 90 03  18 00  1b 03 35 ff 04 01 0e 03 14  00"),
    });
}

TEST(RpcUserRecords, SetsAndMapsCollapseRepeatsOnReading) {
    // The wire set announces three elements, 5, 3 and 5. `std::set` keeps two, and writing it
    // again gives the smaller count and ascending order, `25 06 0a`.
    auto record = decode<user::VersionRecord>(bytes("1a 35 0a 06 0a  00"));
    EXPECT_EQ(record.fulls, (std::set<int32_t>{3, 5}));
    EXPECT_EQ(hex(encode(record)), hex(bytes("1a 25 06 0a  00")));

    // Key 2 arrives twice, first with 5 and then with 6; the later value stays.
    auto versions = decode<user::SyncVersionResult>(bytes("15 00  18 00  1b 02 35 02 0a 02 0c  00"));
    EXPECT_EQ(versions.result, (std::map<int8_t, int32_t>{{2, 6}}));
}

TEST(RpcUserRecords, RepliesRead) {
    // Only fields 1 and 2 arrive. `sex` keeps its default and its flag is true all the same, so
    // the flag does not tell a received value from the default here.
    auto public_info = decode<user::UserPublicInfo>(bytes("15 02  18 01 61  00"));
    EXPECT_EQ(public_info.sex, shared::Sex::SEX_UNKNOWN);
    EXPECT_TRUE(public_info.__isset.sex);

    // These two behave the other way: absent on the wire, their flags stay false.
    auto binding = decode<user::UserBindingInfo>(bytes("15 02  00"));
    EXPECT_FALSE(binding.__isset.mobile);
    EXPECT_FALSE(binding.__isset.email);

    // A bool has no value byte: the type nibble itself says true, so `11` is the whole field. When
    // the field is left out its flag stays false, which a received false would not give.
    auto authentication = decode<user::UserAuthenticationResult>(bytes("15 90 03  18 00  11  00"));
    EXPECT_TRUE(authentication.__isset.isAuthentication);
    EXPECT_TRUE(authentication.isAuthentication);
    EXPECT_FALSE(
        decode<user::UserAuthenticationResult>(bytes("15 90 03  18 00  00")).__isset.isAuthentication);

    // `19 0c` is a list of zero structs. It counts as received although it leaves the vector
    // empty.
    auto profiles = decode<user::PublicInfosResult>(bytes("15 90 03  18 00  19 0c  00"));
    EXPECT_TRUE(profiles.__isset.result);
    EXPECT_TRUE(profiles.result.empty());

    auto sex = decode<user::UserInfo>(bytes("15 02  18 00  35 0e  00"));
    EXPECT_EQ(sex.sex, 7);

    // Field 2 is missing here, and in the next check it is missing inside the nested struct;
    // either way the whole read fails. In the third, `2c` steps from field 1 straight to field 3.
    EXPECT_EQ(try_read<user::UserPublicInfo>(bytes("15 02  00")).error, kInvalidData);
    EXPECT_EQ(try_read<user::UserInfoResult>(bytes("15 90 03  18 00  1c 15 02 00  00")).error, kInvalidData);
    EXPECT_EQ(try_read<user::SetPwdResult>(bytes("15 90 03  2c 00  00")).error, kInvalidData);
}

TEST(RpcUserRecords, ReplyWithoutAStructInFieldZeroLeavesTheResultUntouched) {
    // A step of 0 does not fit the short header, so field 0 uses the long form: the type byte,
    // then the id as a varint. `08 00` is thus a string in field 0, `00` an empty reply, and `0c
    // 00` a struct in field 0, the one form that is read into the result.
    for (const char* reply : {"08 00 01 61  00", "00", "0c 00 15 02 18 00 00  00"}) {
        SCOPED_TRACE(reply);
        user::PublicInfoResult result;
        result.__set_resultmsg("untouched");
        user::UserService_getPublicInfo_presult presult;
        // The reply is read straight into the record behind this pointer, so a struct carrying an
        // empty message (`18 00`) replaces the text set above.
        presult.success = &result;
        presult.read(parlo::rpc::packet_reader(bytes(reply)).get());
        EXPECT_EQ(presult.__isset.success, std::string(reply).starts_with("0c"));
        EXPECT_EQ(result.resultmsg, presult.__isset.success ? "" : "untouched");
    }
}

TEST(RpcFriendRecords, ArgumentsWriteTheDocumentedBytes) {
    rpc_test::expect_expected_bytes({
        record_case("getFriends", friends::FriendService_getFriends_args{}, "00"),
        record_case("getUnFriends", friends::FriendService_getUnFriends_args{}, "00"),
        record_case("getUserFriends of nobody", friends::FriendService_getUserFriends_args{}, "19 05 00"),
        record_case("removeFriend 2147483648 for good",
                    with<friends::FriendService_removeFriend_args>([](auto& a) {
                        a.friendNumber = static_cast<int32_t>(2147483648u);
                        a.isUnFriend = 1;
                    }),
                    "15 ff ff ff ff 0f  14 02  00"),
        record_case(
            "advancedSearchFriend: an empty parameter record",
            with<friends::FriendService_advancedSearchFriend_args>([](auto& a) { a.searchKey = "k"; }),
            "18 01 6b  1c 00  00"),
        record_case("refuseUserApplyFriend for ever, no text",
                    with<friends::FriendService_refuseUserApplyFriend_args>([](auto& a) {
                        a.applyCode = "c";
                        a.friendNumber = 1;
                        a.foreverRefuse = 1;
                    }),
                    "18 01 63  15 02  14 02  18 00  00"),
        record_case("applyForFriend with an empty text", friends::FriendService_applyForFriend_args{},
                    "15 00  18 00  15 00  00"),
        record_case("sortFriendGroup without groups", friends::FriendService_sortFriendGroup_args{},
                    "19 0c 00"),
        record_case("sortFriendGroup with three groups in the caller's order",
                    with<friends::FriendService_sortFriendGroup_args>([](auto& a) {
                        // List position carries the order: ids 3, 1 and 2 go out as 06, 02 and 04,
                        // unsorted.
                        a.friendGroups.resize(3);
                        a.friendGroups[0].__set_groupId(3);
                        a.friendGroups[1].__set_groupId(1);
                        a.friendGroups[2].__set_groupId(2);
                        // The step from field 5 to `extend` is above 15, so the header takes the
                        // long form: type byte 08, then `c6 01`, which is 198, the zigzag form of
                        // id 99. The two groups without it write nothing in its place.
                        a.friendGroups[2].__set_extend("x");
                    }),
                    "19 3c  15 06 18 00 15 00 15 00 15 04 00  15 02 18 00 15 00 15 00 15 04 00"
                    "  15 04 18 00 15 00 15 00 15 04 08 c6 01 01 78 00  00"),
        record_case("transferFriendToGroup: group first",
                    with<friends::FriendService_transferFriendToGroup_args>([](auto& a) {
                        // Both arguments are i32, so swapped fields would still decode without
                        // error; only the values 0e (7) and 12 (9) show that the group is field 1.
                        a.friendGroupId = 7;
                        a.friendNumber = 9;
                    }),
                    "15 0e  15 12  00"),
    });
}

TEST(RpcFriendRecords, DefaultsAreWrittenAsDocumented) {
    rpc_test::expect_expected_bytes({
        record_case("FriendInfo: friendNumber, nickName, sex, state", friends::FriendInfo{},
                    "15 00  28 00  25 00  45 00  00"),
        record_case("FriendGroup: type 2, no extend", friends::FriendGroup{},
                    "15 00  18 00  15 00  15 00  15 04  00"),
        record_case("FriendsResult: version -1, no result", friends::FriendsResult{},
                    "15 00  18 00  15 01  00"),
        record_case("UserSearchParam", friends::UserSearchParam{}, "00"),
    });
}

TEST(RpcFriendRecords, RepliesRead) {
    // `29` steps from field 2 to field 4, passing over the version in field 3, which then reads as
    // its default -1. In each element `65` steps from field 3 to field 9, so sex, field 5, is
    // absent.
    auto friends_without_version = decode<friends::FriendsResult>(
        bytes("15 90 03  18 00  29 3c 15 02 28 00 65 00 00 15 04 28 00 65 00 00 15 06 28 00 65 00 00  00"));
    EXPECT_EQ(friends_without_version.version, -1);
    EXPECT_TRUE(friends_without_version.__isset.version);
    ASSERT_EQ(friends_without_version.result.size(), 3u);
    EXPECT_EQ(friends_without_version.result[2].friendNumber, 3);
    // An element without sex keeps the default and its flag, like a fresh record.
    EXPECT_TRUE(friends_without_version.result[0].__isset.sex);

    // The third field arrives as a string; the read does not fail, and the numeric `friendGroupId`
    // stays 0 with its flag false.
    auto group = decode<friends::AddFriendGroupResult>(bytes("15 90 03  18 00  18 01 61  00"));
    EXPECT_FALSE(group.__isset.friendGroupId);
    EXPECT_EQ(group.friendGroupId, 0);

    // Reading the empty parameter record skips whatever arrives.
    EXPECT_EQ(encode(decode<friends::UserSearchParam>(bytes("15 02  18 01 61  00"))), bytes("00"));
    // Without field 9 the record is refused; with it, here holding 9, the read succeeds although
    // field 5 is still missing.
    EXPECT_EQ(try_read<friends::FriendInfo>(bytes("15 02  28 00  00")).error, kInvalidData);
    EXPECT_EQ(try_read<friends::FriendInfo>(bytes("15 02  28 00  65 12  00")).error, "");

    friends::SearchFriendResult search;
    search.result.resize(1);  // filled without its setter: not written
    EXPECT_EQ(hex(encode(search)), hex(bytes("15 00  18 00  00")));
}

}  // namespace
