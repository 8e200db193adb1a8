#include "homeview/contact_item.h"

#include <memory>
#include <uilib/desktop_open.h>
#include <uilib/dialog_builder.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>
#include <uilib/picture.h>

#include "homeview/command_actions.h"
#include "homeview/plugin_services.h"
#include "homeview/ui_texts.h"
#include "interface/callpad_interface.h"
#include "interface/directory_interface.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/module_ids.h"

namespace qel::homeview {

namespace {

// One builder for every row: the skin is parsed once, later rows are built from the kept markup.
UiLib::CControlUI* build_row(UiLib::CPaintManagerUI* manager, const wchar_t* skin) {
    static std::unique_ptr<UiLib::CDialogBuilder> builder;
    static bool parsed = false;
    if (!builder) builder = std::make_unique<UiLib::CDialogBuilder>();
    UiLib::CControlUI* root = parsed ? builder->Create(nullptr, manager) : builder->Create(skin, nullptr, manager);
    parsed = parsed || root != nullptr;
    return root;
}

}  // namespace

bool contact_item::create(UiLib::CPaintManagerUI* manager, const wchar_t* skin, int32_t type,
                          const std::wstring& user_id, const std::wstring& value, bool show_icon, bool keep_blank) {
    if (!skin) return false;
    manager_ = manager;
    root_ = build_row(manager, skin);
    if (!root_) return false;
    Add(root_);
    SetFixedHeight(UiLib::CDpiAware::DeviceToLogical(root_->GetFixedHeight()));
    set(type, user_id, value, show_icon, keep_blank);
    return true;
}

UiLib::CControlUI* contact_item::part(const wchar_t* name) const {
    return root_ ? root_->FindControl(name) : nullptr;
}

void contact_item::divider(UiLib::CControlUI* control) const {
    // The icon's place becomes a thin vertical line.
    if (!control) return;
    control->SetBkColor(0xffdadada);
    control->SetBkImage(L"");
    control->SetPadding(UiLib::RECT{11, 0, 12, 0});
    control->SetFixedWidth(1);
    const UiLib::CControlUI* parent = control->GetParent();
    control->SetFixedHeight(parent ? UiLib::CDpiAware::DeviceToLogical(parent->GetFixedHeight()) : 0);
}

void contact_item::show_icon(const wchar_t* image, bool show, bool keep_blank) {
    UiLib::CControlUI* icon = part(L"contact_class");
    if (!icon) return;
    if (show)
        icon->SetBkImage(image);
    else if (!keep_blank)
        divider(icon);
}

void contact_item::show_button(const wchar_t* name, const wchar_t* normal, const wchar_t* hot,
                               const wchar_t* tip_key) {
    UiLib::CControlUI* button = part(name);
    if (!button) return;
    button->SetAttribute(L"normalimage", normal);
    button->SetAttribute(L"hotimage", hot);
    button->SetVisible(true);
    button->SetToolTip(language_text(L"single_panel", tip_key).c_str());
}

void contact_item::set(int32_t type, const std::wstring& user_id, const std::wstring& value, bool show_icon_now,
                       bool keep_blank) {
    type_ = type;
    value_ = value;
    user_id_ = user_id;
    UiLib::CControlUI* text = part(L"contact_text");
    if (text) text->SetText(value.c_str());
    switch (type) {
        case contact_plain:
            divider(part(L"contact_class"));
            break;
        case contact_phone:
        case contact_mobile: {
            show_icon(type == contact_phone ? L"homeview/button/phone.png" : L"homeview/button/mobile.png",
                      show_icon_now, keep_blank);
            show_button(L"contact_btn1", L"homeview/button/call_normal.png", L"homeview/button/call_hover.png",
                        type == contact_phone ? L"tip_call_phone" : L"tip_call_mobile");
            auto* data = services().global_data;
            if (data && data->cfg_read_mgr && data->cfg_read_mgr->tel_meeting != 0)
                show_button(L"contact_btn2", L"homeview/button/tel_meeting_normal.png",
                            L"homeview/button/tel_meeting_hover.png", L"tip_tel_meeting");
            break;
        }
        case contact_email:
            show_icon(L"homeview/button/email.png", show_icon_now, keep_blank);
            if (text) text->SetToolTip(value.c_str());
            show_button(L"contact_btn1", L"homeview/button/email_nor.png", L"homeview/button/email_hov.png",
                        L"tip_send_email");
            break;
        case contact_gap:
            divider(part(L"contact_class"));
            if (text) text->SetVisible(false);
            if (UiLib::CControlUI* gap = part(L"contact_interval")) gap->SetVisible(true);
            break;
        default:
            break;
    }
}

contact_item* contact_item::of_button(UiLib::CControlUI* button) {
    UiLib::CControlUI* root = button ? button->GetParent() : nullptr;
    return root ? dynamic_cast<contact_item*>(root->GetParent()) : nullptr;
}

bool contact_item::on_contact_click(UiLib::TNotifyUI& msg) {
    if (!msg.pSender || of_button(msg.pSender) != this) return false;
    const std::wstring name = msg.pSender->GetName().str();
    if (type_ == contact_phone || type_ == contact_mobile) {
        if (name == L"contact_btn1") voice_call();
        if (name == L"contact_btn2") telephone_meeting();
    } else if (type_ == contact_email && name == L"contact_btn1") {
        write_email();
    }
    return false;
}

void contact_item::voice_call() {
    if (value_.empty()) return;
    if (auto* phone = find_plugin<callpad::icallpad>(kx::module_ids::callpad)) {
        phone->voice_call(value_.c_str());
        phone->release();
    }
}

void contact_item::write_email() {
    if (value_.empty()) return;
    // The mail program gets a percent-encoded address, never a shell command line.
    if (UiLib::OpenWithDesktop(UiLib::MailtoUrl(value_))) return;
    UiLib::MessageBoxW::Show(manager_ ? manager_->GetPaintWindow() : nullptr,
                             language_text(L"homeview", L"msgbox_text_email").c_str(),
                             language_text(L"homeview", L"msgbox_title_email").c_str(), 1, 0);
}

void contact_item::telephone_meeting() {
    if (value_.empty()) return;
    const std::wstring url = configured_url(L"pc_audio_conference_immediate_url");
    auto* browser = find_plugin<browser::browser_interface>(kx::module_ids::browser);
    if (!browser) return;
    auto* data = services().global_data;
    glb::ienterprise_mgr* ents = data ? data->enterprise_mgr.get() : nullptr;
    const int64_t master = ents ? ents->get_master_ent() : 0;
    // The number itself is not part of the meeting's address.
    browser->open_url(url.c_str(), 0, 3, master, nullptr, 0);
    browser->release();
}

}  // namespace qel::homeview
