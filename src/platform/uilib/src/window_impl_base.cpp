/*
 * Passes each window message down a fixed chain: the create, close and destroy steps, then
 * HandleCustomMessage, MessageHandler, the paint manager and at last CWindowWnd. The first link
 * that claims the message ends the trip, and its result is the answer. Creation builds the control
 * tree from the skin and attaches it to the paint manager, which also gets this window as a
 * notifier until destruction. PopupWindowBase filters in front of that chain.
 */
#include "uilib/window_impl_base.h"

#include "attributes.h"
#include "log_line.h"
#include "uilib/control.h"

namespace UiLib {

WindowImplBase::WindowImplBase() = default;

WindowImplBase::~WindowImplBase() = default;

// The map is built on the first call and shared by all instances, so the returned pointer stays
// good while the program runs.
const CNotifyPump::MessageMap* WindowImplBase::GetMessageMap() const {
    static const MessageMap map{nullptr, {On(L"click", nullptr, &WindowImplBase::OnClick)}};
    return &map;
}

void WindowImplBase::Notify(TNotifyUI&) {}

void WindowImplBase::OnClick(TNotifyUI&) {}

LRESULT WindowImplBase::MessageHandler(UINT, WPARAM, LPARAM, bool& bHandled) {
    bHandled = false;
    return 0;
}

CControlUI* WindowImplBase::CreateControl(LPCTSTR) {
    return nullptr;
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, bool& bHandled) {
    bHandled = false;
    return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Starts true, so an OnCreate, OnClose or OnDestroy override that leaves the flag alone claims
    // the message.
    bool bHandled = true;
    LRESULT result = 0;
    switch (uMsg) {
        case WM_CREATE:
            result = OnCreate(uMsg, wParam, lParam, bHandled);
            break;
        case WM_CLOSE:
            result = OnClose(uMsg, wParam, lParam, bHandled);
            break;
        case WM_DESTROY:
            result = OnDestroy(uMsg, wParam, lParam, bHandled);
            break;
        default:
            bHandled = false;
    }
    if (bHandled) {
        return result;
    }
    // The flag is false on entry here and for MessageHandler, so an override must set it to true
    // to claim the message.
    result = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    if (bHandled) {
        return result;
    }
    result = MessageHandler(uMsg, wParam, lParam, bHandled);
    if (bHandled) {
        return result;
    }
    if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, result)) {
        return result;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, bool& bHandled) {
    bHandled = true;
    m_PaintManager.Init(GetHWND());
    CDialogBuilder builder;
    CControlUI* root = builder.Create(GetSkinFolder() + GetSkinFile(), this, &m_PaintManager);
    if (!root) {
        detail::log_line(std::wstring(L"window ") + GetWindowClassName() + L": no skin, window not created");
        // With the flag still true, HandleMessage returns -1 at once, and neither InitWindow nor
        // the later handlers see WM_CREATE.
        return -1;
    }
    // The tree is attached before InitWindow, so overrides can work with its controls, and the
    // notifier is added before "windowinit" is sent.
    m_PaintManager.AttachDialog(root);
    m_PaintManager.AddNotifier(this);
    InitWindow();
    m_PaintManager.SendNotify(root, L"windowinit", 0, 0, true);
    return 0;
}

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, bool& bHandled) {
    bHandled = false;
    return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, bool& bHandled) {
    // Left unclaimed, so WM_DESTROY still reaches the paint manager and CWindowWnd.
    bHandled = false;
    m_PaintManager.RemoveNotifier(this);
    return 0;
}

// The mask drops the low four bits of a system command: 0xF063 & 0xFFF0 gives 0xF060, SC_CLOSE.
LRESULT PopupWindowBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Esc, and the windowing system's close on a click outside the popup, end it as cancelled.
    if ((uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) ||
        (uMsg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)) {
        return SendMessage(WM_CLOSE, IDCANCEL);
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace UiLib
