#include "popkit/choose_tree_controls.h"

#include <algorithm>
#include <uilib/button.h>
#include <uilib/notify.h>

#include "popkit/check_boxes.h"
#include "popkit/choose_member_fold.h"
#include "popkit/choose_user_base.h"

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
    if (check_padding_) {
        UiLib::CCheckBoxUI* box = GetCheckBox();
        style_check_box(*box);
        box->SetPadding(*check_padding_);
        check_padding_.reset();
    }
    UiLib::CTreeNodeUI::SetPos(rc);
}

void CTreeNodeExUI::join_key_of(CTreeNodeExUI& member) {
    leave_key();
    next_of_key_ = member.next_of_key_;
    member.next_of_key_ = this;
}

void CTreeNodeExUI::leave_key() {
    CTreeNodeExUI* before = this;
    while (before->next_of_key_ != this) before = before->next_of_key_;
    before->next_of_key_ = next_of_key_;
    next_of_key_ = this;
}

UiLib::LPCTSTR CTreeViewExUI::GetClass() const {
    return L"TreeViewExUI";
}

void CTreeViewExUI::DoInit() {
    UiLib::CTreeViewUI::DoInit();
    // A department may hold thousands of members: a layout only moves the rows kept in place and
    // lays out those in view.
    GetList()->SetShiftKeptChildren(true);
}

void CTreeViewExUI::set_all_checked(int state) {
    for (int i = 0; i < GetCount(); ++i) {
        if (auto* fold = dynamic_cast<choose_member_fold*>(GetItemAt(i))) {
            if (owner_) owner_->show_fold_state(*fold);
        } else if (auto* row = dynamic_cast<CTreeNodeExUI*>(GetItemAt(i));
                   row && row->GetCheckBox()->IsVisible()) {
            row->set_check_state(state);
        }
    }
}

bool CTreeViewExUI::SelectItem(int index, bool take_focus) {
    if (auto* fold = dynamic_cast<choose_member_fold*>(GetItemAt(index)); fold && owner_) {
        // Up (from below) and End (to the last row) come to the run's last row, Down to its first.
        const bool upwards = GetCurSel() > index || index == GetCount() - 1;
        const int made = owner_->unfold(*fold);
        if (made <= 0) return false;
        if (upwards) index += made - 1;
    }
    return UiLib::CTreeViewUI::SelectItem(index, take_focus);
}

void CTreeViewExUI::unfold_after_layout(choose_member_fold* fold) {
    if (std::find(placed_folds_.begin(), placed_folds_.end(), fold) == placed_folds_.end())
        placed_folds_.push_back(fold);
}

void CTreeViewExUI::forget_fold(choose_member_fold* fold) {
    std::erase(placed_folds_, fold);
}

bool CTreeViewExUI::RowsPlaced() {
    if (placed_folds_.empty() || !owner_) return false;
    std::vector<choose_member_fold*> placed;
    placed.swap(placed_folds_);
    // Every stand-in still in the tree is known before any goes: a row made later may take the
    // address of one that went.
    std::erase_if(placed, [this](choose_member_fold* fold) { return GetItemIndex(fold) < 0; });
    for (choose_member_fold* fold : placed) owner_->unfold(*fold);
    return !placed.empty();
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
