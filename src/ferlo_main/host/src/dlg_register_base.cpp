#include "ferlo_host/dlg_register_base.h"

#include "ferlo_core/event_centers.h"
#include "ferlo_host/bridge_facade.h"
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/login_page_tools.h"
#include "ferlo_host/login_texts.h"
#include "ferlo_host/register_rules.h"
#include "interface/ipemo_op.h"
#include "interface/log_interface.h"
#include "interface/pub/iimuser.h"
#include "interface/statebank_wrapper.h"
#include "uilib/dialog_builder.h"
#include "uilib/message_box.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"
#include "uilib/tab_layout.h"
#include "uilib/window_impl_base.h"

namespace ferlo {
namespace {

constexpr const wchar_t* hint_neutral = L"file='login\\info.png' dest='0,0,14,14'";
constexpr const wchar_t* hint_failed = L"file='login\\err.png' dest='0,0,14,14'";
// The service's answers to the password step that start the code step again: the commit key
// ran out, or the network failed.
constexpr int32_t business_timeout = 1009;
constexpr int32_t network_failure = 60100;

void set_enabled(UiLib::CControlUI* control, bool enabled) {
    if (control) control->SetEnabled(enabled);
}

void set_visible(UiLib::CControlUI* control, bool visible) {
    if (control) control->SetVisible(visible);
}

std::wstring text_of(const UiLib::CControlUI* control) {
    return control ? control->GetText().GetData() : L"";
}

qel::glb::icommon_data_mgr* common_data() {
    dll_manager* manager = dll_manager::current();
    const qel::kx::statebank_wrapper* wrapper = manager ? manager->main().get_statebank_wrapper() : nullptr;
    return wrapper ? wrapper->common_data_mgr.get() : nullptr;
}

}  // namespace

dlg_register_base::dlg_register_base(dlg_login* owner, page_mode mode)
    : owner_(owner),
      mode_(mode),
      user_(bridge_facade<qel::pub::IImUser>(qel::pub::IImUser::interface_name)),
      code_sent_([this](UiLib::EventArgs& a) { on_code_sent(a); }),
      code_checked_([this](UiLib::EventArgs& a) { on_code_checked(a); }),
      password_set_([this](UiLib::EventArgs& a) { on_password_set(a); }) {
    if (!user_) QEL_LOG_INFO(L"dlg_register_base: query IImUser interface failed");
}

dlg_register_base::~dlg_register_base() {
    remove_events();
}

UiLib::CDuiString dlg_register_base::GetSkinFile() {
    return mode_ == registration ? L"login\\dlg_register.xml" : L"login\\dlg_forgot_pwd.xml";
}

const dlg_register_base::MessageMap* dlg_register_base::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &dlg_register_base::on_click),
                                 On(L"setfocus", nullptr, &dlg_register_base::on_set_focus),
                                 On(L"killfocus", nullptr, &dlg_register_base::on_kill_focus),
                                 On(L"textchanged", nullptr, &dlg_register_base::on_text_changed),
                                 On(L"timer", nullptr, &dlg_register_base::on_timer)}};
    return &map;
}

UiLib::CControlUI* dlg_register_base::find(const wchar_t* name) const {
    // Looked up in the page: the login window has controls of the same names.
    UiLib::CControlUI* root = GetRoot();
    return root ? root->FindControl(name) : nullptr;
}

void dlg_register_base::load_sub_page(const wchar_t* container, const wchar_t* skin) {
    UiLib::CControlUI* parent = find(container);
    if (!parent || !skin || !*skin) return;
    UiLib::CDialogBuilder builder;
    if (!builder.Create(skin, nullptr, GetPaintManager(), parent))
        QEL_LOG_INFO(L"dlg_register_base: skin %ls not built", skin);
}

void dlg_register_base::init() {
    load_sub_page(L"contain_get_code", L"login\\get_code_page.xml");
    load_sub_page(L"contain_pwd", L"login\\set_pwd_page.xml");
    tab_layout_ = dynamic_cast<UiLib::CTabLayoutUI*>(find(L"tab_layout"));
    edit_mobile_ = dynamic_cast<UiLib::CRichEditUI*>(find(L"edit_mobile"));
    lbl_mobile_icon_ = find(L"lbl_mobile_icon");
    lbl_mobile_err_ = find(L"lbl_mobile_err");
    edit_code_ = dynamic_cast<UiLib::CRichEditUI*>(find(L"edit_code"));
    lbl_code_icon_ = find(L"lbl_code_icon");
    lbl_code_err_ = find(L"lbl_code_err");
    btn_get_code_ = find(L"btn_get_code");
    btn_next_ = find(L"btn_next");
    lbl_mobile_ = find(L"lbl_mobile");
    edit_pwd_ = dynamic_cast<UiLib::CRichEditUI*>(find(L"edit_pwd"));
    hint_length_ = find(L"lbl_pwd_err_length");
    hint_space_ = find(L"lbl_pwd_err_space");
    hint_character_ = find(L"lbl_pwd_err_character");
    btn_show_pwd_ = find(L"btn_show_pwd");
    btn_hide_pwd_ = find(L"btn_hide_pwd");
    btn_set_ = find(L"btn_set");
    if (edit_code_) edit_code_->OnEvent += filter_code_char;
    set_enabled(btn_get_code_, false);
    set_enabled(btn_next_, false);
}

void dlg_register_base::register_events(const step_events& events) {
    events_ = events;
    UiLib::EventCenter& center = get_login_event_center();
    center.RegisterEvent(events_.code_sent, &code_sent_);
    center.RegisterEvent(events_.code_not_sent, &code_sent_);
    center.RegisterEvent(events_.code_checked, &code_checked_);
    center.RegisterEvent(events_.code_refused, &code_checked_);
    center.RegisterEvent(events_.password_set, &password_set_);
    center.RegisterEvent(events_.password_refused, &password_set_);
    registered_ = true;
}

void dlg_register_base::remove_events() {
    if (!registered_) return;
    UiLib::EventCenter& center = get_login_event_center();
    center.RemoveEvent(events_.code_sent, &code_sent_);
    center.RemoveEvent(events_.code_not_sent, &code_sent_);
    center.RemoveEvent(events_.code_checked, &code_checked_);
    center.RemoveEvent(events_.code_refused, &code_checked_);
    center.RemoveEvent(events_.password_set, &password_set_);
    center.RemoveEvent(events_.password_refused, &password_set_);
    registered_ = false;
}

void dlg_register_base::focus(UiLib::CControlUI* control) {
    if (control) control->SetFocus();
}

void dlg_register_base::stop_countdown() {
    if (GetPaintManager() && btn_get_code_) GetPaintManager()->KillTimer(btn_get_code_, timer_countdown);
}

bool dlg_register_base::on_code_step() const {
    return !tab_layout_ || tab_layout_->GetCurSel() == 0;
}

void dlg_register_base::return_on_code_step() {
    if (btn_next_ && btn_next_->IsEnabled()) {
        check_code();
        return;
    }
    if (!GetPaintManager()) return;
    if (edit_code_) GetPaintManager()->SendNotify(edit_code_, L"killfocus");
    if (edit_mobile_) GetPaintManager()->SendNotify(edit_mobile_, L"killfocus");
}

// Checks -----------------------------------------------------------------------------------------

bool dlg_register_base::is_mobile_number(const std::wstring& account) const {
    qel::glb::icommon_data_mgr* data = common_data();
    return data && data->is_mobile_number(account.c_str(), nullptr);
}

bool dlg_register_base::is_account_valid(const std::wstring& account) const {
    qel::glb::icommon_data_mgr* data = common_data();
    return data &&
           (data->is_mobile_number(account.c_str(), nullptr) || data->is_email(account.c_str(), nullptr));
}

std::wstring dlg_register_base::typed_account() const {
    return text_of(edit_mobile_);
}

int dlg_register_base::check_password(const std::wstring& password, bool mark) {
    const password_check check = ::ferlo::check_password(password);
    if (mark) {
        const auto show = [](UiLib::CControlUI* hint, bool failed) {
            if (hint) hint->SetBkImage(failed ? hint_failed : hint_neutral);
        };
        show(hint_length_, check.length);
        show(hint_space_, check.space);
        show(hint_character_, check.character);
    }
    return check.result();
}

// Field looks ------------------------------------------------------------------------------------

void dlg_register_base::show_field_error(UiLib::CControlUI* field, UiLib::CControlUI* icon,
                                         UiLib::CControlUI* label, const wchar_t* key) {
    if (label) {
        label->SetText(login_text(key).c_str());
        label->SetVisible(true);
    }
    // The toolkit's edits have no hover image: the frame is the field's background.
    if (field) field->SetBkImage(field_error_look);
    if (icon) {
        icon->SetBkImage(field_err_icon);
        icon->SetVisible(true);
    }
}

void dlg_register_base::show_field_ok(UiLib::CControlUI* icon) {
    if (!icon) return;
    icon->SetBkImage(field_ok_icon);
    icon->SetVisible(true);
}

void dlg_register_base::reset_field_look(UiLib::CControlUI* field, UiLib::CControlUI* icon,
                                         UiLib::CControlUI* label) {
    if (field) field->SetBkImage(field_normal_look);
    set_visible(icon, false);
    set_visible(label, false);
}

// Notifications ----------------------------------------------------------------------------------

void dlg_register_base::on_kill_focus(UiLib::TNotifyUI& msg) {
    UiLib::CControlUI* sender = msg.pSender;
    if (!sender) return;
    if (sender == edit_mobile_) {
        const std::wstring account = trim_blanks(typed_account());
        if (is_account_valid(account)) {
            show_field_ok(lbl_mobile_icon_);
        } else {
            show_field_error(
                edit_mobile_, lbl_mobile_icon_, lbl_mobile_err_,
                account.empty() ? L"register_mobile_or_email_empty" : L"register_mobile_or_email_err");
        }
    } else if (sender == edit_code_) {
        if (!trim_blanks(text_of(edit_code_)).empty())
            show_field_ok(lbl_code_icon_);
        else
            show_field_error(edit_code_, lbl_code_icon_, lbl_code_err_, L"register_code_empty");
    } else if (sender == edit_pwd_) {
        check_password(text_of(edit_pwd_), true);
    } else if (sender == edit_name_) {
        if (is_name_valid(trim_blanks(text_of(edit_name_))))
            show_field_ok(lbl_name_icon_);
        else
            show_field_error(edit_name_, lbl_name_icon_, lbl_name_err_, L"register_name_invalid");
    }
}

void dlg_register_base::on_set_focus(UiLib::TNotifyUI& msg) {
    UiLib::CControlUI* sender = msg.pSender;
    if (!sender) return;
    if (sender == edit_mobile_) {
        reset_field_look(edit_mobile_, lbl_mobile_icon_, lbl_mobile_err_);
    } else if (sender == edit_code_) {
        reset_field_look(edit_code_, lbl_code_icon_, lbl_code_err_);
    } else if (sender == edit_name_) {
        reset_field_look(edit_name_, lbl_name_icon_, lbl_name_err_);
    }
}

void dlg_register_base::on_text_changed(UiLib::TNotifyUI& msg) {
    const bool valid = is_account_valid(typed_account());
    if (msg.pSender && msg.pSender == edit_mobile_) {
        if (valid && countdown_ == countdown_seconds) set_enabled(btn_get_code_, true);
        if (!valid) set_enabled(btn_get_code_, false);
    }
    set_enabled(btn_next_, valid && edit_code_ && !edit_code_->GetText().IsEmpty());
}

void dlg_register_base::on_click(UiLib::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const UiLib::CDuiString& name = msg.pSender->GetName();
    if (name == L"btn_get_code") {
        request_new_code();
    } else if (name == L"btn_next") {
        check_code();
    } else if (name == L"btn_show_pwd") {
        show_password_text(true);
    } else if (name == L"btn_hide_pwd") {
        show_password_text(false);
    } else if (name == L"btn_set") {
        set_password();
    } else if (name == L"btn_back_login") {
        // The login window takes the page away; it is deleted after this handler.
        owner_->close_sub_pages();
    }
}

void dlg_register_base::on_timer(UiLib::TNotifyUI& msg) {
    if (!btn_get_code_ || msg.pSender != btn_get_code_ || msg.wParam != timer_countdown) return;
    --countdown_;
    set_timer_text();
    if (countdown_ > 0) return;
    stop_countdown();
    btn_get_code_->SetText(login_text(L"reget_code").c_str());
    btn_get_code_->SetEnabled(is_account_valid(typed_account()));
    countdown_ = countdown_seconds;
}

void dlg_register_base::show_password_text(bool shown) {
    set_visible(btn_show_pwd_, !shown);
    set_visible(btn_hide_pwd_, shown);
    if (edit_pwd_) edit_pwd_->SetPasswordMode(!shown);
}

// Steps ------------------------------------------------------------------------------------------

void dlg_register_base::request_new_code() {
    if (!is_account_valid(typed_account())) return;
    set_enabled(btn_get_code_, false);
    send_code();
}

void dlg_register_base::send_code() {
    if (!user_) return;
    const std::wstring account = trim_blanks(typed_account());
    if (!is_account_valid(account)) return;
    if (mode_ == registration)
        user_->SendVerificationCodeForReg(account);
    else
        user_->SendVerificationCodeForResetPwd(account);
}

void dlg_register_base::set_timer_text() {
    if (btn_get_code_)
        btn_get_code_->SetText(fill_number(login_text(L"get_code_timer"), countdown_ - 1).c_str());
}

void dlg_register_base::on_code_sent(UiLib::EventArgs& args) {
    if (args.id == static_cast<UiLib::UINT>(events_.code_sent)) {
        identification_ = qel::kx::istr_text(reinterpret_cast<qel::kx::istr*>(args.wParam));
        // The countdown goes on from where it stands: a new code does not give more time.
        set_timer_text();
        if (GetPaintManager() && btn_get_code_)
            GetPaintManager()->SetTimer(btn_get_code_, timer_countdown, 1000);
        return;
    }
    show_page_toast(this, qel::kx::istr_text(reinterpret_cast<qel::kx::istr*>(args.lParam)));
    set_enabled(btn_get_code_, true);
}

void dlg_register_base::check_code() {
    if (!user_) return;
    const std::wstring account = trim_blanks(typed_account());
    const std::wstring code = trim_blanks(text_of(edit_code_));
    if (!is_account_valid(account) || code.empty()) return;
    account_ = account;
    if (mode_ == registration)
        user_->CheckVerificationCodeForReg(account_, identification_, code);
    else
        user_->CheckVerificationCodeForResetPwd(account_, identification_, code);
}

void dlg_register_base::on_code_checked(UiLib::EventArgs& args) {
    if (args.id != static_cast<UiLib::UINT>(events_.code_checked)) {
        show_page_toast(this, qel::kx::istr_text(reinterpret_cast<qel::kx::istr*>(args.lParam)));
        return;
    }
    commit_key_ = qel::kx::istr_text(reinterpret_cast<qel::kx::istr*>(args.wParam));
    user_number_ = static_cast<uint32_t>(args.lParam);
    if (tab_layout_) tab_layout_->SelectItem(1);
    if (mode_ == password_reset) focus(edit_pwd_);
    show_account_label();
    if (mode_ == registration) focus(edit_name_);
}

void dlg_register_base::show_account_label() {
    if (!lbl_mobile_) return;
    const std::wstring shown = is_mobile_number(account_) ? grouped_mobile(account_) : account_;
    lbl_mobile_->SetText(fill_text(login_text(L"mobile_format"), shown).c_str());
}

void dlg_register_base::set_password() {
    const std::wstring password = trim_blanks(text_of(edit_pwd_));
    const std::wstring name = trim_blanks(text_of(edit_name_));
    const bool rules_kept = check_password(password, true) == 0;
    if (mode_ == registration && !is_name_valid(name)) return;
    if (!rules_kept || !user_) return;
    password_ = password;
    if (mode_ == registration)
        user_->SetPwdForReg(account_, commit_key_, user_number_, name, password_);
    else
        user_->ResetPwd(account_, commit_key_, user_number_, password_);
}

void dlg_register_base::on_password_set(UiLib::EventArgs& args) {
    if (args.id == static_cast<UiLib::UINT>(events_.password_set)) {
        // The login window signs in and takes the page away: nothing of it is used after this.
        owner_->GoBackLogin(account_.c_str(), password_.c_str());
        return;
    }
    const auto code = static_cast<int32_t>(static_cast<intptr_t>(args.wParam));
    if (code != business_timeout && code != network_failure) {
        show_page_toast(this, qel::kx::istr_text(reinterpret_cast<qel::kx::istr*>(args.lParam)));
        return;
    }
    UiLib::WindowImplBase* window = GetWindowBase();
    UiLib::MessageBoxW::Show(
        window ? window->GetHWND() : nullptr,
        login_text(code == business_timeout ? L"msgbox_err_biz_timeout" : L"msgbox_err_requst_timeout")
            .c_str(),
        login_text(L"msgbox_title_account").c_str(), UiLib::MessageBoxW::MBB_OK,
        UiLib::MessageBoxW::MBI_NONE);
    if (edit_name_) edit_name_->SetText(L"");
    if (edit_pwd_) edit_pwd_->SetText(L"");
    if (tab_layout_) tab_layout_->SelectItem(0);
    if (edit_code_) edit_code_->SetText(L"");
    focus(edit_code_);
    request_new_code();
}

}  // namespace ferlo
