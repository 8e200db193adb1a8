#include "view_bound_row.h"

namespace qel::callpad {

void view_bound_row::SetPos(UiLib::RECT rc) {
    const UiLib::CControlUI* body = GetParent();
    if (body) {
        const UiLib::RECT view = body->GetPos();
        if (rc.bottom <= view.top || rc.top >= view.bottom || rc.right <= view.left || rc.left >= view.right) {
            // Its children are laid out when it is next placed in view.
            Park(rc);
            return;
        }
    }
    on_enter_view();
    UiLib::CListContainerElementUI::SetPos(rc);
}

}  // namespace qel::callpad
