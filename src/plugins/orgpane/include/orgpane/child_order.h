#pragma once

#include <cstdint>

namespace qel::orgpane {

// Where a new row goes among the direct children of an enterprise or a department: departments
// in ascending sort order, members in ascending sort number, members after the departments (or
// before them when members come first); a new row goes before a shown one of the same value.
// Tags are compared as signed 32-bit values; rows of other kinds are passed over.
enum class child_kind { department, member, other };

struct child_entry {
    child_kind kind = child_kind::other;
    int32_t tag = 0;
};

// The index for a new row of `kind` with `value` among `count` children described by `child`
// (child_entry child(int index)). The search starts at `from`: 0, or the index this gave for a
// value of the same kind not greater than `value`, the children unchanged since but for a row
// placed at that index. No child before it can be the new row's place then (a child that stops
// the search for a value stops it for every smaller one), so a run of rows placed in ascending
// order finds each place in the steps since the last one.
template <class Children>
int child_insert_index(int count, const Children& child, child_kind kind, int32_t value, bool members_first,
                       int from = 0) {
    int result = from;
    for (int i = from; i < count; ++i) {
        const child_entry entry = child(i);
        if (entry.kind == child_kind::other) continue;
        if (entry.kind == kind) {
            if (entry.tag >= value) return i;
            result = i + 1;
            continue;
        }
        // A row of the other kind: the new row goes before it when its kind comes first.
        const bool new_kind_first = (kind == child_kind::member) == members_first;
        if (new_kind_first) return i;
        result = i + 1;
    }
    return result;
}

}  // namespace qel::orgpane
