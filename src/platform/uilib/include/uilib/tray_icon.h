#pragma once

#include <memory>
#include <string>
#include <vector>

#include "uilib/export.h"
#include "uilib/types.h"

// The notification-area icon as the Windows shell calls describe it, over QSystemTrayIcon.
namespace UiLib {

// An icon loaded from a file (.ico, .png ...); null when the file gave no picture.
struct HICON__;
using HICON = HICON__*;

inline constexpr DWORD NIM_ADD = 0;
inline constexpr DWORD NIM_MODIFY = 1;
inline constexpr DWORD NIM_DELETE = 2;
inline constexpr UINT NIF_MESSAGE = 0x1;
inline constexpr UINT NIF_ICON = 0x2;
inline constexpr UINT NIF_TIP = 0x4;
inline constexpr UINT NIF_STATE = 0x8;

struct NOTIFYICONDATAW {
    DWORD cbSize = 0;
    HWND hWnd = nullptr;
    UINT uID = 0;
    UINT uFlags = 0;
    UINT uCallbackMessage = 0;
    HICON hIcon = nullptr;
    wchar_t szTip[128] = {};
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
};

// LoadImageW(IMAGE_ICON, LR_LOADFROMFILE) and a GDI+ bitmap turned into an icon: both read any
// picture file Qt decodes. DestroyIcon frees it (null is ignored).
UILIB_API HICON LoadIconFromFile(const wchar_t* path);
UILIB_API bool DestroyIcon(HICON icon);
// The file an icon came from (tests and logs).
UILIB_API std::wstring IconFile(HICON icon);

// Adds, changes or removes the icon of (hWnd, uID). NIM_ADD needs a live window and fails for an
// icon that exists; NIM_MODIFY and NIM_DELETE fail for one that does not. NIF_ICON with a null
// icon shows no picture; the tip is cut at its terminator (127 characters at most). Mouse
// messages reach hWnd as uCallbackMessage with wParam = uID and lParam = WM_LBUTTONUP,
// WM_LBUTTONDBLCLK or WM_RBUTTONUP (Linux trays report no hover). UI thread.
UILIB_API bool Shell_NotifyIconW(DWORD message, NOTIFYICONDATAW* data);

// One message id per name (0xC000 up), the same for every caller of the process. The shell
// sends "TaskbarCreated" to every window when the tray came back and its icons must be added
// again.
UILIB_API UINT RegisterWindowMessageW(const wchar_t* name);

// Tests: the icons go to a recording tray instead of the desktop's while it lives.
class UILIB_API RecordingTray {
public:
    struct Icon {
        HWND hWnd = nullptr;
        UINT uID = 0;
        UINT callback = 0;
        std::wstring icon_file;  // empty: no picture
        std::wstring tip;
    };
    RecordingTray();
    ~RecordingTray();
    RecordingTray(const RecordingTray&) = delete;
    RecordingTray& operator=(const RecordingTray&) = delete;

    // The icons shown now, in the order they were added.
    std::vector<Icon> icons() const;
    // Every NIM_ADD / NIM_MODIFY / NIM_DELETE that succeeded, with the state it left.
    struct Change {
        DWORD message = 0;
        Icon icon;
    };
    std::vector<Change> changes() const;
    void clear_changes();
    // Sends the icon's callback message with the mouse message `mouse` (WM_MOUSEMOVE,
    // WM_LBUTTONUP ...), as a tray does; false without such an icon.
    bool mouse(HWND hWnd, UINT uID, UINT mouse);
    // The tray went away and came back: every icon is gone and "TaskbarCreated" is sent to every
    // window.
    void restart();

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace UiLib
