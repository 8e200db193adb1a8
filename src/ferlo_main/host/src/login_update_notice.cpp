#include "ferlo_host/login_update_notice.h"

#include "ferlo_host/dlg_download_patch.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/login_texts.h"
#include "ferlo_host/main_object.h"
#include "interface/statebank_wrapper.h"
#include "uilib/language.h"
#include "uilib/message_box.h"

namespace ferlo {
namespace {

std::wstring language(const wchar_t* section, const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(section, key).GetData();
}

}  // namespace

void on_login_update_notice(UiLib::CWindowWnd& login_window) {
    qel::kx::statebank_wrapper* data = dll_manager::instance()->main().get_statebank_wrapper();
    qel::glb::icommon_data_mgr* common = data ? data->common_data_mgr.get() : nullptr;
    if (!common) return;
    if (common->needs_forced_update()) {
        const std::wstring caption = fill_text(language(L"download_update", L"update_note_caption"),
                                               language(L"common", L"product_name"));
        const std::wstring text =
            fill_text(language(L"download_update", L"update_force_note_text"), common->get_latest_version());
        if (UiLib::MessageBoxW::Show(login_window.GetHWND(), text.c_str(), caption.c_str(),
                                     UiLib::MessageBoxW::MBB_OK, UiLib::MessageBoxW::MBI_WARNING, 0,
                                     8) == UiLib::MessageBoxW::MBR_FIRST) {
            login_window.ShowWindow(false, false);
            show_update_dialog(login_window.GetHWND(), 1);
        }
        login_window.Exit(0);
        return;
    }
    dlg_download_patch& update = dlg_download_patch::instance();
    if (common->has_newer_version() && !update.is_other_client_running())
        update.check_update_and_start(false, true);
}

}  // namespace ferlo
