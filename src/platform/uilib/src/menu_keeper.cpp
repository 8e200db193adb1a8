#include "uilib/menu_keeper.h"

namespace UiLib {

CMenuKeeper::~CMenuKeeper() {
    Close();
}

bool CMenuKeeper::Popup(LPCTSTR xml, POINT point, int direction, HWND owner) {
    Close();
    auto* menu = new CMenuWnd(this);
    m_menu = menu;
    if (menu->PopupMenu(xml, point, direction, nullptr, owner)) return true;
    m_menu = nullptr;
    return false;
}

void CMenuKeeper::Close() {
    if (!m_menu) return;
    // The close is posted: the menu may be inside its own Choose, calling the owner that goes.
    m_menu->ClearCallback();
    m_menu->Close();
    m_menu = nullptr;
}

// Each call is handed on last: the callback may delete its owner, and this keeper with it.
void CMenuKeeper::OnMenuCreate(CMenuWnd* menu) {
    m_callback.OnMenuCreate(menu);
}

void CMenuKeeper::OnMenuClose(CMenuWnd* menu) {
    if (menu == m_menu) m_menu = nullptr;
    m_callback.OnMenuClose(menu);
}

void CMenuKeeper::OnMenuItemInit(CMenuElementUI* element) {
    m_callback.OnMenuItemInit(element);
}

void CMenuKeeper::OnMenuItemClick(LPCTSTR name) {
    m_callback.OnMenuItemClick(name);
}

void CMenuKeeper::OnMenuItemCheckedChange(LPCTSTR name, bool checked) {
    m_callback.OnMenuItemCheckedChange(name, checked);
}

}  // namespace UiLib
