#pragma once

#include "uilib/dui_string.h"
#include "uilib/export.h"
#include "uilib/types.h"

namespace UiLib {

class CControlUI;

// A notification from a control to the window ("click", "selectchanged", "setfocus",
// "killfocus", "textchanged", "return", "windowinit").
struct TNotifyUI {
    CDuiString sType;
    CDuiString sVirtualWnd;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class UILIB_API INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(TNotifyUI& msg) = 0;
};

// Sees every window message before the default handling; sets bHandled to stop it there.
class UILIB_API IMessageFilterUI {
public:
    virtual ~IMessageFilterUI() = default;
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

// Input and state events a control receives (numbering kept from the toolkit's callers).
enum UIEVENT : int {
    UIEVENT_KEYDOWN = 11,
    UIEVENT_KEYUP = 12,
    UIEVENT_CHAR = 13,
    UIEVENT_SETFOCUS = 15,
    UIEVENT_KILLFOCUS = 16,
    UIEVENT_MOUSEMOVE = 33,
    UIEVENT_MOUSELEAVE = 34,
    UIEVENT_MOUSEENTER = 35,
    UIEVENT_BUTTONDOWN = 37,
    UIEVENT_BUTTONUP = 38,
    UIEVENT_RBUTTONDOWN = 39,
    UIEVENT_DBLCLICK = 40,
    UIEVENT_RBUTTONUP = 41,
    UIEVENT_SCROLLWHEEL = 42,
    UIEVENT_TIMER = 69,
};

struct TEventUI {
    int Type = 0;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse;
    wchar_t chKey = 0;   // UIEVENT_KEYDOWN/KEYUP: a VK_ code; UIEVENT_CHAR: the character
    UINT wKeyState = 0;  // MK_ bits of the buttons and modifiers held
    // UIEVENT_SCROLLWHEEL: wParam as WM_MOUSEWHEEL's (GET_WHEEL_DELTA_WPARAM); UIEVENT_TIMER:
    // the timer id.
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Key codes of WM_KEYDOWN / UIEVENT_KEYDOWN (Windows numbering). Letters and digits are their
// upper-case ASCII codes ('A'..'Z', '0'..'9').
inline constexpr wchar_t VK_BACK = 0x08;
inline constexpr wchar_t VK_TAB = 0x09;
inline constexpr wchar_t VK_RETURN = 0x0D;
inline constexpr wchar_t VK_SHIFT = 0x10;
inline constexpr wchar_t VK_CONTROL = 0x11;
inline constexpr wchar_t VK_MENU = 0x12;
inline constexpr wchar_t VK_PAUSE = 0x13;
inline constexpr wchar_t VK_CAPITAL = 0x14;
inline constexpr wchar_t VK_ESCAPE = 0x1B;
inline constexpr wchar_t VK_SPACE = 0x20;
inline constexpr wchar_t VK_PRIOR = 0x21;
inline constexpr wchar_t VK_NEXT = 0x22;
inline constexpr wchar_t VK_END = 0x23;
inline constexpr wchar_t VK_HOME = 0x24;
inline constexpr wchar_t VK_LEFT = 0x25;
inline constexpr wchar_t VK_UP = 0x26;
inline constexpr wchar_t VK_RIGHT = 0x27;
inline constexpr wchar_t VK_DOWN = 0x28;
inline constexpr wchar_t VK_SNAPSHOT = 0x2C;
inline constexpr wchar_t VK_INSERT = 0x2D;
inline constexpr wchar_t VK_DELETE = 0x2E;
inline constexpr wchar_t VK_LWIN = 0x5B;
inline constexpr wchar_t VK_APPS = 0x5D;
inline constexpr wchar_t VK_NUMPAD0 = 0x60;  // ..VK_NUMPAD9 = 0x69
inline constexpr wchar_t VK_MULTIPLY = 0x6A;
inline constexpr wchar_t VK_ADD = 0x6B;
inline constexpr wchar_t VK_SUBTRACT = 0x6D;
inline constexpr wchar_t VK_DECIMAL = 0x6E;
inline constexpr wchar_t VK_DIVIDE = 0x6F;
inline constexpr wchar_t VK_F1 = 0x70;  // ..VK_F24 = 0x87
inline constexpr wchar_t VK_F11 = 0x7A;
inline constexpr wchar_t VK_NUMLOCK = 0x90;
inline constexpr wchar_t VK_SCROLL = 0x91;
inline constexpr wchar_t VK_OEM_1 = 0xBA;  // ;:
inline constexpr wchar_t VK_OEM_PLUS = 0xBB;
inline constexpr wchar_t VK_OEM_COMMA = 0xBC;
inline constexpr wchar_t VK_OEM_MINUS = 0xBD;
inline constexpr wchar_t VK_OEM_PERIOD = 0xBE;
inline constexpr wchar_t VK_OEM_2 = 0xBF;  // /?
inline constexpr wchar_t VK_OEM_3 = 0xC0;  // `~
inline constexpr wchar_t VK_OEM_4 = 0xDB;  // [{
inline constexpr wchar_t VK_OEM_5 = 0xDC;  // \|
inline constexpr wchar_t VK_OEM_6 = 0xDD;  // ]}
inline constexpr wchar_t VK_OEM_7 = 0xDE;  // '"

}  // namespace UiLib
