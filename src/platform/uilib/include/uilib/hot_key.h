#pragma once

#include "uilib/label.h"

namespace UiLib {

// Modifier bits of a hot key, as the system's hot-key registration takes them.
inline constexpr UINT HOTKEYF_ALT = 1;
inline constexpr UINT HOTKEYF_CONTROL = 2;
inline constexpr UINT HOTKEYF_SHIFT = 4;

// A field that records one key combination: while focused, a key pressed with any modifiers
// becomes the hot key (modifiers: 1 Alt + 2 Control + 4 Shift; the key: its VK_ code) and shows
// as text like "Ctrl + Alt + A". Modifier keys alone change nothing; Backspace or Delete without
// modifiers clear it. Default: white background, 4 px side text padding.
class UILIB_API CHotKeyUI : public CLabelUI {
public:
    CHotKeyUI();
    LPCTSTR GetClass() const override;

    void SetHotKey(UINT modifiers, UINT virtualKey);
    UINT GetKeyShift() const { return m_modifiers; }
    UINT GetKeyboard() const { return m_key; }
    // The text of a combination ("Ctrl + Shift + Alt + F5"); empty for no key.
    static CDuiString GetKeyString(UINT modifiers, UINT virtualKey);

    bool CanFocus() const override { return true; }
    void DoEvent(TEventUI& event) override;

private:
    UINT m_modifiers = 0;
    UINT m_key = 0;
};

}  // namespace UiLib
