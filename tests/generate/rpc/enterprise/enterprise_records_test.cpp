// The enterprise schema's records and call records: the exact compact-protocol bytes, the same
// bytes after reading back, and what a reader insists on.

#include <functional>
#include <gtest/gtest.h>
#include <rpc/EnterService.h>
#include <set>
#include <string>
#include <thrift/protocol/TProtocolException.h>
#include <vector>

#include "enterprise_namespaces.h"
#include "record_cases.h"

namespace {

using apache::thrift::protocol::TProtocolException;
using rpc_test::bytes;
using rpc_test::decode;
using rpc_test::encode;
using rpc_test::expect_expected_bytes;
using rpc_test::hex;
using rpc_test::record_case;
using rpc_test::RecordCase;
using rpc_test::with;

std::vector<RecordCase> data_record_cases() {
    return {
        record_case("default EnterInfo: enterId and the three enumerations that start present",
                    enter::EnterInfo{}, "15 00  c5 00  15 01  15 00  00"),
        record_case("EnterInfo: state 7 outside its enumeration, extend as field 99",
                    with<enter::EnterInfo>([](auto& r) {
                        r.__set_enterId(5);
                        r.__set_state(static_cast<shared::EnterState::type>(7));
                        r.__set_joinTime(1);
                        r.__set_extend("e");
                    }),
                    "15 0a  c5 00  15 01  15 0e  15 02  08 c6 01 01 65  00"),
        record_case("EnterPublicInfo numbers enterName and website 2 and 3",
                    with<enter::EnterPublicInfo>([](auto& r) {
                        r.__set_enterName("n");
                        r.__set_website("w");
                    }),
                    "15 00  18 01 6e  18 01 77  00"),
        record_case("default EnterMutualInfo", enter::EnterMutualInfo{}, "15 00  00"),
        record_case("EnterSearchParam has no fields", enter::EnterSearchParam{}, "00"),
        record_case("default EnterUserInfo: identity and state start present", enter::EnterUserInfo{},
                    "15 00  15 00  25 00  75 00  00"),
        record_case("DeptMemberInfo: identity is an i16", with<enter::DeptMemberInfo>([](auto& r) {
                        r.__set_deptId("d");
                        r.__set_identity(-2);
                    }),
                    "15 00  18 01 64  34 03  00"),
        record_case("default DepartmentInfo: sortNo -1 starts present", enter::DepartmentInfo{},
                    "18 00  45 01  00"),
        record_case("default UserPublicInfoSearch: sex starts present", enter::UserPublicInfoSearch{},
                    "15 00  18 00  25 00  00"),
        record_case("default EnterFileInfoSearch: version -1 and an empty users list",
                    enter::EnterFileInfoSearch{}, "15 01  15 00  19 0c  00"),
        record_case("EnterFileInfoSearch with one entry in each list",
                    with<enter::EnterFileInfoSearch>([](auto& r) {
                        r.__set_version(3);
                        r.__set_enterId(9);
                        r.__set_users({enter::EnterUserInfo{}});
                        r.__set_depts({enter::DepartmentInfo{}});
                        r.__set_deptUsers({enter::DeptMemberInfo{}});
                        r.__set_userPublics({enter::UserPublicInfoSearch{}});
                    }),
                    "15 06  15 12  19 1c 15 00 15 00 25 00 75 00 00  19 1c 18 00 45 01 00"
                    "  19 1c 15 00 18 00 00  19 1c 15 00 18 00 25 00 00  00"),
        record_case("DepartmentInfoTree with a sub-department and a member",
                    with<enter::DepartmentInfoTree>([](auto& r) {
                        r.__set_deptId("a");
                        r.__set_deptName("A");
                        r.__set_depts({with<enter::DepartmentInfoTree>([](auto& sub) {
                            sub.__set_deptId("b");
                            sub.__set_deptName("B");
                            sub.__set_sortNo(0);
                        })});
                        r.__set_users({with<enter::DepartmentUserTree>([](auto& user) {
                            user.__set_userNumber(1);
                            user.__set_sortNo(2);
                            user.__set_identity(1);
                        })});
                    }),
                    "18 01 61  18 01 41  15 01  29 1c 18 01 62 18 01 42 15 00 00"
                    "  19 1c 15 02 15 04 14 02 00  00"),
        record_case("default EnterUserTree: sex, identity and state start present", enter::EnterUserTree{},
                    "15 00  18 00  25 00  25 00  15 00  00"),
        record_case("EnterFileInfo of tree records", with<enter::EnterFileInfo>([](auto& r) {
                        r.__set_deptUsers({enter::DepartmentUserTree{}});
                    }),
                    "15 00  15 00  19 0c  29 1c 15 00 15 00 14 00 00  00"),
        record_case("EnterVersion: the optional enterName between two required fields", enter::EnterVersion{},
                    "15 00  25 00  00"),
        record_case("default EnterVersionRecord writes nothing, not even its EnterInfo",
                    enter::EnterVersionRecord{}, "00"),
        record_case("EnterVersionRecord: sets ascending, department ids by their bytes",
                    with<enter::EnterVersionRecord>([](auto& r) {
                        r.__set_deleteUsers({5, 3, 5});
                        r.__set_deleteDepts({"9", "10"});
                        r.__set_version(0);
                    }),
                    "3a 25 06 0a  2a 28 02 31 30 01 39  15 00  00"),
        record_case("DeptVersionRecord with a department and a removed member",
                    with<enter::DeptVersionRecord>([](auto& r) {
                        r.__set_deptInfo(enter::DepartmentInfo{});
                        r.__set_deletes({-1});
                    }),
                    "1c 18 00 45 01 00  2a 15 01  00"),
    };
}

std::vector<RecordCase> reply_record_cases() {
    return {
        record_case("default UserEntersResult: version -1 starts present", enter::UserEntersResult{},
                    "15 00  18 00  35 01  00"),
        record_case("DownloadEnterFileResult: binary bytes pass unchanged",
                    with<enter::DownloadEnterFileResult>([](auto& r) {
                        r.__set_resultcode(200);
                        r.__set_result(std::string("\0\xff", 2));
                        r.__set_size(2);
                    }),
                    "15 90 03  18 00  18 02 00 ff  15 04  00"),
        record_case("EnterVersionsResult: elements are whole replies",
                    with<enter::EnterVersionsResult>([](auto& r) {
                        r.__set_result({with<enter::EnterVersionResult>([](auto& e) {
                            e.__set_resultcode(200);
                            e.__set_result(enter::EnterVersion{});
                        })});
                    }),
                    "15 00  18 00  19 1c 15 90 03 18 00 1c 15 00 25 00 00 00  00"),
        record_case("InviteUsersJoinEnterResult: each element needs its mobile",
                    with<enter::InviteUsersJoinEnterResult>([](auto& r) {
                        r.__set_result(
                            {with<enter::InviteUserJoinEnterResult>([](auto& e) { e.__set_mobile("1"); })});
                    }),
                    "15 00  18 00  19 1c 15 00 18 00 18 01 31 00  00"),
        record_case("ApplyEnterResult encodes like Result",
                    with<enter::ApplyEnterResult>([](auto& r) { r.__set_resultcode(200); }),
                    "15 90 03  18 00  00"),
        record_case("CreateEnterResult without enterId", enter::CreateEnterResult{}, "15 00  18 00  00"),
        record_case("AddDepartmentResult with deptId",
                    with<enter::AddDepartmentResult>([](auto& r) { r.__set_deptId("7"); }),
                    "15 00  18 00  18 01 37  00"),
        record_case(
            "getDepartmentInfo result: success as field 0",
            with<enter::EnterService_getDepartmentInfo_result>([](auto& r) { r.__isset.success = true; }),
            "0c 00  15 00 18 00 00  00"),
        record_case("getDepartmentInfo result without success",
                    enter::EnterService_getDepartmentInfo_result{}, "00"),
    };
}

std::vector<RecordCase> argument_record_cases() {
    return {
        record_case("getUserEnters arguments: none", enter::EnterService_getUserEnters_args{}, "00"),
        record_case("getEnterVersions without ids: list header of i32, size 0",
                    enter::EnterService_getEnterVersions_args{}, "19 05  00"),
        record_case("syncEnterVersionRecords sends currentVersion 0",
                    with<enter::EnterService_syncEnterVersionRecords_args>([](auto& a) { a.enterId = 1; }),
                    "15 02  15 00  00"),
        record_case("createEnter with empty values sends all four", enter::EnterService_createEnter_args{},
                    "18 00  18 00  15 00  18 00  00"),
        record_case("refuseEnterInvite sends foreverRefuse false",
                    with<enter::EnterService_refuseEnterInvite_args>([](auto& a) {
                        a.enterId = 1;
                        a.reqUserNumber = 2;
                        a.invitationCode = "c";
                    }),
                    "15 02  15 04  18 01 63  12  18 00  00"),
        record_case("inviteUsersJoinEnter: three accounts, two names, enterId as field 3",
                    with<enter::EnterService_inviteUsersJoinEnter_args>([](auto& a) {
                        a.accounts = {"a", "b", "c"};
                        a.userNames = {"x", "y"};
                        a.enterId = 1;
                    }),
                    "19 38 01 61 01 62 01 63  19 28 01 78 01 79  15 02  18 00  00"),
        record_case("advancedSearchEnter: the search parameter as an empty struct",
                    with<enter::EnterService_advancedSearchEnter_args>([](auto& a) { a.searchKey = "k"; }),
                    "18 01 6b  1c 00  00"),
        record_case("getDepartmentInfoTree sends containChilds true",
                    with<enter::EnterService_getDepartmentInfoTree_args>([](auto& a) {
                        a.deptId = "0";
                        a.containChilds = true;
                    }),
                    "15 00  18 01 30  11  00"),
        record_case("addUserToDept keeps repeated user numbers in order",
                    with<enter::EnterService_addUserToDept_args>([](auto& a) {
                        a.deptId = "d";
                        a.userNumbers = {3, 3, 1};
                    }),
                    "15 00  18 01 64  19 35 06 06 02  00"),
        record_case("editEnterUserInfo: the member card as a struct",
                    enter::EnterService_editEnterUserInfo_args{}, "15 00  1c 15 00 15 00 25 00 75 00 00  00"),
    };
}

TEST(RpcEnterpriseRecords, DataRecordsWriteTheDocumentedBytesAndReadThemBack) {
    expect_expected_bytes(data_record_cases());
}

TEST(RpcEnterpriseRecords, RepliesWriteTheDocumentedBytesAndReadThemBack) {
    expect_expected_bytes(reply_record_cases());
}

TEST(RpcEnterpriseRecords, ArgumentsWriteTheDocumentedBytesAndReadThemBack) {
    expect_expected_bytes(argument_record_cases());
}

TEST(RpcEnterpriseRecords, PresenceFlagAloneDecidesWhetherAnOptionalFieldIsWritten) {
    enter::EnterInfo info;
    info.__isset.openInformation = false;
    info.industryId = 4;  // stored without its setter
    EXPECT_EQ(hex(encode(info)), hex(bytes("15 00  c5 00  25 00  00")));
    EXPECT_EQ(info.openInformation, shared::EnterOpenInformation::ENTER_OPEN_INFORMATION_NULL);
}

template <class Record>
std::function<void()> read_of(std::string input) {
    return [input = std::move(input)] { decode<Record>(input); };
}

TEST(RpcEnterpriseRecords, RecordWithoutARequiredFieldFails) {
    const struct {
        const char* name;
        std::function<void()> read;
    } cases[] = {
        {"EnterFileInfoSearch without users, every other list present",
         read_of<enter::EnterFileInfoSearch>(bytes("15 06  15 12  29 0c  19 0c  19 0c  00"))},
        {"DepartmentUserTree whose identity arrives as an i32",
         read_of<enter::DepartmentUserTree>(bytes("15 02  15 04  15 02  00"))},
        {"EnterVersion without version", read_of<enter::EnterVersion>(bytes("15 02  00"))},
        {"EnterVersionRecord whose EnterInfo lacks enterId",
         read_of<enter::EnterVersionRecord>(bytes("1c 28 01 73 00  00"))},
        {"EnterPublicInfo without enterName", read_of<enter::EnterPublicInfo>(bytes("15 02  00"))},
        {"EnterVersionsResult whose second element lacks resultmsg",
         read_of<enter::EnterVersionsResult>(bytes("15 90 03  18 00  19 2c 15 00 18 00 00 15 00 00  00"))},
        {"InviteUserJoinEnterResult without mobile",
         read_of<enter::InviteUserJoinEnterResult>(bytes("15 00  18 00  00"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.read();
            ADD_FAILURE() << "read succeeded";
        } catch (const TProtocolException& e) {
            EXPECT_EQ(e.getType(), TProtocolException::INVALID_DATA);
        }
    }
}

TEST(RpcEnterpriseRecords, ReadingKeepsDefaultsThatStartPresentAndCollapsesSetDuplicates) {
    auto file = decode<enter::EnterFileInfoSearch>(bytes("15 06  15 12  19 1c 15 02 15 04 00  00"));
    ASSERT_EQ(file.users.size(), 1u);
    EXPECT_TRUE(file.users[0].__isset.state);  // absent from the message, present by default
    EXPECT_FALSE(file.__isset.depts);
    EXPECT_EQ(encode(file), bytes("15 06  15 12  19 1c 15 02 15 04 25 00 75 00 00  00"));

    auto entered = decode<enter::UserEntersResult>(bytes("15 90 03  18 00  00"));
    EXPECT_EQ(entered.version, -1);
    EXPECT_TRUE(entered.__isset.version);
    EXPECT_FALSE(entered.__isset.enterId);

    auto record = decode<enter::EnterVersionRecord>(bytes("3a 35 0a 06 0a  00"));
    EXPECT_EQ(record.deleteUsers, (std::set<int32_t>{3, 5}));
    EXPECT_EQ(encode(record), bytes("3a 25 06 0a  00"));

    // identity of a membership arriving as an i32 is skipped: optional there.
    auto member = decode<enter::DeptMemberInfo>(bytes("15 02  18 01 64  35 04  00"));
    EXPECT_FALSE(member.__isset.identity);
    EXPECT_EQ(member.identity, 0);
}

// A department `depth` levels deep, counting the outermost.
enter::DepartmentInfoTree nested_departments(int depth) {
    enter::DepartmentInfoTree tree;
    tree.__set_deptId(std::to_string(depth));
    if (depth > 1) {
        tree.__set_depts({nested_departments(depth - 1)});
    }
    return tree;
}

TEST(RpcEnterpriseRecords, DepartmentTreesNestUpToTheRecursionLimit) {
    auto deepest = decode<enter::DepartmentInfoTree>(encode(nested_departments(64)));
    EXPECT_EQ(deepest.deptId, "64");
    EXPECT_EQ(deepest.depts.at(0).depts.at(0).deptId, "62");
    try {
        encode(nested_departments(65));
        ADD_FAILURE() << "a tree one level too deep was written";
    } catch (const TProtocolException& e) {
        EXPECT_EQ(e.getType(), TProtocolException::DEPTH_LIMIT);
    }
}

}  // namespace
