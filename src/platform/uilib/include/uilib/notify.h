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
};

struct TEventUI {
    int Type = 0;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse;
    wchar_t chKey = 0;  // UIEVENT_KEYDOWN: a VK_ code; UIEVENT_CHAR: the character
    UINT wKeyState = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Key codes of UIEVENT_KEYDOWN.
inline constexpr wchar_t VK_BACK = 0x08;
inline constexpr wchar_t VK_TAB = 0x09;
inline constexpr wchar_t VK_RETURN = 0x0D;
inline constexpr wchar_t VK_ESCAPE = 0x1B;
inline constexpr wchar_t VK_END = 0x23;
inline constexpr wchar_t VK_HOME = 0x24;
inline constexpr wchar_t VK_LEFT = 0x25;
inline constexpr wchar_t VK_RIGHT = 0x27;
inline constexpr wchar_t VK_DELETE = 0x2E;

}  // namespace UiLib
