/*
 * Translates Qt's key codes, modifiers and mouse buttons into Windows key codes and MK_ bits.
 * virtual_key tries the number pad first when told to, then the ranges where both numberings run
 * in step, and last a fixed table; key_state builds its result flag by flag.
 */
#include "key_map.h"

#include <Qt>
#include <map>

#include "uilib/notify.h"

namespace UiLib::detail {

namespace {

// Keys whose code is not their character: named keys, and the punctuation of a US layout
// (shifted or not, the key's code is the same).
const std::map<int, wchar_t>& named_keys() {
    // Built once, at the first call. Qt reports Shift+Tab as a key of its own, Key_Backtab, so it
    // shares VK_TAB with Key_Tab; in the same way the shifted digits lead back to their digit,
    // Key_Exclam to '1'.
    static const std::map<int, wchar_t> keys = {
        {Qt::Key_Backspace, VK_BACK},
        {Qt::Key_Tab, VK_TAB},
        {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Return, VK_RETURN},
        {Qt::Key_Enter, VK_RETURN},
        {Qt::Key_Shift, VK_SHIFT},
        {Qt::Key_Control, VK_CONTROL},
        {Qt::Key_Alt, VK_MENU},
        {Qt::Key_Pause, VK_PAUSE},
        {Qt::Key_CapsLock, VK_CAPITAL},
        {Qt::Key_Escape, VK_ESCAPE},
        {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR},
        {Qt::Key_PageDown, VK_NEXT},
        {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME},
        {Qt::Key_Left, VK_LEFT},
        {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},
        {Qt::Key_Down, VK_DOWN},
        {Qt::Key_Print, VK_SNAPSHOT},
        {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE},
        {Qt::Key_Meta, VK_LWIN},
        {Qt::Key_Menu, VK_APPS},
        {Qt::Key_NumLock, VK_NUMLOCK},
        {Qt::Key_ScrollLock, VK_SCROLL},
        {Qt::Key_Semicolon, VK_OEM_1},
        {Qt::Key_Colon, VK_OEM_1},
        {Qt::Key_Equal, VK_OEM_PLUS},
        {Qt::Key_Plus, VK_OEM_PLUS},
        {Qt::Key_Comma, VK_OEM_COMMA},
        {Qt::Key_Less, VK_OEM_COMMA},
        {Qt::Key_Minus, VK_OEM_MINUS},
        {Qt::Key_Underscore, VK_OEM_MINUS},
        {Qt::Key_Period, VK_OEM_PERIOD},
        {Qt::Key_Greater, VK_OEM_PERIOD},
        {Qt::Key_Slash, VK_OEM_2},
        {Qt::Key_Question, VK_OEM_2},
        {Qt::Key_QuoteLeft, VK_OEM_3},
        {Qt::Key_AsciiTilde, VK_OEM_3},
        {Qt::Key_BracketLeft, VK_OEM_4},
        {Qt::Key_BraceLeft, VK_OEM_4},
        {Qt::Key_Backslash, VK_OEM_5},
        {Qt::Key_Bar, VK_OEM_5},
        {Qt::Key_BracketRight, VK_OEM_6},
        {Qt::Key_BraceRight, VK_OEM_6},
        {Qt::Key_Apostrophe, VK_OEM_7},
        {Qt::Key_QuoteDbl, VK_OEM_7},
        {Qt::Key_Exclam, L'1'},
        {Qt::Key_At, L'2'},
        {Qt::Key_NumberSign, L'3'},
        {Qt::Key_Dollar, L'4'},
        {Qt::Key_Percent, L'5'},
        {Qt::Key_AsciiCircum, L'6'},
        {Qt::Key_Ampersand, L'7'},
        {Qt::Key_Asterisk, L'8'},
        {Qt::Key_ParenLeft, L'9'},
        {Qt::Key_ParenRight, L'0'},
    };
    return keys;
}

// The number pad's own codes.
wchar_t keypad_key(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        // Both ranges are consecutive, so the offset carries over: Key_7 gives VK_NUMPAD0 + 7,
        // which is VK_NUMPAD7.
        return static_cast<wchar_t>(VK_NUMPAD0 + (qtKey - Qt::Key_0));
    }
    switch (qtKey) {
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Plus:
            return VK_ADD;
        case Qt::Key_Minus:
            return VK_SUBTRACT;
        case Qt::Key_Period:
            return VK_DECIMAL;
        case Qt::Key_Slash:
            return VK_DIVIDE;
        default:
            // Zero sends virtual_key on to the general lookup, so the pad's Enter still becomes
            // VK_RETURN and its arrows, with NumLock off, VK_LEFT and the like.
            return 0;
    }
}

}  // namespace

wchar_t virtual_key(int qtKey, bool keypad) {
    // This must come before the general lookup, which would also accept these keys but give other
    // codes: Key_5 would become '5' instead of VK_NUMPAD5, and Key_Asterisk '8' instead of
    // VK_MULTIPLY.
    if (keypad) {
        if (wchar_t key = keypad_key(qtKey)) {
            return key;
        }
    }
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        // Qt and Windows both number these keys by their ASCII capital or digit, so the code
        // passes unchanged: Key_A is 0x41 in both.
        return static_cast<wchar_t>(qtKey);
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        // Consecutive in both numberings: F5 gives VK_F1 + 4.
        return static_cast<wchar_t>(VK_F1 + (qtKey - Qt::Key_F1));
    }
    auto it = named_keys().find(qtKey);
    return it == named_keys().end() ? 0 : it->second;
}

UINT key_state(unsigned qtModifiers, unsigned qtButtons) {
    // The bits add up, so a left button held with Ctrl gives MK_LBUTTON | MK_CONTROL. Other
    // buttons and modifiers, such as Meta, leave no trace.
    UINT state = 0;
    state |= (qtButtons & Qt::LeftButton) ? MK_LBUTTON : 0;
    state |= (qtButtons & Qt::RightButton) ? MK_RBUTTON : 0;
    state |= (qtButtons & Qt::MiddleButton) ? MK_MBUTTON : 0;
    state |= (qtModifiers & Qt::ShiftModifier) ? MK_SHIFT : 0;
    state |= (qtModifiers & Qt::ControlModifier) ? MK_CONTROL : 0;
    state |= (qtModifiers & Qt::AltModifier) ? MK_ALT : 0;
    return state;
}

}  // namespace UiLib::detail
