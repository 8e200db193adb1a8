#pragma once

#include "uilib/dialog_builder.h"
#include "uilib/notify.h"
#include "uilib/notify_pump.h"
#include "uilib/paint_manager.h"
#include "uilib/window.h"

namespace UiLib {

// A window made from a skin: WM_CREATE builds GetSkinFolder() + GetSkinFile() into the paint
// manager, registers the window as notifier, calls InitWindow and then posts "windowinit".
// Notifications go through the notify map (its own: "click" to OnClick) before Notify.
// HandleMessage order: OnCreate/OnClose/OnDestroy, HandleCustomMessage, MessageHandler, and
// the CWindowWnd default for what none of them handled.
class UILIB_API WindowImplBase : public CWindowWnd,
                                 public CNotifyPump,
                                 public INotifyUI,
                                 public IMessageFilterUI,
                                 public IDialogBuilderCallback {
public:
    WindowImplBase();
    ~WindowImplBase() override;

    virtual void InitWindow() {}
    const MessageMap* GetMessageMap() const override;
    // After the notify map; does nothing here.
    void Notify(TNotifyUI& msg) override;
    virtual void OnClick(TNotifyUI& msg);

    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);

    CPaintManagerUI& GetPaintManager() { return m_PaintManager; }

    // A short notice over this window that goes by itself after `durationMs` (under the timer
    // scale): `text` in `textColor` at `fontSize` pixels on a dark box with corners rounded by
    // `roundCorner` and `margins` around the text. Centred on the window when `position` is
    // (0, 0), else its top-left corner at that client point; kept inside the work area. A new
    // toast replaces the window's current one. UI thread.
    void ShowToastText(LPCTSTR text, UINT durationMs, int fontSize, DWORD textColor, int roundCorner,
                       POINT position, RECT margins);

protected:
    virtual CDuiString GetSkinFolder() { return CDuiString(); }
    virtual CDuiString GetSkinFile() = 0;
    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);

    CPaintManagerUI m_PaintManager;
};

}  // namespace UiLib

namespace UiLib {

// The base of menus and drop-downs: a skinned window that shows as a popup of its owner and
// closes (IDCANCEL) on a click outside it or on Esc. Create it with its owner and a position.
class UILIB_API PopupWindowBase : public WindowImplBase {
public:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

protected:
    bool IsPopup() const override { return true; }
};

}  // namespace UiLib
