#pragma once

#include <vector>

#include "uilib/control.h"

namespace UiLib {

// Holds child controls (and deletes them). A plain container gives every non-floating child
// its whole inner area (the rectangle less the inset and the child's padding).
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

    void SetManager(CPaintManagerUI* manager, CControlUI* parent) override;
    void SetPos(RECT rc) override;
    CControlUI* FindControl(LPCTSTR name) override;
    CControlUI* FindControlAt(POINT pt) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;

protected:
    // The rectangle less the inset.
    RECT InnerRect() const;
    // Places a floating child relative to this container's top-left corner.
    void SetFloatPos(CControlUI* child);

    std::vector<CControlUI*> m_items;
    RECT m_rcInset;
    int m_iChildPadding = 0;
};

// Stacks its non-floating children top to bottom: fixed heights first, the rest of the height
// shared evenly by the children without one; widths fill the inner area unless fixed.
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
