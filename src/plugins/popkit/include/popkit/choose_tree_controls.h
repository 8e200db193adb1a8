#pragma once

#include <memory>
#include <optional>
#include <vector>
#include <uilib/tree_view.h>

#include "popkit/choose_records.h"

namespace qel::popkit {

class ChooseUserDlgBase;

// The base of the picker's tree rows: a toolkit tree node carrying its item data.
class CTreeNodeExUI : public UiLib::CTreeNodeUI {
public:
    UiLib::LPCTSTR GetClass() const override;

    const std::shared_ptr<choose_item_data>& get_item_data() const { return item_data_; }
    void set_item_data(std::shared_ptr<choose_item_data> data) { item_data_ = std::move(data); }

    // The row's check box as the pickers count it: 0 unticked, 1 ticked, 2 partial.
    int get_check_state() const;
    void set_check_state(int state);

    // The check box gets its looks (images, size, `padding`) when the row is first placed: a
    // department holds thousands of rows, and a tree places only those in view.
    void style_check_when_placed(UiLib::RECT padding);
    void SetPos(UiLib::RECT rc) override;

    // The picker's rows of one entry key form a ring (this row alone: itself), so a tick reaches
    // the rows showing the same entry without looking its key up.
    CTreeNodeExUI* next_of_key() const { return next_of_key_; }
    // Joins the ring of `member`.
    void join_key_of(CTreeNodeExUI& member);
    // Leaves its ring, which goes on without it.
    void leave_key();

private:
    std::shared_ptr<choose_item_data> item_data_;
    std::optional<UiLib::RECT> check_padding_;
    CTreeNodeExUI* next_of_key_ = this;
};

class choose_member_fold;

// The picker's tree view. A click on a row opens or closes it when its folder button is shown
// and enabled (a department row loads its children then). Its owner is the picker that built it;
// a stand-in for members not made yet (`choose_member_fold`) is replaced by its owner's rows once
// it is laid out in view or selected.
class CTreeViewExUI : public UiLib::CTreeViewUI {
public:
    UiLib::LPCTSTR GetClass() const override;
    void DoInit() override;

    ChooseUserDlgBase* get_owner() const { return owner_; }
    void set_owner(ChooseUserDlgBase* owner) { owner_ = owner; }
    // Every row with a check box gets `state` (a stand-in shows its members' states again).
    void set_all_checked(int state);

    bool OnClickItem(void* param) override;
    // A stand-in selected (by the keyboard) is replaced by its rows first, and the nearest of them
    // in the direction the selection moved is selected.
    bool SelectItem(int index, bool take_focus = false) override;

    // `fold` was placed in view: its rows are made once the layout pass is over.
    void unfold_after_layout(choose_member_fold* fold);
    // `fold` goes (its rows were made): nothing is left to make for it.
    void forget_fold(choose_member_fold* fold);

protected:
    bool RowsPlaced() override;

private:
    ChooseUserDlgBase* owner_ = nullptr;
    std::vector<choose_member_fold*> placed_folds_;
};

}  // namespace qel::popkit
