#pragma once

#include <uilib/tree_view.h>

#include "orgpane/child_order.h"

namespace qel::orgpane {

// What every row of the directory tree shares: its kind in the child order, and a placement that
// lays out the row's parts only while the row lies in its list's view. A directory holds thousands
// of rows; a row placed out of view only takes its rectangle, and its parts are laid out when it
// comes into view, which is when they are painted or hit.
class directory_row : public UiLib::CTreeNodeUI {
public:
    explicit directory_row(child_kind kind) : kind_(kind) {}

    // One class name per kind: walks over thousands of rows tell the kinds apart by it, without
    // a dynamic cast each.
    UiLib::LPCTSTR GetClass() const override;
    void SetPos(UiLib::RECT rc) override;

    // The kind of any row of a tree (other for rows that are not the directory's).
    static child_kind kind_of(const UiLib::CControlUI* row);

private:
    child_kind kind_;
};

// `row` as a directory row of `Row`'s kind, or null.
template <class Row>
Row* row_as(UiLib::CControlUI* row) {
    return row && directory_row::kind_of(row) == Row::kind ? static_cast<Row*>(row) : nullptr;
}

}  // namespace qel::orgpane
