#include "talkpane/member_order.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using namespace qel::talkpane;

namespace {

// A stand-in spelling: the name's characters, each above 127 spelt as "py<code>" so that two
// Chinese names compare by a text like a real spelling.
std::wstring test_spelling(const std::wstring& name) {
    std::wstring out;
    for (wchar_t c : name) {
        if (static_cast<uint32_t>(c) < 128)
            out += static_cast<wchar_t>(std::towlower(c));
        else
            out += L"py" + std::to_wstring(static_cast<uint32_t>(c));
    }
    return out;
}

TEST(MemberNames, EmptyAndClassRulesAreSymmetric) {
    struct name_case {
        const wchar_t* a;
        const wchar_t* b;
        int expected;
    } const cases[] = {
        {L"", L"", 0},
        {L"", L"bob", -1},
        {L"bob", L"", 1},
        {L"bob", L"bob", 0},
        {L"alice", L"bob", -1},
        {L"zed", L"\u5f20\u4e09", -1},  // Latin before Chinese
        {L"\u5f20\u4e09", L"zed", 1},
        {L"\u0080x", L"\u007fx", 1},  // 128 is in the upper class, both ways
        {L"\u007fx", L"\u0080x", -1},
        {L"\u0080a", L"\u0081a", -1},  // both upper class: by spelling
        {L"\u0080a", L"\u0080a", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compare_member_names(c.a, c.b, test_spelling), c.expected) << c.a << " | " << c.b;
        EXPECT_EQ(compare_member_names(c.b, c.a, test_spelling), -c.expected) << c.b << " | " << c.a;
    }
    // Without a spelling two names of one class are equal, never unordered.
    EXPECT_EQ(compare_member_names(L"a", L"b", nullptr), 0);
    EXPECT_EQ(compare_member_names(L"b", L"a", nullptr), 0);
}

std::wstring random_name(std::mt19937& random) {
    static const wchar_t pool[] = {L'a',      L'B',      L'z',      L'0',      L'\u007f',
                                   L'\u0080', L'\u0081', L'\u5f20', L'\u674e', L'\u00e9'};
    const int length = static_cast<int>(random() % 4);  // a quarter of the names are empty
    std::wstring name;
    for (int i = 0; i < length; ++i) name += pool[random() % std::size(pool)];
    return name;
}

TEST(MemberNames, SortingRandomNamesIsAStrictWeakOrder) {
    std::mt19937 random(20261217);
    std::vector<member_row_facts> rows(1000);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].id = static_cast<uint32_t>(i + 1);
        rows[i].role = static_cast<int32_t>(random() % 3);
        rows[i].presence = random() % 2 ? 4 : 0;
        rows[i].name = member_name_key_of(random_name(random), test_spelling);
    }
    const auto less = [](const member_row_facts& a, const member_row_facts& b) {
        return member_row_before(a, b, 1, false);
    };
    // Irreflexive, asymmetric, and incomparability is transitive: checked over a sample of
    // triples and every pair of a sample.
    for (size_t i = 0; i < 200; ++i) {
        EXPECT_FALSE(less(rows[i], rows[i]));
        for (size_t j = 0; j < 200; ++j) {
            if (less(rows[i], rows[j])) {
                EXPECT_FALSE(less(rows[j], rows[i])) << i << " " << j;
            }
        }
    }
    for (int n = 0; n < 20000; ++n) {
        const auto& a = rows[random() % rows.size()];
        const auto& b = rows[random() % rows.size()];
        const auto& c = rows[random() % rows.size()];
        if (less(a, b) && less(b, c)) {
            EXPECT_TRUE(less(a, c));
        }
        const bool ab = !less(a, b) && !less(b, a);
        const bool bc = !less(b, c) && !less(c, b);
        if (ab && bc) {
            EXPECT_TRUE(!less(a, c) && !less(c, a));
        }
    }
    std::sort(rows.begin(), rows.end(), less);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), less));
    // Owners, then managers, then members; among members online first; empty names first.
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i - 1].role, rows[i].role);
}

TEST(MemberRows, CutListTakesOnlineMembersFirst) {
    const uint32_t me = 8;
    std::vector<member_row_facts> members(1500);
    for (size_t i = 0; i < members.size(); ++i) {
        members[i].id = static_cast<uint32_t>(i + 1);
        members[i].presence = i % 3 == 0 ? 0 : 4;  // 500 online
    }
    members[7].presence = 3;   // the user himself, hidden: counts as online
    members[10].presence = 3;  // another hidden member: offline to the list

    const auto rows = choose_member_rows(members, 1000, me);
    ASSERT_EQ(rows.size(), 1000u);
    // The online members (500 and the user) come first, then the others in map order.
    size_t online = 0;
    while (online < rows.size() && member_shown_online(members[rows[online]], me)) ++online;
    EXPECT_EQ(online, 501u);
    for (size_t i = online; i < rows.size(); ++i) EXPECT_FALSE(member_shown_online(members[rows[i]], me));
    EXPECT_TRUE(std::is_sorted(rows.begin() + online, rows.end()));

    EXPECT_EQ(choose_member_rows(members, 0, me).size(), 1500u);
    EXPECT_EQ(choose_member_rows(members, 1500, me).size(), 1500u);
    EXPECT_EQ(choose_member_rows(members, 10, me).size(), 10u);
}

TEST(MemberRows, HeaderMarksACutListFullOfOnlineMembers) {
    struct header_case {
        int32_t online;
        int32_t limit;
        uint32_t count;
        const wchar_t* text;
    } const cases[] = {
        {1000, 1000, 1500, L"members(1000+/1500)"}, {999, 1000, 1500, L"members(999/1500)"},
        {1500, 0, 1500, L"members(1500/1500)"},     {30, 1000, 30, L"members(30/30)"},
        {1000, 1000, 1000, L"members(1000/1000)"},
    };
    for (const auto& c : cases) EXPECT_EQ(member_header_text(L"members", c.online, c.limit, c.count), c.text);
}

}  // namespace
