/*
 * Answers layout questions about a list for the rows inside it: which list holds a control,
 * whether a rectangle is in view, and how wide a column is.
 */
#include "popkit/list_columns.h"

#include <uilib/list.h>

namespace qel::popkit {

UiLib::CListUI* owning_list(UiLib::CControlUI* control) {
    for (UiLib::CControlUI* up = control->GetParent(); up; up = up->GetParent()) {
        if (auto* list = dynamic_cast<UiLib::CListUI*>(up)) return list;
    }
    return nullptr;
}

bool in_list_view(const UiLib::CListUI* list, const UiLib::RECT& rc) {
    if (!list) return false;
    const UiLib::RECT view = list->GetList()->GetPos();
    // Any overlap counts, even one pixel; rectangles that merely touch the edge do not.
    return rc.bottom > view.top && rc.top < view.bottom && rc.right > view.left && rc.left < view.right;
}

// Gives 0 when the header or the column is missing.
int column_width(const UiLib::CListUI& list, int index) {
    UiLib::CListHeaderUI* header = list.GetHeader();
    UiLib::CControlUI* item = header ? header->GetItemAt(index) : nullptr;
    return item ? item->GetFixedWidth() : 0;
}

}  // namespace qel::popkit
