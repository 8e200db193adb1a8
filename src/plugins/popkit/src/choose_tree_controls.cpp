/*
 * Adds tick states, late box styling and key rings to the toolkit's tree rows, and bulk ticking
 * and expansion tracking to its tree. Rows of the same user form a ring through next_of_key_, in
 * which a lone row points at itself.
 */
#include "popkit/choose_tree_controls.h"

#include <uilib/button.h>
#include <uilib/notify.h>

#include "popkit/check_boxes.h"
#include "popkit/department_tree.h"

namespace qel::popkit {

UiLib::LPCTSTR CTreeNodeExUI::GetClass() const {
    return L"TreeNodeExUI";
}

int CTreeNodeExUI::get_check_state() const {
    return popkit::get_check_state(*GetCheckBox());
}

void CTreeNodeExUI::set_check_state(int state) {
    popkit::set_check_state(*GetCheckBox(), state);
}

void CTreeNodeExUI::style_check_when_placed(UiLib::RECT padding) {
    check_padding_ = padding;
}

void CTreeNodeExUI::SetPos(UiLib::RECT rc) {
    // Runs once, at the first placing, and before the base class lays out the box with its new
    // size and padding.
    if (check_padding_) {
        UiLib::CCheckBoxUI* box = GetCheckBox();
        style_check_box(*box);
        box->SetPadding(*check_padding_);
        check_padding_.reset();
    }
    UiLib::CTreeNodeUI::SetPos(rc);
}

// Leaves any former ring first, then goes in right after member.
void CTreeNodeExUI::join_key_of(CTreeNodeExUI& member) {
    leave_key();
    next_of_key_ = member.next_of_key_;
    member.next_of_key_ = this;
}

void CTreeNodeExUI::leave_key() {
    // The ring has one direction, so the row before this one is found by going all the way round.
    CTreeNodeExUI* before = this;
    while (before->next_of_key_ != this) before = before->next_of_key_;
    before->next_of_key_ = next_of_key_;
    next_of_key_ = this;
}

UiLib::LPCTSTR CTreeViewExUI::GetClass() const {
    return L"TreeViewExUI";
}

void CTreeViewExUI::set_all_checked(int state) {
    for (int i = 0; i < GetCount(); ++i) {
        if (auto* row = dynamic_cast<CTreeNodeExUI*>(GetItemAt(i)); row && row->GetCheckBox()->IsVisible())
            row->set_check_state(state);
    }
}

bool CTreeViewExUI::OnFolderChanged(void* param) {
    auto* msg = static_cast<UiLib::TNotifyUI*>(param);
    auto* row = msg ? dynamic_cast<UiLib::CTreeNodeUI*>(msg->pSender) : nullptr;
    // Expansion changes caused by the binding itself are not reported back.
    if (!rows_ || rows_->binding() || !row) return true;
    rows_->set_expanded(GetItemIndex(row), row->IsExpanded());
    return true;
}

bool CTreeViewExUI::OnClickItem(void* param) {
    auto* msg = static_cast<UiLib::TNotifyUI*>(param);
    auto* row = msg ? dynamic_cast<UiLib::CTreeNodeUI*>(msg->pSender) : nullptr;
    if (!row) return false;
    UiLib::COptionUI* folder = row->GetFolderButton();
    if (folder->IsEnabled() && folder->IsVisible()) folder->Selected(!folder->IsSelected());
    return true;
}

}  // namespace qel::popkit
