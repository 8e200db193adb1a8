#include "ferlo_host/dlg_login_auth.h"

#include "ferlo_core/event_centers.h"
#include "ferlo_host/bridge_facade.h"
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/login_page_tools.h"
#include "ferlo_host/login_texts.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/pub/iim_auth.h"
#include "interface/pub/login_result.h"
#include "uilib/language.h"
#include "uilib/message_box.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"
#include "uilib/tab_layout.h"

namespace ferlo {
namespace {

namespace ev = qel::kx::events;

// The service's codes that end the verification: it ran out (code request, login) or the
// network failed.
constexpr int32_t code_request_expired = 2535;
constexpr int32_t login_expired = 2534;
constexpr int32_t network_failure = 60100;

void set_visible(UiLib::CControlUI* control, bool visible) {
    if (control) control->SetVisible(visible);
}

void set_enabled(UiLib::CControlUI* control, bool enabled) {
    if (control) control->SetEnabled(enabled);
}

}  // namespace

dlg_login_auth::dlg_login_auth(dlg_login* owner, uint32_t user, std::wstring mobile, std::wstring email)
    : owner_(owner),
      user_(user),
      mobile_(std::move(mobile)),
      email_(std::move(email)),
      auth_(bridge_facade<qel::pub::IImAuth>(qel::pub::IImAuth::interface_name)),
      code_sent_([this](UiLib::EventArgs& a) { on_code_sent(a); }),
      auth_result_([this](UiLib::EventArgs& a) { on_auth_result(a); }) {
    if (!auth_) QEL_LOG_INFO(L"dlg_login_auth: query_interface_ex IImAuth in idll.svcbridge.dll failed");
}

dlg_login_auth::~dlg_login_auth() {
    if (!registered_) return;
    UiLib::EventCenter& center = get_login_event_center();
    center.RemoveEvent(ev::EVT_SEND_CODE_FOR_DEVICE_BINDING_SUCCESS, &code_sent_);
    center.RemoveEvent(ev::EVT_SEND_CODE_FOR_DEVICE_BINDING_FAILED, &code_sent_);
    center.RemoveEvent(ev::EVT_LOGIN_AUTH_RESULT, &auth_result_);
}

const dlg_login_auth::MessageMap* dlg_login_auth::GetMessageMap() const {
    static const MessageMap map{
        nullptr,
        {On(L"click", nullptr, &dlg_login_auth::on_click), On(L"timer", nullptr, &dlg_login_auth::on_timer),
         On(L"setfocus", nullptr, &dlg_login_auth::on_code_setfocus),
         On(L"killfocus", nullptr, &dlg_login_auth::on_code_killfocus),
         On(L"textchanged", nullptr, &dlg_login_auth::on_code_changed)}};
    return &map;
}

void dlg_login_auth::init() {
    UiLib::CControlUI* root = GetRoot();
    if (!root) return;
    // Looked up in the page: the login window has controls of the same names.
    const auto find = [root](const wchar_t* name) { return root->FindControl(name); };
    tab_layout_ = dynamic_cast<UiLib::CTabLayoutUI*>(find(L"tab_layout"));
    lbl_bind_mobile_ = find(L"lbl_bind_mobile");
    lbl_bind_email_ = find(L"lbl_bind_email");
    btn_mobile_auth_ = find(L"btn_mobile_auth");
    btn_email_auth_ = find(L"btn_email_auth");
    edit_code_ = dynamic_cast<UiLib::CRichEditUI*>(find(L"edit_code"));
    lbl_code_icon_ = find(L"lbl_code_icon");
    lbl_code_err_ = find(L"lbl_code_err");
    btn_get_code_ = find(L"btn_get_code");
    lbl_tips_send_code_ = find(L"lbl_tips_send_code");
    btn_ok_ = find(L"btn_ok");
    if (UiLib::CControlUI* tips = find(L"edit_tips_auth"))
        tips->SetText(login_text(L"tips_login_auth").c_str());

    const auto show_channel = [](UiLib::CControlUI* line, UiLib::CControlUI* button,
                                 const std::wstring& value, const wchar_t* key) {
        set_visible(line, false);
        set_visible(button, false);
        if (value.empty()) return;
        if (line) line->SetText(fill_text(login_text(key), value).c_str());
        set_visible(line, true);
        set_visible(button, true);
    };
    show_channel(lbl_bind_mobile_, btn_mobile_auth_, mobile_, L"bind_mobile");
    show_channel(lbl_bind_email_, btn_email_auth_, email_, L"bind_email");
    if (edit_code_) edit_code_->OnEvent += filter_code_char;
    set_enabled(btn_get_code_, false);
    set_enabled(btn_ok_, false);

    UiLib::EventCenter& center = get_login_event_center();
    center.RegisterEvent(ev::EVT_SEND_CODE_FOR_DEVICE_BINDING_SUCCESS, &code_sent_);
    center.RegisterEvent(ev::EVT_SEND_CODE_FOR_DEVICE_BINDING_FAILED, &code_sent_);
    center.RegisterEvent(ev::EVT_LOGIN_AUTH_RESULT, &auth_result_);
    registered_ = true;
}

void dlg_login_auth::stop_countdown() {
    if (GetPaintManager() && btn_get_code_) GetPaintManager()->KillTimer(btn_get_code_, timer_countdown);
}

void dlg_login_auth::on_click(UiLib::TNotifyUI& msg) {
    const UiLib::CDuiString& name = msg.pSender->GetName();
    if (name == L"btn_mobile_auth" || name == L"btn_email_auth") {
        channel_ = name == L"btn_mobile_auth" ? 0 : 1;
        msg.pSender->SetEnabled(false);
        request_code();
    } else if (name == L"btn_get_code") {
        request_code();
    } else if (name == L"btn_ok") {
        if (!auth_ || !edit_code_) return;
        const std::wstring code = trim_blanks(edit_code_->GetText().GetData());
        if (code.empty()) return;
        owner_->show_logging();
        auth_->LoginWithDeviceBinding(user_, identification_, code);
    } else if (name == L"btn_back_login") {
        owner_->close_sub_pages();
    }
}

void dlg_login_auth::request_code() {
    set_enabled(btn_get_code_, false);
    if ((channel_ == 0 || channel_ == 1) && auth_)
        auth_->SendVerificationCodeForDeviceBinding(user_, static_cast<uint8_t>(channel_));
}

UiLib::CControlUI* dlg_login_auth::channel_button() const {
    return channel_ == 0 ? btn_mobile_auth_ : btn_email_auth_;
}

void dlg_login_auth::set_timer_text() {
    if (btn_get_code_)
        btn_get_code_->SetText(fill_number(login_text(L"get_code_timer"), countdown_ - 1).c_str());
}

void dlg_login_auth::on_code_sent(UiLib::EventArgs& args) {
    set_enabled(channel_button(), true);
    if (args.id == static_cast<UiLib::UINT>(ev::EVT_SEND_CODE_FOR_DEVICE_BINDING_SUCCESS)) {
        identification_ = qel::kx::istr_text(reinterpret_cast<qel::kx::istr*>(args.wParam));
        if (tab_layout_) tab_layout_->SelectItem(1);
        if (lbl_tips_send_code_) {
            const std::wstring tip = channel_ == 0 ? fill_text(login_text(L"tips_send_mobile_code"), mobile_)
                                                   : fill_text(login_text(L"tips_send_email_code"), email_);
            lbl_tips_send_code_->SetText(tip.c_str());
        }
        set_timer_text();
        if (GetPaintManager() && btn_get_code_)
            GetPaintManager()->SetTimer(btn_get_code_, timer_countdown, 1000);
        return;
    }
    const auto code = static_cast<int32_t>(static_cast<intptr_t>(args.wParam));
    if (code != code_request_expired && code != network_failure) {
        show_page_toast(this, qel::kx::istr_text(reinterpret_cast<qel::kx::istr*>(args.lParam)));
        set_enabled(btn_get_code_, true);
        return;
    }
    UiLib::MessageBoxW::Show(GetWindowBase() ? GetWindowBase()->GetHWND() : nullptr,
                             login_text(L"msgbox_err_device_auth_timeout").c_str(),
                             login_text(L"msgbox_title_account").c_str(), UiLib::MessageBoxW::MBB_OK,
                             UiLib::MessageBoxW::MBI_NONE);
    owner_->close_sub_pages();
}

void dlg_login_auth::on_timer(UiLib::TNotifyUI& msg) {
    if (msg.pSender != btn_get_code_ || msg.wParam != timer_countdown) return;
    --countdown_;
    set_timer_text();
    if (countdown_ > 0) return;
    stop_countdown();
    btn_get_code_->SetText(login_text(L"reget_code").c_str());
    btn_get_code_->SetEnabled(true);
    countdown_ = countdown_seconds;
}

void dlg_login_auth::on_auth_result(UiLib::EventArgs& args) {
    const auto* result = reinterpret_cast<const qel::pub::ILoginResult*>(args.wParam);
    set_enabled(btn_ok_, true);
    owner_->show_auth_page();
    const int32_t code = result ? result->code : 0;
    if (code != login_expired && code != network_failure) {
        show_page_toast(this, result ? qel::kx::istr_text(result->msg) : L"");
        return;
    }
    UiLib::MessageBoxW::Show(GetWindowBase() ? GetWindowBase()->GetHWND() : nullptr,
                             login_text(L"msgbox_err_device_auth_timeout").c_str(),
                             login_text(L"msgbox_title_account").c_str(), UiLib::MessageBoxW::MBB_OK,
                             UiLib::MessageBoxW::MBI_WARNING, 0, 0,
                             login_text(L"msgbox_login_again").c_str());
    owner_->close_sub_pages();
}

void dlg_login_auth::on_code_killfocus(UiLib::TNotifyUI& msg) {
    if (msg.pSender != edit_code_) return;
    const bool filled = !edit_code_->GetText().IsEmpty();
    if (!filled && lbl_code_err_) {
        lbl_code_err_->SetText(login_text(L"register_code_invalid").c_str());
        lbl_code_err_->SetVisible(true);
    }
    if (!filled) edit_code_->SetBkImage(field_error_look);
    if (lbl_code_icon_) {
        lbl_code_icon_->SetBkImage(filled ? field_ok_icon : field_err_icon);
        lbl_code_icon_->SetVisible(true);
    }
}

void dlg_login_auth::on_code_setfocus(UiLib::TNotifyUI& msg) {
    if (msg.pSender != edit_code_) return;
    edit_code_->SetBkImage(field_normal_look);
    set_visible(lbl_code_icon_, false);
    set_visible(lbl_code_err_, false);
}

void dlg_login_auth::on_code_changed(UiLib::TNotifyUI&) {
    set_enabled(btn_ok_, edit_code_ && !edit_code_->GetText().IsEmpty());
}

}  // namespace ferlo
