#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "uilib/control.h"

namespace UiLib {

// Holds child controls (and deletes them). A plain container places every non-floating child at
// its inner area's top-left (the rectangle less the inset, less the child's padding) with the
// size the child estimates, filling the area on an axis where it asks none. Children are painted
// and hit only within the inner area (floating ones within the container's rectangle); the
// border is painted over them. With a vertical scroll bar ("vscrollbar") the content moves up by
// the scroll position, which the wheel changes.
class UILIB_API CContainerUI : public CControlUI {
public:
    ~CContainerUI() override;
    LPCTSTR GetClass() const override;

    int GetCount() const { return static_cast<int>(m_items.size()); }
    CControlUI* GetItemAt(int index) const;
    int GetItemIndex(CControlUI* control) const;
    bool Add(CControlUI* control);
    bool AddAt(CControlUI* control, int index);
    // Removes and deletes `control`.
    bool Remove(CControlUI* control);
    void RemoveAll();

    const RECT& GetInset() const { return m_rcInset; }
    void SetInset(RECT rc);
    int GetChildPadding() const { return m_iChildPadding; }
    void SetChildPadding(int padding);

    // Whether the children can be hit by the mouse (the container itself still can).
    bool IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
    void SetMouseChildEnabled(bool enabled) { m_bMouseChildEnabled = enabled; }

    // Vertical scrolling: the position is between 0 and the range (content height less the
    // inner height, as of the last layout); cx is always 0.
    void EnableScrollBar(bool vertical);
    bool IsScrollBarEnabled() const { return m_bVScroll; }
    SIZE GetScrollPos() const { return SIZE{0, m_iScrollY}; }
    SIZE GetScrollRange() const { return SIZE{0, m_iScrollRange}; }
    void SetScrollPos(SIZE pos);
    void LineUp();
    void LineDown();
    // Scrolls to the end of the content.
    void EndDown();

    void SetManager(CPaintManagerUI* manager, CControlUI* parent) override;
    void SetPos(RECT rc) override;
    CControlUI* FindControl(LPCTSTR name) override;
    CControlUI* FindControlAt(POINT pt) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    void PaintChildren(QPainter& painter, const RECT& rcPaint) override;
    // The rectangle less the inset.
    RECT InnerRect() const;
    // Places a floating child relative to this container's top-left corner.
    void SetFloatPos(CControlUI* child);
    // Runs `layOut(inner, offset)` (which returns the content height) with the scroll position as
    // offset, and settles the scroll range and position from its result.
    void LayOutScrolled(const std::function<int64_t(RECT inner, int offset)>& layOut);

    std::vector<CControlUI*> m_items;
    RECT m_rcInset;
    int m_iChildPadding = 0;
    bool m_bMouseChildEnabled = true;
    bool m_bVScroll = false;
    int m_iScrollY = 0;
    int m_iScrollRange = 0;
};

// Stacks its non-floating children top to bottom: estimated heights first, the rest of the
// height shared evenly by the children that ask none (the last takes the division's remainder);
// widths fill the inner area unless estimated. Scrolls when its scroll bar is enabled.
class UILIB_API CVerticalLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;
    void SetPos(RECT rc) override;
};

// The same from left to right.
class UILIB_API CHorizontalLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;
    void SetPos(RECT rc) override;
};

}  // namespace UiLib
