/*
 * Checks the converters between SDK records and RPC structs with one typed test, run for each type
 * in RecordTypes. SchemaOf ties a record to its schema file and struct name; readSchema parses
 * that file, and everyFieldSet builds the bytes of a fully filled struct from it. The test decodes
 * those bytes, converts them to a record and back, and compares the encoded results. The expected
 * fields come from the schema text, so a field the converter forgets shows up as differing bytes.
 */
#include <gtest/gtest.h>

#include "parlo_schema_convert/schema_convertor.h"
#include "rpc_test_support.h"
#include "thrift_schema.h"

using namespace schema_convert_test;
using parlo::common::SchemaConvertor;
using rpc_test::decode;
using rpc_test::encode;
using rpc_test::hex;
namespace types = parlo::types;

namespace {

// The schema file and struct name of each record's RPC counterpart.
template <class Record>
struct SchemaOf;

// The record's name is turned into a string and the file literal is joined to its extension:
// SCHEMA_OF(MyApp, "mypage") gives file "mypage.thrift" and name "MyApp". A record in RecordTypes
// without such an entry does not compile, as the primary template is only declared.
#define SCHEMA_OF(Record, schemaFile)                             \
    template <>                                                   \
    struct SchemaOf<types::Record> {                              \
        static constexpr const char* file = schemaFile ".thrift"; \
        static constexpr const char* name = #Record;              \
    };
SCHEMA_OF(BizGroup, "notification")
SCHEMA_OF(BizTemplate, "notification")
SCHEMA_OF(BizType, "notification")
SCHEMA_OF(ConfigInfo, "config")
SCHEMA_OF(DeptMemberInfo, "enterprise")
SCHEMA_OF(DeviceInfo, "authentication")
SCHEMA_OF(EnterConfigInfo, "config")
SCHEMA_OF(EnterInfo, "enterprise")
SCHEMA_OF(EnterMutualInfo, "enterprise")
SCHEMA_OF(EnterPublicInfo, "enterprise")
SCHEMA_OF(EnterUserInfo, "enterprise")
SCHEMA_OF(EventTemplate, "notification")
SCHEMA_OF(FriendGroup, "friend")
SCHEMA_OF(FriendInfo, "friend")
SCHEMA_OF(GroupInfo, "group")
SCHEMA_OF(GroupMember, "group")
SCHEMA_OF(GroupNoticeActionSet, "notification")
SCHEMA_OF(GroupPublicInfo, "group")
SCHEMA_OF(GroupTalkStatus, "group")
SCHEMA_OF(IndustryDept, "config")
SCHEMA_OF(IndustryDuty, "config")
SCHEMA_OF(IndustryInfo, "config")
SCHEMA_OF(MyApp, "mypage")
SCHEMA_OF(MyGroupApp, "mypage")
SCHEMA_OF(UserBindingInfo, "user")
SCHEMA_OF(UserEditInfo, "user")
SCHEMA_OF(UserInfo, "user")
SCHEMA_OF(UserPrivacy, "authentication")
SCHEMA_OF(UserPublicInfo, "user")
SCHEMA_OF(VersionInfo, "config")
#undef SCHEMA_OF

using RecordTypes =
    ::testing::Types<types::BizGroup, types::BizTemplate, types::BizType, types::ConfigInfo,
                     types::DeptMemberInfo, types::DeviceInfo, types::EnterConfigInfo, types::EnterInfo,
                     types::EnterMutualInfo, types::EnterPublicInfo, types::EnterUserInfo,
                     types::EventTemplate, types::FriendGroup, types::FriendInfo, types::GroupInfo,
                     types::GroupMember, types::GroupNoticeActionSet, types::GroupPublicInfo,
                     types::GroupTalkStatus, types::IndustryDept, types::IndustryDuty, types::IndustryInfo,
                     types::MyApp, types::MyGroupApp, types::UserBindingInfo, types::UserEditInfo,
                     types::UserInfo, types::UserPrivacy, types::UserPublicInfo, types::VersionInfo>;

// GoogleTest calls GetName for each type, so a failing case carries the record's name instead of
// its index in the type list.
struct RecordNames {
    template <class Record>
    static std::string GetName(int) {
        return SchemaOf<Record>::name;
    }
};

template <class Record>
class RecordPair : public ::testing::Test {};
TYPED_TEST_SUITE(RecordPair, RecordTypes, RecordNames);

}  // namespace

// Every field the schema declares is carried both ways, with a value no default has (Chinese
// text, negative numbers in the unsigned record fields, lists of two), and To writes every
// field, optional ones included, even from a default record.
TYPED_TEST(RecordPair, EveryDeclaredFieldCrossesBothWays) {
    using Record = TypeParam;
    using Rpc = typename parlo::common::schema::RpcOf<Record>::type;
    const SchemaStructs structs = readSchema(SchemaOf<Record>::file);
    const auto declared = structs.find(SchemaOf<Record>::name);
    // Stops here when the struct is not in the file; the loop below would otherwise dereference
    // end().
    ASSERT_NE(declared, structs.end());
    std::vector<int16_t> declaredIds;
    for (const SchemaField& field : declared->second) declaredIds.push_back(field.id);

    // Vectors compare element by element, so the order in which the fields are written has to
    // match the schema too, not just the set of ids.
    EXPECT_EQ(writtenFieldIds(encode(SchemaConvertor::To(Record{}))), declaredIds);

    const std::string everyField = everyFieldSet(structs, SchemaOf<Record>::name);
    const Record record = SchemaConvertor::From(decode<Rpc>(everyField));
    EXPECT_EQ(hex(encode(SchemaConvertor::To(record))), hex(everyField));
    // Here From gets the struct straight from To, with the presence flags To has set, rather than
    // one decoded from bytes.
    EXPECT_EQ(hex(encode(SchemaConvertor::To(SchemaConvertor::From(SchemaConvertor::To(record))))),
              hex(everyField));

    // A default element in front of a filled one: swapped or merged elements would show in the two
    // comparisons below.
    const std::list<Record> records = SchemaConvertor::From(std::vector<Rpc>{Rpc{}, decode<Rpc>(everyField)});
    ASSERT_EQ(records.size(), 2u);
    const std::vector<Rpc> back = SchemaConvertor::To(records);
    ASSERT_EQ(back.size(), 2u);
    // Compared with the conversion of a single struct, not with the bytes of Rpc{}, because To
    // also writes optional fields that a fresh struct leaves out.
    EXPECT_EQ(hex(encode(back[0])), hex(encode(SchemaConvertor::To(SchemaConvertor::From(Rpc{})))));
    EXPECT_EQ(hex(encode(back[1])), hex(everyField));
    EXPECT_TRUE(SchemaConvertor::From(std::vector<Rpc>{}).empty());
}
