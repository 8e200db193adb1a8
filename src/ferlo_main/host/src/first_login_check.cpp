// The main window's first-login prompt: once per account, a user whose name is still the account
// text and who has no head image is asked for a nickname.
#include <string>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dlg_modify_nickname.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/main_object.h"
#include "interface/event_ids.h"
#include "interface/statebank_wrapper.h"
#include "uilib/language.h"
#include "winport/profile.h"

namespace ferlo {

namespace {

struct first_login_facts {
    bool first_login = false;
    bool default_name = false;
};

first_login_facts read_facts(main_object& main) {
    first_login_facts facts;
    qel::kx::statebank_wrapper* data = main.get_statebank_wrapper();
    qel::glb::iuser_mgr* manager = data ? data->user_mgr.get() : nullptr;
    if (!manager) return facts;
    manager->lock();
    qel::kx::interface_lock guard(manager);
    facts.first_login = manager->state != 0;
    if (manager->user) {
        const std::wstring account = manager->account->c_str() ? manager->account->c_str() : L"";
        const std::wstring name = manager->user->nickname->c_str() ? manager->user->nickname->c_str() : L"";
        const bool no_avatar = !manager->user->face_url->c_str() || !*manager->user->face_url->c_str();
        facts.default_name = account == name && no_avatar;
    }
    return facts;
}

}  // namespace

void dlg_ferlo_main::register_first_login_event() {
    listen(get_main_event_center(), qel::kx::events::WM_GLB_SVCBRIDGE_GET_MY_INFO_SUCCESS,
           [this](UiLib::EventArgs&) { check_first_login(); });
}

void dlg_ferlo_main::check_first_login() {
    main_object& main = dll_manager::instance()->main();
    const first_login_facts facts = read_facts(main);
    if (!facts.first_login) return;
    const std::wstring file = std::wstring(main.get_path(qel::kx::path_account)) + L"user_config.ini";
    if (winport::get_profile_int(L"note", L"first_login", 0, file) != 0) return;
    winport::write_profile_string(L"note", L"first_login", L"1", file);
    if (!facts.default_name) return;
    auto* prompt = new dlg_modify_nickname(this);
    const UiLib::CDuiString caption = UiLib::CLanguageUI::GetString(L"main", L"modify_nickname");
    if (!prompt->Create(GetHWND(), caption.GetData(), dlg_modify_nickname::window_style, 0)) {
        delete prompt;
        return;
    }
    prompt->CenterWindow();
    prompt->ShowModal();
}

}  // namespace ferlo
