/*
 * Fills record objects from JSON text and reads single members with defaults, then compares
 * values, results and log messages. A record registers its fields in its constructor and keeps the
 * pointers that addField returns; reflectionFromJSON fills those fields, and the tests read value
 * and hasValue through the pointers. A CapturingAppender has to exist before the call whose
 * message is checked, because several outcomes return the same bool and differ only in the log.
 */
#include <gtest/gtest.h>

#include "parlo_core/json_reflection.h"
#include "parlo_core/json_utils.h"
#include "parlo_core/log_capture.h"

using namespace parlo::common;

namespace {

// Element type of the members vector below. Only id is required, so {"id":2} is accepted and
// leaves name without a value, while {"name":"x"} makes the element fail.
struct Member : JSONObjectBase {
    Member() {
        // The shared_ptr is a temporary, so the raw pointer kept here stays usable only while the
        // base object holds on to the field.
        id = addField("id", std::make_shared<JSONField<int>>(true, "id"));
        name = addField("name", std::make_shared<JSONField<std::string>>(false, "name"));
    }
    JSONField<int>* id;
    JSONField<std::string>* name;
};

struct Department : JSONObjectBase {
    Department() {
        deptId = addField("deptId", std::make_shared<JSONField<unsigned int>>(true, "deptId"));
        title = addField("title", std::make_shared<JSONField<std::string>>(true, "title"));
        visible = addField("visible", std::make_shared<JSONField<bool>>(false, "visible"));
        weight = addField("weight", std::make_shared<JSONField<float>>(false, "weight"));
        members = addField("members", std::make_shared<JSONField<std::vector<Member>>>(false, "members"));
    }
    JSONField<unsigned int>* deptId;
    JSONField<std::string>* title;
    JSONField<bool>* visible;
    JSONField<float>* weight;
    JSONField<std::vector<Member>>* members;
};

struct Unsupported : JSONObjectBase {
    Unsupported() { addField("d", std::make_shared<JSONField<double>>(false, "d")); }
};

// A rapidjson Document cannot be copied, only moved out. Callers use the result as a temporary
// that dies at the end of the statement, so whatever a field keeps must have been copied out by
// then.
rapidjson::Document parse(const char* text) {
    rapidjson::Document document;
    document.Parse(text);
    return document;
}

}  // namespace

TEST(JsonReflection, FillsFieldsAndNestedVectors) {
    Department department;
    // The weight is written 5.0 because a float field treats the integer 5 as a type mismatch.
    ASSERT_TRUE(department.reflectionFromJSON(parse(
        R"({"deptId":-1,"title":"R&D","visible":true,"weight":5.0,
            "members":[{"id":4294967297,"name":"a"},{"id":2}]})")));
    // A negative number is accepted for an unsigned field and wraps: -1 becomes 2^32 - 1. The id
    // 4294967297 is 2^32 + 1, which leaves 1.
    EXPECT_EQ(department.deptId->value, 4294967295u);
    EXPECT_EQ(department.title->value, "R&D");
    EXPECT_TRUE(department.visible->value);
    EXPECT_FLOAT_EQ(department.weight->value, 5.0f);
    ASSERT_EQ(department.members->value.size(), 2u);
    EXPECT_EQ(department.members->value[0].id->value, 1);  // low 32 bits
    EXPECT_EQ(department.members->value[0].name->value, "a");
    EXPECT_EQ(department.members->value[1].id->value, 2);
    EXPECT_FALSE(department.members->value[1].name->hasValue);
    EXPECT_TRUE(JSONObjectBase().reflectionFromJSON(parse("[1]")));  // no fields: anything goes
}

// A string field holds the whole JSON string, whatever its escapes give.
TEST(JsonReflection, StringFieldsKeepEscapedNuls) {
    Department department;
    ASSERT_TRUE(department.reflectionFromJSON(
        parse(R"({"deptId":1,"title":"a\u0000b\u0000","members":[{"id":1,"name":"\u0000"}]})")));
    // The explicit length 4 is needed because a std::string built from the bare literal would end
    // at the first NUL and hold only "a".
    EXPECT_EQ(department.title->value, std::string("a\0b\0", 4));
    ASSERT_EQ(department.members->value.size(), 1u);
    EXPECT_EQ(department.members->value[0].name->value, std::string(1, '\0'));
}

TEST(JsonReflection, FailuresAndMismatches) {
    parlo::log::CapturingAppender capture;
    // A wrong type is logged but does not fail the call, not even for the required title. The call
    // returns false for a missing required field, a failing nested element or a root that is not
    // an object.
    const struct {
        const char* name;
        const char* json;
        bool result;
        const char* log;
    } cases[] = {
        {"missing required", R"({"deptId":1})", false, "json required field 'title' not exists!!!"},
        {"string given a number", R"({"deptId":1,"title":5})", true, "type mismatch!!"},
        {"float given an integer", R"({"deptId":1,"title":"t","weight":5})", true, "type mismatch!!"},
        {"float out of range", R"({"deptId":1,"title":"t","weight":1e39})", true, "type mismatch!!"},
        {"integer given a string", R"({"deptId":"1","title":"t"})", true, "type mismatch!!"},
        {"array given an object", R"({"deptId":1,"title":"t","members":{}})", true, "type mismatch!!"},
        {"second nested record lacks its id", R"({"deptId":1,"title":"t","members":[{"id":1},{"name":"x"}]})",
         false, "reflectionFromJSON failed."},
        {"nested element not an object", R"({"deptId":1,"title":"t","members":[3]})", false,
         "reflectionFromJSON failed."},
        {"not an object", "[]", false, "json value is not an object!!"},
    };
    for (const auto& c : cases) {
        // Without this, a message left by the previous case could satisfy the check.
        capture.clear();
        Department department;
        EXPECT_EQ(department.reflectionFromJSON(parse(c.json)), c.result) << c.name;
        EXPECT_TRUE(capture.contains(c.log)) << c.name;
    }

    // The size of 2 counts the failing record too, so a record is already in the vector when its
    // missing id makes the call fail.
    Department partial;
    partial.reflectionFromJSON(parse(R"({"deptId":1,"title":"t","members":[{"id":1},{"name":"x"}]})"));
    EXPECT_EQ(partial.members->value.size(), 2u);  // records appended before the failure stay
    EXPECT_EQ(partial.members->value[0].id->value, 1);

    // The double type is rejected while the constructor runs, so the log is cleared before the
    // object is made. Reading then fails with a second message, although d is optional and
    // present.
    capture.clear();
    Unsupported unsupported;
    EXPECT_TRUE(capture.contains(" isRequired=0, fieldName=d, type is not support!!!!"));
    EXPECT_FALSE(unsupported.reflectionFromJSON(parse(R"({"d":1.5})")));
    EXPECT_TRUE(
        capture.contains("json field type is not support!!!! field->fieldName=d, field->fieldType=0,"));
}

TEST(JsonUtils, GettersWithDefaults) {
    parlo::log::CapturingAppender capture;
    rapidjson::Document document;
    document.Parse(R"({"i":-7,"u":4294967295,"big":9007199254740993,"f":1.5,"s":"ab","n":"x"})");
    EXPECT_EQ(JSONUtils::GetInt(document, "i", 0), -7);
    EXPECT_EQ(JSONUtils::GetUint(document, "u", 0), 4294967295u);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through floating point
    // would show up as ...992.
    EXPECT_EQ(JSONUtils::GetInt64(document, "big", 0), 9007199254740993LL);
    // The signed -7 is converted to 64 bits and wraps to 2^64 - 7 instead of giving the default.
    EXPECT_EQ(JSONUtils::GetUint64(document, "i", 0), static_cast<std::uint64_t>(-7));
    EXPECT_FLOAT_EQ(JSONUtils::GetFloat(document, "f", 0), 1.5f);
    EXPECT_DOUBLE_EQ(JSONUtils::GetDuble(document, "i", 0), -7.0);
    EXPECT_EQ(JSONUtils::GetString(document, "s", ""), "ab");

    EXPECT_EQ(JSONUtils::GetInt(document, "missing", 42), 42);
    EXPECT_TRUE(capture.contains(" fieldName=missing, not exists!!"));
    EXPECT_EQ(JSONUtils::GetString(document, "missing", "dflt"), "dflt");
    EXPECT_EQ(JSONUtils::GetInt(document, "n", 3), 3);  // a string is not read as a number
    EXPECT_EQ(JSONUtils::GetString(document, "i", "d"), "d");
    EXPECT_EQ(JSONUtils::GetInt(parse("[1]"), "i", 9), 9);

    // GetString stops at the first NUL, unlike a string field filled by reflection. The value is
    // built with an explicit length of 3 so that the NUL really is inside it.
    rapidjson::Document withNul;
    withNul.SetObject();
    withNul.AddMember("s", rapidjson::Value("a\0b", 3, withNul.GetAllocator()), withNul.GetAllocator());
    EXPECT_EQ(JSONUtils::GetString(withNul, "s", ""), "a");
}
