/*
 * Lets the user move the viewer by dragging its toolbar. A press stores the grip point, and while
 * the button stays down a mouse move hands the host the current point with that grip. Without a
 * host, events are ignored.
 */
#include "picview/lay_toolbar.h"

#include <uilib/paint_manager.h>

#include "picview/viewer_host.h"

namespace qel::picview {

void CLayToolbarUI::DoEvent(UiLib::TEventUI& event) {
    if (!host_) return;
    switch (event.Type) {
        case UiLib::UIEVENT_BUTTONDOWN:
            if (!host_->is_maximized()) {
                if (m_pManager) m_pManager->SetCapture();
                grip_ = event.ptMouse;
                pressed_ = true;
            }
            break;
        case UiLib::UIEVENT_BUTTONUP:
            pressed_ = false;
            break;
        case UiLib::UIEVENT_MOUSEMOVE:
            // The button state is tested besides the flag, so a release that never arrived here
            // does not leave the window following the mouse.
            if ((event.wKeyState & UiLib::MK_LBUTTON) && pressed_ && !host_->is_maximized())
                host_->drag_window(event.ptMouse, grip_);
            break;
        case UiLib::UIEVENT_MOUSEENTER:
            host_->toolbar_entered(event.ptMouse);
            break;
        default:
            break;
    }
}

}  // namespace qel::picview
