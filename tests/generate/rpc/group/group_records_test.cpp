// The group schema's records and argument records: the exact compact-protocol bytes, the same
// bytes after reading back, and the fields a reader insists on.

#include <functional>
#include <gtest/gtest.h>
#include <rpc/GroupService.h>
#include <thrift/protocol/TProtocolException.h>
#include <vector>

#include "group_namespaces.h"
#include "record_cases.h"

namespace {

using apache::thrift::protocol::TProtocolException;
using rpc_test::bytes;
using rpc_test::decode;
using rpc_test::encode;
using rpc_test::record_case;
using rpc_test::RecordCase;
using rpc_test::with;

constexpr int32_t kHighNumber = static_cast<int32_t>(0x80000000u);  // an unsigned number >= 2^31

// A default GroupInfo's ten enumeration fields, after field 1: 10-14 at -1, groupState 0,
// 19-20 at -1, reminder and reminderStrategy 1.
constexpr const char* kGroupInfoEnumDefaults =
    "95 01 15 01 15 01 15 01 15 01  25 00  35 01 15 01  15 02 15 02";

std::vector<RecordCase> record_cases() {
    const std::string group_info_defaults = kGroupInfoEnumDefaults;
    return {
        record_case("default GroupInfo: field 1 and the ten enumerations that start present",
                    group::GroupInfo{}, "15 00  " + group_info_defaults + "  00"),
        record_case("GroupInfo with groupType 9, outside its enumeration, and extend as field 99",
                    with<group::GroupInfo>([](auto& r) {
                        r.__set_groupNumber(kHighNumber);
                        r.__set_name("n");
                        r.__set_groupType(static_cast<shared::GroupType::type>(9));
                        r.__set_groupSize(3);
                        r.__set_enterId(7);
                        r.__set_deptId("d");
                        r.__set_allForbitTalk(shared::GroupAllForbidTalk::GROUP_ALL_FORBID_TALK_YES);
                        r.__set_extend("e");
                    }),
                    "15 ff ff ff ff 0f  18 01 6e  85 01 15 01 15 01 15 01  15 12  15 06  15 00"
                    "  15 0e  18 01 64  15 01  15 02  15 02 15 02  08 c6 01 01 65  00"),
        record_case("default GroupPublicInfo: required name and nickName, two enumerations",
                    group::GroupPublicInfo{}, "15 00  18 00  28 00  65 01  15 01  00"),
        record_case("GroupPublicInfo numbers groupType to deptId 11 to 14",
                    with<group::GroupPublicInfo>([](auto& r) {
                        r.__set_groupNumber(kHighNumber);
                        r.__set_name("n");
                        r.__set_nickName("k");
                        r.__set_groupType(static_cast<shared::GroupType::type>(9));
                        r.__set_groupSize(3);
                        r.__set_enterId(7);
                        r.__set_deptId("d");
                        r.__set_extend("e");
                    }),
                    "15 ff ff ff ff 0f  18 01 6e  28 01 6b  65 01  15 12  15 06  15 0e  18 01 64"
                    "  08 c6 01 01 65  00"),
        record_case("default GroupMember: the rank starts present at 0", group::GroupMember{},
                    "15 00  45 00  00"),
        record_case("GroupMember with an i16 forbidTalk of 0x8000", with<group::GroupMember>([](auto& r) {
                        r.__set_userMember(-1);
                        r.__set_memberIdentity(shared::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_SUPER);
                        r.__set_forbidTalk(static_cast<int16_t>(0x8000));
                        r.__set_expired(3);
                        r.__set_extend("e");
                    }),
                    "15 01  45 04  14 ff ff 03  15 06  08 c6 01 01 65  00"),
        record_case("GroupTalkStatus: i16 forbidTalk and type, optional expired",
                    with<group::GroupTalkStatus>([](auto& r) {
                        r.__set_userNumber(1);
                        r.__set_groupNumber(2);
                        r.__set_forbidTalk(-1);
                        r.__set_type(2);
                        r.__set_expired(5);
                    }),
                    "15 02  15 04  14 01  14 04  15 0a  00"),
        record_case("default GroupVersionRecord writes nothing", group::GroupVersionRecord{}, "00"),
        record_case(
            "GroupVersionRecord with every field; deletes in ascending order",
            with<group::GroupVersionRecord>([](auto& r) {
                group::GroupInfo info;
                info.__set_groupNumber(1);
                group::GroupMember member;
                member.__set_userMember(2);
                r.__set_groupInfo(info);
                r.__set_groupMembers({member});
                r.__set_deletes({5, 3, 5});
                r.__set_version(4);
            }),
            "1c 15 02  " + group_info_defaults + "  00  19 1c 15 04 45 00 00  1a 25 06 0a  15 08  00"),
        record_case("GroupSearchParam", group::GroupSearchParam{}, "00"),
        record_case("default UserGroupsResult: version starts present at -1", group::UserGroupsResult{},
                    "15 00  18 00  25 01  00"),
        record_case("default GroupConversationPermissionResult: allForbitTalk present at -1",
                    group::GroupConversationPermissionResult{}, "15 00  18 00  45 01  00"),
        record_case("GroupsMembersResult holding one complete GroupMembersResult",
                    with<group::GroupsMembersResult>([](auto& r) {
                        r.__set_resultcode(200);
                        group::GroupMembersResult element;
                        element.__set_resultcode(200);
                        element.__set_groupNumber(7);
                        element.__set_result({});
                        r.__set_result({element});
                    }),
                    "15 90 03  18 00  19 1c  15 90 03 18 00 15 0e 19 0c 00  00"),
        record_case("InviteGroupsResult holding one complete InviteGroupResult",
                    with<group::InviteGroupsResult>([](auto& r) {
                        r.__set_resultcode(200);
                        group::InviteGroupResult element;
                        element.__set_resultcode(200);
                        element.__set_userNumber(-1);
                        r.__set_result({element});
                    }),
                    "15 90 03  18 00  19 1c  15 90 03 18 00 15 01 00  00"),
        record_case("GroupVersionRecordsResult carries a single record, not a list",
                    with<group::GroupVersionRecordsResult>([](auto& r) {
                        r.__set_resultcode(200);
                        group::GroupVersionRecord record;
                        record.__set_version(4);
                        r.__set_result(record);
                    }),
                    "15 90 03  18 00  1c 45 08 00  00"),
        // Argument records are filled by assignment: the generator declares setters for them
        // but defines none.
        record_case("addGroup arguments: i16 internal, bool openInvitation, list of i32",
                    with<group::GroupService_addGroup_args>([](auto& a) {
                        a.groupName = "g";
                        a.internal = 1;
                        a.enterId = -1;
                        a.openInvitation = true;
                        a.userNumbers = {3, kHighNumber};
                    }),
                    "18 01 67  14 02  15 01  11  18 00  19 25 06 ff ff ff ff 0f  00"),
        record_case("default addGroup arguments: empty strings and list still written",
                    group::GroupService_addGroup_args{}, "18 00  14 00  15 00  12  18 00  19 05  00"),
        record_case("acceptUserApplyGroup arguments: the group is field 3",
                    with<group::GroupService_acceptUserApplyGroup_args>([](auto& a) {
                        a.reqUserNumber = 5;
                        a.applyCode = "a";
                        a.groupNumber = 7;
                    }),
                    "15 0a  18 01 61  15 0e  00"),
        record_case("acceptGroupInviteUser arguments: the group is field 2",
                    with<group::GroupService_acceptGroupInviteUser_args>([](auto& a) {
                        a.invitationCode = "a";
                        a.groupNumber = 7;
                        a.reqUserNumber = 5;
                    }),
                    "18 01 61  15 0e  15 0a  00"),
        record_case("refuseUserApplyGroup arguments",
                    with<group::GroupService_refuseUserApplyGroup_args>([](auto& a) {
                        a.reqUserNumber = 5;
                        a.applyCode = "a";
                        a.groupNumber = 7;
                        a.foreverRefuse = true;
                    }),
                    "15 0a  18 01 61  15 0e  11  18 00  00"),
        record_case("default expandGroup arguments", group::GroupService_expandGroup_args{},
                    "15 00  15 00  18 00  00"),
        record_case("editGroupAttribute arguments with attribute 7, outside its enumeration",
                    with<group::GroupService_editGroupAttribute_args>([](auto& a) {
                        a.groupNumber = 1;
                        a.attribute = static_cast<shared::GroupAttribute::type>(7);
                    }),
                    "15 02  15 0e  00"),
        record_case("getUserGroups arguments", group::GroupService_getUserGroups_args{}, "00"),
        record_case("advancedSearchGroup arguments: searchParam is an empty struct",
                    group::GroupService_advancedSearchGroup_args{}, "18 00  1c 00  00"),
        record_case("syncGroupVersionRecords arguments: group above 2^31, no version held",
                    with<group::GroupService_syncGroupVersionRecords_args>([](auto& a) {
                        a.groupNumber = kHighNumber;
                        a.currentVersion = -1;
                    }),
                    "15 ff ff ff ff 0f  15 01  00"),
        record_case("setForbidTalkGroup arguments: forbidTalk is an i16",
                    with<group::GroupService_setForbidTalkGroup_args>([](auto& a) {
                        a.groupNumber = 1;
                        a.forbidTalk = -1;
                    }),
                    "15 02  14 01  00"),
        record_case("addBlacklist arguments: a repeated user stays twice, duration after it",
                    with<group::GroupService_addBlacklist_args>([](auto& a) {
                        a.groupNumber = 1;
                        a.reqUserNumberList = {3, 3};
                    }),
                    "15 02  19 25 06 06  15 00  00"),
        record_case("quitGroup result without success", group::GroupService_quitGroup_result{}, "00"),
        record_case("getGroupConversationPermission result with a default success",
                    with<group::GroupService_getGroupConversationPermission_result>(
                        [](auto& r) { r.__isset.success = true; }),
                    "0c 00  15 00 18 00 45 01 00  00"),
    };
}

TEST(GroupRecords, WriteTheDocumentedBytesAndReadThemBack) {
    rpc_test::expect_expected_bytes(record_cases());
}

struct MissingFieldCase {
    std::string name;
    std::function<void(std::string_view)> read;
    std::string message;
};

template <class Record>
MissingFieldCase missing_field_case(std::string name, std::string_view message_hex) {
    return {std::move(name), [](std::string_view raw) { decode<Record>(raw); }, bytes(message_hex)};
}

TEST(GroupRecords, ReadingFailsWithoutARequiredField) {
    const std::vector<MissingFieldCase> cases = {
        missing_field_case<group::GroupInfo>("GroupInfo without groupNumber", "18 00  00"),
        missing_field_case<group::GroupPublicInfo>("GroupPublicInfo without nickName", "15 00  18 00  00"),
        missing_field_case<group::GroupMember>("GroupMember without userMember", "45 00  00"),
        missing_field_case<group::GroupTalkStatus>("GroupTalkStatus without type", "15 00  15 00  14 00  00"),
        missing_field_case<group::GroupTalkStatus>("GroupTalkStatus whose forbidTalk arrives as an i32",
                                                   "15 00  15 00  15 00  14 00  00"),
        missing_field_case<group::UserGroupsResult>("UserGroupsResult without resultmsg", "15 90 03  00"),
        missing_field_case<group::GroupsMembersResult>("GroupsMembersResult whose element lacks resultmsg",
                                                       "15 90 03  18 00  19 1c  15 90 03 00  00"),
        missing_field_case<group::GroupVersionRecordsResult>(
            "GroupVersionRecordsResult whose nested GroupInfo lacks groupNumber",
            "15 90 03  18 00  1c 1c 00 00  00"),
    };
    for (const MissingFieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.read(c.message);
            ADD_FAILURE() << "read succeeded";
        } catch (const TProtocolException& e) {
            EXPECT_EQ(e.getType(), TProtocolException::INVALID_DATA);
        }
    }
}

TEST(GroupRecords, ArgumentRecordsRequireNothingAndKeepTheirDefaults) {
    auto args = decode<group::GroupService_refuseGroupInviteUser_args>(bytes("18 01 61  15 0e  15 0a  00"));
    EXPECT_TRUE(args.__isset.reqUserNumber);
    EXPECT_FALSE(args.__isset.foreverRefuse);
    EXPECT_FALSE(args.__isset.refuseContent);
    EXPECT_FALSE(args.foreverRefuse);

    // A forbidTalk sent as an i32 is not taken for the i16 field.
    auto forbid = decode<group::GroupService_setForbidTalkGroup_args>(bytes("15 02  15 02  00"));
    EXPECT_EQ(forbid.groupNumber, 1);
    EXPECT_FALSE(forbid.__isset.forbidTalk);
    EXPECT_EQ(forbid.forbidTalk, 0);
}

TEST(GroupRecords, ReadingLeavesTheStartingDefaultsPresent) {
    auto info = decode<group::GroupInfo>(bytes("15 02  00"));
    EXPECT_TRUE(info.__isset.reminder);
    EXPECT_EQ(info.reminder, shared::Reminder::REMINDER_NO);
    EXPECT_TRUE(info.__isset.groupState);
    EXPECT_FALSE(info.__isset.groupSize);

    auto groups = decode<group::UserGroupsResult>(bytes("15 90 03  18 00  00"));
    EXPECT_TRUE(groups.__isset.version);
    EXPECT_EQ(groups.version, -1);
}

}  // namespace
