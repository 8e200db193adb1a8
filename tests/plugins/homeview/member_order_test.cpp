// The member grid's order: roles, presence, names by class and pinyin, and that the order is a
// strict weak order a sort can rely on.
#include "homeview/member_order.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using namespace qel::homeview;

// A stand-in spelling: ideographs of the table become their readings, everything else stays.
std::wstring spell(const std::wstring& name) {
    // Works one character at a time, so 张王 becomes "zhangwang". Characters outside the table, such
    // as 中, pass through unchanged.
    std::wstring out;
    for (wchar_t c : name) {
        if (c == L'张')
            out += L"zhang";
        else if (c == L'王')
            out += L"wang";
        else if (c == L'阿')
            out += L"a";
        else
            out += c;
    }
    return out;
}

TEST(MemberOrder, RolesPresenceAndNamesDecideInThatOrder) {
    const pinyin_of pinyin = spell;
    // A negative result puts a first. "full" is the result with names compared, "limited" the one
    // without. For the two managers, b is online and a is not, yet limited is 0: presence does not
    // count between managers, and the 1 in full comes from "b" following "a".
    const struct {
        const char* what;
        member_sort_key a, b;
        int full, limited;
    } cases[] = {
        {"the owner before a manager", {2, false, L"z"}, {1, true, L"a"}, -1, -1},
        {"a manager before an online member", {1, false, L"z"}, {0, true, L"a"}, -1, -1},
        {"two managers go by name", {1, false, L"b"}, {1, true, L"a"}, 1, 0},
        {"an online member before an offline one", {0, true, L"z"}, {0, false, L"a"}, -1, -1},
        {"a Latin name before an ideograph", {0, true, L"zz"}, {0, true, L"阿"}, -1, 0},
        {"an ideograph after a Latin name", {0, true, L"张"}, {0, true, L"b"}, 1, 0},
        {"two ideographs by pinyin", {0, true, L"王"}, {0, true, L"张"}, -1, 0},
        {"names starting with 128 by pinyin", {0, true, L"\u0080b"}, {0, true, L"\u0080a"}, 1, 0},
        {"no name first", {0, true, L""}, {0, true, L"a"}, -1, 0},
        {"two empty names are equal, either way round", {0, true, L""}, {0, true, L""}, 0, 0},
        {"equal spellings are equal", {0, false, L"ab"}, {0, false, L"ab"}, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compare_members(c.a, c.b, false, pinyin), c.full) << c.what;
        // Swapping the arguments must flip the sign exactly, and 0 must stay 0; otherwise a sort
        // could see both members ahead of each other.
        EXPECT_EQ(compare_members(c.b, c.a, false, pinyin), -c.full) << c.what << " (swapped)";
        EXPECT_EQ(compare_members(c.a, c.b, true, pinyin), c.limited) << c.what << " (limited)";
    }
    // A default-constructed converter is an empty function, so the comparison must cope without
    // calling it.
    EXPECT_EQ(compare_members({0, true, L"张"}, {0, true, L"王"}, false, pinyin_of()), 0)
        << "without the converter names count as equal";
}

TEST(MemberOrder, TheLimitedSortNeverSpellsANameAndTheFullSortIsAStrictWeakOrder) {
    // The fixed seed gives the same members and the same triples on each run, so a failure can be
    // repeated.
    std::mt19937 random(131);
    const std::wstring alphabet = L"\u0080abcZ9_张王阿中";
    std::vector<member_sort_key> members;
    for (int i = 0; i < 1000; ++i) {
        member_sort_key key;
        // One draw in five picks a role from 0 to 2 and the rest stay 0, so about two members in
        // fifteen have a role above 0.
        key.role = static_cast<int>(random() % 5) == 0 ? static_cast<int>(random() % 3) : 0;
        key.online = random() % 2 == 0;
        // Names have zero to three characters, so empty and repeated names occur and ties get
        // tested too.
        for (int n = static_cast<int>(random() % 4); n > 0; --n)
            key.name += alphabet[random() % alphabet.size()];
        members.push_back(key);
    }
    int spelled = 0;
    const pinyin_of counting = [&spelled](const std::wstring& name) {
        ++spelled;
        return spell(name);
    };
    const auto less = [&](bool limited) {
        // The flag is captured by value because the parameter is gone once the comparator has been
        // returned; the counting converter outlives the comparator and is captured by reference.
        return [&, limited](const member_sort_key& a, const member_sort_key& b) {
            return compare_members(a, b, limited, counting) < 0;
        };
    };
    std::vector<member_sort_key> limited = members;
    std::sort(limited.begin(), limited.end(), less(true));
    // This check has to come before the full comparisons, which raise the same counter.
    EXPECT_EQ(spelled, 0);

    // Irreflexive, and incomparability transitive over a sample of triples: what std::sort needs.
    const auto lt = less(false);
    // All triples of 1000 members would be a thousand million, so a random sample stands in for
    // them.
    for (int round = 0; round < 20000; ++round) {
        const auto& a = members[random() % members.size()];
        const auto& b = members[random() % members.size()];
        const auto& c = members[random() % members.size()];
        ASSERT_FALSE(lt(a, a));
        if (lt(a, b) && lt(b, c)) {
            ASSERT_TRUE(lt(a, c));
        }
        // Two members count as equal when neither comes before the other. If a ties with b and b
        // with c, then a must tie with c, or groups of equal members would overlap.
        const bool ab_equal = !lt(a, b) && !lt(b, a);
        const bool bc_equal = !lt(b, c) && !lt(c, b);
        if (ab_equal && bc_equal) {
            ASSERT_TRUE(!lt(a, c) && !lt(c, a));
        }
    }
    std::vector<member_sort_key> full = members;
    std::sort(full.begin(), full.end(), lt);
    EXPECT_TRUE(std::is_sorted(full.begin(), full.end(), lt));
}

// States 0 to 2 are online with the flag unset. State 3 is online only when the second argument is
// true, and state 4 is offline even then.
TEST(MemberOrder, AHiddenUserIsOnlineOnlyForHimself) {
    EXPECT_TRUE(is_online_presence(0, false));
    EXPECT_TRUE(is_online_presence(1, false));
    EXPECT_TRUE(is_online_presence(2, false));
    EXPECT_FALSE(is_online_presence(3, false));
    EXPECT_TRUE(is_online_presence(3, true));
    EXPECT_FALSE(is_online_presence(4, true));
}

}  // namespace
