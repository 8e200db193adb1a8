/*
 * Pins down single conversions with literal values, where the expected result is written out by
 * hand. Records hold wide text and unsigned numbers, the RPC structs narrow text and signed ones,
 * so the cases follow values such as 0xFFFFFFFF and -1 across. Most enumerations cross by number,
 * while device types go through a mapping that logs what it does not know. The last cases cover
 * lists of ids, texts and records: their order, their duplicates and their nesting.
 */
#include "parlo_schema_convert/schema_convertor.h"

#include <gtest/gtest.h>

#include "parlo_core/log_capture.h"
#include "rpc_test_support.h"
#include "thrift_schema.h"

using parlo::common::SchemaConvertor;
using rpc_test::decode;
using rpc_test::encode;
namespace types = parlo::types;
namespace rpc = parlo::common::rpc;

TEST(SchemaConvertor, ADefaultUserIsWrittenWithAllSixteenFields) {
    const std::string bytes = encode(SchemaConvertor::To(types::UserInfo{}));
    // The count covers all sixteen ids; the flags below name fourteen of them, so the other two
    // are checked by the count alone.
    EXPECT_EQ(schema_convert_test::writtenFieldIds(bytes).size(), 16u);
    const auto user = decode<rpc::user::UserInfo>(bytes);
    const auto& set = user.__isset;
    EXPECT_TRUE(set.personalSignature && set.realName && set.sex && set.avatar && set.mobile &&
                set.homeTelephone && set.email && set.birthday && set.personalIntro && set.authorizeFlag &&
                set.openInvitation && set.openInformation && set.refuseStranger && set.extend);
    // The default enumerators have to arrive as explicit values: the fields are present on the
    // wire, not left for the reader to fill in.
    EXPECT_EQ(user.sex, rpc::shared::Sex::SEX_UNKNOWN);
    EXPECT_EQ(user.authorizeFlag, rpc::shared::AuthorizeFlag::AUTHORIZE_FLAG_NULL);
    EXPECT_EQ(user.personalSignature, "");
}

TEST(SchemaConvertor, AbsentFieldsTakeTheRpcStructDefaults) {
    // Only field 1 (i32 7): every other field is what the RPC struct starts with.
    const auto enter = decode<rpc::enter::EnterInfo>(rpc_test::bytes("15 0e 00"));
    // Confirms the premise of the test: these fields really are absent, so what the record holds
    // for them comes from the struct's defaults.
    EXPECT_FALSE(enter.__isset.sid || enter.__isset.userNumber || enter.__isset.extend);
    const types::EnterInfo record = SchemaConvertor::From(enter);
    EXPECT_EQ(record.enterId, 7u);
    // The joined text is empty only if each of the ten parts is empty, so one comparison covers
    // them all.
    EXPECT_EQ(record.sid + record.enterName + record.shortName + record.telephone + record.fax +
                  record.address + record.postcode + record.website + record.synopsis + record.extend,
              L"");
    EXPECT_EQ(record.userNumber + record.industryId + record.joinTime, 0u);
    const rpc::enter::EnterInfo fresh;
    // Compared with a freshly made struct rather than with fixed numbers, so the expectation
    // follows the defaults of the RPC struct.
    EXPECT_EQ(static_cast<int32_t>(record.openInvitation), static_cast<int32_t>(fresh.openInvitation));
    EXPECT_EQ(static_cast<int32_t>(record.openInformation), static_cast<int32_t>(fresh.openInformation));
    EXPECT_EQ(static_cast<int32_t>(record.state), static_cast<int32_t>(fresh.state));
    EXPECT_EQ(record.openInformation, types::EnterOpenInformation::ENTER_OPEN_INFORMATION_NULL);
}

TEST(SchemaConvertor, NamedFieldsLandOnTheirCounterparts) {
    rpc::notification::GroupNoticeActionSet notice;
    // The 32 bits are kept and read as unsigned: -2 becomes 4294967294, which is 0xFFFFFFFE, and
    // turns back into -2 on the way out.
    notice.__set_groupNumber(-2);
    notice.__set_actionType(5);
    // The two sides spell this field differently, notify_state and notifyState, so the pair has to
    // be matched explicitly.
    notice.__set_notify_state(1);
    const types::GroupNoticeActionSet record = SchemaConvertor::From(notice);
    EXPECT_EQ(record.groupNumber, 0xFFFFFFFEu);
    EXPECT_EQ(record.actionType, 5);
    EXPECT_EQ(record.notifyState, 1);
    EXPECT_EQ(SchemaConvertor::To(record).notify_state, 1);
    EXPECT_EQ(SchemaConvertor::To(record).groupNumber, -2);

    types::UserPublicInfo user;
    user.userNumber = 0xFFFFFFFF;
    user.nickName = L"张三";
    // The number 9 is forced in by a cast and must come out as 9: the converter neither rejects it
    // nor replaces it by an unknown value.
    user.sex = static_cast<types::Sex>(9);
    const rpc::user::UserPublicInfo wire = SchemaConvertor::To(user);
    EXPECT_EQ(wire.userNumber, -1);
    EXPECT_EQ(wire.nickName, "张三");
    EXPECT_EQ(static_cast<int32_t>(wire.sex), 9);
    EXPECT_EQ(SchemaConvertor::From(wire).userNumber, 0xFFFFFFFFu);
}

TEST(SchemaConvertor, EnumerationsKeepTheirNumbers) {
    // The same numbers go through one enumeration from RPC to SDK and two the other way. Negative
    // and large values are included because the number itself must survive, whether or not an
    // enumerator has it.
    for (int32_t value : {-1, 0, 2, 77}) {
        EXPECT_EQ(static_cast<int32_t>(
                      SchemaConvertor::From(static_cast<rpc::shared::GroupAllForbidTalk::type>(value))),
                  value);
        EXPECT_EQ(static_cast<int32_t>(SchemaConvertor::To(static_cast<types::GroupAttribute>(value))),
                  value);
        EXPECT_EQ(static_cast<int32_t>(SchemaConvertor::To(static_cast<types::Sex>(value))), value);
    }
}

// Unlike the enumerations above, device types are mapped kind by kind, since the two sides number
// them differently: 3 is iOS in the RPC enumeration, but the SDK value 3 is no known kind. The RPC
// value -1 means unknown and passes silently; another unlisted number, such as 2, also gives
// Unknown but leaves one fatal log record.
TEST(DeviceType, MapsTheKnownKindsAndLogsTheRest) {
    const struct {
        int32_t rpc;
        types::DeviceType sdk;
        bool logged;
    } fromRpc[] = {
        {-1, types::DeviceType::Unknown, false}, {1, types::DeviceType::Windows, false},
        {3, types::DeviceType::IOS, false},      {4, types::DeviceType::Android, false},
        {2, types::DeviceType::Unknown, true},   {5, types::DeviceType::Unknown, true},
        {7, types::DeviceType::Unknown, true},   {0, types::DeviceType::Unknown, true},
    };
    for (const auto& c : fromRpc) {
        // A new capture for each row, so the count below belongs to that row alone.
        parlo::log::CapturingAppender capture;
        EXPECT_EQ(parlo::common::from(static_cast<rpc::shared::DeviceType::type>(c.rpc)), c.sdk) << c.rpc;
        const auto records = capture.records();
        // Has to be an ASSERT: records[0] below must not be read when nothing was logged.
        ASSERT_EQ(records.size(), c.logged ? 1u : 0u) << c.rpc;
        if (c.logged) {
            EXPECT_EQ(records[0].severity, parlo::log::fatal);
            EXPECT_EQ(records[0].message, "无法识别的设备类型: " + std::to_string(c.rpc));
        }
    }
    const struct {
        types::DeviceType sdk;
        int32_t rpc;
        bool logged;
    } toRpc[] = {
        {types::DeviceType::Unknown, -1, false},
        {types::DeviceType::Windows, 1, false},
        {types::DeviceType::IOS, 3, false},
        {types::DeviceType::Android, 4, false},
        {static_cast<types::DeviceType>(3), -1, true},
        {static_cast<types::DeviceType>(-1), -1, true},
    };
    // In this direction the fallback is the RPC value -1. The SDK's own Unknown reaches it
    // silently, whereas the cast value -1 is logged, so Unknown is not numbered -1 in the SDK.
    for (const auto& c : toRpc) {
        parlo::log::CapturingAppender capture;
        EXPECT_EQ(static_cast<int32_t>(parlo::common::from(c.sdk)), c.rpc) << static_cast<int32_t>(c.sdk);
        const auto records = capture.records();
        ASSERT_EQ(records.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_EQ(records[0].severity, parlo::log::fatal);
            // The message carries the SDK number that was passed in, not the RPC number returned.
            EXPECT_EQ(records[0].message,
                      "无法识别的设备类型: " + std::to_string(static_cast<int32_t>(c.sdk)));
        }
    }
}

TEST(DeviceType, ARecordWithAnUnknownKindStillConverts) {
    parlo::log::CapturingAppender capture;
    rpc::authentication::DeviceInfo mac;
    mac.__set_deviceId("d1");
    // The field takes a plain integer, so a kind the SDK does not know can arrive; 2 maps to
    // Unknown with one log record.
    mac.__set_deviceType(2);
    const std::list<types::DeviceInfo> devices =
        SchemaConvertor::From(std::vector<rpc::authentication::DeviceInfo>{mac});
    // The unknown kind costs only its own field: the record stays in the list and keeps its id.
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices.front().deviceType, types::DeviceType::Unknown);
    EXPECT_EQ(devices.front().deviceId, L"d1");
    EXPECT_EQ(capture.records().size(), 1u);

    types::VersionInfo version;
    version.deviceType = types::DeviceType::Android;
    EXPECT_EQ(SchemaConvertor::To(version).deviceType, 4);
    EXPECT_EQ(SchemaConvertor::From(SchemaConvertor::To(version)).deviceType, types::DeviceType::Android);
}

// To keeps the order and repeats of an id list, ToSet sorts and drops repeats: 5, 3, 5 becomes the
// vector 5, 3, 5 but the set 3, 5.
TEST(IdLists, CopyInOrderOrSortedWithoutRepeats) {
    const std::list<uint32_t> ids{5, 3, 5};
    EXPECT_EQ(SchemaConvertor::To(ids), (std::vector<int32_t>{5, 3, 5}));
    EXPECT_EQ(SchemaConvertor::ToSet(ids), (std::set<int32_t>{3, 5}));
    EXPECT_EQ(SchemaConvertor::To(std::list<uint32_t>{0xFFFFFFFF}), (std::vector<int32_t>{-1}));
    EXPECT_EQ(SchemaConvertor::From(std::vector<int32_t>{5, -1, 5}), (std::list<uint32_t>{5, 0xFFFFFFFF, 5}));
    // The set is ordered by its signed values, -1, 3, 5, and the list takes that order over, so
    // 0xFFFFFFFF comes first although it is the largest unsigned id.
    EXPECT_EQ(SchemaConvertor::From(std::set<int32_t>{5, -1, 3}), (std::list<uint32_t>{0xFFFFFFFF, 3, 5}));
    EXPECT_EQ(SchemaConvertor::From(std::set<std::string>{"部门", "a"}),
              (std::list<std::wstring>{L"a", L"部门"}));
    // For a list of texts To itself returns a set, so the repeated text is dropped, unlike the
    // repeated id above.
    EXPECT_EQ(SchemaConvertor::To(std::list<std::wstring>{L"部门", L"a", L"部门"}),
              (std::set<std::string>{"a", "部门"}));
    EXPECT_TRUE(SchemaConvertor::From(std::vector<int32_t>{}).empty());
}

TEST(RecordLists, KeepTheirOrderAndNestedLists) {
    std::vector<rpc::group::GroupMember> members(3);
    // The numbers fall from 30 to 28, so a converter that sorted the members would fail the
    // comparison.
    for (int i = 0; i < 3; ++i) members[i].__set_userMember(30 - i);
    std::list<uint32_t> order;
    for (const types::GroupMember& member : SchemaConvertor::From(members))
        order.push_back(member.userMember);
    EXPECT_EQ(order, (std::list<uint32_t>{30, 29, 28}));

    types::MyGroupApp section;
    section.sectionalizationId = 4;
    section.myApps.resize(2);
    section.myApps.front().appId = 1;
    section.myApps.front().appName = L"邮件";
    section.myApps.back().appId = 2;
    section.myApps.back().appName = L"日历";
    // The nested records are converted along with the section, their wide names included.
    const rpc::mypage::MyGroupApp wire = SchemaConvertor::To(section);
    ASSERT_EQ(wire.myApps.size(), 2u);
    EXPECT_EQ(wire.myApps[0].appName, "邮件");
    EXPECT_EQ(wire.myApps[1].appId, 2);
    const types::MyGroupApp back = SchemaConvertor::From(wire);
    ASSERT_EQ(back.myApps.size(), 2u);
    EXPECT_EQ(back.myApps.back().appName, L"日历");
    EXPECT_EQ(back.sectionalizationId, 4u);
}
