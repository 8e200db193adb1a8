#include "ferlo_host/dlg_login.h"

#include <cstdlib>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/ferlo_main.h"
#include "ferlo_host/host_events.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/process_mutex.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "uilib/language.h"
#include "uilib/message_box.h"

namespace ferlo {

namespace {

using qel::kx::events::WM_GLB_IM2UI_IM_REG_RET;

bool autoclose_requested() {
    const char* value = std::getenv(autoclose_variable);
    return value && *value && std::string(value) != "0";
}

}  // namespace

dlg_login::dlg_login()
    : reg_ret_handler_([this](UiLib::EventArgs& args) { on_im_reg_ret(args); }),
      nic_handler_([this](UiLib::EventArgs& args) { on_nic_status(args); }) {}

dlg_login::~dlg_login() {
    get_login_event_center().RemoveEvent(WM_GLB_IM2UI_IM_REG_RET, &reg_ret_handler_);
    get_login_event_center().RemoveEvent(ferlo::EVT_NET_ADAPTER_CHANGED, &nic_handler_);
}

void dlg_login::init_plugins() {
    QEL_TRACE_SCOPE(L"init_plugins");
    dll_manager* manager = dll_manager::instance();
    if (!manager->init_plugins()) QEL_LOG_DEBUG(L"dlg_login::init_plugins() init failed");
    qel::kx::regist_info info;
    info.main = &manager->main();
    if (!manager->regist_plugins(&info)) QEL_LOG_DEBUG(L"dlg_login::init_plugins() regist failed");
}

void dlg_login::InitWindow() {
    main_object& main = dll_manager::instance()->main();
    main.set_login_window(this);
    init_components();
    main.create_statebank_wrapper();
    mode_ = parse_start_mode(host_arguments());
    if (mode_.kind == start_mode::forceout) {
        QEL_LOG_INFO(L"forceout login, cmd param[%ls]", host_arguments().front().c_str());
        UiLib::SetTimer(GetHWND(), timer_forceout_notice, 500);
    }
    if (mode_.kind != start_mode::logout) UiLib::SetTimer(GetHWND(), timer_auto_login, 50);
    get_login_event_center().RegisterEvent(WM_GLB_IM2UI_IM_REG_RET, &reg_ret_handler_);
    get_login_event_center().RegisterEvent(ferlo::EVT_NET_ADAPTER_CHANGED, &nic_handler_);
    QEL_LOG_INFO(L"dlg_login::InitWindow(): login window ready");
}

void dlg_login::Notify(UiLib::TNotifyUI& msg) {
    if (msg.sType == L"windowinit" && autoclose_requested()) {
        QEL_LOG_INFO(L"dlg_login: closing by request of %hs", autoclose_variable);
        Close();
        return;
    }
    WindowImplBase::Notify(msg);
}

void dlg_login::OnClick(UiLib::TNotifyUI& msg) {
    if (msg.pSender->GetName() == L"btn_login") {
        UiLib::CControlUI* account = m_PaintManager.FindControl(L"account");
        UiLib::CControlUI* password = m_PaintManager.FindControl(L"password");
        DoLoginParlo(account ? account->GetText().GetData() : nullptr,
                     password ? password->GetText().GetData() : nullptr);
    } else if (msg.pSender->GetName() == L"btn_close") {
        Close();
    }
}

UiLib::LRESULT dlg_login::HandleCustomMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM,
                                              bool& bHandled) {
    if (uMsg != UiLib::WM_TIMER) return 0;
    if (wParam == timer_auto_login) {
        UiLib::KillTimer(GetHWND(), timer_auto_login);
        QEL_LOG_INFO(L"dlg_login: no saved account to sign in with");
        bHandled = true;
    } else if (wParam == timer_forceout_notice) {
        UiLib::KillTimer(GetHWND(), timer_forceout_notice);
        const UiLib::CDuiString text = UiLib::CLanguageUI::GetString(L"login", L"forceout");
        UiLib::MessageBoxW::Show(GetHWND(), text.GetData(),
                                 UiLib::CLanguageUI::GetString(L"message_box", L"note_title").GetData());
        bHandled = true;
    }
    return 0;
}

void dlg_login::DoLoginParlo(const wchar_t* account, const wchar_t* password) {
    if (!account || !*account || !password || !*password) {
        QEL_LOG_ERROR(L"dlg_login::DoLoginParlo(): account or password missing");
        return;
    }
    switch (begin_login(process_mutex::instance(), account)) {
        case login_gate::already_signed_in:
            UiLib::MessageBoxW::Show(GetHWND(),
                                     UiLib::CLanguageUI::GetString(L"login", L"already_login").GetData(),
                                     UiLib::CLanguageUI::GetString(L"message_box", L"note_title").GetData());
            return;
        case login_gate::refused:
            QEL_LOG_INFO(L"dlg_login::DoLoginParlo(): another login of user[%ls] is running", account);
            return;
        case login_gate::proceed:
            break;
    }
    void* auth = nullptr;
    if (!dll_manager::instance()->main().query_interface_ex(&auth, qel::kx::module_ids::svcbridge,
                                                            qel::kx::interface_names::IImAuth)) {
        QEL_LOG_ERROR(L"dlg_login::DoLoginParlo(): no login service");
        process_mutex::instance().ReleaseUserLogging();
        return;
    }
    // The login request itself goes through the bridge's facade once it exists.
    static_cast<qel::kx::interface_base*>(auth)->release();
    process_mutex::instance().ReleaseUserLogging();
}

void dlg_login::on_im_reg_ret(UiLib::EventArgs& args) {
    process_mutex::instance().ReleaseUserLogging();
    if (args.wParam == 1 && args.lParam == 1) {
        process_mutex::instance().SetUserLogin();
        open_main_window();
    }
}

void dlg_login::on_nic_status(UiLib::EventArgs& args) {
    QEL_LOG_DEBUG(L"dlg_login::on_nic_status(): network %ls", args.wParam ? L"available" : L"not available");
}

void dlg_login::open_main_window() {
    auto* window = new dlg_ferlo_main;
    if (!window->Create(nullptr, UiLib::CLanguageUI::GetString(L"main_dlg", L"main").GetData(),
                        UiLib::WS_VISIBLE, 0)) {
        return;
    }
    window->CenterWindow();
    main_opened_ = true;
    Close();
}

void dlg_login::OnFinalMessage(UiLib::HWND) {
    if (dll_manager* manager = dll_manager::current()) {
        if (manager->main().login_window() == this) manager->main().set_login_window(nullptr);
    }
    if (!main_opened_) UiLib::PostQuitMessage(0);
    delete this;
}

}  // namespace ferlo
