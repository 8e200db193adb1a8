// Where a new department or member row goes among a row's children, with members after the
// departments and before them, as a table.
#include "orgpane/child_order.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using qel::orgpane::child_entry;
using qel::orgpane::child_kind;
// The third kind stands for rows that are neither departments nor members, which the search has to
// step over.
constexpr child_kind dep = child_kind::department, mem = child_kind::member, other = child_kind::other;

TEST(ChildOrder, DepartmentsAndMembersEachInOrderAndEitherFirst) {
    struct placement {
        const char* what;
        std::vector<child_entry> children;
        child_kind kind;
        int32_t value;
        bool members_first;
        int index;
    };
    // Both lists hold the same four children with the kinds swapped. The last department's end is
    // index 2 here, before the members, and index 4 in the second list, after everything.
    const std::vector<child_entry> departments_then_members{{dep, 1}, {dep, 3}, {mem, 4}, {mem, 6}};
    const std::vector<child_entry> members_then_departments{{mem, 4}, {mem, 6}, {dep, 1}, {dep, 3}};
    // An equal value goes in front of its equal: department 3 among departments 1 and 3 gives 1,
    // not 2. The values of other rows do not count: department 5 passes other 0 and department 1
    // and gets 2, in front of other 99.
    const placement cases[] = {
        {"no children", {}, dep, 5, false, 0},
        {"department between departments", departments_then_members, dep, 2, false, 1},
        {"department of an equal order goes first", departments_then_members, dep, 3, false, 1},
        {"department after the last department, before the members", departments_then_members, dep, 9, false,
         2},
        {"member before the members of a higher number", departments_then_members, mem, 5, false, 3},
        {"member of the lowest number after the departments", departments_then_members, mem, 0, false, 2},
        {"member at the end", departments_then_members, mem, 9, false, 4},
        {"members first: member at the front", members_then_departments, mem, 1, true, 0},
        {"members first: member after the members", members_then_departments, mem, 9, true, 2},
        {"members first: department after the members", members_then_departments, dep, 0, true, 2},
        {"members first: department at the end", members_then_departments, dep, 7, true, 4},
        {"other rows pass", {{other, 0}, {dep, 1}, {other, 99}}, dep, 5, false, 2},
        {"a trailing other row keeps the running place", {{dep, 1}, {other, 0}}, mem, 5, false, 1},
        {"orders compare as signed", {{dep, -1}, {dep, 2}}, dep, 0, false, 1},
    };
    for (const placement& each : cases) {
        // The search sees the children only through a count and this accessor, so the table needs
        // no tree rows.
        const auto child = [&each](int i) { return each.children[static_cast<size_t>(i)]; };
        EXPECT_EQ(qel::orgpane::child_insert_index(static_cast<int>(each.children.size()), child, each.kind,
                                                   each.value, each.members_first),
                  each.index)
            << each.what;
    }
}

// A run placed in ascending order searches from the last place on: each place equals the whole
// search's, whatever the children around, equal values and other rows included.
TEST(ChildOrder, ARunInAscendingOrderFindsEachPlaceFromTheLastOne) {
    const std::vector<std::vector<child_entry>> starts{
        {},
        {{dep, 1}, {dep, 3}, {mem, 4}, {mem, 6}},
        {{mem, 4}, {mem, 6}, {dep, 1}, {dep, 3}},
        {{other, 0}, {dep, 2}, {other, 9}, {mem, 5}, {other, 1}},
    };
    // The run must not descend, as the search resumes at the last place. Repeats are the close
    // case, since a value goes before its equal: from an empty start -2, 0, 3, 3, 4 get 0, 1, 2,
    // 2, 4.
    const std::vector<int32_t> run{-2, 0, 3, 3, 4, 5, 5, 6, 9};
    for (const bool members_first : {false, true})
        for (const child_kind kind : {dep, mem})
            for (size_t start = 0; start < starts.size(); ++start) {
                // A fresh copy for each combination, because the run inserts into it.
                std::vector<child_entry> children = starts[start];
                // Captured by reference, so the accessor sees the rows inserted so far.
                const auto child = [&children](int i) { return children[static_cast<size_t>(i)]; };
                int from = 0;
                for (const int32_t value : run) {
                    const int count = static_cast<int>(children.size());
                    const int whole =
                        qel::orgpane::child_insert_index(count, child, kind, value, members_first);
                    from = qel::orgpane::child_insert_index(count, child, kind, value, members_first, from);
                    // A wrong place would spoil the list for the values after it, so the first
                    // mismatch ends the test.
                    ASSERT_EQ(from, whole) << "start " << start << ", value " << value << ", members first "
                                           << members_first << ", kind " << static_cast<int>(kind);
                    // The new child now stands at `from`, where the next search begins.
                    children.insert(children.begin() + from, child_entry{kind, value});
                }
            }
}

}  // namespace
