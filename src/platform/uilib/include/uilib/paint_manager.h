#pragma once

#include <memory>
#include <vector>

#include "uilib/control.h"
#include "uilib/dui_string.h"
#include "uilib/export.h"
#include "uilib/notify.h"
#include "uilib/types.h"

class QImage;
class QPainter;
class QRegion;

namespace UiLib {

namespace detail {
struct ActionGroup;
class ActionPlayer;
class served_asks;
}  // namespace detail

struct TFontInfo {
    CDuiString sFontName;  // empty: the system's default family
    int iSize = 12;        // pixels
    bool bBold = false;
    bool bUnderline = false;
    bool bItalic = false;
};

// What the image cache knows of an image.
struct TImageInfo {
    int nX = 0;  // width and height in pixels
    int nY = 0;
    bool bAlphaChannel = false;
};

// Two roles: the process's UI set-up (static part), and per window the owner of its control
// tree, its fonts, focus, hover and notifiers.
class UILIB_API CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // --- process set-up; the thread calling SetInstance becomes the UI thread ---
    static void SetInstance(HINSTANCE instance);
    static HINSTANCE GetInstance();
    // The program's folder, ending with '/'.
    static CDuiString GetInstancePath();
    // Folder of the skins; relative skin and image names are looked up here first.
    static void SetResourcePath(LPCTSTR path);
    static CDuiString GetResourcePath();
    // A second resource folder (the packaged skins), looked up after the resource path.
    static void SetResourceDll(LPCTSTR folder);
    static CDuiString GetResourceDll();
    // Full path of an existing resource file (a relative name may use '\\'); empty when none.
    static CDuiString FindResourceFile(LPCTSTR name);
    // The process's image cache (names are looked up like skins). AddImage reads the image now
    // (again when its file changed since) and reports its size; false when it cannot be read,
    // and then nothing is cached. Painting goes through the same cache.
    static bool AddImage(LPCTSTR name, TImageInfo* info = nullptr);
    // The cached image itself, for controls drawing pictures of their own; null when it cannot
    // be read. Checked against its file as painting does (once a window paint).
    static QImage GetImage(LPCTSTR name);
    static bool RemoveImage(LPCTSTR name);
    static void RemoveAllImages();
    // Runs the UI loop until PostQuitMessage; returns its exit code.
    static int MessageLoop();
    // Destroys the remaining windows, drops queued work and releases the application object.
    static void Term();

    // --- one window ---
    void Init(HWND hWnd);
    HWND GetPaintWindow() const;
    bool AttachDialog(CControlUI* root);
    CControlUI* GetRoot() const;
    CControlUI* FindControl(LPCTSTR name) const;
    // The control at a client point passing the UIFIND_ flags (the default: what the mouse hits).
    CControlUI* FindControl(POINT pt, UINT flags = UIFIND_MOUSE);

    SIZE GetClientSize() const;
    SIZE GetInitSize() const;
    // The window's client size from its skin; resizes the window when it exists and holds no
    // controls yet. A panel's skin built into a window that has its own (a page, a plug-in's
    // tab) does not size that window.
    void SetInitSize(int cx, int cy);
    // The smallest client size (the skin's "mininfo"): the window never gets smaller, not even
    // to fit its screen.
    SIZE GetMinInfo() const;
    void SetMinInfo(int cx, int cy);

    bool AddNotifier(INotifyUI* notifier);
    bool RemoveNotifier(INotifyUI* notifier);
    // Hands a notification to every notifier now, or from the UI loop when `async`.
    void SendNotify(CControlUI* sender, LPCTSTR type, WPARAM wParam = 0, LPARAM lParam = 0,
                    bool async = false);

    // Sees every input message the window does not handle itself, before the controls; a filter
    // that sets bHandled stops it there.
    bool AddMessageFilter(IMessageFilterUI* filter);
    bool RemoveMessageFilter(IMessageFilterUI* filter);
    // Input messages (WM_KEYDOWN, WM_CHAR, mouse, wheel, focus) for the controls: the message
    // filters first, then the focused control (keys) or the control under the point (mouse).
    // True when a filter handled the message (`lRes` is its result).
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

    CControlUI* GetFocus() const;
    void SetFocus(CControlUI* control);
    // The focused control's input-method state (enabled, sensitive, caret) changed.
    void InputMethodChanged();
    // While captured, mouse messages go to the pressed control wherever the pointer is, also
    // outside the window.
    void SetCapture();
    void ReleaseCapture();
    bool IsCaptured() const;

    void Invalidate();
    void Invalidate(const RECT& rc);
    // The tree's layout is stale: it is laid out again before the next paint or hit-test, which
    // repaints all of the window.
    void NeedUpdate();
    // The layout of the control at `rc` is stale: laid out again where it is, it changes nothing
    // outside `rc`, so only that is repainted.
    void NeedUpdate(const RECT& rc);
    // Lays the tree out now when it is stale.
    void UpdateLayout();

    // Fonts by index; -1 or an unknown index is the default font.
    void AddFont(int id, const TFontInfo& font, bool isDefault = false);
    TFontInfo GetFontInfo(int id) const;

    bool AddOptionGroup(LPCTSTR group, CControlUI* control);
    const std::vector<CControlUI*>* GetOptionGroup(LPCTSTR group) const;
    void RemoveOptionGroup(LPCTSTR group, CControlUI* control);

    // Control timers: UIEVENT_TIMER (wParam = the id) to `control` every `elapseMs` (under the
    // timer scale) until killed or the control is deleted; a control's default handling turns it
    // into the "timer" notification. Setting a running id restarts it; a period above INT_MAX ms
    // is refused. A timer may kill itself (or others) inside its tick.
    bool SetTimer(CControlUI* control, UINT timerId, UINT elapseMs);
    bool KillTimer(CControlUI* control, UINT timerId);
    void KillTimer(CControlUI* control);
    void RemoveAllTimers();
    // Runs one tick of the control's running timer now (false when there is none).
    bool FireTimer(CControlUI* control, UINT timerId);
    // An id no other caller of this function gets, for timers that must not meet fixed ids.
    static UINT GetNewUniqueTimerId();

    // Forgets a control that leaves the tree (hover, press, focus).
    void ReapObjects(CControlUI* control);
    // A container scrolled: other content may lie under the resting pointer now. The tooltip of
    // what lay there goes at once; the control now there becomes the hovered one once the scroll's
    // layout ran (posted, since a scroll may come in the middle of a layout or an event).
    void ContentMovedUnderPointer();

    // Action scripts: a named group of property actions that a control bound to it by
    // CControlUI::SetAction plays when it gets `eventType` (UIEVENT_MOUSEENTER or
    // UIEVENT_MOUSELEAVE), after `delayMs`. A looping group plays again `intervalMs` after its
    // actions end; `reverse` plays every action backwards; an `exclusive` group stops the
    // control's other running groups when it starts. Adding a group again replaces it (and drops
    // its actions). False for another event or a negative time.
    bool AddActionScriptGroup(LPCTSTR name, int eventType, int delayMs = 0, int intervalMs = 0,
                              bool loop = false, bool reverse = false, bool exclusive = false);
    // A property action of a group: the attribute "image.source" of the property "bkimage" steps
    // from the rectangle `from` to `to` ("l,t,r,b"), a frame every `stepMs` for `totalMs`
    // (totalMs / stepMs steps after the first frame), starting `delayMs` after its group. `loop`
    // plays it again and again, `reverse` from `to` to `from`, `restore` shows the first frame
    // again once it is done. False for an unknown group, another property or attribute, a
    // negative time or a step of 0 with a total above 0.
    bool AddPropertyAction(LPCTSTR group, LPCTSTR property, LPCTSTR attribute, LPCTSTR from, LPCTSTR to,
                           int stepMs, int totalMs, int delayMs = 0, bool loop = false, bool reverse = false,
                           bool restore = false);

private:
    friend class WindowWidget;
    friend class detail::ActionPlayer;
    friend class detail::served_asks;
    const detail::ActionGroup* FindActionScriptGroup(LPCTSTR name) const;
    void Deliver(TNotifyUI& msg);
    // Lays the controls out where they changed, and answers where that may show (all of the
    // client when the root was laid out).
    QRegion LayOut();
    // The layout before a paint of `painting`: what it changed outside that region is asked to be
    // painted next.
    void LayOutForPaint(const QRegion& painting);
    // The controls paint opaque colour over all of the client area.
    bool CoversClient() const;
    void Paint(QPainter& painter, const RECT& area);
    void OnMouse(int type, POINT pt, UINT keyState, WPARAM wParam);
    void OnMouseLeave();
    void OnKey(int type, wchar_t key);
    void OnResize();
    // The modifiers held during the input message being handled (keys carry none of their own).
    void SetInputKeyState(UINT keyState);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace UiLib
