#include "homeview/page_slots.h"

#include <uilib/control.h>

namespace qel::homeview {

std::wstring own_container(UiLib::IVirtualWindow& host, const wchar_t* name) {
    UiLib::CControlUI* root = host.GetRoot();
    if (!root || !name) return {};
    const std::wstring unique = std::wstring(name) + L"@" + host.GetVirtualName().str();
    // A container renamed for an earlier page keeps its name: the next page goes where it was.
    if (root->FindControl(unique.c_str())) return unique;
    UiLib::CControlUI* slot = root->FindControl(name);
    if (!slot) return {};
    slot->SetName(unique.c_str());
    return unique;
}

bool is_shown(const UiLib::CControlUI* control) {
    if (!control) return false;
    for (const UiLib::CControlUI* up = control; up; up = up->GetParent())
        if (!up->IsVisible()) return false;
    return true;
}

}  // namespace qel::homeview
