#pragma once

#include <string>
#include <uilib/virtual_window.h>

namespace UiLib {
class CControlUI;
}

namespace qel::homeview {

// The name a container of `host`'s own controls takes before a page goes into it: a window's
// container and page names are unique, and several pages of the main window hold containers of
// one name (the history tabs, the command rows), so it becomes "name@<host's page name>". Empty
// when the host has no such container.
std::wstring own_container(UiLib::IVirtualWindow& host, const wchar_t* name);

// Attaches `page` into `host`'s own container `name` (renamed as above); null when the host has
// no such container or the page does not attach.
template <class Host>
UiLib::CControlUI* attach_page(Host& host, const wchar_t* name, UiLib::IVirtualWindow* page) {
    const std::wstring unique = own_container(host, name);
    if (unique.empty() || !page) return nullptr;
    return host.AddVirtualWindow(UiLib::CDuiString(unique.c_str()), page);
}

// Whether the control and every parent up to its window's root are visible.
bool is_shown(const UiLib::CControlUI* control);

}  // namespace qel::homeview
