#include "member_order.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using qel::meetroom::CompareMembers;
using qel::meetroom::member_sort_key;

// Full pinyin of the few names the table uses.
std::wstring pinyin(const std::wstring& name) {
    static const std::map<std::wstring, std::wstring> readings{
        {L"张三", L"zhangsan"}, {L"李四", L"lisi"}, {L"王五", L"wangwu"}, {L"李思", L"lisi"}};
    const auto found = readings.find(name);
    return found == readings.end() ? name : found->second;
}

TEST(MemberOrder, StatesFirstThenNamesByAsciiAndPinyin) {
    struct row {
        member_sort_key a, b;
        int expected;
    };
    const row rows[] = {
        {{4, L"王五"}, {3, L"张三"}, -1},  // speaking before in the meeting
        {{0, L"李四"}, {2, L"张三"}, 1},   // offline after dialing
        {{3, L""}, {3, L"张三"}, -1},      // an empty name first
        {{3, L"张三"}, {3, L""}, 1},
        {{3, L""}, {3, L""}, 0},
        {{3, L"Alice"}, {3, L"张三"}, -1},  // ASCII before Chinese
        {{3, L"张三"}, {3, L"Alice"}, 1},
        {{3, L"李四"}, {3, L"张三"}, -1},   // lisi before zhangsan
        {{3, L"张三"}, {3, L"王五"}, 1},    // zhangsan after wangwu
        {{3, L"李四"}, {3, L"李思"}, 0},    // one reading
        {{3, L"bob"}, {3, L"alice"}, 1},
    };
    for (const row& r : rows)
        EXPECT_EQ(CompareMembers(r.a, r.b, pinyin), r.expected) << r.a.state << " " << r.b.state;
}

TEST(MemberOrder, WithoutAPinyinSourceNamesOfOneStateAreEqual) {
    EXPECT_EQ(CompareMembers({3, L"李四"}, {3, L"张三"}, {}), 0);
    EXPECT_EQ(CompareMembers({3, L"Alice"}, {3, L"张三"}, {}), -1);
    EXPECT_EQ(CompareMembers({2, L"李四"}, {3, L"张三"}, {}), 1);
}

}  // namespace
