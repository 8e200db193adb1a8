#pragma once

#include <cstdint>

namespace UiLib {
class CTreeNodeUI;
}

namespace qel::orgpane {

// Where a new row goes among the direct children of an enterprise or department row: departments
// in ascending sort order, members in ascending sort number, members after the departments (or
// before them when members come first); a new row goes before a shown one of the same value.
// Tags are compared as signed 32-bit values; rows of other kinds are passed over.
enum class child_kind { department, member, other };

struct child_entry {
    child_kind kind = child_kind::other;
    int32_t tag = 0;
};

// The index for a new row of `kind` with `value` among `count` children described by `child`
// (child_entry child(int index)).
template <class Children>
int child_insert_index(int count, const Children& child, child_kind kind, int32_t value, bool members_first) {
    int result = 0;
    for (int i = 0; i < count; ++i) {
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

// The same over a row's direct children, by the directory's row classes.
int GetDepartInsertIndex(const UiLib::CTreeNodeUI& parent, int32_t order);
int GetMemberInsertIndex(const UiLib::CTreeNodeUI& parent, int32_t sort_no);

}  // namespace qel::orgpane
