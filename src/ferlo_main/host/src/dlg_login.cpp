#include "ferlo_host/dlg_login.h"

#include <cstdlib>
#include <ctime>
#include <thread>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/bridge_facade.h"
#include "ferlo_host/combo_dropbox_item.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dlg_login_auth.h"
#include "ferlo_host/dlg_register_base.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/ferlo_main.h"
#include "ferlo_host/host_events.h"
#include "ferlo_host/login_page_functions.h"
#include "ferlo_host/login_texts.h"
#include "ferlo_host/login_update_notice.h"
#include "ferlo_host/login_web_views.h"
#include "ferlo_host/login_workers.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/process_mutex.h"
#include "ferlo_host/web_srv_ini_op_helper.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iconfig.h"
#include "interface/pub/ihelper.h"
#include "interface/pub/iim_auth.h"
#include "interface/pub/login_result.h"
#include "interface/statebank_wrapper.h"
#include "qel_browser/cef_browser_ui.h"
#include "uilib/button.h"
#include "uilib/combo.h"
#include "uilib/dispatcher.h"
#include "uilib/label.h"
#include "uilib/language.h"
#include "uilib/message_box.h"
#include "uilib/process_windows.h"
#include "uilib/rich_edit.h"
#include "uilib/tab_layout.h"

namespace ferlo {
namespace {

namespace ev = qel::kx::events;

constexpr const wchar_t* lang = L"dlg_login";
constexpr int32_t detail_load_animation = 30602;

std::wstring text_of(const wchar_t* section, const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(section, key).GetData();
}

const text_lookup& language() {
    static const text_lookup lookup = [](const wchar_t* section, const wchar_t* key) {
        return text_of(section, key);
    };
    return lookup;
}

bool autoclose_requested() {
    const char* value = std::getenv(autoclose_variable);
    return value && *value && std::string(value) != "0";
}

qel::curl::http_client_interface* new_http_client() {
    void* found = nullptr;
    main_object* main = main_object::instance();
    if (!main || !main->query_interface_ex(&found, qel::kx::module_ids::httpwrap,
                                           qel::kx::interface_names::http_client_interface))
        return nullptr;
    return static_cast<qel::curl::http_client_interface*>(found);
}

std::wstring trimmed(const std::wstring& text) {
    const auto blank = [](wchar_t c) {
        return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == 0x3000;
    };
    size_t first = 0;
    while (first < text.size() && blank(text[first])) ++first;
    size_t last = text.size();
    while (last > first && blank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

std::wstring face_icon(const std::wstring& face) {
    return L"file='" + face + L"' zoomalg='bilinear'";
}

}  // namespace

dlg_login::dlg_login()
    : events_{{ev::WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS,
               [this](UiLib::EventArgs& a) { on_login_config(a); }},
              {ev::EVT_GET_CONFIG_BEFORE_LOGIN_FAILED, [this](UiLib::EventArgs& a) { on_login_config(a); }},
              {EVT_LOGIN_ERROR, [this](UiLib::EventArgs& a) { on_login_error(a); }},
              {ev::WM_GLB_IM2UI_IM_REG_RET, [this](UiLib::EventArgs& a) { on_im_reg_ret(a); }},
              {ev::EVT_NEW_VERSION_FIRST_NOTICE, [this](UiLib::EventArgs& a) { on_im_nofity_update(a); }},
              {EVT_DELETE_SAVED_LOGIN, [this](UiLib::EventArgs& a) { on_delete_saved_login(a); }},
              {EVT_NET_ADAPTER_CHANGED, [this](UiLib::EventArgs& a) { on_net_changed(a); }},
              {EVT_PATCH_UPDATE_LAUNCHED, [this](UiLib::EventArgs& a) { on_update_launched(a); }},
              {ev::EVT_LOGIN_NEED_AUTH, [this](UiLib::EventArgs& a) { open_auth_page(a); }}} {}

dlg_login::~dlg_login() {
    remove_events();
}

const dlg_login::MessageMap* dlg_login::GetMessageMap() const {
    static const MessageMap map{WindowImplBase::GetMessageMap(),
                                {On(L"return", nullptr, &dlg_login::on_return),
                                 On(L"windowinit", nullptr, &dlg_login::on_window_init),
                                 On(L"itemselect", nullptr, &dlg_login::on_account_select),
                                 On(L"textchanged", nullptr, &dlg_login::on_account_changed)}};
    return &map;
}

void dlg_login::init_plugins() {
    QEL_TRACE_SCOPE(L"init_plugins");
    dll_manager* manager = dll_manager::instance();
    if (!manager->init_plugins()) QEL_LOG_DEBUG(L"dlg_login::init_plugins() init failed");
    qel::kx::regist_info info;
    info.main = &manager->main();
    if (!manager->regist_plugins(&info)) QEL_LOG_DEBUG(L"dlg_login::init_plugins() regist failed");
}

void dlg_login::register_events() {
    for (registration& row : events_) get_login_event_center().RegisterEvent(row.id, &row.handler);
    events_registered_ = true;
}

void dlg_login::remove_events() {
    if (!events_registered_) return;
    for (registration& row : events_) get_login_event_center().RemoveEvent(row.id, &row.handler);
    events_registered_ = false;
}

void dlg_login::InitWindow() {
    QEL_TRACE_SCOPE(L"dlg_login::InitWindow");
    UiLib::PublishWindow(GetHWND());
    host().set_login_window(this);
    // Before the components load: results they post while they register are not lost.
    register_events();
    init_components();
    host().create_statebank_wrapper();
    find_controls();
    load_saved_logins();
    if (edit_account_ && edit_account_->GetText().IsEmpty() && combo_account_) combo_account_->SetFocus();
    read_command_line();
}

void dlg_login::find_controls() {
    UiLib::CPaintManagerUI& pm = m_PaintManager;
    edit_account_ = dynamic_cast<UiLib::CRichEditUI*>(pm.FindControl(L"edit_account"));
    edit_password_ = dynamic_cast<UiLib::CRichEditUI*>(pm.FindControl(L"edit_password"));
    combo_account_ = dynamic_cast<UiLib::CComboUI*>(pm.FindControl(L"combo_account"));
    opt_remember_ = dynamic_cast<UiLib::COptionUI*>(pm.FindControl(L"opt_remember"));
    icon_account_ = pm.FindControl(L"icon_account");
    tab_layout_ = dynamic_cast<UiLib::CTabLayoutUI*>(pm.FindControl(L"tab_layout"));
    cef_bk_ = dynamic_cast<login_web_view*>(pm.FindControl(L"cef_bk"));
    cef_qrcode_ = dynamic_cast<login_web_view*>(pm.FindControl(L"cef_QRcode"));
    if (cef_qrcode_)
        cef_qrcode_->on_browser_made([this](UiLib::CCefBrowserUI& page) { register_page_functions(*this, page); });
    lab_err_desc_ = pm.FindControl(L"lab_err_desc");
    if (UiLib::CControlUI* logo = pm.FindControl(L"lab_logo"))
        logo->SetBkImage(host().get_skin_logo_path(L"67.png").c_str());
    if (edit_account_ && combo_account_) {
        edit_account_->SetTag(reinterpret_cast<UiLib::UINT_PTR>(combo_account_));
        combo_account_->SetTag(reinterpret_cast<UiLib::UINT_PTR>(edit_account_));
    }
    if (edit_account_) {
        // The account edit lies over the drop-down: the drop-down sees the mouse over it too.
        edit_account_->OnEvent += [this](void* param) {
            auto* event = static_cast<UiLib::TEventUI*>(param);
            const bool hover = event && (event->Type == UiLib::UIEVENT_MOUSEENTER ||
                                         event->Type == UiLib::UIEVENT_MOUSELEAVE ||
                                         event->Type == UiLib::UIEVENT_MOUSEMOVE);
            if (hover && combo_account_) combo_account_->DoEvent(*event);
            return true;
        };
        edit_account_->SetWantReturn(false);
    }
    if (edit_password_) edit_password_->SetWantReturn(false);
    const qel::glb::icfg_read_mgr* config = ui_config();
    const auto show = [&](const wchar_t* name, bool visible) {
        if (UiLib::CControlUI* control = pm.FindControl(name)) control->SetVisible(visible);
    };
    show(L"btn_weixin", config && config->weixin_login != 0);
    show(L"btn_register", !config || config->register_account != 0);
    show(L"btn_forgot_pwd", !config || config->hide_forget_pwd != 1);
}

void dlg_login::read_command_line() {
    mode_ = parse_start_mode(host_arguments());
    if (mode_.kind == start_mode::forceout) {
        QEL_LOG_INFO(L"forceout login, cmd param[%ls]", host_arguments().front().c_str());
        UiLib::SetTimer(GetHWND(), timer_forceout_notice, 500);
    }
    if (mode_.kind != start_mode::logout) UiLib::SetTimer(GetHWND(), timer_auto_login, 50);
}

qel::glb::icfg_read_mgr* dlg_login::ui_config() const {
    const qel::kx::statebank_wrapper* wrapper = host().get_statebank_wrapper();
    return wrapper ? wrapper->cfg_read_mgr.get() : nullptr;
}

std::wstring dlg_login::web_url(const wchar_t* key) const {
    web_srv_ini_op_helper helper;
    helper.init(&host());
    return helper.get_url(key, L"");
}

saved_logins dlg_login::store() const {
    const qel::kx::statebank_wrapper* wrapper = host().get_statebank_wrapper();
    return saved_logins(wrapper ? wrapper->root.get() : nullptr,
                        std::wstring(host().get_path(qel::kx::path_data)) + L"sys_face/1_a.png");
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
    const UiLib::CDuiString name = msg.pSender->GetName();
    UiLib::CPaintManagerUI& pm = m_PaintManager;
    const qel::glb::icfg_read_mgr* config = ui_config();
    if (name == L"btnSysClose") {
        Exit(0);
    } else if (name == L"btn_login") {
        do_login();
    } else if (name == L"btn_cancel") {
        on_cancel();
    } else if (name == L"btn_back" || name == L"btn_register_back" || name == L"btn_pwd_back") {
        show_page(pm.FindControl(L"layout_panel_login"));
    } else if (name == L"btn_forgot_pwd" || name == L"btn_get_pwd") {
        if (!config || config->hide_forget_pwd != 1) show_page(pm.FindControl(L"layout_panel_pwd"));
    } else if (name == L"btn_register") {
        if (!config || config->register_account != 0) show_page(pm.FindControl(L"layout_panel_register"));
    } else if (name == L"btn_weixin") {
        if (!network_up_) show_error(-604, -1);
    } else if (name == L"btn_QRcode") {
        show_web_page(1);
    } else if (name == L"btnSysSetting") {
        // Below the button, its left edge aligned; the window acts on none of the items.
        const UiLib::RECT pos = msg.pSender->GetPos();
        UiLib::POINT at{pos.left, pos.bottom};
        UiLib::ClientToScreen(GetHWND(), &at);
        menu_keeper_.Popup(L"menu_tray.xml", at, 1, GetHWND());
    } else {
        WindowImplBase::OnClick(msg);
    }
}

UiLib::LRESULT dlg_login::MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                         bool& bHandled) {
    const UiLib::LRESULT result = WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
    if (uMsg != UiLib::WM_TIMER) return result;
    if (wParam == timer_auto_login) {
        UiLib::KillTimer(GetHWND(), timer_auto_login);
        if (auto_login_ && !login_started_) do_login();
        bHandled = true;
    } else if (wParam == timer_forceout_notice) {
        UiLib::KillTimer(GetHWND(), timer_forceout_notice);
        show_forceout_notice();
        bHandled = true;
    }
    return result;
}

void dlg_login::show_forceout_notice() {
    const std::wstring caption = text_of(lang, L"msgbox_title_account");
    const std::wstring text = forceout_notice_text(mode_.code, mode_.device, language());
    if (mode_.code == 13) {
        UiLib::MessageBoxW::Show(GetHWND(), text.c_str(), caption.c_str(), 1, 2, 0);
        return;
    }
    const std::wstring reset = text_of(lang, L"msgbox_def_button_reset_password");
    const int answer =
        UiLib::MessageBoxW::Show(GetHWND(), text.c_str(), caption.c_str(), 2, 2, 0, 0, reset.c_str());
    if (answer == UiLib::MessageBoxW::MBR_FIRST) show_page(m_PaintManager.FindControl(L"layout_panel_pwd"));
}

void dlg_login::hint_empty_field(const wchar_t* tip, const wchar_t* text_key, UiLib::CControlUI* focus) {
    if (edit_account_) {
        edit_account_->SetLanguageGroup(lang);
        edit_account_->SetToolTip(tip);
    }
    if (lab_err_desc_) {
        lab_err_desc_->SetText(text_of(lang, text_key).c_str());
        if (focus) focus->SetFocus();
    }
}

void dlg_login::set_error_line(const std::wstring& text) {
    if (lab_err_desc_) lab_err_desc_->SetText(text.c_str());
}

void dlg_login::do_login() {
    QEL_TRACE_SCOPE(L"dlg_login::do_login");
    UiLib::CControlUI* cancel = m_PaintManager.FindControl(L"btn_cancel");
    if (cancel) cancel->SetEnabled(true);
    std::wstring account = edit_account_ ? edit_account_->GetText().GetData() : L"";
    password_ = edit_password_ ? edit_password_->GetText().GetData() : L"";
    // The account is not logged, only its length.
    QEL_LOG_INFO(L"dlg_login::do_login() acc=%zu", account.size());
    account = trimmed(account);
    if (account.empty()) {
        hint_empty_field(L"<langid::account_empty>", L"msgbox_text_account_empty", edit_account_);
        return;
    }
    if (password_.empty()) {
        if (edit_password_) edit_password_->SetText(L"");
        hint_empty_field(L"<langid::password_empty>", L"msgbox_text_password_empty", edit_password_);
        return;
    }
    show_logging();
    if (cancelled_) {
        // A cancelled login has not ended yet: its result, whatever it is, must not be taken
        // for this attempt's, which starts once it came.
        resume_after_cancel_ = true;
        return;
    }
    if (!config_ready_) {
        // The fetch of the start-up may be running still; one that failed is asked again, and
        // its answer (24177 or 24178) ends the wait.
        if (config_failed_) ask_configuration_again();
        return;
    }
    const qel::glb::icfg_read_mgr* config = ui_config();
    if (config && config->check_ad != 0) {
        const std::wstring check_url = config->check_url ? config->check_url->c_str() : L"";
        if (check_url.size() < 8) {
            // A check that cannot be asked must not leave the logging panel up for ever.
            show_error(-602, 0);
            return;
        }
        directory_check check{account, password_, check_url,
                              config->qel_pwd ? config->qel_pwd->c_str() : L""};
        login_worker_threads::instance().start(new_http_client, [check](const http_client_factory& tracked) {
            run_directory_check(
                check, tracked,
                [](int32_t code, int32_t detail) {
                    get_login_event_center().PostEvent(EVT_LOGIN_ERROR, static_cast<UiLib::WPARAM>(code),
                                                       detail);
                },
                [](const std::wstring& account, const std::wstring& password) {
                    // The window may be gone by now: look it up on the UI thread.
                    UiLib::Dispatcher::Post([account, password] {
                        main_object* main = main_object::instance();
                        auto* window = main ? static_cast<dlg_login*>(main->login_window()) : nullptr;
                        // A check the user cancelled meanwhile signs nobody in.
                        if (window && window->logging_shown())
                            window->DoLoginParlo(account.c_str(), password.c_str());
                    });
                });
        });
        return;
    }
    DoLoginParlo(account.c_str(), password_.c_str());
}

void dlg_login::DoLoginParlo(const wchar_t* account, const wchar_t* password) {
    if (!account || !password) {
        QEL_LOG_INFO(
            L"void dlg_login::DoLoginParlo(LPCTSTR lpszAccount, LPCTSTR lpszPassword) lpszAccount or "
            L"lpszPassword is null!");
        return;
    }
    process_mutex& mutexes = process_mutex::instance();
    if (mutexes.IsUserLogging(account)) {
        show_already_login();
        return;
    }
    attempt_ = store().prepare_attempt(account, password, remembered_presence_, auto_login_);
    if (!attempt_) {
        end_attempt(L"err_unknown");
        return;
    }
    const auto auth = bridge_facade<qel::pub::IImAuth>(qel::kx::interface_names::IImAuth);
    if (!auth) {
        QEL_LOG_ERROR(
            L"dlg_login::DoLoginParlo(LPCTSTR lpszAccount, LPCTSTR lpszPassword) query_interface_ex failed");
        end_attempt(L"err_no_interface");
        return;
    }
    // Another copy may have started a login of the account since the probe: this one stops.
    if (!mutexes.SetUserLogging(account)) {
        show_already_login();
        return;
    }
    reqid_ = auth->LoginWithAccountPwd(account, password, 1);
    if (reqid_ == 0) {
        // Refused before it was sent (no IM server known, a forced update): no result follows.
        QEL_LOG_INFO(L"dlg_login::DoLoginParlo() login refused by the bridge");
        mutexes.ReleaseUserLogging();
        end_attempt(L"get_login_config_fail");
        return;
    }
    login_started_ = true;
}

void dlg_login::end_attempt(const wchar_t* text_key) {
    if (UiLib::CControlUI* logging = m_PaintManager.FindControl(L"layout_panel_loging"))
        logging->SetVisible(false);
    show_page(m_PaintManager.FindControl(L"layout_panel_login"));
    set_error_line(text_key ? text_of(lang, text_key) : std::wstring());
}

void dlg_login::ask_configuration_again() {
    config_failed_ = false;
    const auto config = bridge_facade<qel::pub::IConfig>(qel::pub::IConfig::interface_name);
    if (!config || config->GetConfigsNoLogin() == 0) {
        config_failed_ = true;
        end_attempt(L"get_login_config_fail");
    }
}

bool dlg_login::logging_shown() {
    UiLib::CControlUI* logging = m_PaintManager.FindControl(L"layout_panel_loging");
    return logging && logging->IsVisible();
}

void dlg_login::on_cancel() {
    QEL_LOG_INFO(L"click btn_cancel");
    if (reqid_ == 0) {
        // Nothing was sent yet (the configuration or the directory check is awaited): no result
        // will come to end the wait, so the form comes back now.
        end_attempt(nullptr);
        return;
    }
    resume_after_cancel_ = false;
    if (!cancelled_) {
        const auto helper = bridge_facade<qel::pub::IHelper>(qel::pub::IHelper::interface_name);
        if (!helper) return;
        cancelled_ = true;
        helper->CancelService(reqid_);
    }
    // The SDK may hold the cancelled request up to its time-out: the form comes back now, and the
    // request's result, when it comes, only drops the long connection.
    end_attempt(nullptr);
}

void dlg_login::GoBackLogin(const wchar_t* account, const wchar_t* password) {
    if (!account || !*account || !password || !*password) {
        QEL_LOG_INFO(L"dlg_login::GoBackLogin(): param null");
        return;
    }
    if (edit_account_) edit_account_->SetText(account);
    if (edit_password_) edit_password_->SetText(password);
    password_ = password;
    show_logging();
    DoLoginParlo(account, password);
    remove_register_page();
}

void dlg_login::show_page(UiLib::CControlUI* container) {
    if (tab_layout_ && container) tab_layout_->SelectItem(container);
    open_register_page(container);
}

void dlg_login::show_error(int32_t code, int32_t detail) {
    UiLib::CPaintManagerUI& pm = m_PaintManager;
    if (UiLib::CControlUI* logging = pm.FindControl(L"layout_panel_loging")) logging->SetVisible(false);
    show_page(pm.FindControl(L"layout_panel_err"));
    UiLib::CControlUI* content = pm.FindControl(L"label_content");
    UiLib::CControlUI* get_pwd = pm.FindControl(L"btn_get_pwd");
    if (get_pwd) get_pwd->SetVisible(false);
    const login_error_view view = login_error_text(code, detail, language());
    if (content) content->SetText(view.text.c_str());
    const qel::glb::icfg_read_mgr* config = ui_config();
    if (view.password_form && get_pwd && (!config || config->hide_forget_pwd != 1)) get_pwd->SetVisible(true);
}

void dlg_login::show_web_page(int32_t kind) {
    if (kind != 0 && !network_up_) {
        show_error(-604, -1);
        return;
    }
    if (kind == 1) {
        const std::wstring url = web_url(L"pc_scan_qrcode_url");
        if (!cef_qrcode_ || !cef_qrcode_->load(url)) return;
        show_page(m_PaintManager.FindControl(L"layout_panel_QRcode"));
        cef_qrcode_->focus_page();
        return;
    }
    if (animation_loaded_) return;
    const std::wstring url = web_url(L"pc_login_animation_url");
    if (!cef_bk_ || !cef_bk_->load(url)) return;
    animation_loaded_ = true;
}

UiLib::CControlUI* dlg_login::CreateControl(UiLib::LPCTSTR pstrClass) {
    if (pstrClass && std::wstring(pstrClass) == L"CefBrowser") return new login_web_view;
    return WindowImplBase::CreateControl(pstrClass);
}

void dlg_login::close_sub_pages() {
    remove_auth_page();
    remove_register_page();
    show_page(m_PaintManager.FindControl(L"layout_panel_login"));
}

void dlg_login::remove_auth_page() {
    if (!auth_page_) return;
    auth_page_->stop_countdown();
    // The page may be running one of its own handlers now; deleting it detaches its controls.
    std::shared_ptr<dlg_login_auth> page(auth_page_.release());
    UiLib::Dispatcher::Post([page]() mutable { page.reset(); });
}

void dlg_login::show_logging() {
    if (UiLib::CControlUI* logging = m_PaintManager.FindControl(L"layout_panel_loging")) {
        logging->SetVisible(true);
        logging->SetFocus();
    }
}

void dlg_login::show_auth_page() {
    if (UiLib::CControlUI* logging = m_PaintManager.FindControl(L"layout_panel_loging"))
        logging->SetVisible(false);
    show_page(m_PaintManager.FindControl(L"layout_panel_auth"));
}

void dlg_login::fill_from_page(const std::wstring& account, const std::wstring& password,
                               UiLib::CCefBrowserUI* page) {
    if (!account.empty() && !password.empty()) {
        account_set_by_page_ = true;
        if (edit_account_) edit_account_->SetText(account.c_str());
        if (edit_password_) edit_password_->SetText(password.c_str());
        if (opt_remember_) opt_remember_->Selected(false);
    }
    if (page) page->LoadUrl(L"about:blank");
    show_page(m_PaintManager.FindControl(L"layout_panel_login"));
}

void dlg_login::show_already_login() {
    end_attempt(L"err_already_login");
}

void dlg_login::on_return(UiLib::TNotifyUI&) {
    if (forward_return_to_register_page()) return;
    UiLib::CControlUI* login_page = m_PaintManager.FindControl(L"layout_panel_login");
    if (!tab_layout_ || !login_page || tab_layout_->GetCurSel() != tab_layout_->GetItemIndex(login_page))
        return;
    const bool has_account = edit_account_ && !edit_account_->GetText().IsEmpty();
    const bool has_password = edit_password_ && !edit_password_->GetText().IsEmpty();
    if (has_account && has_password) {
        do_login();
        return;
    }
    const std::wstring caption = text_of(lang, L"msgbox_title_account");
    if (has_account) {
        if (edit_password_ && m_PaintManager.GetFocus() == edit_password_) {
            if (edit_account_) {
                edit_account_->SetLanguageGroup(lang);
                edit_account_->SetToolTip(L"<langid::password_empty>");
            }
            UiLib::MessageBoxW::Show(GetHWND(), text_of(lang, L"msgbox_text_password_empty").c_str(),
                                     caption.c_str(), 1, 2);
        }
        if (edit_password_) edit_password_->SetFocus();
        return;
    }
    if (edit_account_) {
        edit_account_->SetLanguageGroup(lang);
        edit_account_->SetToolTip(L"<langid::account_empty>");
    }
    UiLib::MessageBoxW::Show(GetHWND(), text_of(lang, L"msgbox_text_account_empty").c_str(), caption.c_str(),
                             1, 2);
    if (edit_account_) edit_account_->SetFocus();
}

void dlg_login::on_window_init(UiLib::TNotifyUI&) {
    // The window is up: the bridge comes after its first paint, and an attempt made meanwhile
    // waits for its configuration like one made while the configuration is on its way.
    load_later_components();
    show_web_page(0);
}

// Saved logins ----------------------------------------------------------------------------------

void dlg_login::set_account_icon(const std::wstring& face) {
    if (icon_account_) icon_account_->SetBkImage(face_icon(face).c_str());
}

void dlg_login::set_unknown_account_icon() {
    if (icon_account_) icon_account_->SetBkImage(L"file='login\\icon_account.png' dest='3,3,17,17'");
}

void dlg_login::load_saved_logins() {
    const saved_logins logins = store();
    // Until a saved account gives its face, the slot shows the generic account picture: an empty
    // slot would leave the fields hanging right of the button's edge.
    set_unknown_account_icon();
    if (!logins.available() || !combo_account_) return;
    combo_account_->RemoveAll();
    int index = 0;
    const std::vector<saved_login_row> rows = logins.rows();
    for (const saved_login_row& row : rows) index = add_saved_login_item(row, index);
    if (!rows.empty()) combo_account_->SelectItem(0, false);
    const std::optional<saved_login_row> latest = logins.latest();
    if (!latest) return;
    if (edit_account_) edit_account_->SetText(latest->account.c_str());
    if (latest->save_password) {
        if (edit_password_) edit_password_->SetText(latest->password.c_str());
        if (opt_remember_) opt_remember_->Selected(true);
    }
    set_account_icon(latest->face);
    auto_login_ = latest->auto_login != 0;
    remembered_presence_ = latest->login_status;
}

int dlg_login::add_saved_login_item(const saved_login_row& row, int index) {
    if (index == -1 || !combo_account_) return -1;
    auto* item = new combo_dropbox_item(row.account, row.user_id, row.password, row.face, row.save_password,
                                        row.login_status);
    item->SetOwner(this);
    if (!combo_account_->AddAt(item, index)) {
        delete item;
        return index;
    }
    return index + 1;
}

void dlg_login::on_account_select(UiLib::TNotifyUI& msg) {
    if (msg.pSender != combo_account_ || !combo_account_) return;
    auto* row = dynamic_cast<combo_dropbox_item*>(combo_account_->GetItemAt(combo_account_->GetCurSel()));
    if (!row) return;
    if (edit_account_) edit_account_->SetText(row->GetAccount().c_str());
    set_account_icon(row->GetFace());
    if (edit_password_) edit_password_->SetText(row->IsSavePassword() ? row->GetPassword().c_str() : L"");
    if (opt_remember_) opt_remember_->Selected(row->IsSavePassword());
    if (edit_password_) edit_password_->SetFocus();
}

void dlg_login::on_account_changed(UiLib::TNotifyUI& msg) {
    if (msg.pSender != edit_account_ || !edit_account_) return;
    if (account_set_by_page_) {
        set_unknown_account_icon();
        account_set_by_page_ = false;
        if (combo_account_) combo_account_->SelectItem(-1, false);
        return;
    }
    const std::wstring account = edit_account_->GetText().GetData();
    if (!account.empty() && combo_account_) {
        for (int i = 0; i < combo_account_->GetCount(); ++i) {
            auto* row = dynamic_cast<combo_dropbox_item*>(combo_account_->GetItemAt(i));
            if (!row || row->GetAccount() != account) continue;
            if (row->IsSavePassword() && edit_password_) edit_password_->SetText(row->GetPassword().c_str());
            set_account_icon(row->GetFace());
            if (opt_remember_) opt_remember_->Selected(row->IsSavePassword());
            return;
        }
    }
    set_unknown_account_icon();
    if (edit_password_ && !edit_password_->GetText().IsEmpty()) edit_password_->SetText(L"");
    if (opt_remember_) opt_remember_->Selected(false);
    if (combo_account_) combo_account_->SelectItem(-1, false);
}

void dlg_login::on_delete_saved_login(UiLib::EventArgs& args) {
    const int index = static_cast<int>(static_cast<intptr_t>(args.wParam));
    if (!combo_account_ || index < 0 || index >= combo_account_->GetCount()) return;
    auto* row = dynamic_cast<combo_dropbox_item*>(combo_account_->GetItemAt(index));
    if (!row) return;
    const std::wstring account = row->GetAccount();
    combo_account_->Remove(row);
    store().remove(account);
    if (combo_account_->GetCount() > 0) {
        auto* first = dynamic_cast<combo_dropbox_item*>(combo_account_->GetItemAt(0));
        if (!first) return;
        if (edit_account_) edit_account_->SetText(first->GetAccount().c_str());
        if (opt_remember_) opt_remember_->Selected(first->IsSavePassword());
        remembered_presence_ = first->GetLoginStatus();
        return;
    }
    if (edit_account_) edit_account_->SetText(L"");
    if (edit_password_) edit_password_->SetText(L"");
    if (opt_remember_) opt_remember_->Selected(false);
    remembered_presence_ = 0;
}

void dlg_login::save_login_info() {
    const qel::kx::statebank_wrapper* wrapper = host().get_statebank_wrapper();
    if (!wrapper || !attempt_) return;
    const int32_t user = wrapper->user_mgr.get_user_number();
    store().store_success(attempt_, user, opt_remember_ && opt_remember_->IsSelected(),
                          static_cast<int64_t>(std::time(nullptr)), wrapper->user_status_mgr.get());
}

// Results ---------------------------------------------------------------------------------------

void dlg_login::on_login_config(UiLib::EventArgs& args) {
    if (args.wParam != 1) return;
    UiLib::CControlUI* logging = m_PaintManager.FindControl(L"layout_panel_loging");
    if (args.id == static_cast<UiLib::UINT>(ev::WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS)) {
        show_web_page(0);
        config_ready_ = true;
        config_failed_ = false;
        if (logging && logging->IsVisible()) do_login();
        return;
    }
    if (logging) logging->SetVisible(false);
    config_ready_ = false;
    config_failed_ = true;
    set_error_line(text_of(lang, L"get_login_config_fail"));
}

void dlg_login::on_login_error(UiLib::EventArgs& args) {
    const auto code = static_cast<int32_t>(static_cast<intptr_t>(args.wParam));
    const auto detail = static_cast<int32_t>(args.lParam);
    if (code != 0) {
        show_error(code, detail);
    } else if (detail == detail_load_animation) {
        show_web_page(0);
    }
}

void dlg_login::on_im_reg_ret(UiLib::EventArgs& args) {
    reqid_ = 0;
    process_mutex::instance().ReleaseUserLogging();
    if (UiLib::CControlUI* logging = m_PaintManager.FindControl(L"layout_panel_loging"))
        logging->SetVisible(false);
    show_page(m_PaintManager.FindControl(L"layout_panel_login"));
    if (cancelled_) {
        cancelled_ = false;
        if (const auto helper = bridge_facade<qel::pub::IHelper>(qel::pub::IHelper::interface_name))
            helper->DisconnectLong();
        if (resume_after_cancel_) {
            resume_after_cancel_ = false;
            do_login();
        }
        return;
    }
    const auto result = static_cast<intptr_t>(args.wParam);
    if (result == 1 && args.lParam == 1) {
        on_login_success();
    } else if (result == -1) {
        on_login_failure(args);
    }
}

void dlg_login::on_login_success() {
    remove_auth_page();
    process_mutex::instance().CreateLoginMutexes();
    if (UiLib::CControlUI* cancel = m_PaintManager.FindControl(L"btn_cancel")) cancel->SetEnabled(false);
    write_crash_config(web_url(L"pc_crash_log_url"), web_url(L"pc_crash_http_log"), new_http_client);
    save_login_info();
    show_main_wnd();
}

void dlg_login::on_login_failure(UiLib::EventArgs& args) {
    QEL_LOG_INFO(L"dlg_login::on_im_reg_ret(): im reg ret failed, ret[%d]",
                 static_cast<int32_t>(static_cast<intptr_t>(args.wParam)));
    const auto* result = reinterpret_cast<const qel::pub::ILoginResult*>(args.lParam);
    if (!result || result->loginFlag != 1 || !lab_err_desc_) return;
    const std::wstring message = result->msg && result->msg->c_str() ? result->msg->c_str() : L"";
    set_error_line(login_failure_text(result->code, message, language()));
}

void dlg_login::show_main_wnd() {
    QEL_TRACE_SCOPE(L"dlg_login::show_main_wnd");
    auto* window = new dlg_ferlo_main;
    if (!window->Create(nullptr, text_of(L"common", L"product_name").c_str(), UiLib::WS_VISIBLE, 0)) return;
    window->CenterWindow();
    window->ShowWindow(true);
    main_opened_ = true;
    Close(1);
    QEL_LOG_INFO(L"dlg_login::show_main_wnd() close");
}

void dlg_login::on_im_nofity_update(UiLib::EventArgs& args) {
    QEL_LOG_DEBUG(L"dlg_login::on_im_nofity_update(): update[%d]", static_cast<int32_t>(args.wParam));
    on_login_update_notice(*this);
}

void dlg_login::on_net_changed(UiLib::EventArgs& args) {
    network_up_ = args.wParam == 1;
}

void dlg_login::on_update_launched(UiLib::EventArgs&) {
    Exit(0);
}

void dlg_login::open_auth_page(UiLib::EventArgs& args) {
    reqid_ = 0;
    process_mutex::instance().ReleaseUserLogging();
    if (UiLib::CControlUI* logging = m_PaintManager.FindControl(L"layout_panel_loging"))
        logging->SetVisible(false);
    remove_auth_page();
    // Not inside a handler of the old page: its controls may go at once, making room for the new.
    pages_.RemoveVirtualWindow(UiLib::CDuiString(L"layout_panel_auth"));
    const auto* result = reinterpret_cast<const qel::pub::ILoginResult*>(args.wParam);
    if (!result) return;
    const auto text = [](qel::kx::istr* value) {
        return std::wstring(value && value->c_str() ? value->c_str() : L"");
    };
    auth_page_ = std::make_unique<dlg_login_auth>(this, result->uid, text(result->bindMobile),
                                                  text(result->bindEmail));
    if (!pages_.AddVirtualWindow(L"layout_panel_auth", auth_page_.get(), -1)) {
        QEL_LOG_INFO(L"dlg_login::open_auth_page() page not built");
        auth_page_.reset();
        return;
    }
    show_page(m_PaintManager.FindControl(L"layout_panel_auth"));
}

void dlg_login::OnFinalMessage(UiLib::HWND) {
    remove_events();
    dll_manager* manager = dll_manager::current();
    if (manager && manager->main().login_window() == this) manager->main().set_login_window(nullptr);
    if (!main_opened_) {
        // The program ends: a bridge the helper is still mapping, or whose hand-off is queued
        // behind this close, is not loaded (a sign-in registers it before any main window).
        if (manager) manager->cancel_later_components();
        UiLib::PostQuitMessage(0);
    }
    delete this;
}

}  // namespace ferlo
