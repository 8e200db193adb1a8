/*
 * Offers the plugin's services to the host: a test download, the head image editor and the dialogs
 * for changing a binding. The transfer module and one session are obtained on construction and
 * reused by each download, while the dialogs run modally and return their result to the caller.
 */
#include "popkit/popkit_impl.h"

#include <cwchar>
#include <string>

#include "filexfer/ifilexfer.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/module_ids.h"
#include "popkit/dlg_modify_bind.h"
#include "popkit/modal_window.h"
#include "popkit/plugin_services.h"
#include "popkit/window_head_edit.h"

namespace qel::popkit {

namespace {

// Where the test file comes from: a service address of the web configuration.
constexpr const wchar_t* kTestDownloadKey = L"pc_test_download_url";
constexpr int32_t kDownloadType = 2;

std::wstring test_download_url() {
    auto* configuration = ask_module<glb::iweb_srv_ini_op>(kx::module_ids::statebank, L"iweb_srv_ini_op");
    if (!configuration) return {};
    kx::str_impl url;
    configuration->get_url(kTestDownloadKey, L"", &url);
    // The address was written into a local string, so the configuration can be released before it
    // is read.
    configuration->release();
    return url.c_str() ? url.c_str() : L"";
}

}  // namespace

popkit_impl::popkit_impl() {
    transfer_ = ask_module<file_trans::ifilexfer>(kx::module_ids::filexfer, kx::interface_names::ifilexfer);
    // A failed creation leaves a null session, which test_download and the destructor both check;
    // the plugin's other services still work.
    if (transfer_ && !transfer_->create_session(&session_)) session_ = nullptr;
}

popkit_impl::~popkit_impl() {
    // The session came from the transfer module, so it is given back first.
    if (session_) session_->release();
    if (transfer_) transfer_->release();
}

bool popkit_impl::query_interface(void** out, const wchar_t* name) {
    if (!out || !name || std::wcscmp(name, interface_name) != 0) return false;
    *out = static_cast<ipopkit_interface*>(this);
    return true;
}

int32_t popkit_impl::test_download() {
    const std::wstring url = test_download_url();
    kx::imain* host = services().host;
    const wchar_t* folder = host ? host->get_path(kx::path_account) : nullptr;
    // Everything is checked before the session is touched: if the module, session, address or
    // account folder is missing, the result is 0 and no transfer starts.
    if (!transfer_ || !session_ || url.empty() || !folder) return 0;
    session_->set_url(url.c_str());
    // The file name is fixed, so each test download uses the same path in the account folder.
    session_->set_local_path((std::wstring(folder) + L"https.jpg").c_str());
    session_->set_type(kDownloadType);
    return transfer_->transfer(session_);
}

int32_t popkit_impl::edit_head_image(UiLib::HWND parent) {
    return window_head_edit::instance().show_modal(parent);
}

int32_t popkit_impl::modify_bind(UiLib::HWND parent, int mode) {
    // The dialog lives on the stack, which works because run_modal returns only after it has
    // closed.
    dlg_modify_bind window(mode);
    return static_cast<int32_t>(run_modal(window, parent, L""));
}

int32_t popkit_impl::modify_bind_0(UiLib::HWND parent) {
    return modify_bind(parent, 0);
}

int32_t popkit_impl::modify_bind_1(UiLib::HWND parent) {
    return modify_bind(parent, 1);
}

int32_t popkit_impl::modify_bind_2(UiLib::HWND parent) {
    return modify_bind(parent, 2);
}

}  // namespace qel::popkit
