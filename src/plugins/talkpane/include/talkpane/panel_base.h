#pragma once

#include <uilib/dialog_builder.h>
#include <uilib/notify.h>
#include <uilib/notify_pump.h>
#include <uilib/virtual_window.h>
#include <uilib/window.h>

namespace UiLib {
class CControlUI;
}

namespace qel::talkpane {

class panel_host;

// A piece of a conversation frame built from its own skin and placed by the frame into one of
// its containers: toolbars, side panels, web panels. The frame is reached through the hosts the
// panel is attached to, never cached.
class panel_base : public UiLib::IVirtualWindow,
                   public UiLib::IMessageFilterUI,
                   public UiLib::IDialogBuilderCallback {
public:
    const MessageMap* GetMessageMap() const override;
    // Runs OnInit once the skin's controls exist.
    void DoInitVirtualWnd() override { OnInit(); }
    virtual void OnInit() {}
    ~panel_base() override;

    // The first host up the chain of virtual parents that is a frame; null when none is.
    panel_host* get_host() const;
    // The frame holding the panel is still open: checked after a modal box or dialog.
    bool host_still_open() const;

    UiLib::LRESULT MessageHandler(UiLib::UINT, UiLib::WPARAM, UiLib::LPARAM, bool&) override { return 0; }
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR) override { return nullptr; }

protected:
    // A control of this panel's skin by name.
    template <class T>
    T* find(const wchar_t* name) const {
        return dynamic_cast<T*>(find_control(name));
    }
    UiLib::CControlUI* find_control(const wchar_t* name) const;
    // The left-bottom corner of a control in screen coordinates, where menus open.
    UiLib::POINT below_left(UiLib::CControlUI* control) const;
};

}  // namespace qel::talkpane
