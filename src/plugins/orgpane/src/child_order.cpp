#include "orgpane/child_order.h"

#include "orgpane/directory_row.h"
#include "orgpane/plugin_services.h"

namespace qel::orgpane {

namespace {

child_entry entry_of(UiLib::CTreeNodeUI* row) {
    const child_kind kind = directory_row::kind_of(row);
    return kind == child_kind::other ? child_entry{} : child_entry{kind, static_cast<int32_t>(row->GetTag())};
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
