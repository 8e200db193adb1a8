#pragma once

#include "uilib/menu.h"

namespace UiLib {

// The menus of a callback that can go while one of them is open (a panel, a frame or a window
// object released under its menu): the callback owns a keeper and opens its menus through it. The
// keeper is the menu's callback and hands every call on; when the keeper goes, with its owner, the
// menu it has open calls no one any more and closes. One menu at a time: opening another closes
// the open one first, unheard.
class UILIB_API CMenuKeeper final : public IMenuEventCallback {
public:
    explicit CMenuKeeper(IMenuEventCallback& callback) : m_callback(callback) {}
    ~CMenuKeeper() override;
    CMenuKeeper(const CMenuKeeper&) = delete;
    CMenuKeeper& operator=(const CMenuKeeper&) = delete;

    // A new CMenuWnd popped up as CMenuWnd::PopupMenu does; false when the skin has no menu.
    bool Popup(LPCTSTR xml, POINT point, int direction, HWND owner = nullptr);
    // The open menu calls no one any more and closes (posted); nothing when none is open.
    void Close();
    CMenuWnd* GetOpenMenu() const { return m_menu; }

    void OnMenuCreate(CMenuWnd* menu) override;
    void OnMenuClose(CMenuWnd* menu) override;
    void OnMenuItemInit(CMenuElementUI* element) override;
    void OnMenuItemClick(LPCTSTR name) override;
    void OnMenuItemCheckedChange(LPCTSTR name, bool checked) override;

private:
    IMenuEventCallback& m_callback;
    CMenuWnd* m_menu = nullptr;
};

}  // namespace UiLib
