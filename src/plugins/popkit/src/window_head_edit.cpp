#include "popkit/window_head_edit.h"

#include <QImage>
#include <QImageWriter>
#include <cstdio>
#include <ctime>
#include <uilib/dispatcher.h>
#include <uilib/file_dialog.h>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/button.h>
#include <uilib/tab_layout.h>

#include "filexfer/ifilexfer.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iimgroup.h"
#include "interface/pub/iimuser.h"
#include "popkit/head_edit_controls.h"
#include "popkit/modal_window.h"
#include "popkit/plugin_services.h"

namespace qel::popkit {

namespace {

constexpr int kMinimumSide = 100;
constexpr int kSavedSide = 256;
constexpr const wchar_t* kTexts = L"window_head_edit";

window_head_edit*& single_window() {
    static window_head_edit* window = nullptr;
    return window;
}

std::function<std::wstring()>& file_chooser() {
    static std::function<std::wstring()> chooser;
    return chooser;
}

std::wstring text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(kTexts, key).GetData();
}

// The face-upload address of the web configuration, read once it is known.
std::wstring face_upload_url() {
    static std::wstring known;
    if (!known.empty()) return known;
    auto* configuration = ask_module<glb::iweb_srv_ini_op>(kx::module_ids::statebank, L"iweb_srv_ini_op");
    if (!configuration) return {};
    kx::str_impl url;
    configuration->get_url(L"pc_custom_face_url", L"", &url);
    configuration->release();
    known = kx::istr_text(&url);
    return known;
}

// The local time as "%d%02d%02d%02d%02d%02d".
std::wstring time_text() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    wchar_t stamp[32];
    std::swprintf(stamp, 32, L"%d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
    return stamp;
}

// The transfer component's end of an upload, on its worker: handed to the UI thread, where the
// window (if it is still there) decides.
int32_t on_upload_event(int32_t event, file_trans::isession* session) {
    if (event != file_trans::event_finished || !session) return 0;
    const uint64_t id = session->get_id();
    const int32_t result = session->get_result();
    const std::wstring server_file = session->get_server_file() ? session->get_server_file() : L"";
    const std::wstring local_path = session->get_local_path() ? session->get_local_path() : L"";
    UiLib::Dispatcher::Post([id, result, server_file, local_path] {
        if (window_head_edit* window = window_head_edit::current())
            window->upload_finished(id, result, server_file, local_path);
    });
    return 0;
}

}  // namespace

void panel_image_edit::DoInitVirtualWnd() {
    UiLib::CControlUI* root = GetRoot();
    view_ = root ? dynamic_cast<CImageViewUI*>(root->FindControl(L"head_editer")) : nullptr;
    if (view_) view_->set_owner([this](const QImage& square) { owner_.show_previews(square); });
}

const UiLib::CNotifyPump::MessageMap* panel_image_edit::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &panel_image_edit::OnClick),
                                 On(L"selectchanged", L"opt_grid", &panel_image_edit::OnSelectChanged)}};
    return &map;
}

UiLib::CControlUI* panel_image_edit::CreateControl(UiLib::LPCTSTR class_name) {
    const std::wstring name = class_name ? class_name : L"";
    if (name == L"ImageView") return new CImageViewUI;
    if (name == L"RectangleEdit") return new CRectangleEditUI;
    return nullptr;
}

bool panel_image_edit::load(const std::wstring& path) {
    if (view_ && view_->load(path)) return true;
    UiLib::MessageBoxW::Show(owner_.GetHWND(), text(L"msgbox_load_image_fail").c_str(), text(L"msgbox_title").c_str());
    return false;
}

void panel_image_edit::OnClick(UiLib::TNotifyUI& msg) {
    if (!view_) return;
    if (msg.pSender->GetName() == L"btn_rotate_left") view_->rotate(false);
    if (msg.pSender->GetName() == L"btn_rotate_right") view_->rotate(true);
}

void panel_image_edit::OnSelectChanged(UiLib::TNotifyUI& msg) {
    if (auto* option = dynamic_cast<UiLib::COptionUI*>(msg.pSender); option && view_)
        view_->show_grid(option->IsSelected());
}

window_head_edit& window_head_edit::instance() {
    if (!single_window()) single_window() = new window_head_edit;
    return *single_window();
}

window_head_edit* window_head_edit::current() {
    return single_window();
}

void window_head_edit::set_file_chooser(std::function<std::wstring()> chooser) {
    file_chooser() = std::move(chooser);
}

bool window_head_edit::create(UiLib::HWND parent) {
    if (GetHWND()) return true;
    constexpr UiLib::DWORD style = UiLib::WS_POPUP | UiLib::WS_CAPTION | UiLib::WS_SYSMENU | UiLib::WS_VISIBLE |
                                   UiLib::WS_CLIPCHILDREN | UiLib::WS_CLIPSIBLINGS;
    return Create(parent, text(L"caption").c_str(), style, 0) != nullptr;
}

void window_head_edit::begin(mode use, const std::wstring& group_id, kx::istr* path, kx::istr* url) {
    mode_ = use;
    group_id_ = group_id;
    out_path_ = path;
    out_url_ = url;
    // An earlier use's upload, still under way, answers nothing to this one.
    session_ = 0;
    if (GetHWND()) show_start_page();
}

void window_head_edit::show_start_page() {
    busy(false);
    if (pages_) pages_->SelectItem(0);
    if (reselect_) reselect_->SetVisible(false);
    face_path_ = current_face();
    for (CImageHeadUI* head : {head_small_, head_large_})
        if (head) head->set_file(face_path_);
}

int window_head_edit::run_modal(UiLib::HWND parent) {
    if (!create(parent)) return 0;
    CenterWindow();
    return static_cast<int>(ShowModal());
}

int window_head_edit::show_modal(UiLib::HWND parent) {
    begin(mode_own, {}, nullptr, nullptr);
    return run_modal(parent);
}

void window_head_edit::show(UiLib::HWND parent) {
    begin(mode_own, {}, nullptr, nullptr);
    if (!create(parent)) return;
    CenterWindow();
    ShowWindow(true, true);
}

bool window_head_edit::edit_for_group(UiLib::HWND parent, const std::wstring& group_id, kx::istr* path,
                                      kx::istr* url) {
    if (!UiLib::IsWindow(parent)) return false;
    begin(mode_group, group_id, path, url);
    return run_modal(parent) == result_ok;
}

const UiLib::CNotifyPump::MessageMap* window_head_edit::GetMessageMap() const {
    static const MessageMap map{WindowImplBase::GetMessageMap(), {On(L"click", nullptr, &window_head_edit::OnClick)}};
    return &map;
}

UiLib::CControlUI* window_head_edit::CreateControl(UiLib::LPCTSTR class_name) {
    if (class_name && std::wstring(class_name) == L"ImageHead") return new CImageHeadUI;
    return nullptr;
}

std::wstring window_head_edit::current_face() const {
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->common_data_mgr) return {};
    wchar_t face[glb::kFacePathCapacity] = L"";
    if (mode_ == mode_group) {
        const auto group = static_cast<uint32_t>(std::wcstoul(group_id_.c_str(), nullptr, 10));
        glb::itribe_info* copy = nullptr;
        const bool cached = data->tribe_mgr && data->tribe_mgr->get_tribe_copy(group, &copy) && copy;
        data->common_data_mgr->get_group_face_file(static_cast<int32_t>(group),
                                                   cached ? kx::istr_text(copy->tribe_avatar).c_str() : nullptr, face);
        if (copy) copy->release();
        return face;
    }
    glb::iuser_mgr* user = data->user_mgr.get();
    if (!user) return {};
    user->lock();
    kx::interface_lock hold(user);
    const std::wstring id = std::to_wstring(static_cast<int32_t>(data->user_mgr.get_user_number()));
    const std::wstring url = user->user ? kx::istr_text(user->user->face_url) : L"";
    const int32_t kind = user->user ? user->user->sex : 0;
    data->common_data_mgr->get_user_face_file(id.c_str(), url.c_str(), kind, face);
    return face;
}

void window_head_edit::InitWindow() {
    head_small_ = dynamic_cast<CImageHeadUI*>(m_PaintManager.FindControl(L"head_30x30"));
    head_large_ = dynamic_cast<CImageHeadUI*>(m_PaintManager.FindControl(L"head_100x100"));
    pages_ = dynamic_cast<UiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"layout_tab"));
    reselect_ = m_PaintManager.FindControl(L"btn_reselect_image");
    loading_ = m_PaintManager.FindControl(L"layout_loading");
    center_ = m_PaintManager.FindControl(L"layout_center");
    ok_ = m_PaintManager.FindControl(L"btn_ok");
    show_start_page();
    panel_ = std::make_shared<panel_image_edit>(*this);
    AddVirtualWindow(L"panel_head_edit", panel_.get());
}

void window_head_edit::OnFinalMessage(UiLib::HWND hwnd) {
    WindowImplBase::OnFinalMessage(hwnd);
    if (panel_) RemoveVirtualWindow(panel_.get());
    if (single_window() == this) single_window() = nullptr;
    delete this;
}

void window_head_edit::show_previews(const QImage& square) {
    for (CImageHeadUI* head : {head_small_, head_large_})
        if (head) head->set_pixels(square);
}

void window_head_edit::show_message(const wchar_t* key) {
    UiLib::MessageBoxW::Show(GetHWND(), text(key).c_str(), text(L"msgbox_title").c_str());
}

void window_head_edit::OnClick(UiLib::TNotifyUI& msg) {
    const UiLib::CDuiString& name = msg.pSender->GetName();
    if (name == L"btn_cancel") {
        Close(result_cancel);
    } else if (name == L"btn_sel_image" || name == L"btn_reselect_image") {
        // After the click's notification: the dialog is modal.
        UiLib::Dispatcher::Post([hwnd = GetHWND()] {
            if (UiLib::IsWindow(hwnd) && current()) current()->choose_picture();
        });
    } else if (name == L"btn_ok") {
        if (pages_ && pages_->GetCurSel() == 1) {
            save_and_upload();
        } else {
            Close(result_cancel);
        }
    }
}

void window_head_edit::choose_picture() {
    std::wstring path;
    if (file_chooser()) {
        path = file_chooser()();
    } else {
        UiLib::FileDialogRequest request;
        request.mode = UiLib::FileDialogMode::OpenFile;
        request.content = UiLib::FileDialogContent::Pictures;
        request.owner = GetWidget();
        request.filter = text(L"picture_filter") + L" (*.png *.jpg *.bmp *.jpeg *.gif)";
        const std::vector<std::wstring> chosen = UiLib::RunFileDialog(request);
        if (!chosen.empty()) path = chosen.front();
    }
    if (path.empty()) return;
    const QSize size = picture_size(path);
    if (size.width() >= 0 && (size.width() < kMinimumSide || size.height() < kMinimumSide)) {
        show_message(L"msgbox_image_size");
        return;
    }
    const bool loaded = panel_ && panel_->load(path);
    if (pages_) pages_->SelectItem(loaded ? 1 : 0);
    if (reselect_) reselect_->SetVisible(loaded);
    if (!loaded)
        for (CImageHeadUI* head : {head_small_, head_large_})
            if (head) head->set_file(face_path_);
}

void window_head_edit::busy(bool on) {
    if (reselect_) reselect_->SetEnabled(!on);
    if (ok_) ok_->SetEnabled(!on);
    if (loading_) loading_->SetVisible(on);
}

void window_head_edit::save_and_upload() {
    const QImage square = head_large_ ? head_large_->crop_output(kSavedSide, kSavedSide) : QImage();
    busy(true);
    kx::imain* host = services().host;
    const wchar_t* folder = host ? host->get_path(kx::path_account_visualize) : nullptr;
    kx::statebank_wrapper* data = services().global_data;
    const std::wstring stamp = (mode_ == mode_group ? L"tribe_" : L"") + time_text();
    wchar_t name[128];
    std::swprintf(name, 128, L"%d_%ls_%ls", data ? data->user_mgr.get_user_number() : 0, stamp.c_str(), L"a.png");
    const std::wstring path = std::wstring(folder ? folder : L"") + name;
    QImageWriter writer(QString::fromStdWString(path), "png");
    if (square.isNull() || !folder || !writer.write(square)) {
        show_message(L"msgbox_save_error");
        busy(false);
        return;
    }
    auto* transfer = ask_module<file_trans::ifilexfer>(kx::module_ids::filexfer, kx::interface_names::ifilexfer);
    file_trans::isession* session = nullptr;
    bool started = false;
    if (transfer && transfer->create_session(&session) && session) {
        session->set_type(file_trans::type_upload);
        session->set_url(face_upload_url().c_str());
        session->set_local_path(path.c_str());
        session->add_header(L"token", stamp.c_str());
        session->add_header(L"index", L"a.png");
        session->set_callback(&on_upload_event);
        session_ = session->get_id();
        started = transfer->transfer_async(session);
    }
    if (session) session->release();
    if (transfer) transfer->release();
    if (!started) upload_finished(session_, file_trans::result_failure, {}, {});
}

void window_head_edit::upload_finished(uint64_t session, int32_t result, const std::wstring& server_file,
                                       const std::wstring& local_path) {
    if (session != session_) return;
    session_ = 0;
    busy(false);
    if (result != file_trans::result_success) {
        show_message(L"msgbox_upload_head_fail");
        return;
    }
    if (out_url_) out_url_->assign(server_file.c_str());
    if (out_path_) out_path_->assign(local_path.c_str());
    if (mode_ == mode_group) {
        if (pub::IImGroup* group = services().group)
            group->EditGroupAvatar(static_cast<uint32_t>(std::wcstoul(group_id_.c_str(), nullptr, 10)), server_file);
        Close(result_ok);
        return;
    }
    auto* user = ask_module<pub::IImUser>(kx::module_ids::svcbridge, kx::interface_names::IImUser);
    if (!user) {
        QEL_LOG_ERROR(L"query_interface_ex by IImUser failed!!!");
        return;
    }
    user->EditAvatar(server_file);
    user->release();
    Close(result_ok);
}

}  // namespace qel::popkit
