#pragma once

#include <memory>
#include <optional>
#include <vector>
#include <uilib/tree_view.h>

#include "popkit/choose_records.h"

namespace qel::popkit {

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

class department_tree;

// The picker's tree view. A click on a row opens or closes it when its folder button is shown
// and enabled. An enterprise tree's rows are data
// (`department_tree`, its row source): its row controls show the rows in view.
class CTreeViewExUI : public UiLib::CTreeViewUI {
public:
    UiLib::LPCTSTR GetClass() const override;

    department_tree* rows() const { return rows_; }
    void set_rows(department_tree* rows) { rows_ = rows; }
    // Every row with a check box gets `state`.
    void set_all_checked(int state);

    bool OnClickItem(void* param) override;
    // A department row's folder opens or closes the department among the rows.
    bool OnFolderChanged(void* param) override;

private:
    department_tree* rows_ = nullptr;
};

}  // namespace qel::popkit
