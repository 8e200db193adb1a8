/*
 * Builds popup menus out of list controls, each open menu level being a window of its own. A
 * CMenuWnd creates its CMenuUI from a skin or, for a submenu, from the sub items of the parent's
 * element, lets the callback adjust the elements, then measures and shows itself. Mouse events
 * reach CMenuElementUI::DoEvent, which opens or closes submenus or calls Choose; Choose hides all
 * levels, reports the choice and closes from the top menu. Sub items move into the submenu's
 * window while it is open and go back in OnDestroy. Windows delete themselves in OnFinalMessage,
 * so code that calls out must check that its window still exists.
 */
#include "uilib/menu.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "changed_value.h"
#include "attributes.h"
#include "geometry.h"
#include "log_line.h"
#include "popup_place.h"
#include "render.h"
#include "uilib/paint_manager.h"

namespace UiLib {

namespace {

constexpr DWORD kMenuBackground = 0xFFFFFFFF;
constexpr DWORD kMenuBorder = 0xFFA0A0A0;
constexpr DWORD kMenuHot = 0xFFD8E6F8;
constexpr DWORD kMenuMarks = 0xFF404040;
constexpr DWORD kSeparatorLine = 0xFFE0E0E0;
constexpr int kSeparatorHeight = 9;
constexpr int kSeparatorIndent = 8;
// The strip at an element's right end where the submenu arrow is drawn.
constexpr int kArrowStrip = 16;

// A control not yet in a window gets the font of a default TFontInfo.
QFont font_of(const CControlUI& control) {
    CPaintManagerUI* manager = control.GetManager();
    return detail::to_qfont(manager ? manager->GetFontInfo(control.GetFont()) : TFontInfo{});
}

}  // namespace

void IMenuEventCallback::OnMenuCreate(CMenuWnd*) {}
void IMenuEventCallback::OnMenuClose(CMenuWnd*) {}
void IMenuEventCallback::OnMenuItemInit(CMenuElementUI*) {}
void IMenuEventCallback::OnMenuItemClick(LPCTSTR) {}
void IMenuEventCallback::OnMenuItemCheckedChange(LPCTSTR, bool) {}

CMenuUI::CMenuUI() {
    m_pList->EnableScrollBar(false, false);
    SetBkColor(kMenuBackground);
    SetBorderSize(1);
    SetBorderColor(kMenuBorder);
    SetInset(RECT{1, 1, 1, 1});
    m_ListInfo.dwHotBkColor = kMenuHot;
}

LPCTSTR CMenuUI::GetClass() const {
    return L"MenuUI";
}

// Leaves one separator visible between two groups of visible elements, and none at either end. For
// separator, A, separator, hidden B, separator, C, separator, only the second separator shows. It
// starts by hiding each one, so it can run again after the visibility of elements has changed.
void CMenuUI::ShowSeparatorsBetweenGroups() {
    CControlUI* pending = nullptr;
    bool elementBefore = false;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* control = GetItemAt(i);
        if (dynamic_cast<CMenuSeparatorUI*>(control)) {
            control->SetVisible(false);
            // A separator is held back until a visible element follows it; further ones in the
            // same gap stay hidden.
            if (elementBefore && !pending) {
                pending = control;
            }
        } else if (control->IsVisible()) {
            if (pending) {
                pending->SetVisible(true);
                pending = nullptr;
            }
            elementBefore = true;
        }
    }
}

// Separators are settled first because visible ones count towards the height. Sums are kept in 64
// bits and brought back to coordinates at the end.
SIZE CMenuUI::MeasureMenu() {
    ShowSeparatorsBetweenGroups();
    // A fixed width acts as a minimum for the whole menu: with 120 and insets of 1 the content
    // starts at 118, and an element needing 150 makes the menu 152 wide.
    int64_t width = std::max(0, m_cxyFixed.cx - m_rcInset.left - m_rcInset.right);
    int64_t height = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* element = GetItemAt(i);
        if (element->IsVisible()) {
            auto* menuElement = dynamic_cast<CMenuElementUI*>(element);
            const SIZE size = element->EstimateSize(SIZE{0, 0});
            width = std::max<int64_t>(width, menuElement ? menuElement->GetNeededWidth() : size.cx);
            height += size.cy;
        }
    }
    return SIZE{detail::to_coord(width + m_rcInset.left + m_rcInset.right),
                detail::to_coord(height + m_rcInset.top + m_rcInset.bottom)};
}

CMenuElementUI::CMenuElementUI() = default;

// Deletes only the sub items held at the moment. While its submenu is open they belong to that
// window's menu and this list is empty.
CMenuElementUI::~CMenuElementUI() {
    for (CMenuElementUI* item : m_subItems) {
        delete item;
    }
}

LPCTSTR CMenuElementUI::GetClass() const {
    return L"MenuElementUI";
}

void CMenuElementUI::SetCheckItem(bool checkItem) {
    m_bCheckItem = checkItem;
    Invalidate();
}

void CMenuElementUI::SetChecked(bool checked) {
    m_bChecked = checked;
    Invalidate();
}

// The padding is part of GetNeededWidth, so a real change asks the parent for a new layout.
void CMenuElementUI::SetTextPadding(RECT rc) {
    if (detail::assign_changed(m_rcTextPadding, rc)) NeedParentUpdate();
}

// A menu element added to another becomes an entry of its submenu, not a child laid out in the
// row; other controls go into the row. Adding an element to itself or a second time is refused,
// which keeps a single owner for each sub item.
bool CMenuElementUI::AddAt(CControlUI* control, int index) {
    auto* element = dynamic_cast<CMenuElementUI*>(control);
    if (!element) {
        return CListContainerElementUI::AddAt(control, index);
    }
    if (element == this || std::find(m_subItems.begin(), m_subItems.end(), element) != m_subItems.end()) {
        return false;
    }
    // Out of range positions are clamped: with 3 sub items, -1 inserts at the front and 99 at the
    // end.
    const size_t at = std::min(static_cast<size_t>(std::max(0, index)), m_subItems.size());
    m_subItems.insert(m_subItems.begin() + static_cast<std::ptrdiff_t>(at), element);
    return true;
}

void CMenuElementUI::SetText(LPCTSTR text) {
    CListContainerElementUI::SetText(text);
    NeedParentUpdate();
}

bool CMenuElementUI::Select(bool) {
    // Menu entries are chosen, never kept selected.
    return false;
}

// A fixed width wins over the text. Otherwise a text 80 wide with paddings of 24 and 16 needs 120.
int CMenuElementUI::GetNeededWidth() const {
    if (m_cxyFixed.cx > 0) {
        return m_cxyFixed.cx;
    }
    const int text = QFontMetrics(font_of(*this)).horizontalAdvance(detail::to_qstring(GetText().str()));
    return m_rcTextPadding.left + text + m_rcTextPadding.right;
}

// Null while the element is in no window, or in one that isn't a CMenuWnd; DoEvent then only keeps
// the hot state.
CMenuWnd* CMenuElementUI::OwnerMenu() const {
    return m_pManager ? dynamic_cast<CMenuWnd*>(CWindowWnd::FromHandle(m_pManager->GetPaintWindow()))
                      : nullptr;
}

// Unlike other list rows, an element is chosen when the button is released, and the mouse entering
// it is enough to open its submenu.
void CMenuElementUI::DoEvent(TEventUI& event) {
    CMenuWnd* menu = OwnerMenu();
    switch (event.Type) {
        case UIEVENT_MOUSEENTER:
            m_bHot = IsEnabled();
            Invalidate();
            if (menu && IsEnabled() && HasSubMenu()) {
                menu->OpenSubMenu(this);
            } else if (menu && menu->m_pSubMenu && menu->m_pSubMenu->m_pParentElement != this) {
                // Entering another element closes the open submenu, while coming back to the
                // element that opened it leaves it open.
                menu->CloseSubMenu();
            }
            return;
        case UIEVENT_MOUSELEAVE:
            m_bHot = false;
            Invalidate();
            return;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
        case UIEVENT_RBUTTONDOWN:
            // Presses stop here, so the list row handling neither selects the element nor sends
            // its click early.
            return;
        case UIEVENT_BUTTONUP:
            // A release outside the element, after the mouse was dragged off it, chooses nothing.
            if (menu && IsEnabled() && detail::contains(m_rcItem, event.ptMouse)) {
                if (HasSubMenu()) {
                    menu->OpenSubMenu(this);
                } else {
                    // The menu, and this element with it, may be deleted when Choose returns, so
                    // nothing of either is used afterwards.
                    menu->Choose(this);
                }
            }
            return;
        default:
            // Goes straight to the layout class and passes over the list element's DoEvent, so
            // ListItemEvent does not run for menu elements.
            CHorizontalLayoutUI::DoEvent(event);
    }
}

void CMenuElementUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"checkitem")) {
        SetCheckItem(detail::parse_bool(value));
    } else if (detail::same(name, L"checked")) {
        SetChecked(detail::parse_bool(value));
    } else if (detail::same(name, L"checkimage")) {
        m_sCheckImage = value ? value : L"";
        Invalidate();
    } else if (detail::same(name, L"textpadding")) {
        SetTextPadding(detail::parse_rect(value));
    } else {
        CListContainerElementUI::SetAttribute(name, value);
    }
}

void CMenuElementUI::PaintText(QPainter& painter) {
    const QColor colour = detail::to_qcolor(StateTextColor(*this));
    const RECT area = detail::deflated(m_rcItem, m_rcTextPadding);
    painter.save();
    painter.setFont(font_of(*this));
    painter.setPen(colour);
    painter.drawText(detail::to_qrect(area), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     detail::to_qstring(GetText().str()));
    const int midY = (m_rcItem.top + m_rcItem.bottom) / 2;
    if (m_bChecked) {
        // The drawn tick also stands in for a check image that can't be drawn.
        if (m_sCheckImage.IsEmpty() || !DrawImage(painter, m_sCheckImage)) {
            // A tick in the strip before the text.
            const int x = m_rcItem.left + std::max(0, m_rcTextPadding.left - 20);
            // With the element's left at 0 and a left padding of 26, x is 6 and the tick runs from
            // 9 to 20, before the text. A padding under 20 keeps x at the element's left edge.
            painter.setPen(QPen(detail::to_qcolor(kMenuMarks), 2));
            painter.drawPolyline(
                QPolygon({QPoint(x + 3, midY), QPoint(x + 7, midY + 4), QPoint(x + 14, midY - 4)}));
        }
    }
    if (HasSubMenu()) {
        // For a right edge of 200 the arrow's base is at 189 and its tip at 193.
        const int x = m_rcItem.right - kArrowStrip + 5;
        painter.setPen(Qt::NoPen);
        painter.setBrush(detail::to_qcolor(kMenuMarks));
        painter.drawPolygon(QPolygon({QPoint(x, midY - 4), QPoint(x + 4, midY), QPoint(x, midY + 4)}));
    }
    painter.restore();
}

CMenuSeparatorUI::CMenuSeparatorUI() {
    SetFixedHeight(kSeparatorHeight);
}

LPCTSTR CMenuSeparatorUI::GetClass() const {
    return L"MenuSeparatorUI";
}

// Paints a line one pixel high in the middle instead of a background. In a separator 100 wide and
// 9 high it runs from 8 to 92 at 4 below the top; one narrower than the two indents gets no line.
void CMenuSeparatorUI::PaintBkColor(QPainter& painter) {
    const int y = (m_rcItem.top + m_rcItem.bottom) / 2;
    painter.fillRect(QRect(m_rcItem.left + kSeparatorIndent, y,
                           std::max(0, m_rcItem.right - m_rcItem.left - 2 * kSeparatorIndent), 1),
                     detail::to_qcolor(kSeparatorLine));
}

CMenuWnd::CMenuWnd(IMenuEventCallback* callback) : m_pCallback(callback) {}

// A submenu reports to the same callback as its parent. Its parent element is what tells it apart
// from a top menu in OnCreate and OnDestroy.
CMenuWnd::CMenuWnd(CMenuWnd& parent, CMenuElementUI& element)
    : m_pCallback(parent.m_pCallback), m_pParentMenu(&parent), m_pParentElement(&element) {}

CMenuWnd::~CMenuWnd() = default;

LPCTSTR CMenuWnd::GetWindowClassName() const {
    return L"MenuWnd";
}

// Clears this menu and the submenus open below it, not its parents. Submenus opened later copy the
// cleared pointer from their parent.
void CMenuWnd::ClearCallback() {
    for (CMenuWnd* menu = this; menu; menu = menu->m_pSubMenu) {
        menu->m_pCallback = nullptr;
    }
}

CMenuUI* CMenuWnd::GetMenuUI() const {
    return dynamic_cast<CMenuUI*>(m_PaintManager.GetRoot());
}

CControlUI* CMenuWnd::CreateControl(LPCTSTR pstrClass) {
    if (detail::same(pstrClass, L"Menu")) {
        return new CMenuUI;
    }
    if (detail::same(pstrClass, L"MenuElement")) {
        return new CMenuElementUI;
    }
    if (detail::same(pstrClass, L"MenuSeparator")) {
        return new CMenuSeparatorUI;
    }
    return nullptr;
}

// The order matters: the callback hears of the menu and then of its elements before the menu is
// measured, so texts or visibility it changes there count in the size. A null callback keeps the
// one given to the constructor.
bool CMenuWnd::PopupMenu(LPCTSTR xml, POINT point, int direction, IMenuEventCallback* callback, HWND owner) {
    if (callback) {
        m_pCallback = callback;
    }
    m_sXml = xml ? xml : L"";
    // A skin without a menu fails the creation, which deletes this object.
    if (!Create(owner, L"", 0, 0, point.x, point.y, 1, 1)) {
        return false;
    }
    if (m_pCallback) {
        m_bAnnounced = true;
        m_pCallback->OnMenuCreate(this);
    }
    InitElements();
    // Relies on OnCreate having refused a root that is not a CMenuUI.
    ShowAt(point, direction, GetMenuUI()->MeasureMenu());
    return true;
}

LRESULT CMenuWnd::OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if (!m_pParentElement) {
        const LRESULT result = PopupWindowBase::OnCreate(uMsg, wParam, lParam, bHandled);
        if (result == 0 && !GetMenuUI()) {
            detail::log_line(L"menu: the skin's root is no Menu, menu not shown");
            return -1;
        }
        return result;
    }
    // A submenu shows the parent element's sub items, styled like its parent menu.
    bHandled = true;
    m_PaintManager.Init(GetHWND());
    auto* menu = new CMenuUI;
    if (CMenuUI* parent = m_pParentMenu->GetMenuUI()) {
        menu->SetBkColor(parent->GetBkColor());
        menu->SetBorderSize(parent->GetBorderSize());
        menu->SetBorderColor(parent->GetBorderColor());
        menu->SetInset(parent->GetInset());
        *menu->GetListInfo() = *parent->GetListInfo();
    }
    std::vector<CMenuElementUI*> items;
    // Swapping empties the element's list, so the items have one owner while the submenu shows
    // them; OnDestroy puts them back.
    items.swap(m_pParentElement->m_subItems);
    for (CMenuElementUI* item : items) {
        menu->Add(item);
    }
    m_PaintManager.AttachDialog(menu);
    m_PaintManager.AddNotifier(this);
    return 0;
}

LRESULT CMenuWnd::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    // The deeper submenu goes first, so its items are back in their element before that element is
    // itself handed back below.
    CloseSubMenu();
    CMenuUI* menu = GetMenuUI();
    if (m_pParentElement && menu) {
        // The sub items go back to their element, to be shown again next time.
        std::vector<CMenuElementUI*> items;
        // Collected before anything is removed, since removing while counting up would skip items.
        for (int i = 0; i < menu->GetCount(); ++i) {
            if (auto* item = dynamic_cast<CMenuElementUI*>(menu->GetItemAt(i))) {
                items.push_back(item);
            }
        }
        // With auto destroy off, Remove lets go of the items without deleting them; they are
        // needed again.
        menu->GetList()->SetAutoDestroy(false);
        for (CMenuElementUI* item : items) {
            menu->Remove(item);
            // The items outlive this window, so they must not keep pointing at its list or
            // manager. Clearing the hot flag stops them from appearing highlighted next time.
            item->SetOwner(nullptr);
            item->SetManager(nullptr, nullptr);
            item->m_bHot = false;
        }
        menu->GetList()->SetAutoDestroy(true);
        m_pParentElement->m_subItems = items;
    }
    // A submenu clears its parent's pointer, which would otherwise name a deleted window. Only a
    // top menu reports its closing, and only if OnMenuCreate was called, so the two calls come in
    // pairs.
    if (m_pParentMenu) {
        m_pParentMenu->m_pSubMenu = nullptr;
    } else if (m_pCallback && m_bAnnounced) {
        m_pCallback->OnMenuClose(this);
    }
    return PopupWindowBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

// The window owns itself: it must be created with new, and pointers to it are dead once it has
// been destroyed.
void CMenuWnd::OnFinalMessage(HWND) {
    delete this;
}

LRESULT CMenuWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // While a submenu is open it sees the mouse also over its parent: moves there belong to the
    // parent (which closes the submenu when another of its elements is entered).
    if (uMsg == WM_MOUSEMOVE && m_pParentMenu && GetWidget()) {
        // The macros keep the sign, so a point left of or above the submenu is negative and is
        // recognised as outside.
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const SIZE client = m_PaintManager.GetClientSize();
        if (pt.x < 0 || pt.y < 0 || pt.x >= client.cx || pt.y >= client.cy) {
            // The point goes through screen coordinates into the parent's client area. The parent
            // repeats the test if it is a submenu too, so a move can travel up several levels.
            ClientToScreen(GetHWND(), &pt);
            ScreenToClient(m_pParentMenu->GetHWND(), &pt);
            m_pParentMenu->PostMessage(WM_MOUSEMOVE, wParam, MAKELPARAM(pt.x, pt.y));
            return 0;
        }
    }
    return PopupWindowBase::HandleMessage(uMsg, wParam, lParam);
}

// Covers the elements of this window only; those of a submenu are initialised each time it opens.
void CMenuWnd::InitElements() {
    CMenuUI* menu = GetMenuUI();
    if (!menu || !m_pCallback) {
        return;
    }
    for (int i = 0; i < menu->GetCount(); ++i) {
        if (auto* element = dynamic_cast<CMenuElementUI*>(menu->GetItemAt(i))) {
            m_pCallback->OnMenuItemInit(element);
        }
    }
}

void CMenuWnd::ShowAt(POINT point, int direction, SIZE size) {
    const RECT area = detail::work_area_at(point);
    // Direction 0 opens upwards, with the menu's bottom at the point: for y 500 and a height of
    // 120 the top is 380. Other values open downwards from the point.
    const int top = direction == 0 ? point.y - size.cy : point.y;
    const RECT place = detail::keep_inside(RECT{point.x, top, point.x + size.cx, top + size.cy}, area);
    ResizeClient(size.cx, size.cy);
    GetWidget()->move(place.left, place.top);
    ShowWindow(true, true);
}

// Asking again for the submenu already open changes nothing, so a hover followed by a click
// doesn't rebuild it. For another element the open submenu is closed first, even if the new one
// has no sub items.
void CMenuWnd::OpenSubMenu(CMenuElementUI* element) {
    if (m_pSubMenu && m_pSubMenu->m_pParentElement == element) {
        return;
    }
    CloseSubMenu();
    if (!element->HasSubMenu()) {
        return;
    }
    auto* sub = new CMenuWnd(*this, *element);
    if (!sub->Create(GetHWND(), L"", 0, 0, 0, 0, 1, 1)) {
        return;
    }
    // Set only after the creation succeeded; a failed one deletes the object and must leave no
    // pointer here.
    m_pSubMenu = sub;
    sub->InitElements();
    // The submenu starts at the element's top right corner, turned into screen coordinates for
    // ShowAt.
    POINT corner{element->GetPos().right, element->GetPos().top};
    ClientToScreen(GetHWND(), &corner);
    sub->ShowAt(corner, 1, sub->GetMenuUI()->MeasureMenu());
}

void CMenuWnd::CloseSubMenu() {
    // The pointer is not reset here: the submenu's OnDestroy clears it through its parent pointer.
    if (m_pSubMenu) {
        // Destroyed now: its elements are back in their element before anything else happens.
        m_pSubMenu->SendMessage(WM_CLOSE, IDCANCEL);
    }
}

CMenuWnd* CMenuWnd::TopMenu() {
    CMenuWnd* top = this;
    while (top->m_pParentMenu) {
        top = top->m_pParentMenu;
    }
    return top;
}

// Reports in a fixed order: the changed check mark first, then the itemclick notification, then
// OnMenuItemClick, and last the whole chain closes.
void CMenuWnd::Choose(CMenuElementUI* element) {
    // Copied because the element may no longer exist when the later calls need its name.
    const CDuiString name = element->GetName();
    // Off the screen before anyone hears of the choice: a handler may show a box or open a
    // window, and the user's next click is for that, not for a popup still holding the mouse.
    for (CMenuWnd* menu = TopMenu(); menu; menu = menu->m_pSubMenu) {
        menu->ShowWindow(false);
    }
    // A handler's modal loop may close the menu, which deletes it: after each call out nothing
    // here runs unless its handle (never reused) still names a window (were this one gone, its
    // parents would be gone first).
    const HWND self = GetHWND();
    const auto gone = [self] { return !IsWindow(self); };
    if (element->IsCheckItem()) {
        const bool checked = !element->GetChecked();
        // The new state is stored before the callback runs, so a handler asking the element sees
        // the value it is told.
        element->SetChecked(checked);
        if (m_pCallback) {
            m_pCallback->OnMenuItemCheckedChange(name.GetData(), checked);
            if (gone()) {
                return;
            }
        }
    }
    m_PaintManager.SendNotify(element, L"itemclick");
    if (gone()) {
        return;
    }
    if (m_pCallback) {
        m_pCallback->OnMenuItemClick(name.GetData());
        if (gone()) {
            return;
        }
    }
    // Closing the top menu is enough, as its OnDestroy closes the submenus below it.
    TopMenu()->Close(IDOK);
}

}  // namespace UiLib
