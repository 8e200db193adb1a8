#pragma once

#include "uilib/list.h"

namespace qel::callpad {

// A list row that lays out its children only while it lies in its list's view: a row out of view
// is neither painted nor hit, so its children are placed when a step brings it into view.
class view_bound_row : public UiLib::CListContainerElementUI {
public:
    void SetPos(UiLib::RECT rc) override;

protected:
    // Before the row is laid out in view.
    virtual void on_enter_view() {}
};

}  // namespace qel::callpad
