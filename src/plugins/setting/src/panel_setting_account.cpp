#include "setting/panel_setting_account.h"

#include <uilib/image_text.h>
#include <uilib/message_box.h>
#include <uilib/window.h>

#include "framework/text.h"
#include "interface/ipemo_op.h"
#include "setting/plugin_context.h"
#include "setting/settings_store.h"

namespace qel::setting {

panel_setting_account::panel_setting_account() : setting_page(L"setting\\panel_setting_account.xml") {}

const UiLib::CNotifyPump::MessageMap* panel_setting_account::GetMessageMap() const {
    static const MessageMap map{nullptr, {On(L"click", L"", &panel_setting_account::on_click)}};
    return &map;
}

void panel_setting_account::InitWindow() {
    const std::optional<own_user> user = read_own_user();
    if (!user) return;
    if (UiLib::CControlUI* name = find(L"edit_name")) name->SetText(user->name.c_str());
    if (UiLib::CControlUI* sign = find(L"edit_sign")) {
        sign->SetText(user->signature.c_str());
        sign->SetToolTip(user->signature.c_str());
    }
    if (UiLib::CControlUI* id = find(L"edit_id"))
        id->SetText(kx::utility::fill_text_slots(language_text(L"dlg_setting", L"account"), {user->id_text()})
                        .c_str());
    kx::statebank_wrapper* data = context().global_data;
    UiLib::CControlUI* head = find(L"btn_head");
    if (!head || !data || !data->common_data_mgr) return;
    wchar_t face[glb::kFacePathCapacity] = {};
    data->common_data_mgr->get_user_face_file(user->id_text().c_str(), user->face_url.c_str(),
                                              user->face_selector, face);
    head->SetBkImage(UiLib::ImageFileDescription(face_file(face).c_str(), L"zoomalg='bilinear'").GetData());
}

void panel_setting_account::on_click(UiLib::TNotifyUI& msg) {
    if (sender_name(msg) != L"btn_logout") return;
    const int answer =
        UiLib::MessageBoxW::Show(window_handle(), language_text(L"dlg_setting", L"msgbox_exit_soft").c_str(),
                                 language_text(L"dlg_setting", L"msgbox_title").c_str(),
                                 UiLib::MessageBoxW::MBB_OKCANCEL, UiLib::MessageBoxW::MBI_INFORMATION, 0);
    if (answer != UiLib::MessageBoxW::MBR_FIRST) return;
    // Ends the client: the settings window closes and the main loop ends with the normal shutdown.
    if (UiLib::CWindowWnd* window = GetWindowBase()) window->Exit(1);
}

}  // namespace qel::setting
