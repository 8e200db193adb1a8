// Which filed arguments count as equal: the duplicate check and the retry list rest on it.

#include "svcbridge/param_value.h"

#include <any>
#include <gtest/gtest.h>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

using qel::pub::MakeParamList;
using qel::pub::ParamList;
using qel::pub::ParamListsEqual;
using qel::pub::ParamValuesEqual;

// Values of this type and of Record can be compared with ==, yet must count as unequal once filed:
// what decides is whether the held type is one of the plain kinds, not whether it has an operator.
enum class Kind { a, b };
struct Record {
    int value = 0;
    bool operator==(const Record&) const = default;
};
std::uint32_t sdkCall(int) {
    return 1;
}

TEST(ParamValue, PlainKindsCompareByContentAndEverythingElseEqualsNothing) {
    // Two arrays with the same text at different addresses show that pointers to char are compared
    // by address, not by the text they point to.
    char text[] = "abc";
    char sameText[] = "abc";
    const auto shared = std::make_shared<int>(1);
    struct Case {
        const char* what;
        std::any left;
        std::any right;
        bool equal;
    };
    // std::any keeps the exact type, so 5 and 5u differ though their numbers match. Shared
    // pointers, functions and empty values equal nothing, not even themselves.
    const std::vector<Case> cases = {
        {"int", 5, 5, true},
        {"int differs", 5, 6, false},
        {"int and unsigned", 5, 5u, false},
        {"bool", true, true, true},
        {"unsigned char", static_cast<unsigned char>(7), static_cast<unsigned char>(7), true},
        {"short", static_cast<short>(-3), static_cast<short>(-3), true},
        {"64-bit", std::int64_t{1} << 40, std::int64_t{1} << 40, true},
        {"unsigned 64-bit differs", std::uint64_t{1}, std::uint64_t{2}, false},
        {"double", 1.5, 1.5, true},
        {"float", 1.5f, 2.5f, false},
        {"string", std::string("a"), std::string("a"), true},
        {"string differs", std::string("a"), std::string("ab"), false},
        {"wide string", std::wstring(L"名"), std::wstring(L"名"), true},
        {"vector in order", std::vector<int>{1, 2}, std::vector<int>{1, 2}, true},
        {"vector in another order", std::vector<int>{1, 2}, std::vector<int>{2, 1}, false},
        {"list of unsigned", std::list<unsigned>{3, 4}, std::list<unsigned>{3, 4}, true},
        {"list of texts, other length", std::list<std::wstring>{L"a"}, std::list<std::wstring>{L"a", L"b"},
         false},
        {"char pointer, same address", static_cast<char*>(text), static_cast<char*>(text), true},
        {"char pointer, equal text elsewhere", static_cast<char*>(text), static_cast<char*>(sameText), false},
        {"const char pointer, same address", static_cast<const char*>(text), static_cast<const char*>(text),
         true},
        {"enumeration", Kind::a, Kind::a, false},
        {"record", Record{1}, Record{1}, false},
        {"shared pointer", shared, shared, false},
        {"function", &sdkCall, &sdkCall, false},
        {"empty", std::any(), std::any(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(ParamValuesEqual(c.left, c.right), c.equal) << c.what;
}

TEST(ParamValue, ListsAreEqualWhenEmptyOrEqualPositionByPosition) {
    // An empty list equals an empty list, although an empty value does not equal another: with no
    // positions there is nothing to compare.
    EXPECT_TRUE(ParamListsEqual(ParamList{}, ParamList{}));
    EXPECT_TRUE(ParamListsEqual(MakeParamList(1, std::string("x")), MakeParamList(1, std::string("x"))));
    EXPECT_FALSE(ParamListsEqual(MakeParamList(1, std::string("x")), MakeParamList(std::string("x"), 1)));
    EXPECT_FALSE(ParamListsEqual(MakeParamList(1), MakeParamList(1, 2)));
    // The first position matches, but an enumeration equals nothing, so the list is not even equal
    // to one built from the same arguments. A duplicate check resting on this never matches a call
    // with such an argument.
    EXPECT_FALSE(ParamListsEqual(MakeParamList(1, Kind::a), MakeParamList(1, Kind::a)));
}

}  // namespace
