/*
 * Shows a person's details on a card and lets them be edited, through one read-only page and one
 * edit page built on shared helpers. The Save button's enabled state doubles as the mark for
 * unsaved changes: edits enable it, filling the page or sending a save disables it, and leaving
 * asks the user only while it is enabled. A save goes to the user service and its outcome comes
 * back as an event, which either refreshes the card and leaves the edit page or reports the
 * failure and enables Save again. Steps that may show a box are posted to the card, not run inside
 * a notification.
 */
#include "popkit/person_pages.h"

#include <uilib/button.h>
#include <uilib/combo.h>
#include <uilib/dispatcher.h>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/list.h>
#include <uilib/message_box.h>
#include <uilib/rich_edit.h>

#include "framework/text.h"
#include "framework_ui/service_page.h"
#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iimuser.h"
#include "interface/pub/pub_user_info.h"
#include "popkit/dlg_info_single.h"
#include "popkit/frame_popup_date.h"
#include "popkit/input_checks.h"
#include "popkit/plugin_services.h"

namespace qel::popkit {

namespace {

namespace ev = kx::events;
constexpr int32_t kWarnLevel = 514;
// These are the values stored in a record. The edit page's list counts differently, with man at
// index 0 and woman at index 1, so the two must be converted on loading and saving.
constexpr int32_t kWoman = 2, kMan = 1;

std::wstring card_text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"info_card", key).GetData();
}

}  // namespace

void card_page_base::DoInitVirtualWnd() {
    listen(card_.card_events());
    init_controls();
}

// Null is an ordinary result, both for an unknown name and for a page that has no root control
// yet, and the helpers below accept it.
UiLib::CControlUI* card_page_base::find(const wchar_t* name) const {
    UiLib::CControlUI* root = GetRoot();
    return root ? root->FindControl(name) : nullptr;
}

void card_page_base::set_text(const wchar_t* name, const std::wstring& text) const {
    if (UiLib::CControlUI* control = find(name)) control->SetText(text.c_str());
}

void card_page_base::show_value(const wchar_t* name, const std::wstring& value) const {
    auto* field = dynamic_cast<UiLib::CLabelUI*>(find(name));
    if (!field) return;
    // Text that is empty or made up of spaces counts as unset and is replaced by a grey
    // placeholder.
    const bool unset = value.find_first_not_of(L' ') == std::wstring::npos;
    field->SetText(unset ? card_text(L"value_unset").c_str() : value.c_str());
    field->SetTextColor(unset ? 0xFFBBBBBB : 0xFF333333);
}

std::wstring card_page_base::text_of(const wchar_t* name) const {
    UiLib::CControlUI* control = find(name);
    return control ? control->GetText().GetData() : L"";
}

void card_page_base::refuse_input(const wchar_t* key, const wchar_t* focus) const {
    // The box is shown before the focus moves, so the user lands in the field at fault once it has
    // been closed. A null focus name leaves the focus alone.
    UiLib::MessageBoxW::Show(card_.GetHWND(), card_text(key).c_str(), card_text(L"msgbox_title").c_str(), 1, 5, 0);
    if (UiLib::CControlUI* control = focus ? find(focus) : nullptr) control->SetFocus();
}

bool card_page_base::confirm_leave() const {
    // The first button keeps the edit; the second lets it go.
    return UiLib::MessageBoxW::Show(card_.GetHWND(), card_text(L"msgbox_cancel_edit_info").c_str(),
                                    card_text(L"msgbox_save_info").c_str(), UiLib::MessageBoxW::MBB_OKCANCEL,
                                    UiLib::MessageBoxW::MBI_INFORMATION, 1) == UiLib::MessageBoxW::MBR_SECOND;
}

panel_single_person_readonly::panel_single_person_readonly(dlg_info_single& card)
    : card_page_base(card), owner_(card) {}

const UiLib::CNotifyPump::MessageMap* panel_single_person_readonly::GetMessageMap() const {
    static const MessageMap map{nullptr, {On(L"click", nullptr, &panel_single_person_readonly::OnClick)}};
    return &map;
}

void panel_single_person_readonly::on_event0(UiLib::EventArgs&) {
    glb::iuser_info* user = owner_.get_user_info();
    if (!user) return;
    // The record returned by the card is a reference to be released, which the holder does on
    // leaving.
    kx::iface_holder<glb::iuser_info> held(user);
    if (UiLib::CControlUI* commands = find(L"layout_command")) commands->SetVisible(owner_.is_my_card());
    // Kept apart because it is needed twice: joined to the sex for display, and alone as the
    // control's user data. With neither known, the joined text is just two spaces, which
    // show_value treats as unset.
    const std::wstring birthday = kx::istr_text(user->birthday);
    set_text(L"user_info_ucid", std::to_wstring(user->user_id));
    show_value(L"user_info_nickname", kx::istr_text(user->nickname));
    show_value(L"user_info_sign", kx::istr_text(user->signature));
    show_value(L"user_info_person", owner_.get_sex_text() + L"  " + birthday);
    if (UiLib::CControlUI* person = find(L"user_info_person")) person->SetUserData(birthday.c_str());
    show_value(L"user_info_mobile", kx::istr_text(user->bind_mobile));
    show_value(L"user_info_homephone", kx::istr_text(user->tel_fix_home));
}

void panel_single_person_readonly::OnClick(UiLib::TNotifyUI& msg) {
    const UiLib::CDuiString& name = msg.pSender->GetName();
    if (name == L"btn_edit_info") {
        owner_.show_person_page(1);
        return;
    }
    if (name != L"btn_permit_set") return;
    // The address is made in two steps: the configured text is read first, then get_url_config
    // turns it into the final form. The result is copied into address before both interfaces are
    // released.
    auto* configuration = ask_module<glb::iweb_srv_ini_op>(kx::module_ids::statebank, L"iweb_srv_ini_op");
    if (!configuration) return;
    kx::str_impl url;
    configuration->get_url(L"pc_personal_auth_url", L"", &url);
    kx::istr* filled = nullptr;
    configuration->get_url_config(kx::istr_text(&url).c_str(), &filled);
    const std::wstring address = kx::istr_text(filled);
    if (filled) filled->release();
    configuration->release();
    const UiLib::HWND parent = owner_.GetHWND();
    // Nothing runs on the card after the box that says no page is offered.
    kx::utility::open_service_page(parent, L"pc_personal_auth_url", address, [&](const std::wstring& page) {
        // The posted command runs after this click has ended, so it takes the window and the page
        // address by value. The enclosing callback refers to locals and must therefore run before
        // OnClick returns.
        owner_.post_command([parent, page] {
            if (auto* pages = ask_module<browser::simple_browser_interface>(
                    kx::module_ids::browser, browser::simple_browser_interface::interface_name)) {
                pages->show_url(parent, page.c_str(), 443, 335);
                pages->release();
            }
        });
    });
}

card_edit_page::card_edit_page(dlg_info_single& card) : card_page_base(card), owner_(card) {}

card_edit_page::~card_edit_page() {
    // The card holds the address of may_close_, a member that dies with this page; left
    // registered, it would be called after its end.
    card_.card_events().RemoveEvent(card_may_close, &may_close_);
}

void card_edit_page::init_controls() {
    save_ = find(L"btn_save");
    may_close_ = [this](UiLib::EventArgs& args) {
        // The sender of the event passes the address of an int counter in lParam. A page whose
        // user chooses to stay adds one, which counts as an objection to closing.
        if (!can_leave_edit()) ++*reinterpret_cast<int*>(args.lParam);
    };
    // Removal uses this same address, so may_close_ has to stay in place while it is registered.
    card_.card_events().RegisterEvent(card_may_close, &may_close_);
    init_edit_controls();
}

bool card_edit_page::can_leave_edit() const {
    // The order matters: with no Save button, or a disabled one, there is nothing to lose and the
    // user isn't asked. The box appears only when changes are pending.
    return !save_ || !save_->IsEnabled() || confirm_leave();
}

void card_edit_page::mark_changed() const {
    if (save_) save_->SetEnabled(true);
}

void card_edit_page::mark_saved() const {
    if (save_) save_->SetEnabled(false);
}

void card_page_base::later(std::function<void()> step) {
    // The card may run the command after this page has gone. The weak pointer to life_ expires
    // with the page, and the step, which usually uses the page, is then dropped.
    card_.post_command([alive = std::weak_ptr<char>(life_), step = std::move(step)] {
        if (!alive.expired()) step();
    });
}

bool card_edit_page::edit_click(UiLib::TNotifyUI& msg) {
    const UiLib::CDuiString& name = msg.pSender->GetName();
    // The boxes they may show wait for the click's notification to end.
    if (name == L"btn_save") {
        later([this] { DoSaveInfo(); });
        return true;
    }
    if (name == L"btn_close") {
        later([this] {
            // The question is asked when the step runs, so it goes by the state of the Save button
            // at that moment.
            if (can_leave_edit()) leave_edit();
        });
        return true;
    }
    return false;
}

const UiLib::CNotifyPump::MessageMap* panel_single_person_modify::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &panel_single_person_modify::OnClick),
                                 On(L"textchanged", nullptr, &panel_single_person_modify::OnChanged),
                                 On(L"itemselect", L"combo_sex", &panel_single_person_modify::OnChanged),
                                 On(L"selectchanged", L"opt_birthday", &panel_single_person_modify::OnSelectChanged)}};
    return &map;
}

void panel_single_person_modify::init_edit_controls() {
    saved_ = std::make_unique<module_subscription>(ev::EVT_EDIT_USER_INFO_SUCCESS,
                                                   [this](UiLib::EventArgs& args) { on_saved(args); });
    failed_ = std::make_unique<module_subscription>(ev::EVT_EDIT_USER_INFO_FAILED,
                                                    [this](UiLib::EventArgs& args) { on_save_failed(args); });
    if (auto* sex = dynamic_cast<UiLib::CComboUI*>(find(L"combo_sex"))) {
        // The order of these two items is relied on elsewhere: on_event0 selects index 1 for a
        // woman and 0 otherwise, and DoSaveInfo reads the index back.
        for (const wchar_t* key : {L"man", L"woman"}) {
            auto* item = new UiLib::CListLabelElementUI;
            item->SetText(UiLib::CLanguageUI::GetString(L"common", key).GetData());
            item->SetFixedHeight(26);
            sex->Add(item);
        }
    }
    if (auto* sign = dynamic_cast<UiLib::CRichEditUI*>(find(L"user_info_sign"))) {
        // With both switched off, neither Enter nor Ctrl+Enter puts a line break into the
        // signature.
        sign->SetWantReturn(false);
        sign->SetWantCtrlReturn(false);
    }
}

void panel_single_person_modify::on_event0(UiLib::EventArgs&) {
    glb::iuser_info* user = owner_.get_user_info();
    if (!user) return;
    kx::iface_holder<glb::iuser_info> held(user);
    set_text(L"opt_birthday", kx::istr_text(user->birthday));
    set_text(L"user_info_sign", kx::istr_text(user->signature));
    set_text(L"edit_nickname", kx::istr_text(user->nickname));
    if (auto* sex = dynamic_cast<UiLib::CComboUI*>(find(L"combo_sex"))) sex->SelectItem(user->sex == kWoman ? 1 : 0);
    set_text(L"user_info_mobile", kx::istr_text(user->bind_mobile));
    set_text(L"user_info_homephone", kx::istr_text(user->tel_fix_home));
    // Filling the controls can raise the same change notifications as typing and so enable Save.
    // Clearing the mark has to come last, or an untouched page would ask before closing.
    mark_saved();
}

void panel_single_person_modify::OnChanged(UiLib::TNotifyUI& msg) {
    // The map sends text changes of whatever control to OnChanged; this list picks out those that
    // count as an edit of the record.
    static const wchar_t* const watched[] = {L"opt_birthday", L"user_info_sign", L"edit_nickname",
                                             L"user_info_mobile", L"user_info_homephone", L"combo_sex"};
    for (const wchar_t* name : watched)
        if (msg.pSender->GetName() == name) mark_changed();
}

void panel_single_person_modify::OnSelectChanged(UiLib::TNotifyUI& msg) {
    auto* birthday = dynamic_cast<UiLib::COptionUI*>(msg.pSender);
    // The date window opens when the option becomes selected; the notification for its deselection
    // is ignored.
    if (birthday && birthday->IsSelected()) frame_popup_date::open_below(*birthday, owner_.GetHWND());
}

void panel_single_person_modify::OnClick(UiLib::TNotifyUI& msg) {
    edit_click(msg);
}

void panel_single_person_modify::leave_edit() {
    // Cleared before the page is switched, so that a close request arriving during the switch
    // finds nothing unsaved and doesn't ask again.
    mark_saved();
    owner_.show_person_page(0);
}

// Reads the controls, checks them, and sends an edit request if something differs from the card's
// record. Each early return before the request leaves the page open, except when nothing has
// changed, which leaves it as a finished edit would.
void panel_single_person_modify::DoSaveInfo() {
    auto* facade = ask_module<pub::IImUser>(kx::module_ids::svcbridge, kx::interface_names::IImUser);
    if (!facade) {
        QEL_LOG(kWarnLevel, L"panel_single_person_modify::DoSaveInfo() m_pPubUser is null");
        return;
    }
    kx::iface_holder<pub::IImUser> user_facade(facade);
    pub::IPubUserInfo* made = nullptr;
    if (!facade->CreateUserInfo(&made) || !made) return;
    kx::iface_holder<pub::IPubUserInfo> held_edit(made);
    // The cast is unchecked: it holds only while CreateUserInfo hands out objects of this class,
    // whose fields are written directly below.
    auto* edit = static_cast<pub::UserInfoImpl*>(made);
    const std::wstring nickname = trim_blanks(text_of(L"edit_nickname"));
    const std::wstring phone = trim_blanks(text_of(L"user_info_homephone"));
    const std::wstring birthday = text_of(L"opt_birthday");
    const std::wstring signature = trim_blanks(text_of(L"user_info_sign"));
    if (nickname.empty()) {
        refuse_input(L"msgbox_nick_null", L"edit_nickname");
        return;
    }
    // The home telephone is optional, so an empty one skips the check, whereas an empty nickname
    // is refused above.
    if (!phone.empty() && !check_phone(phone)) {
        refuse_input(L"msgbox_tele_invalid", L"user_info_homephone");
        return;
    }
    glb::iuser_info* user = owner_.get_user_info();
    if (!user) return;
    kx::iface_holder<glb::iuser_info> held(user);
    auto* sex = dynamic_cast<UiLib::CComboUI*>(find(L"combo_sex"));
    const int32_t chosen_sex = sex && sex->GetCurSel() != 0 ? kWoman : kMan;
    // A record of no known sex shows as a man: choosing man again is no change.
    const bool sex_changed = (chosen_sex == kWoman) != (user->sex == kWoman);
    // The trimmed texts are compared, so blanks added at the ends are no change: "Ann " against a
    // stored "Ann" sends no request.
    const bool changed = birthday != kx::istr_text(user->birthday) || signature != kx::istr_text(user->signature) ||
                         nickname != kx::istr_text(user->nickname) || sex_changed ||
                         phone != kx::istr_text(user->tel_fix_home);
    if (!changed) {
        leave_edit();
        return;
    }
    edit->birthday->assign(birthday.c_str());
    edit->personalSignature->assign(signature.c_str());
    edit->nickName->assign(nickname.c_str());
    edit->sex = static_cast<parlo::types::Sex>(chosen_sex);
    edit->homeTelephone->assign(phone.c_str());
    edit->userNumber = user->user_id;
    facade->EditUserInfo(edit);
    // The request has only been sent at this point. Save is disabled meanwhile, which also
    // prevents sending the same edit twice, and on_save_failed enables it again if the service
    // refuses.
    mark_saved();
}

// Copies the user manager's own record into the card's record, then has the card refresh itself.
// The event isn't tied to one card, so cards showing somebody else ignore it.
void panel_single_person_modify::on_saved(UiLib::EventArgs&) {
    if (!owner_.is_my_card()) return;
    kx::statebank_wrapper* data = services().global_data;
    glb::iuser_info* record = owner_.get_user_info();
    if (!record || !data || !data->user_mgr) {
        // The card's record is released by hand in this method, so each way out after it was
        // obtained needs its own release.
        if (record) record->release();
        return;
    }
    {
        glb::iuser_mgr* users = data->user_mgr.get();
        users->lock();
        kx::interface_lock hold(users);
        if (glb::iuser_info* own = users->user) {
            record->birthday->assign(kx::istr_text(own->birthday).c_str());
            record->signature->assign(kx::istr_text(own->signature).c_str());
            record->nickname->assign(kx::istr_text(own->nickname).c_str());
            record->sex = own->sex;
            record->tel_fix_home->assign(kx::istr_text(own->tel_fix_home).c_str());
            record->email->assign(kx::istr_text(own->email).c_str());
        }
    }
    record->release();
    card_.card_events().PostEvent(card_user_refresh, 0, 0);
    // Save was disabled when the request went out, so this normally leaves without asking. If the
    // user has typed since then, the box gives a chance to keep the newer edit.
    if (can_leave_edit()) leave_edit();
}

void panel_single_person_modify::on_save_failed(UiLib::EventArgs& args) {
    auto* message = reinterpret_cast<kx::istr*>(args.lParam);
    if (!owner_.is_my_card() || !message || !message->c_str()) return;
    // The box comes after the event's delivery, on this (the UI) thread, and only while the page
    // lives; its text is copied now.
    later([this, shown = kx::utility::fill_text_slots(card_text(L"msgbox_update_info_fail"), {message->c_str()})] {
        UiLib::MessageBoxW::Show(card_.GetHWND(), shown.c_str(), card_text(L"msgbox_save_info").c_str(), 1, 1, 0);
        // The typed values are still in the controls, so enabling Save lets the user try again and
        // makes leaving ask once more.
        mark_changed();
    });
}

}  // namespace qel::popkit
