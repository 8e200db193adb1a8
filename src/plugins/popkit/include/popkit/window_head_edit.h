#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <uilib/virtual_window.h>
#include <uilib/window_impl_base.h>

class QImage;

namespace qel::kx {
class istr;
}  // namespace qel::kx

namespace UiLib {
class CTabLayoutUI;
}  // namespace UiLib

namespace qel::popkit {

class CImageHeadUI;
class CImageViewUI;
class window_head_edit;

// The crop panel of the head-image editor ("popkit\head_edit\panel_image_edit.xml"): the picture
// with its crop box, the rotate buttons and the grid switch.
class panel_image_edit : public UiLib::IVirtualWindow, public UiLib::IDialogBuilderCallback {
public:
    explicit panel_image_edit(window_head_edit& owner) : owner_(owner) {}

    UiLib::CDuiString GetSkinFile() override { return L"popkit\\head_edit\\panel_image_edit.xml"; }
    void DoInitVirtualWnd() override;
    const MessageMap* GetMessageMap() const override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR class_name) override;

    // False, after the load failure's message, when the picture cannot be read.
    bool load(const std::wstring& path);
    CImageViewUI* view() const { return view_; }

private:
    void OnClick(UiLib::TNotifyUI& msg);
    void OnSelectChanged(UiLib::TNotifyUI& msg);

    window_head_edit& owner_;
    CImageViewUI* view_ = nullptr;
};

// The head-image editor: one window per process at most (made on first use, forgotten when it
// is destroyed). The user picks a picture (at least 100 x 100), rotates it and chooses a square;
// OK saves it as a 256 x 256 PNG in the account's visualize folder, uploads it to
// "pc_custom_face_url" and makes it the user's avatar (mode 0) or the group's (mode 3).
class window_head_edit : public UiLib::WindowImplBase, public UiLib::VirtualWindowBase {
public:
    enum mode : int { mode_own = 0, mode_group = 3 };
    enum result : int { result_ok = 1, result_cancel = 2 };

    // The window of this process, made when there is none.
    static window_head_edit& instance();
    // The window of this process, null when there is none.
    static window_head_edit* current();

    // Every use below sets its own mode, group and outputs; a window still open from an earlier
    // use starts over at the picking page with the face of the new use.
    // Modal over `parent` for the user's own face: the close code.
    int show_modal(UiLib::HWND parent);
    // Shown over `parent` without blocking, for the user's own face.
    void show(UiLib::HWND parent);
    // Modal in group mode for `group_id`: true when it closed with OK, `path` and `url` then holding
    // the saved file and the uploaded picture's address (each may be null). False when `parent`
    // names no window.
    bool edit_for_group(UiLib::HWND parent, const std::wstring& group_id, kx::istr* path, kx::istr* url);

    UiLib::LPCTSTR GetWindowClassName() const override { return L"window_head_edit"; }
    void InitWindow() override;
    void OnFinalMessage(UiLib::HWND hwnd) override;
    const MessageMap* GetMessageMap() const override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR class_name) override;

    // Both previews show `square`.
    void show_previews(const QImage& square);
    // The answer of an upload session, on the UI thread: `result` 0 with the server's reference,
    // else a failure; a session other than the running one changes nothing.
    void upload_finished(uint64_t session, int32_t result, const std::wstring& server_file,
                         const std::wstring& local_path);
    uint64_t upload_session() const { return session_; }

    // Tests: the file the open-file dialog would answer (empty: the user cancelled).
    static void set_file_chooser(std::function<std::wstring()> chooser);

protected:
    UiLib::CDuiString GetSkinFile() override { return L"popkit\\head_edit\\window_head_edit.xml"; }

private:
    window_head_edit() : VirtualWindowBase(&m_PaintManager, this) {}
    bool create(UiLib::HWND parent);
    void begin(mode use, const std::wstring& group_id, kx::istr* path, kx::istr* url);
    void show_start_page();
    int run_modal(UiLib::HWND parent);
    void OnClick(UiLib::TNotifyUI& msg);
    void choose_picture();
    void save_and_upload();
    void busy(bool on);
    void show_message(const wchar_t* key);
    std::wstring current_face() const;

    mode mode_ = mode_own;
    std::wstring group_id_;
    std::wstring face_path_;
    uint64_t session_ = 0;
    kx::istr* out_path_ = nullptr;
    kx::istr* out_url_ = nullptr;
    std::shared_ptr<panel_image_edit> panel_;
    CImageHeadUI* head_small_ = nullptr;
    CImageHeadUI* head_large_ = nullptr;
    UiLib::CTabLayoutUI* pages_ = nullptr;
    UiLib::CControlUI* reselect_ = nullptr;
    UiLib::CControlUI* loading_ = nullptr;
    UiLib::CControlUI* center_ = nullptr;
    UiLib::CControlUI* ok_ = nullptr;
};

}  // namespace qel::popkit
