#pragma once

#include <vector>

#include "uilib/list.h"
#include "uilib/window_impl_base.h"

namespace UiLib {

class CMenuWnd;
class CMenuElementUI;

// What a menu tells the one who popped it up. Every element is handed to OnMenuItemInit before
// its menu (or submenu) shows, to hide, disable, check or rename it. A choice calls
// OnMenuItemCheckedChange first for a check item, then OnMenuItemClick with the element's name,
// while the menu is still open; the menu closes afterwards.
class UILIB_API IMenuEventCallback {
public:
    virtual ~IMenuEventCallback() = default;
    virtual void OnMenuCreate(CMenuWnd* menu);
    virtual void OnMenuClose(CMenuWnd* menu);
    virtual void OnMenuItemInit(CMenuElementUI* element);
    virtual void OnMenuItemClick(LPCTSTR name);
    virtual void OnMenuItemCheckedChange(LPCTSTR name, bool checked);
};

// The root of a menu skin (tag Menu): a list of menu elements, as wide as its widest element
// (or its fixed width when wider) and as high as its visible elements.
class UILIB_API CMenuUI : public CListUI {
public:
    CMenuUI();
    LPCTSTR GetClass() const override;
    // The size the menu's window takes: elements' widths and heights plus the inset and border.
    // A separator shows only between two visible groups of elements.
    SIZE MeasureMenu();

private:
    void ShowSeparatorsBetweenGroups();
};

// A line between two groups of a menu's elements (tag MenuSeparator), 9 px high by default.
// The menu hides one that would stand at its top or bottom or beside another, once the
// callback has hidden the elements it does not want.
class UILIB_API CMenuSeparatorUI : public CControlUI {
public:
    CMenuSeparatorUI();
    LPCTSTR GetClass() const override;

protected:
    void PaintBkColor(QPainter& painter) override;
};

// One entry of a menu (tag MenuElement): a row with a text, optionally a check item, and a
// submenu when MenuElement elements are nested in it. Other controls nested in it are laid out
// in the row. Attributes: checkitem, checked, checkimage (else a drawn tick), textpadding (the
// text area; default 28,0,20,0), and those of a row.
class UILIB_API CMenuElementUI : public CListContainerElementUI {
public:
    CMenuElementUI();
    ~CMenuElementUI() override;
    LPCTSTR GetClass() const override;

    bool IsCheckItem() const { return m_bCheckItem; }
    void SetCheckItem(bool checkItem);
    bool GetChecked() const { return m_bChecked; }
    void SetChecked(bool checked);
    const RECT& GetTextPadding() const { return m_rcTextPadding; }
    void SetTextPadding(RECT rc);
    // The elements of its submenu (owned by the element while the submenu is closed).
    const std::vector<CMenuElementUI*>& GetSubItems() const { return m_subItems; }
    bool HasSubMenu() const { return !m_subItems.empty(); }

    // A nested CMenuElementUI becomes an element of the submenu; other controls join the row.
    bool AddAt(CControlUI* control, int index) override;
    void SetText(LPCTSTR text) override;
    bool Select(bool select = true) override;
    // The width its text asks: text padding and text (its fixed width when it has one).
    int GetNeededWidth() const;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    void PaintText(QPainter& painter) override;

private:
    friend class CMenuWnd;
    CMenuWnd* OwnerMenu() const;

    std::vector<CMenuElementUI*> m_subItems;
    bool m_bCheckItem = false;
    bool m_bChecked = false;
    RECT m_rcTextPadding{28, 0, 20, 0};
    CDuiString m_sCheckImage;
};

// A pop-up menu from a skin. Make it with new: it deletes itself once closed. A choice, a click
// outside it or Esc closes it (and its submenus). Elements with a submenu open it to their right
// when the mouse enters them. Classes the toolkit does not know go to CreateControl, which
// subclasses override for their own element classes (chaining to this one).
class UILIB_API CMenuWnd : public PopupWindowBase {
public:
    explicit CMenuWnd(IMenuEventCallback* callback = nullptr);
    ~CMenuWnd() override;
    LPCTSTR GetWindowClassName() const override;

    // Builds the skin `xml` (a file name or markup; its root must be a Menu), hands each element
    // to OnMenuItemInit, and shows it with a corner at the screen point `point`: direction 1
    // right of and below it, 0 right of and above it; either shifted to stay inside the work
    // area. A non-null `callback` replaces the one given to the constructor. False (and the
    // object deleted) when the skin has no menu.
    bool PopupMenu(LPCTSTR xml, POINT point, int direction, IMenuEventCallback* callback = nullptr,
                   HWND owner = nullptr);

    IMenuEventCallback* GetCallback() const { return m_pCallback; }
    // For a callback that goes while the menu is open: neither this menu nor its open submenus
    // call it again.
    void ClearCallback();
    CMenuUI* GetMenuUI() const;
    // The menu this one is a submenu of (null for the top menu), and its open submenu.
    CMenuWnd* GetParentMenu() const { return m_pParentMenu; }
    CMenuWnd* GetSubMenu() const { return m_pSubMenu; }

    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

protected:
    CDuiString GetSkinFile() override { return m_sXml; }
    LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    friend class CMenuElementUI;
    // A submenu showing `element`'s sub items to the right of it.
    CMenuWnd(CMenuWnd& parent, CMenuElementUI& element);
    void OpenSubMenu(CMenuElementUI* element);
    void CloseSubMenu();
    // An element was chosen: the callback hears of it and the whole menu closes.
    void Choose(CMenuElementUI* element);
    CMenuWnd* TopMenu();
    void InitElements();
    // Places the window at `point` in `direction` within the work area and shows it.
    void ShowAt(POINT point, int direction, SIZE size);

    IMenuEventCallback* m_pCallback = nullptr;
    CDuiString m_sXml;
    CMenuWnd* m_pParentMenu = nullptr;
    CMenuElementUI* m_pParentElement = nullptr;
    CMenuWnd* m_pSubMenu = nullptr;
    // OnMenuCreate was called: OnMenuClose follows at the end.
    bool m_bAnnounced = false;
};

}  // namespace UiLib
