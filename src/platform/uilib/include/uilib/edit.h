#pragma once

#include "uilib/label.h"

namespace UiLib {

// One line of editable text. Takes the keyboard focus when pressed; typed text goes in at the
// caret ("textchanged"), Enter sends "return"; text being composed by the input method is shown
// underlined at the caret. A password edit shows '*' for each character and turns the input
// method off.
class UILIB_API CEditUI : public CLabelUI {
public:
    CEditUI();
    LPCTSTR GetClass() const override;

    // What was typed, as typed: an edit's text is never looked up in the language files.
    CDuiString GetText() const override { return m_sText; }
    void SetText(LPCTSTR text) override;
    bool IsPasswordMode() const { return m_bPasswordMode; }
    void SetPasswordMode(bool password);
    int GetCaret() const { return m_iCaret; }
    // Shown in its colour (default grey) while nothing is typed or composed; "<langid::key>" in
    // it is the language text of the control's group.
    CDuiString GetTipValue() const { return m_sTipValue; }
    void SetTipValue(LPCTSTR text);
    void SetTipValueColor(DWORD color);

    bool CanFocus() const override { return IsEnabled(); }
    bool IsInputMethodEnabled() const override { return IsEnabled() && !m_bPasswordMode; }
    bool IsSensitiveInput() const override { return m_bPasswordMode; }
    bool GetCaretRect(RECT& rc) override;
    void SetCompositionText(LPCTSTR text) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    void PaintText(QPainter& painter) override;

private:
    void Insert(wchar_t ch);
    void OnKey(wchar_t key);
    void ChangeText(std::wstring text, int caret);
    // What is shown: the text (or its mask) with the composition at the caret.
    CDuiString ShownText() const;
    int ShownCaret() const;

    bool m_bPasswordMode = false;
    int m_iCaret = 0;
    CDuiString m_sComposition;
    CDuiString m_sTipValue;
    DWORD m_dwTipValueColor = 0xFFA0A0A0;
};

}  // namespace UiLib
