#include "orgpane/child_order.h"

#include "orgpane/node_department.h"
#include "orgpane/node_user.h"
#include "orgpane/plugin_services.h"

namespace qel::orgpane {

int child_insert_index(int count, const std::function<child_entry(int)>& child, child_kind kind, int32_t value,
                       bool members_first) {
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

namespace {

child_entry entry_of(UiLib::CTreeNodeUI* row) {
    const auto tag = static_cast<int32_t>(row ? row->GetTag() : 0);
    if (dynamic_cast<CNodeDepartmentUI*>(row)) return {child_kind::department, tag};
    if (dynamic_cast<CNodeUserItemUI*>(row)) return {child_kind::member, tag};
    return {};
}

int insert_index(const UiLib::CTreeNodeUI& parent, child_kind kind, int32_t value) {
    return child_insert_index(
        parent.GetCountChild(), [&parent](int i) { return entry_of(parent.GetChildNode(i)); }, kind, value,
        is_member_front());
}

}  // namespace

int GetDepartInsertIndex(const UiLib::CTreeNodeUI& parent, int32_t order) {
    return insert_index(parent, child_kind::department, order);
}

int GetMemberInsertIndex(const UiLib::CTreeNodeUI& parent, int32_t sort_no) {
    return insert_index(parent, child_kind::member, sort_no);
}

}  // namespace qel::orgpane
