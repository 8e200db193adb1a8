// The member list's order: a strict weak order over rows that share roles and names (the order
// the list sorts by never calls two rows unequal both ways), a stable sort of 2,000 rows, and the
// keyed sort of the members page giving the same order as the comparison.
#include <gtest/gtest.h>
#include <random>
#include <uilib/list.h>

#include "popkit/listitem_group_member.h"

namespace {

using qel::popkit::compare_member_rows;

struct row_key {
    int32_t role;
    std::wstring name;
};

std::vector<row_key> random_rows(size_t count) {
    std::mt19937 random(20261219);
    const std::wstring names[] = {L"王芳", L"王芳", L"李娜", L""};
    std::vector<row_key> rows;
    for (size_t i = 0; i < count; ++i)
        rows.push_back({static_cast<int32_t>(random() % 3), names[random() % 4]});
    return rows;
}

TEST(MemberOrder, IsAStrictWeakOrderOverEqualRolesAndNames) {
    const std::vector<row_key> rows = random_rows(2000);
    const auto less = [](const row_key& a, const row_key& b) {
        return compare_member_rows(a.role, a.name, b.role, b.name) < 0;
    };
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        const row_key& a = rows[random() % rows.size()];
        const row_key& b = rows[random() % rows.size()];
        const row_key& c = rows[random() % rows.size()];
        ASSERT_FALSE(less(a, a));
        ASSERT_FALSE(less(a, b) && less(b, a));
        if (less(a, b) && less(b, c)) {
            ASSERT_TRUE(less(a, c));
        }
        const bool a_b_equal = !less(a, b) && !less(b, a);
        const bool b_c_equal = !less(b, c) && !less(c, b);
        if (a_b_equal && b_c_equal) {
            ASSERT_FALSE(less(a, c) || less(c, a));
        }
    }
    std::vector<row_key> sorted = rows;
    std::sort(sorted.begin(), sorted.end(), less);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), less));
    EXPECT_EQ(sorted.front().role, 2);
}

TEST(MemberOrder, RowsEqualInRoleAndNameKeepTheirOrder) {
    UiLib::CListUI list;
    const std::vector<row_key> rows = random_rows(2000);
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* row = new UiLib::CListLabelElementUI;
        row->SetText(rows[i].name.c_str());
        row->SetTag(static_cast<UiLib::UINT_PTR>(i));
        list.Add(row);
    }
    list.SortItems([&](UiLib::CControlUI* a, UiLib::CControlUI* b) {
        const row_key& first = rows[a->GetTag()];
        const row_key& second = rows[b->GetTag()];
        return compare_member_rows(first.role, first.name, second.role, second.name);
    });
    for (int i = 1; i < list.GetCount(); ++i) {
        const size_t before = list.GetItemAt(i - 1)->GetTag(), after = list.GetItemAt(i)->GetTag();
        const int order =
            compare_member_rows(rows[before].role, rows[before].name, rows[after].role, rows[after].name);
        ASSERT_LE(order, 0) << i;
        if (order == 0) {
            ASSERT_LT(before, after) << "equal rows in the member map's order";
        }
    }
}

TEST(MemberOrder, TheKeyedSortOrdersAsAStableSortByTheComparison) {
    // Names sharing their first characters, prefixes of each other, empty, and characters whose
    // wchar_t value is negative or above the code-point range.
    const std::wstring alphabet{L'a',
                                L'b',
                                L'\u738b',
                                L'\u8299',
                                static_cast<wchar_t>(0x3FFFB),
                                static_cast<wchar_t>(0x3FFFC),
                                static_cast<wchar_t>(0x3FFFD),
                                static_cast<wchar_t>(0x10FFFF),
                                static_cast<wchar_t>(-5),
                                static_cast<wchar_t>(-6),
                                static_cast<wchar_t>(0x80000000u),
                                L'\u0001'};
    std::mt19937 random(150);
    std::vector<qel::popkit::member_row> rows;
    for (uint32_t i = 0; i < 3000; ++i) {
        std::wstring name;
        for (int n = static_cast<int>(random() % 7); n > 0; --n) name += alphabet[random() % 3 == 0 ? random() % alphabet.size() : random() % 2];
        const int32_t roles[] = {0, 1, 2, 0, 1, 2, -3, 255, 300};
        rows.push_back({i, roles[random() % std::size(roles)], name, L""});
    }
    std::vector<qel::popkit::member_row> expected = rows;
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return compare_member_rows(a.role, a.name, b.role, b.name) < 0;
    });
    qel::popkit::sort_member_rows(rows);
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(rows[i].user_id, expected[i].user_id) << i;
}

}  // namespace
