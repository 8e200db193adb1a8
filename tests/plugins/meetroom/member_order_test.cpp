#include "member_order.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using qel::meetroom::CompareMembers;
using qel::meetroom::member_sort_key;

// Full pinyin of the few names the table uses.
std::wstring_view pinyin(std::wstring_view name) {
    static const std::map<std::wstring_view, std::wstring_view> readings{
        {L"张三", L"zhangsan"}, {L"李四", L"lisi"}, {L"王五", L"wangwu"}, {L"李思", L"lisi"}};
    const auto found = readings.find(name);
    return found == readings.end() ? name : found->second;
}

// A row's key as the window makes it: the name spelled out once (names are the table's literals).
member_sort_key key(int32_t state, std::wstring_view name) {
    return {state, name, pinyin(name)};
}

TEST(MemberOrder, StatesFirstThenNamesByAsciiAndPinyin) {
    struct row {
        member_sort_key a, b;
        int expected;
    };
    const row rows[] = {
        {key(4, L"王五"), key(3, L"张三"), -1},  // speaking before in the meeting
        {key(0, L"李四"), key(2, L"张三"), 1},   // offline after dialing
        {key(3, L""), key(3, L"张三"), -1},      // an empty name first
        {key(3, L"张三"), key(3, L""), 1},
        {key(3, L""), key(3, L""), 0},
        {key(3, L"Alice"), key(3, L"张三"), -1},  // ASCII before Chinese
        {key(3, L"张三"), key(3, L"Alice"), 1},
        {key(3, L"李四"), key(3, L"张三"), -1},  // lisi before zhangsan
        {key(3, L"张三"), key(3, L"王五"), 1},   // zhangsan after wangwu
        {key(3, L"李四"), key(3, L"李思"), 0},   // one reading
        {key(3, L"bob"), key(3, L"alice"), 1},
    };
    for (const row& r : rows)
        EXPECT_EQ(CompareMembers(r.a, r.b), r.expected) << r.a.state << " " << r.b.state;
}

TEST(MemberOrder, WithoutAPinyinSourceNamesOfOneStateAreEqual) {
    EXPECT_EQ(CompareMembers({3, L"李四", L""}, {3, L"张三", L""}), 0);
    EXPECT_EQ(CompareMembers({3, L"Alice", L""}, {3, L"张三", L""}), -1);
    EXPECT_EQ(CompareMembers({2, L"李四", L""}, {3, L"张三", L""}), 1);
}

}  // namespace
