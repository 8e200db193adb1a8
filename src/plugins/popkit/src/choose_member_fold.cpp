/*
 * Stands in for a block of member rows in a tree, taking up their height until layout or scrolling
 * brings it into view, when it asks the tree to unfold it.
 */
#include "popkit/choose_member_fold.h"

#include <algorithm>

namespace qel::popkit {

namespace {

constexpr int kMemberRowHeight = 40;

}  // namespace

choose_member_fold::choose_member_fold(uint32_t ent_id, std::vector<member_copy> members, int rows_per_member)
    : ent_id_(ent_id), members_(std::move(members)) {
    // Three members at two rows each give 40 * 2 * 3 = 240.
    SetFixedHeight(kMemberRowHeight * rows_per_member * static_cast<int>(members_.size()));
    GetTreeNodeHorizontal()->SetVisible(false);
    sorted_.reserve(members_.size());
    for (const member_copy& member : members_) sorted_.push_back(member.user);
    std::sort(sorted_.begin(), sorted_.end());
}

bool choose_member_fold::holds(uint32_t user) const {
    return std::binary_search(sorted_.begin(), sorted_.end(), user);
}

void choose_member_fold::SetPos(UiLib::RECT rc) {
    CTreeNodeExUI::SetPos(rc);
    note_placed();
}

void choose_member_fold::Shift(int dx, int dy) {
    CTreeNodeExUI::Shift(dx, dy);
    note_placed();
}

void choose_member_fold::note_placed() {
    auto* tree = dynamic_cast<CTreeViewExUI*>(GetTreeView());
    const UiLib::CControlUI* rows = GetParent();
    if (!tree || !rows || !IsVisible()) return;
    const UiLib::RECT& view = rows->GetPos();
    const UiLib::RECT& rc = GetPos();
    // The comparisons are strict, so a fold that merely touches the view's edge stays folded.
    if (rc.bottom > view.top && rc.top < view.bottom) tree->unfold_after_layout(this);
}

}  // namespace qel::popkit
