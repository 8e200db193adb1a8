/*
 * Shows the contact details of the other person in a one-to-one chat: picture, name, phone
 * numbers, mail addresses and a button for adding a friend. OnInit looks up the controls,
 * subscribes to changes and makes the first call of ReloadUserInfo, which rebuilds the rows from
 * the shared person data. A click on a row stores it in menu_row_ and opens a menu. The menu
 * callbacks read that field to choose the items and to act on the row's text.
 */
#include "talkpane/panel_single_right.h"

#include <uilib/button.h>
#include <uilib/clipboard.h>
#include <uilib/container.h>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>
#include <uilib/tab_layout.h>
#include <uilib/window.h>

#include "talkpane/group_records.h"
#include "interface/callpad_interface.h"
#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iimuser.h"
#include "interface/statebank_wrapper.h"
#include "talkpane/mail_link.h"
#include "talkpane/module_interfaces.h"
#include "talkpane/panel_host.h"
#include "talkpane/plugin_services.h"
#include "talkpane/session_records.h"
#include "talkpane/toolbar_menu_rules.h"

namespace qel::talkpane {

namespace ev = kx::events;
namespace ids = kx::module_ids;

namespace {

std::wstring lang(const wchar_t* group, const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(group, key).GetData();
}

std::wstring head_image(const std::wstring& path) {
    return L"file='" + path + L"' zoomalg='bilinear'";
}

// Null and empty strings are dropped, so an empty result means that there is nothing to show. A
// null list gives the same.
std::vector<std::wstring> entries(kx::ivec_str* list) {
    std::vector<std::wstring> out;
    if (!list) return out;
    for (list->move_first(); !list->is_end(); list->move_next())
        if (const wchar_t* text = list->get(); text && *text) out.emplace_back(text);
    return out;
}

bool put_on_clipboard(const std::wstring& text) {
    if (!UiLib::OpenClipboard()) return false;
    UiLib::EmptyClipboard();
    const bool stored = UiLib::SetClipboardText(std::u16string(text.begin(), text.end()));
    // Closed whether or not the text was stored, since an open clipboard stays blocked for other
    // programs.
    UiLib::CloseClipboard();
    return stored;
}

}  // namespace

const UiLib::CNotifyPump::MessageMap* panel_base_right::GetMessageMap() const {
    static const MessageMap map{panel_base::GetMessageMap(), {}};
    return &map;
}

const UiLib::CNotifyPump::MessageMap* panel_single_right::GetMessageMap() const {
    static const MessageMap map{panel_base_right::GetMessageMap(),
                                {On(L"click", nullptr, &panel_single_right::OnClick)}};
    return &map;
}

UiLib::CDuiString panel_single_right::GetSkinFile() {
    return UiLib::CDuiString(L"talkpane/panel_single_right.xml");
}

void panel_single_right::OnInit() {
    head_ = find<UiLib::CLabelUI>(L"headBg");
    name_ = find<UiLib::CLabelUI>(L"labName");
    btn_add_friend_ = find<UiLib::CButtonUI>(L"btn_add_friend");
    layout_infos_ = find<UiLib::CVerticalLayoutUI>(L"layout_infos");
    tab_layout_info_ = find<UiLib::CTabLayoutUI>(L"tab_layout_info");
    // The number from the event is compared as decimal text with the peer_id_ of that moment, so
    // 1042 matches only the text "1042".
    const auto is_peer = [this](uintptr_t value) { return std::to_wstring(value) == peer_id_; };
    handlers_.add(ev::EVT_USER_FACE_CHANGED, [this, is_peer](UiLib::EventArgs& args) {
        const std::wstring path = kx::istr_text(args.lParam);
        if (is_peer(args.wParam) && args.lParam && head_) head_->SetBkImage(head_image(path).c_str());
    });
    handlers_.add(ev::EVT_CONTACT_INFO_CHANGED, [this, is_peer](UiLib::EventArgs& args) {
        if (is_peer(args.wParam)) ReloadUserInfo();
    });
    // This event has the person's number in lParam, while the other filtered ones here have it in
    // wParam.
    handlers_.add(ev::EVT_GET_ENT_USER_INFO_RESULT, [this, is_peer](UiLib::EventArgs& args) {
        if (is_peer(static_cast<uintptr_t>(args.lParam))) ReloadUserInfo();
    });
    for (UiLib::UINT id : {ev::EVT_FRIEND_REMOVED, ev::EVT_FRIEND_ADDED})
        handlers_.add(id, [this, is_peer](UiLib::EventArgs& args) {
            if (!is_peer(args.wParam)) return;
            // Needed besides the call at the end of ReloadUserInfo, which is not reached when the
            // person's data is unknown.
            UpdateAddFriendButton();
            ReloadUserInfo();
        });
    handlers_.add(ev::EVT_ENT_REMOVED, [this](UiLib::EventArgs&) { ReloadUserInfo(); });
    ReloadUserInfo();
}

// Works from the data already held. If the person is not in it, the panel keeps what it shows,
// asks for the data with GetPublicInfo and returns; a later event for this peer runs the method
// again.
void panel_single_right::ReloadUserInfo() {
    auto* data = services().global_data;
    std::wstring icon;
    if (const auto record = known_session_record(0, peer_id_)) icon = get_session_icon(record.get());
    glb::iperson_info* found = nullptr;
    if (!data || !data->person_mgr || !data->person_mgr->get_person_info(peer_id_.c_str(), &found) ||
        !found) {
        // A call that reports failure may still have set the pointer, so its reference is given
        // back before leaving.
        if (found) found->release();
        found = nullptr;
        if (auto* user = services().user) user->GetPublicInfo(groups::number_of(peer_id_));
        QEL_LOG_ERROR(
            L"panel_single_right::ReloadUserInfo is_person_info failed. ptrPersonInfo is nullptr!!!");
        return;
    }
    held_interface<glb::iperson_info> person(found);
    if (head_) head_->SetBkImage(head_image(icon).c_str());
    const std::wstring name = get_person_name(peer_id_);
    if (name_) {
        name_->SetText(name.c_str());
        name_->SetToolTip(name.c_str());
    }
    const auto mobiles = entries(person->mobiles);
    const auto phones = entries(person->phones);
    const auto emails = entries(person->emails);
    if (layout_infos_) {
        layout_infos_->RemoveAll();
        for (const auto& number : mobiles)
            add_row(L"btn_mobile", number, L"<langid::mobile>",
                    L"file='talkpane/info_card/mobile.png' dest='0,4,8,16'");
        for (const auto& number : phones)
            add_row(L"btn_fixed_phone", number, L"<langid::fixed_phone>",
                    L"file='talkpane/info_card/fixed_telephone.png' dest='0,4,12,16'");
        for (const auto& address : emails)
            add_row(L"btn_email", address, address, L"file='talkpane/info_card/email.png' dest='0,4,12,16'");
    }
    // Page 0 has the rows, page 1 stands for no entries: a single mobile number selects 0, three
    // empty lists select 1.
    if (tab_layout_info_)
        tab_layout_info_->SelectItem(mobiles.empty() && phones.empty() && emails.empty() ? 1 : 0);
    UpdateAddFriendButton();
}

// Adds a button row and a thin line below it. The name is more than a label: OnClick recognises a
// row by it and OnMenuItemInit picks the menu items by it. layout_infos_ must not be null, which
// the caller checks, and it takes over both new controls.
void panel_single_right::add_row(const wchar_t* name, const std::wstring& text, const std::wstring& tooltip,
                                 const wchar_t* image) {
    auto* row = new UiLib::CButtonUI;
    row->SetName(name);
    row->SetLanguageGroup(L"frame_chat");
    row->SetText(text.c_str());
    row->SetToolTip(tooltip.c_str());
    row->SetBkImage(image);
    row->SetFixedHeight(18);
    // The text starts at 18, clear of the icon, whose dest rectangles end at 8 or 12.
    row->SetTextPadding(UiLib::RECT{18, 1, 0, 0});
    row->SetTextColor(0xff777777);
    row->SetPadding(UiLib::RECT{0, 6, 0, 6});
    row->SetAttribute(L"align", L"left");
    row->SetAttribute(L"endellipsis", L"true");
    layout_infos_->Add(row);
    auto* line = new UiLib::CControlUI;
    line->SetBkColor(0xffe5e5e5);
    line->SetFixedHeight(1);
    layout_infos_->Add(line);
}

// Without global data or a friend list the person counts as no friend, and the button is shown.
void panel_single_right::UpdateAddFriendButton() {
    if (!btn_add_friend_) return;
    auto* data = services().global_data;
    const bool is_friend =
        data && data->buddy_mgr && data->buddy_mgr->FindFriend(groups::number_of(peer_id_));
    btn_add_friend_->SetVisible(!is_friend);
}

void panel_single_right::OnClick(UiLib::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName().GetData();
    if (name == L"btn_mobile" || name == L"btn_fixed_phone" || name == L"btn_email" || name == L"btn_fax") {
        // Set before the menu opens, because its callbacks get only the item and read the row from
        // here.
        menu_row_ = msg.pSender;
        UiLib::POINT at{0, 0};
        UiLib::GetCursorPos(&at);
        // The menu opens at the cursor's x and the row's lower edge. The cursor is already in
        // screen coordinates, the row is not: a bottom of 120 in a window whose client area starts
        // at screen y 300 becomes 420.
        UiLib::POINT bottom{0, msg.pSender->GetPos().bottom};
        if (auto* manager = GetPaintManager()) UiLib::ClientToScreen(manager->GetPaintWindow(), &bottom);
        menu_keeper_.Popup(L"talkpane/menu_info_card.xml", UiLib::POINT{at.x, bottom.y}, 1);
    } else if (name == L"btn_add_friend") {
        if (auto people = ask_module<peoplepane::ipeoplepane>(ids::peoplepane))
            people->show_search_buddy(peer_id_.c_str());
    }
}

// One menu skin serves the different rows, so items that do not fit the clicked row's name are
// hidden as the menu is built.
void panel_single_right::OnMenuItemInit(UiLib::CMenuElementUI* element) {
    if (!element || !menu_row_) return;
    if (info_card_item_hidden(element->GetName().GetData(), menu_row_->GetName().GetData()))
        element->SetVisible(false);
}

void panel_single_right::OnMenuItemClick(UiLib::LPCTSTR item) {
    if (!item || !menu_row_) return;
    // The row's own text, not its placeholders' look-up.
    const std::wstring value = menu_row_->GetText().GetData();
    if (value.empty()) return;
    const std::wstring name = item;
    if (name == L"menu_talkpane_copy_info") {
        put_on_clipboard(value);
    } else if (name == L"menu_talkpane_call") {
        if (auto callpad = ask_module<callpad::icallpad>(ids::callpad)) callpad->voice_call(value.c_str());
    } else if (name == L"menu_talkpane_send_email") {
        if (!open_mail_address(value)) {
            panel_host* host = get_host();
            UiLib::MessageBoxW::Show(host ? host->host_window() : nullptr,
                                     lang(L"frame_chat", L"msgbox_text_email").c_str(),
                                     lang(L"frame_chat", L"msgbox_title_email").c_str(), 1, 0);
        }
    }
}

}  // namespace qel::talkpane
