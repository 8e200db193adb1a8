#pragma once

#include "uilib/container.h"

namespace UiLib {

// Pages on top of each other: only the selected child is shown (and so painted and hit); it
// fills the inner area. The first child added is selected until another is.
class UILIB_API CTabLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;

    // The selected page's index, -1 while there are none.
    int GetCurSel() const { return m_iCurSel; }
    // Shows page `index` and sends "tabselect" (wParam: the new index, lParam: the previous one)
    // when the selection changed; false when there is no such page.
    virtual bool SelectItem(int index);
    bool SelectItem(CControlUI* control) { return SelectItem(GetItemIndex(control)); }

    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    void RemoveAll() override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

private:
    // Shows the page at m_iCurSel and hides the others.
    void ShowSelected();

    int m_iCurSel = -1;
    // A skin's "selectedid", applied once that many pages are there.
    int m_iInitialSel = -1;
};

}  // namespace UiLib
