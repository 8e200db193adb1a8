#pragma once

#include "uilib/edit.h"

namespace UiLib {

// An edit of a whole number within a range (default 0-100) with up and down arrows at its right
// edge. The arrows, the Up and Down keys and the wheel step the value by `step`; typing takes
// digits (and a leading '-' while the range reaches below 0) and the value follows the typed
// text, clamped to the range; losing the focus rewrites the text as the clamped value. Every
// change of the value sends "valuechanged" (wParam: the value).
// Attributes: min, max, value, step.
class UILIB_API CSpinUI : public CEditUI {
public:
    CSpinUI();
    LPCTSTR GetClass() const override;

    int GetMinValue() const { return m_nMin; }
    void SetMinValue(int min);
    int GetMaxValue() const { return m_nMax; }
    void SetMaxValue(int max);
    int GetValue() const { return m_nValue; }
    // Clamped to the range; shows the value as the text. Sends no notification.
    void SetValue(int value);
    int GetStep() const { return m_nStep; }
    void SetStep(int step);
    // The arrows' rectangles in window client coordinates.
    RECT GetUpArrowRect() const;
    RECT GetDownArrowRect() const;

    void SetText(LPCTSTR text) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    void PaintStatusImage(QPainter& painter) override;
    // Digits only: a pasted sign or word would leave a text that reads as no number.
    bool AcceptsPaste(const std::wstring& text) const override;

private:
    // Moves the value by `steps` steps and reports a change.
    void StepBy(int steps);
    // Takes the value the text reads as (clamped) and reports a change.
    void FollowText();
    void ChangeValue(int value);
    bool AcceptsChar(wchar_t ch) const;

    int m_nMin = 0;
    int m_nMax = 100;
    int m_nValue = 0;
    int m_nStep = 1;
};

}  // namespace UiLib
