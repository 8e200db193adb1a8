/*
 * Finds where a new child goes among a tree row's children, from the kind and the sort value in
 * each child's tag.
 */
#include "orgpane/child_order.h"

#include "orgpane/directory_row.h"
#include "orgpane/plugin_services.h"

namespace qel::orgpane {

namespace {

child_entry entry_of(UiLib::CTreeNodeUI* row) {
    const child_kind kind = directory_row::kind_of(row);
    return kind == child_kind::other ? child_entry{} : child_entry{kind, static_cast<int32_t>(row->GetTag())};
}

}  // namespace

child_places::child_places(UiLib::CTreeNodeUI& parent) : parent_(parent), members_first_(is_member_front()) {}

int child_places::place_of(child_kind kind, int32_t value) {
    // Ascending values of one kind, such as 10, 20, 20, search on from the last place; 15 after
    // 20, or another kind, starts at 0.
    if (kind != kind_ || value < value_) from_ = 0;
    kind_ = kind;
    value_ = value;
    from_ = child_insert_index(
        parent_.GetCountChild(), [this](int i) { return entry_of(parent_.GetChildNode(i)); }, kind, value,
        members_first_, from_);
    return from_;
}

}  // namespace qel::orgpane
