#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <uilib/menu_keeper.h>
#include <uilib/virtual_window.h>
#include <uilib/window_impl_base.h>

#include "interface/picview_interface.h"
#include "picview/viewer_host.h"

namespace qel::picview {

class CImageCtrlUI;
class panel_toolbar;

// The image viewer's one window: a tool window sized to its picture, with the image control and
// the toolbar. One object per process, made at the first open and kept; its native window is
// made again by an open after it was closed. UI thread.
class window_picview : public UiLib::WindowImplBase,
                       public UiLib::VirtualWindowBase,
                       public UiLib::IMenuEventCallback,
                       public viewer_host {
public:
    // The window object, made on first use.
    static window_picview& instance();
    // The window object, or null before the first open.
    static window_picview* current();
    // Destroys the window object (the module goes).
    static void destroy_instance();

    ~window_picview() override;

    bool open_chat_image(const wchar_t* path, const chat_image_list& image_list, const wchar_t* session_id,
                         const wchar_t* msg_id, int32_t session_type, int32_t mode, uint64_t msg_time);
    bool open_image(const wchar_t* url, const image_url_list& url_list, const wchar_t* msg_id);
    // A recalled message's pictures leave the viewer; true when it held any.
    bool remove_message_images(const wchar_t* msg_id);
    // Sizes the window to the picture (within the work area), centres, shows and activates it.
    void fit_to_image();
    // The client size the last fit asked for (the screen may hold less).
    UiLib::SIZE fitted_size() const { return fitted_size_; }

    // Both bases name their paint manager; it is the same one.
    using UiLib::WindowImplBase::GetPaintManager;
    CImageCtrlUI* image_ctrl() const { return image_ctrl_; }
    // The picture's menu: the right-clicked picture onto the clipboard (the kept path is emptied),
    // or into a file the user picks (its own name proposed).
    void copy_image();
    void save_image_as();
    // The toolbar's saving of the shown picture ("image_<seconds>" proposed).
    void save_shown_image();
    const std::wstring& menu_image_path() const { return menu_image_path_; }

    UiLib::LPCTSTR GetWindowClassName() const override { return L"window_picview"; }
    UiLib::LRESULT HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) override;
    void InitWindow() override;
    void OnClick(UiLib::TNotifyUI& msg) override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR pstrClass) override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;

    // viewer_host
    bool is_maximized() override;
    void drag_window(UiLib::POINT point, UiLib::POINT offset) override;
    void set_pan_cursor(bool pan) override;
    void open_image_menu(const std::wstring& path, UiLib::POINT point) override;
    void toolbar_entered(UiLib::POINT point) override;
    void close_viewer() override;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"picview\\window_picview.xml"; }
    UiLib::LRESULT OnDestroy(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                             bool& bHandled) override;

private:
    window_picview();
    // Makes the native window when it does not exist; false when that fails.
    bool ensure_window();
    // The common steps of the opens: the window, the control's own open (a refusal closes the
    // window again), the size.
    bool open_in_window(const std::function<bool(CImageCtrlUI&)>& open);
    void set_maximized(bool maximized);
    // What the window does for a click no viewer command takes: its title buttons.
    void default_click(const UiLib::CDuiString& name);

    UiLib::CControlUI* layout_toolbar_ = nullptr;
    CImageCtrlUI* image_ctrl_ = nullptr;
    std::wstring menu_image_path_;
    UiLib::SIZE fitted_size_;
    std::shared_ptr<panel_toolbar> toolbar_panel_;
    // Last: its open menu stops calling this object before anything else of it goes.
    UiLib::CMenuKeeper menu_keeper_{*this};
};

}  // namespace qel::picview
