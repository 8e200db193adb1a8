/*
 * Runs the editing view of a group's card, filling the name and sign fields from the group's
 * record and saving what the user changes. The enabled state of btn_save is the mark of unsaved
 * typing: a text change turns it on, a refill or leaving turns it off, and the close and leave
 * paths read it before asking anything. A save edits a clone of the record, sends changed texts to
 * the group service, hands the clone to the card and posts a refresh.
 */
#include <uilib/language.h>
#include <uilib/message_box.h>

#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/pub/iimgroup.h"
#include "popkit/dlg_info_group.h"
#include "popkit/group_info_pages.h"
#include "popkit/input_checks.h"
#include "popkit/plugin_services.h"

namespace qel::popkit {

namespace {

constexpr int32_t kOwner = 2, kManager = 1;

std::wstring card_text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"info_card", key).GetData();
}

}  // namespace

panel_group_info_modify::panel_group_info_modify(dlg_info_group& card) : group_page_base(card) {}

// The card's events were given the address of leave_edit_, so both registrations must go before
// that member is destroyed.
panel_group_info_modify::~panel_group_info_modify() {
    for (UiLib::UINT id : {card_may_close, card_leave_edit})
        card_.card_events().RemoveEvent(id, &leave_edit_);
}

const UiLib::CNotifyPump::MessageMap* panel_group_info_modify::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &panel_group_info_modify::OnClick),
                                 On(L"textchanged", nullptr, &panel_group_info_modify::OnTextChanged)}};
    return &map;
}

void panel_group_info_modify::init_controls() {
    UpdateSignVisible();
    leave_edit_ = [this](UiLib::EventArgs& args) { OnEventLeaveEdit(args); };
    for (UiLib::UINT id : {card_may_close, card_leave_edit})
        card_.card_events().RegisterEvent(id, &leave_edit_);
}

// Roles other than 1 and 2 see neither sign control. The field is still filled while hidden,
// because DoSaveInfo reads it whatever the role.
void panel_group_info_modify::UpdateSignVisible() {
    const int32_t role = group_.get_my_role();
    for (const wchar_t* name : {L"lbl_group_sign", L"edit_group_sign"})
        if (UiLib::CControlUI* control = find(name)) control->SetVisible(role == kOwner || role == kManager);
}

void panel_group_info_modify::set_saved(bool saved) const {
    if (UiLib::CControlUI* save = find(L"btn_save")) save->SetEnabled(!saved);
}

void panel_group_info_modify::on_event2(UiLib::EventArgs&) {
    // While the edit view shows, what the user types stays.
    if (group_.shown_info_page() == 1) return;
    glb::itribe_info* record = group_.get_group_info();
    if (!record) return;
    kx::iface_holder<glb::itribe_info> held(record);
    set_text(L"edit_group_name", kx::istr_text(record->tribe_name));
    set_text(L"edit_group_sign", kx::istr_text(record->tribe_synopsis));
    UpdateSignVisible();
    // This stays after the set_text calls, so that a textchanged they raise can't leave untouched
    // fields marked as unsaved.
    set_saved(true);
}

void panel_group_info_modify::OnTextChanged(UiLib::TNotifyUI& msg) {
    const UiLib::CDuiString& name = msg.pSender->GetName();
    if (name == L"edit_group_name" || name == L"edit_group_sign") set_saved(false);
}

void panel_group_info_modify::DoSaveInfo() {
    glb::itribe_info* shared = group_.get_group_info();
    if (!shared) return;
    kx::iface_holder<glb::itribe_info> held_shared(shared);
    const std::wstring name = trim_blanks(text_of(L"edit_group_name"));
    const std::wstring synopsis = trim_blanks(text_of(L"edit_group_sign"));
    // A name of blanks alone trims to nothing and ends the save before anything is changed or
    // sent.
    if (name.empty()) {
        UiLib::MessageBoxW::Show(card_.GetHWND(), card_text(L"msgbox_tribe_name_empty").c_str(),
                                 card_text(L"msgbox_title").c_str(), 1, 2);
        card_.card_events().PostEvent(card_group_refresh, 0, 0);
        return;
    }
    // The card shows the saved texts at once; the shared record is never written, so they go
    // into a copy of the card's own.
    glb::itribe_info* record = nullptr;
    // A clone that reports failure may still have handed out an object, which is then released
    // here.
    if (!shared->clone(&record) || !record) {
        if (record) record->release();
        return;
    }
    kx::iface_holder<glb::itribe_info> held(record);
    pub::IImGroup* groups = services().group;
    // Only a text that differs is sent. With "Team" stored, typing " Team " trims to the same text
    // and makes no request.
    if (name != kx::istr_text(record->tribe_name)) {
        record->tribe_name->assign(name.c_str());
        if (groups) groups->EditGroupName(record->tribe_id, name);
    }
    if (synopsis != kx::istr_text(record->tribe_synopsis)) {
        record->tribe_synopsis->assign(synopsis.c_str());
        if (groups) groups->EditGroupSynopsis(record->tribe_id, synopsis);
    }
    group_.set_group_info(record);
    card_.card_events().PostEvent(card_group_refresh, 0, 0);
}

void panel_group_info_modify::OnClick(UiLib::TNotifyUI& msg) {
    const UiLib::CDuiString& name = msg.pSender->GetName();
    if (name != L"btn_save" && name != L"btn_close") return;
    // The choice is copied into a bool because msg is only lent for this call, while the lambda
    // runs later.
    const bool save = name == L"btn_save";
    // The boxes wait for the click's notification to end.
    later([this, save] {
        if (save) {
            DoSaveInfo();
        } else if (UiLib::CControlUI* button = find(L"btn_save"); button && button->IsEnabled()) {
            if (UiLib::MessageBoxW::Show(
                    card_.GetHWND(), card_text(L"msgbox_is_save_info").c_str(),
                    card_text(L"msgbox_save_info").c_str(), UiLib::MessageBoxW::MBB_OKCANCEL,
                    UiLib::MessageBoxW::MBI_INFORMATION, 0) == UiLib::MessageBoxW::MBR_FIRST)
                DoSaveInfo();
            else
                card_.card_events().PostEvent(card_group_refresh, 0, 0);
        }
        // Each path ends here, so the view returns to page 0 even after an empty name was refused
        // or the edits were dropped.
        set_saved(true);
        group_.show_info_page(0);
    });
}

// lParam points to a veto count that may be null. Both events can add a veto, but only
// card_leave_edit switches the page, and only while the count is 0: a 1 already put there by
// another handler keeps the edit view open.
void panel_group_info_modify::OnEventLeaveEdit(UiLib::EventArgs& args) {
    int* vetoes = reinterpret_cast<int*>(args.lParam);
    UiLib::CControlUI* save = find(L"btn_save");
    if (save && save->IsEnabled() && !confirm_leave() && vetoes) ++*vetoes;
    if (args.id == card_leave_edit && (!vetoes || *vetoes == 0)) {
        set_saved(true);
        group_.show_info_page(0);
    }
}

}  // namespace qel::popkit
