#pragma once

#include "uilib/label.h"

namespace UiLib {

// A bar showing a value of a range (default 0-100): its fore image (or fore colour) covers the
// value's share of the length from the left (from the bottom when vertical), over the
// background. Attributes: min, max, value, hor, foreimage, forecolor.
class UILIB_API CProgressUI : public CLabelUI {
public:
    LPCTSTR GetClass() const override;

    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool horizontal);
    int GetMinValue() const { return m_nMin; }
    void SetMinValue(int min);
    int GetMaxValue() const { return m_nMax; }
    void SetMaxValue(int max);
    int GetValue() const { return m_nValue; }
    // Clamped to the range.
    virtual void SetValue(int value);
    const CDuiString& GetForeImage() const { return m_sForeImage; }
    void SetForeImage(LPCTSTR image);
    DWORD GetForeColor() const { return m_dwForeColor; }
    void SetForeColor(DWORD color);

    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    void PaintStatusImage(QPainter& painter) override;
    // The covered part of the rectangle (relative to its top-left) for `length` pixels of the
    // value's share.
    RECT ForeRect(int length) const;
    // The value's share of `length` pixels.
    int ShareOf(int length) const;

    bool m_bHorizontal = true;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nValue = 0;
    CDuiString m_sForeImage;
    DWORD m_dwForeColor = 0;
};

// A progress bar the user sets with a thumb: a press on the thumb drags it, a press elsewhere
// moves it to the point and drags from there; each move of a drag sends "movevaluechanged"
// (wParam: the value), the release one "valuechanged"; the wheel steps by `step` and sends
// "valuechanged". Values stay within the range; a disabled slider ignores the mouse.
// Attributes: thumbsize (default 10,10), thumbimage, thumbhotimage, thumbpushedimage, step.
class UILIB_API CSliderUI : public CProgressUI {
public:
    LPCTSTR GetClass() const override;

    SIZE GetThumbSize() const { return m_szThumb; }
    void SetThumbSize(SIZE size);
    int GetChangeStep() const { return m_nStep; }
    void SetChangeStep(int step);
    // The thumb's rectangle in window client coordinates.
    RECT GetThumbRect() const;

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    void PaintStatusImage(QPainter& painter) override;

private:
    int ValueAt(POINT pt) const;
    void Notify(LPCTSTR type);

    SIZE m_szThumb{10, 10};
    int m_nStep = 1;
    bool m_bThumbHot = false;
    bool m_bDragging = false;
    CDuiString m_sThumbImage;
    CDuiString m_sThumbHotImage;
    CDuiString m_sThumbPushedImage;
};

}  // namespace UiLib
