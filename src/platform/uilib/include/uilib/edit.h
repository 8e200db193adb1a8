#pragma once

#include <algorithm>
#include <string>

#include "uilib/label.h"

namespace UiLib {

// One line of editable text. Takes the keyboard focus when pressed; typed text goes in at the
// caret ("textchanged"), Enter sends "return"; text being composed by the input method is shown
// underlined at the caret. Shift with the caret keys, or Ctrl+A, selects; what is typed or pasted
// replaces the selection, Backspace and Delete remove it. Ctrl+C / Ctrl+Insert copy, Ctrl+X /
// Shift+Delete cut, Ctrl+V / Shift+Insert paste the clipboard's text up to its first line break.
// A password edit shows '*' for each character, never gives its text to the clipboard and turns
// the input method off.
class UILIB_API CEditUI : public CLabelUI {
public:
    CEditUI();
    LPCTSTR GetClass() const override;

    // What was typed, as typed: an edit's text is never looked up in the language files.
    CDuiString GetText() const override { return m_sText; }
    void SetText(LPCTSTR text) override;
    // Empties the edit as the user's deleting does: "textchanged" follows (SetText sends
    // nothing), so what shows results for the text hears that it is gone. A clear button's job.
    void Clear();
    bool IsPasswordMode() const { return m_bPasswordMode; }
    void SetPasswordMode(bool password);
    int GetCaret() const { return m_iCaret; }
    // The selection runs from the anchor to the caret; both equal when nothing is selected.
    int GetSelStart() const { return std::min(m_iAnchor, m_iCaret); }
    int GetSelEnd() const { return std::max(m_iAnchor, m_iCaret); }
    void SetSelAll();
    // The most characters the edit holds (`maxchar`); 0 for no limit. Typing and pasting stop
    // there; SetText is not cut.
    int GetMaxChar() const { return m_iMaxChar; }
    void SetMaxChar(int maxChar);
    void Copy();
    void Cut();
    void Paste();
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
    // Whether a paste may put this text in at the caret (a number edit takes digits only).
    virtual bool AcceptsPaste(const std::wstring& text) const;

private:
    // True when the text was cut to the field's limit (the owner has been told).
    bool Insert(std::wstring text);
    void NotifyCut();
    void OnKey(wchar_t key, UINT state);
    void OnShortcut(wchar_t key);
    void MoveCaret(int caret, bool extend);
    bool RemoveSelection(std::wstring& text);
    void CopySelection();
    void ChangeText(std::wstring text, int caret);
    int CaretX(int shownIndex) const;
    int CaretIndexAt(int x) const;
    // What is shown: the text (or its mask) with the composition at the caret.
    CDuiString ShownText() const;
    int ShownCaret() const;

    bool m_bPasswordMode = false;
    int m_iCaret = 0;
    int m_iAnchor = 0;
    int m_iMaxChar = 0;
    CDuiString m_sComposition;
    CDuiString m_sTipValue;
    DWORD m_dwTipValueColor = 0xFFA0A0A0;
};

}  // namespace UiLib
