#include "popkit/modify_bind_pages.h"

#include <uilib/button.h>
#include <uilib/edit.h>
#include <uilib/language.h>
#include <winport/clock.h>

#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iimuser.h"
#include "popkit/dlg_modify_bind.h"
#include "popkit/plugin_services.h"

namespace qel::popkit {

namespace {

namespace ev = kx::events;
constexpr int kCountdownSeconds = 60;
constexpr int32_t kAccountBindingChanged = 21284;
constexpr int32_t kSuccess = 200;
constexpr int32_t kOldPasswordWrong = 2508;

std::wstring bind_text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"modify_bind", key).GetData();
}

std::wstring text_of_istr(intptr_t word) {
    return kx::istr_text(word);
}

pub::IImUser* user_facade(const wchar_t* refusal) {
    auto* user = ask_module<pub::IImUser>(kx::module_ids::svcbridge, kx::interface_names::IImUser);
    if (!user) QEL_LOG_ERROR(L"%ls", refusal);
    return user;
}

// The three fields of the password page: edit, icon, error label, error text.
struct password_field {
    const wchar_t* edit;
    const wchar_t* icon;
    const wchar_t* error;
    const wchar_t* error_key;
};
constexpr password_field kPasswordFields[] = {
    {L"edit_old_pwd", L"lbl_old_pwd_err_icon", L"lbl_old_pwd_err", L"old_pwd_err"},
    {L"edit_new_pwd", L"lbl_new_pwd_err_icon", L"lbl_new_pwd_err", L"new_pwd_err"},
    {L"edit_new_pwd_check", L"lbl_new_pwd_check_err_icon", L"lbl_new_pwd_check_err", L"new_pwd_check_tipvalue"},
};

const password_field* field_of(const std::wstring& edit) {
    for (const password_field& field : kPasswordFields)
        if (edit == field.edit) return &field;
    return nullptr;
}

}  // namespace

bool is_valid_password(const std::wstring& text) {
    if (text.size() < 6 || text.size() > 16) return false;
    for (wchar_t c : text)
        if (c == L' ' || static_cast<uint32_t>(c) > 0x7F) return false;
    return true;
}

UiLib::CControlUI* modify_bind_page::find(const wchar_t* name) const {
    UiLib::CControlUI* root = GetRoot();
    return root ? root->FindControl(name) : nullptr;
}

std::wstring modify_bind_page::text_of(const wchar_t* name) const {
    UiLib::CControlUI* control = find(name);
    return control ? control->GetText().GetData() : L"";
}

void modify_bind_page::toast(const std::wstring& text) const {
    if (!text.empty()) owner_.ShowToastText(text.c_str(), 1000, 16, 0xFFFFFFFF, 5, {0, 0}, {7, 7, 7, 7});
}

void modify_bind_page::subscribe(UiLib::UINT id, void (modify_bind_page::*handler)(UiLib::EventArgs&)) {
    subscriptions_.push_back(
        std::make_unique<module_subscription>(id, [this, handler](UiLib::EventArgs& args) { (this->*handler)(args); }));
}

template <class Page>
static void (modify_bind_page::*as_page(void (Page::*handler)(UiLib::EventArgs&)))(UiLib::EventArgs&) {
    return static_cast<void (modify_bind_page::*)(UiLib::EventArgs&)>(handler);
}

void panel_auth_pwd::DoInitVirtualWnd() {
    subscribe(ev::EVT_VALIDATE_PWD_FOR_ACCOUNT_BINDING_SUCCESS, as_page(&panel_auth_pwd::on_checked));
    subscribe(ev::EVT_VALIDATE_PWD_FOR_ACCOUNT_BINDING_FAILED, as_page(&panel_auth_pwd::on_refused));
    if (UiLib::CControlUI* next = find(L"btn_next")) next->SetEnabled(false);
}

const UiLib::CNotifyPump::MessageMap* panel_auth_pwd::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", L"btn_next", &panel_auth_pwd::OnClick),
                                 On(L"textchanged", L"edit_pwd", &panel_auth_pwd::OnTextChanged)}};
    return &map;
}

void panel_auth_pwd::OnTextChanged(UiLib::TNotifyUI&) {
    if (UiLib::CControlUI* next = find(L"btn_next")) next->SetEnabled(!text_of(L"edit_pwd").empty());
}

void panel_auth_pwd::OnClick(UiLib::TNotifyUI&) {
    if (pub::IImUser* user = user_facade(L"query_interface_ex by IImUser failed!!!")) {
        user->ValidatePwdForAccountBinding(text_of(L"edit_pwd"));
        user->release();
    }
}

void panel_auth_pwd::on_checked(UiLib::EventArgs& args) {
    owner_.set_text(dlg_modify_bind::slot_commit, text_of_istr(static_cast<intptr_t>(args.wParam)));
    owner_.switch_page(dlg_modify_bind::page_modify);
}

void panel_auth_pwd::on_refused(UiLib::EventArgs& args) {
    toast(text_of_istr(static_cast<intptr_t>(args.wParam)));
}

void panel_modify::DoInitVirtualWnd() {
    subscribe(ev::EVT_SEND_CODE_FOR_ACCOUNT_BINDING_SUCCESS, as_page(&panel_modify::on_code_sent));
    subscribe(ev::EVT_SEND_CODE_FOR_ACCOUNT_BINDING_FAILED, as_page(&panel_modify::on_code_refused));
    subscribe(ev::EVT_ACCOUNT_BINDING_WITH_DEVICE_RESULT, as_page(&panel_modify::on_bound));
    if (owner_.mode() == 1)
        if (UiLib::CControlUI* label = find(L"lab_new")) label->SetText(bind_text(L"new_email").c_str());
    if (UiLib::CControlUI* ok = find(L"btn_ok")) ok->SetEnabled(false);
}

const UiLib::CNotifyPump::MessageMap* panel_modify::GetMessageMap() const {
    static const MessageMap map{nullptr, {On(L"click", nullptr, &panel_modify::OnClick)}};
    return &map;
}

void panel_modify::OnClick(UiLib::TNotifyUI& msg) {
    const UiLib::CDuiString& name = msg.pSender->GetName();
    if (name != L"btn_get_veri_code" && name != L"btn_ok") return;
    pub::IImUser* user = user_facade(L"query_interface_ex by IImUser failed!!!");
    if (!user) return;
    if (name == L"btn_get_veri_code") {
        user->SendVerificationCodeForAccountBinding(text_of(L"edit_account"), owner_.text(dlg_modify_bind::slot_commit));
    } else {
        account_ = text_of(L"edit_account");
        owner_.set_text(dlg_modify_bind::slot_account, account_);
        user->AccountBindingWithDevice(account_, text_of(L"edit_verification"),
                                       owner_.text(dlg_modify_bind::slot_identification));
    }
    user->release();
}

void panel_modify::show_wait(long long seconds) {
    UiLib::CControlUI* button = find(L"btn_get_veri_code");
    if (!button) return;
    UiLib::CDuiString text;
    text.Format(bind_text(L"wait_get_veri_code").c_str(), static_cast<int>(seconds));
    button->SetText(text.GetData());
    button->SetEnabled(false);
}

void panel_modify::on_code_sent(UiLib::EventArgs& args) {
    const std::wstring code = text_of_istr(static_cast<intptr_t>(args.wParam));
    if (code.empty()) return;
    started_ = winport::clock().steady_now();
    counting_ = true;
    show_wait(kCountdownSeconds);
    toast(bind_text(L"send_veri_code_succ"));
    UiLib::SetTimer(owner_.GetHWND(), kCountdownTimer, 1000);
    owner_.set_text(dlg_modify_bind::slot_identification, code);
    if (UiLib::CControlUI* ok = find(L"btn_ok")) ok->SetEnabled(true);
}

void panel_modify::on_countdown() {
    if (!counting_) return;
    const long long elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(winport::clock().steady_now() - started_).count();
    if (elapsed >= 0 && kCountdownSeconds - elapsed > 0) {
        show_wait(kCountdownSeconds - elapsed);
        return;
    }
    counting_ = false;
    UiLib::KillTimer(owner_.GetHWND(), kCountdownTimer);
    if (UiLib::CControlUI* button = find(L"btn_get_veri_code")) {
        button->SetText(bind_text(L"get_veri_code").c_str());
        button->SetEnabled(true);
    }
}

void panel_modify::on_code_refused(UiLib::EventArgs& args) {
    toast(text_of_istr(static_cast<intptr_t>(args.wParam)));
}

void panel_modify::on_bound(UiLib::EventArgs& args) {
    if (static_cast<int32_t>(args.wParam) != kSuccess) {
        toast(text_of_istr(args.lParam));
        return;
    }
    kx::statebank_wrapper* data = services().global_data;
    if (data) {
        const auto me = static_cast<uint32_t>(data->user_mgr.get_user_number());
        const bool mail = owner_.mode() == 1;
        if (data->user_lst_mgr) {
            if (mail) {
                data->user_lst_mgr->set_user_value3(me, account_.c_str());
            } else {
                data->user_lst_mgr->set_user_value2(me, account_.c_str());
            }
        }
        if (glb::iuser_mgr* users = data->user_mgr.get()) {
            users->lock();
            kx::interface_lock hold(users);
            if (users->user) (mail ? users->user->email : users->user->bind_mobile)->assign(account_.c_str());
        }
    }
    if (kx::imain* host = services().host) host->dispatch_sys_event(kx::events::type_data, kAccountBindingChanged, 0, 0, nullptr);
    owner_.switch_page(dlg_modify_bind::page_success);
}

void panel_modify_success::DoInitVirtualWnd() {
    if (owner_.mode() == 1)
        if (UiLib::CControlUI* label = find(L"lab_bind_succ")) label->SetText(bind_text(L"email_modify_succ").c_str());
}

const UiLib::CNotifyPump::MessageMap* panel_modify_success::GetMessageMap() const {
    static const MessageMap map{nullptr, {On(L"click", L"btn_complete", &panel_modify_success::OnClick)}};
    return &map;
}

void panel_modify_success::update_note() {
    if (UiLib::CControlUI* note = find(L"lab_bind_succ_note")) {
        UiLib::CDuiString line;
        line.Format(bind_text(L"email_info").c_str(), owner_.text(dlg_modify_bind::slot_account).c_str());
        note->SetText(line.GetData());
    }
}

void panel_modify_success::OnClick(UiLib::TNotifyUI&) {
    owner_.Close(1);
}

void panel_modify_password::DoInitVirtualWnd() {
    subscribe(ev::EVT_UPDATE_PASSWORD_SUCCESS, as_page(&panel_modify_password::on_changed));
    subscribe(ev::EVT_UPDATE_PASSWORD_FAILED, as_page(&panel_modify_password::on_refused));
}

const UiLib::CNotifyPump::MessageMap* panel_modify_password::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", L"btn_modify_password", &panel_modify_password::OnClick),
                                 On(L"setfocus", nullptr, &panel_modify_password::OnSetFocus),
                                 On(L"killfocus", nullptr, &panel_modify_password::OnKillFocus)}};
    return &map;
}

void panel_modify_password::reset_marks(const std::wstring& edit) {
    const password_field* field = field_of(edit);
    if (!field) return;
    if (auto* box = dynamic_cast<UiLib::CEditUI*>(find(field->edit))) {
        box->SetAttribute(L"normalimage", L"file='public/edit/edit_normal.png' corner='2,2,2,2'");
        box->SetAttribute(L"hotimage", L"file='public/edit/edit_hover.png' corner='2,2,2,2'");
    }
    for (const wchar_t* mark : {field->icon, field->error})
        if (UiLib::CControlUI* control = find(mark)) control->SetVisible(false);
}

bool panel_modify_password::check_field(const std::wstring& edit) {
    const password_field* field = field_of(edit);
    if (!field) return true;
    const std::wstring value = text_of(field->edit);
    bool right = is_valid_password(value);
    if (edit == L"edit_new_pwd") right = right && value != text_of(L"edit_old_pwd");
    if (edit == L"edit_new_pwd_check") right = right && value == text_of(L"edit_new_pwd");
    UiLib::CControlUI* icon = find(field->icon);
    if (right) {
        if (icon) {
            icon->SetBkImage(L"file='homeview/icon/ok.png'");
            icon->SetVisible(true);
        }
        return true;
    }
    if (UiLib::CControlUI* error = find(field->error)) {
        error->SetText(bind_text(field->error_key).c_str());
        error->SetVisible(true);
    }
    if (auto* box = dynamic_cast<UiLib::CEditUI*>(find(field->edit))) {
        box->SetAttribute(L"normalimage", L"file='public/edit/edit_error.png' corner='2,2,2,2'");
        box->SetAttribute(L"hotimage", L"file='public/edit/edit_error.png' corner='2,2,2,2'");
    }
    if (icon) {
        icon->SetBkImage(L"file='homeview/icon/err.png'");
        icon->SetVisible(true);
    }
    return false;
}

void panel_modify_password::OnSetFocus(UiLib::TNotifyUI& msg) {
    reset_marks(msg.pSender->GetName().GetData());
}

void panel_modify_password::OnKillFocus(UiLib::TNotifyUI& msg) {
    check_field(msg.pSender->GetName().GetData());
}

void panel_modify_password::OnClick(UiLib::TNotifyUI&) {
    DoModifyPassword();
}

void panel_modify_password::DoModifyPassword() {
    pub::IImUser* user = user_facade(L"panel_modify_password::DoModifyPassword(): IImUser interface failed!!!");
    if (!user) return;
    bool all = true;
    for (const password_field& field : kPasswordFields) all = check_field(field.edit) && all;
    // The texts checked are the texts sent, untrimmed: the password set is the one typed and
    // confirmed.
    if (all) user->UpdatePassword(text_of(L"edit_old_pwd"), text_of(L"edit_new_pwd"));
    user->release();
}

void panel_modify_password::on_changed(UiLib::EventArgs&) {
    owner_.Close(1);
}

void panel_modify_password::on_refused(UiLib::EventArgs& args) {
    toast(static_cast<int32_t>(args.wParam) == kOldPasswordWrong ? bind_text(L"modify_pwd_err_old_pwd_wrong")
                                                                  : text_of_istr(args.lParam));
}

}  // namespace qel::popkit
