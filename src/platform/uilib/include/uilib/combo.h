#pragma once

#include "uilib/list.h"

namespace UiLib {

class ComboDropWindow;

// A drop-down choice: shows its text (by default the selected row's) with state images and an
// arrow; a click opens its rows (CListLabelElementUI or CListContainerElementUI, added in the
// skin or with Add/AddAt) as a list in a pop-up below it (above when there is no room), which a
// choice, a click outside or Esc closes. The rows are the combo's own: it is the list they
// belong to (GetCount, GetItemAt, SelectItem, "itemselect" with the combo as sender), only shown
// elsewhere. Up/Down/Home/End change the choice while the combo has the focus.
class UILIB_API CComboUI : public CListUI {
public:
    CComboUI();
    ~CComboUI() override;
    LPCTSTR GetClass() const override;

    // Selects a row and shows its text (wParam/lParam of "itemselect" as a list's); closes the
    // drop-down. With takeFocus the combo takes the keyboard focus.
    bool SelectItem(int index, bool takeFocus = false) override;

    // The drop-down: open it (false when disabled, already open or not in a window), whether it
    // is, and close it as cancelled.
    bool ShowDropDown();
    bool IsDropDownOpen() const { return m_pDrop != nullptr; }
    void CloseDropDown();
    // Size of the drop-down: cx 0 is the combo's width; cy caps the rows' height (default 150).
    SIZE GetDropBoxSize() const { return m_szDropBox; }
    void SetDropBoxSize(SIZE size);

    const RECT& GetTextPadding() const { return m_rcTextPadding; }
    void SetTextPadding(RECT rc);
    // Where the arrow image is drawn: its left edge `cx` pixels after the end of the text, its
    // top `cy` pixels below the vertically centred place.
    POINT GetArrowOffset() const { return m_ptArrowOffset; }
    void SetArrowOffset(POINT offset);

    // Width: a fixed width when one is set and a layout asks (`available` not 0,0); otherwise
    // what the shown text needs (text padding, text, arrow offset and arrow image), not clamped,
    // so a caller can size the combo to its text. Height as any control.
    SIZE EstimateSize(SIZE available) override;
    void SetPos(RECT rc) override;
    CControlUI* FindControlAt(POINT pt, UINT flags) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    void PaintStatusImage(QPainter& painter) override;
    void PaintText(QPainter& painter) override;
    // The rows are painted in the drop-down only.
    void PaintChildren(QPainter& painter, const RECT& rcPaint) override;

private:
    friend class ComboDropWindow;
    void PaintDrawnArrow(QPainter& painter);
    // The drop-down ended: the rows come back to the combo.
    void TakeBackRows();
    int TextWidth() const;

    ComboDropWindow* m_pDrop = nullptr;
    SIZE m_szDropBox{0, 150};
    RECT m_rcTextPadding;
    POINT m_ptArrowOffset;
    bool m_bHot = false;
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sPushedImage;
    CDuiString m_sDisabledImage;
    CDuiString m_sArrowImage;
};

}  // namespace UiLib
