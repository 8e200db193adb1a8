// Records and argument records of the account, configuration, notification, my-page and
// authority services: the exact compact-protocol bytes, and the same bytes after reading back.

#include <gtest/gtest.h>
#include <rpc/AuthenticationService.h>
#include <rpc/AuthorityService.h>
#include <rpc/ConfigService.h>
#include <rpc/MyPageService.h>
#include <rpc/NotificationService.h>
#include <rpc/shared_constants.h>
#include <thrift/protocol/TMultiplexedProtocol.h>
#include <vector>

#include "record_cases.h"
#include "rpc_namespaces.h"

namespace {

using rpc_test::bytes;
using rpc_test::encode;
using rpc_test::hex;
using rpc_test::record_case;
using rpc_test::RecordCase;
using rpc_test::with;

// Each expected string is a run of fields closed by 00. In a field header the high digit is the
// step from the previous field id and the low digit the type: 15 is the next id as an i32, 29
// skips one id and starts a list. Numbers of type i16, i32 and i64 are zigzag varints, so 1 is
// written as 02 and -1 as 01.
std::vector<RecordCase> record_cases() {
    return {
        record_case("logout arguments", auth::AuthenticationService_logout_args{}, "00"),
        record_case("device-binding code request: user number 0xFFFFFFFF, byte useSendType",
                    with<auth::AuthenticationService_sendVerificationCodeForDeviceBinding_args>([](auto& a) {
                        // As an i32 this is -1, whose zigzag form is 1, hence the short 15 01 and
                        // not five bytes.
                        a.userNumber = static_cast<int32_t>(0xFFFFFFFFu);
                        a.clientInfo = "c";
                        // A byte is written raw, without zigzag, so 1 stays 01 where an i16 or i32
                        // would give 02.
                        a.useSendType = 1;
                    }),
                    "15 01  18 01 63  13 01  00"),
        record_case("editUserPrivacy without items: list header of structs, size 0",
                    auth::AuthenticationService_editUserPrivacy_args{}, "19 0c 00"),
        record_case("default UserPrivacy carries privacyValue 2", auth::UserPrivacy{},
                    "15 00  18 00  15 04  00"),
        record_case("LoginResult with bindType 0xC8", with<auth::LoginResult>([](auto& r) {
                        r.__set_resultcode(200);
                        r.__set_resultmsg("ok");
                        // The bits c8 go out unchanged although the signed value is -56. Header 63
                        // steps from id 2 to id 8, as the fields between them are unset and leave
                        // no trace.
                        r.__set_bindType(static_cast<int8_t>(0xC8));
                    }),
                    "15 90 03  18 02 6f 6b  63 c8  00"),
        record_case("AuthorizedDevicesResult with one device",
                    with<auth::AuthorizedDevicesResult>([](auto& r) {
                        r.__set_resultcode(200);
                        auth::DeviceInfo device;
                        device.__set_deviceId("d");
                        device.__set_deviceName("n");
                        device.__set_deviceType(1);
                        // The list header 1c packs the size 1 and the struct type into one byte.
                        // Two stop bytes follow at the end, the device's and then the reply's. The
                        // message was never set, yet it is written as the empty string 18 00.
                        r.__set_result({device});
                    }),
                    "15 90 03  18 00  29 1c  18 01 64  18 01 6e  15 02  00  00"),
        record_case("getLatestVersion arguments: deviceType is an i16",
                    with<config::ConfigService_getLatestVersion_args>([](auto& a) {
                        a.sid = "s";
                        // The argument is an i16 (header 14), while VersionInfo below writes its
                        // deviceType as an i32 (header 15). Changing either width changes the type
                        // in the header, and a peer skips a known id of another type.
                        a.deviceType = 1;
                        a.version = "0";
                    }),
                    "18 01 73  14 02  18 01 30  00"),
        record_case("getIndustrys arguments", config::ConfigService_getIndustrys_args{}, "00"),
        record_case("getEnterConfigs without ids: list header of i32, size 0",
                    config::ConfigService_getEnterConfigs_args{}, "19 05 00"),
        record_case("default VersionInfo: empty sid and deviceType -1", config::VersionInfo{},
                    "18 00  15 01  00"),
        record_case("ConfigsResult with an empty list that is set", with<config::ConfigsResult>([](auto& r) {
                        r.__set_resultcode(200);
                        // Calling the setter marks the list as set even when it is empty, so its
                        // header 19 0c is written.
                        r.__set_configs({});
                    }),
                    "15 90 03  18 00  19 0c  00"),
        record_case("default EventTemplate: eight required fields, reminder 1", notification::EventTemplate{},
                    "18 00  18 00  18 00  24 00  15 02  14 00  34 00  14 00  00"),
        record_case("default BizTemplate: twenty required fields, reminder 1", notification::BizTemplate{},
                    "18 00  18 00  18 00  24 00 14 00 14 00 14 00 14 00 14 00 14 00 14 00"
                    "  24 00 14 00  24 00 15 02 14 00  44 00 14 00 14 00  24 00  00"),
        record_case("GroupNoticeActionSet of group 0xFFFFFFFF",
                    with<notification::GroupNoticeActionSet>([](auto& r) {
                        // This is the signed form of 0xFFFFFFFF and is written as 15 01.
                        r.__set_groupNumber(-1);
                        r.__set_actionType(1);
                        r.__set_notify_state(1);
                    }),
                    "15 01  14 02  14 02  00"),
        record_case(
            "join notification of group 0x80000000",
            with<notification::NotificationService_updateJoinGroupNotificationStatus_args>([](auto& a) {
                // The smallest i32 has the zigzag form 0xFFFFFFFF, which fills the longest varint
                // an i32 can need: ff ff ff ff 0f.
                a.groupNumber = static_cast<int32_t>(0x80000000u);
                a.groupNotifyState = shared::GroupNotifyState::ENABLED;
            }),
            "15 ff ff ff ff 0f  15 02  00"),
        record_case(
            "getBizGroup arguments",
            with<notification::NotificationService_getBizGroup_args>([](auto& a) { a.groupCode = "g"; }),
            "18 01 67  14 00  00"),
        record_case("MyGroupApp with an empty app list", with<mypage::MyGroupApp>([](auto& r) {
                        // The app list is not set here and still appears as 19 0c, unlike nameList
                        // in OpenJssdkResult, which is left out until it is set.
                        r.__set_sectionalizationId(1);
                        r.__set_sectionalizationSort(2);
                    }),
                    "15 02  15 04  19 0c  15 00  00"),
        record_case("Result of a success", with<shared::Result>([](auto& r) { r.__set_resultcode(200); }),
                    "15 90 03  18 00  00"),
        record_case("OpenJssdkResult without nameList, createTime above 2^31",
                    with<authority::OpenJssdkResult>([](auto& r) {
                        r.__set_resultcode(200);
                        r.__set_userNumber(7);
                        // Zigzag doubles the value to 6000000000, written in groups of seven bits,
                        // lowest first, as 80 f8 82 ad 16. The header 16 marks an i64; an i32
                        // could not hold the number.
                        r.__set_createTime(3000000000LL);
                    }),
                    "15 90 03  18 00  15 0e  15 00  18 00  18 00  16 80 f8 82 ad 16  16 00  00"),
        record_case("OpenJssdkResult with an empty nameList",
                    with<authority::OpenJssdkResult>([](auto& r) { r.__set_nameList({}); }),
                    "15 00  18 00  15 00  15 00  18 00  18 00  16 00  16 00  19 08  00"),
    };
}

TEST(RpcRecords, WriteTheDocumentedBytesAndReadThemBack) {
    rpc_test::expect_expected_bytes(record_cases());
}

TEST(RpcRecords, ArgumentWritersWriteWhatTheArgumentRecordsWrite) {
    auth::AuthenticationService_sendVerificationCodeForDeviceBinding_args args;
    args.userNumber = -5;
    args.clientInfo = "windows^10.0.19045^9.0.0.1^dev^sid";
    args.useSendType = 1;
    auth::AuthenticationService_sendVerificationCodeForDeviceBinding_pargs pargs;
    // The pargs record holds pointers to the caller's values instead of copies, so args has to
    // stay alive until pargs is encoded. The generated client sends its calls through such
    // records, which is why both forms must give the same bytes.
    pargs.userNumber = &args.userNumber;
    pargs.clientInfo = &args.clientInfo;
    pargs.useSendType = &args.useSendType;
    EXPECT_EQ(hex(encode(pargs)), hex(encode(args)));
}

TEST(RpcRecords, MultiplexedCallCarriesServiceAndMethodName) {
    std::string call;
    auto transport = std::make_shared<rpc_test::LoopbackTransport>([&](const std::string& c) {
        call = c;
        // The reply is empty, so this transport serves only the sending half of a call; that is
        // why the test uses send_loginWithAccountPwd and never waits for a result.
        return std::string();
    });
    // The multiplexed protocol puts the service name and a colon before the method name when a
    // call begins, leaving the arguments as they are.
    auth::AuthenticationServiceClient client(std::make_shared<apache::thrift::protocol::TMultiplexedProtocol>(
        parlo::rpc::compact_protocol(transport), shared::g_shared_constants.AUTHENTICATION_SERVICE_NAME));
    client.send_loginWithAccountPwd("a", "b", "c");

    // Compact message header: protocol id, version 1 with type call, sequence id 0, then the name.
    std::string name = "ZedorAveruvAuthenticationService:loginWithAccountPwd";
    // Byte 34 is the length of the joined name, 52 characters: 32 for the service, one for the
    // colon and 19 for the method. The arguments follow as three one-letter strings in fields 1 to
    // 3, then the stop byte.
    EXPECT_EQ(hex(call), hex(bytes("82 21 00 34") + name + bytes("18 01 61 18 01 62 18 01 63 00")));
}

}  // namespace
