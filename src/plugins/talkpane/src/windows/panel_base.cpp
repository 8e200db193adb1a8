/*
 * Gives panels their common helpers: finding the host they sit in, looking up controls by name and
 * working out a screen position below a control.
 */
#include "talkpane/panel_base.h"

#include <uilib/control.h>
#include <uilib/paint_manager.h>

#include "talkpane/panel_host.h"

namespace qel::talkpane {

const UiLib::CNotifyPump::MessageMap* panel_base::GetMessageMap() const {
    static const MessageMap map{nullptr, {}};
    return &map;
}

panel_base::~panel_base() = default;

panel_host* panel_base::get_host() const {
    // Pages nested in pages: walk up through the hosts that are pages themselves.
    for (UiLib::VirtualWindowBase* parent = GetVirtualParent(); parent;) {
        // The host test comes before the step upwards, so the nearest host wins. A parent that is
        // neither a host nor a page ends the walk with null.
        if (auto* host = dynamic_cast<panel_host*>(parent)) return host;
        auto* page = dynamic_cast<UiLib::IVirtualWindow*>(parent);
        parent = page ? page->GetVirtualParent() : nullptr;
    }
    return nullptr;
}

bool panel_base::host_still_open() const {
    const panel_host* host = get_host();
    // A panel with no host counts as closed.
    return host && host->host_open();
}

UiLib::CControlUI* panel_base::find_control(const wchar_t* name) const {
    UiLib::CControlUI* root = GetRoot();
    return root ? root->FindControl(name) : nullptr;
}

UiLib::POINT panel_base::below_left(UiLib::CControlUI* control) const {
    UiLib::POINT point{0, 0};
    if (!control) return point;
    point.x = control->GetPos().left;
    point.y = control->GetPos().bottom;
    // Without a paint manager the point stays in window coordinates; a null control gives 0,0.
    if (auto* manager = GetPaintManager()) UiLib::ClientToScreen(manager->GetPaintWindow(), &point);
    return point;
}

}  // namespace qel::talkpane
