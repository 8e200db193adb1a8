/*
 * Shows the card of one user, with pages for personal and enterprise data, and extra edit pages
 * when the card is the user's own. show_info displays what is known locally, or a record holding
 * just the id, and then asks the service for fresh data. Contact and own-info events make reread
 * replace the record and post a refresh, which on_event0 turns into header text and picture. The
 * card owns one reference to its record, and hold_record is the place where it changes hands.
 * Clicks are answered by posted commands that work on copies.
 */
#include "popkit/dlg_info_single.h"

#include <cwchar>
#include <uilib/button.h>
#include <uilib/language.h>
#include <uilib/tab_layout.h>

#include "framework/text.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iimuser.h"
#include "interface/talkpane_interface.h"
#include "interface/pub/enter_info_result.h"
#include "popkit/enterprise_pages.h"
#include "popkit/plugin_services.h"
#include "popkit/window_head_edit.h"

namespace qel::popkit {

namespace {

namespace ev = kx::events;
constexpr int32_t kInfoLevel = QEL_BUG | QEL_LM_INFO;
// Any other value of sex, and a missing record, gives the text for a man in get_sex_text.
constexpr int32_t kWoman = 2;

std::wstring language(const wchar_t* group, const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(group, key).GetData();
}

// The face background of the header's button.
std::wstring face_attribute(const std::wstring& path) {
    return L"file='" + path + L"' zoomalg='bilinear'";
}

}  // namespace

dlg_info_single::dlg_info_single() = default;

dlg_info_single::~dlg_info_single() {
    // The handlers capture this and reread the record, so they are removed before the record is
    // released.
    subscriptions_.clear();
    hold_record(nullptr);
}

const UiLib::CNotifyPump::MessageMap* dlg_info_single::GetMessageMap() const {
    static const MessageMap map{WindowImplBase::GetMessageMap(), {On(L"click", nullptr, &dlg_info_single::OnClick),
                                 On(L"selectchanged", nullptr, &dlg_info_single::OnSelectChanged)}};
    return &map;
}

void dlg_info_single::InitWindow() {
    listen(card_events());
    head_ = m_PaintManager.FindControl(L"btn_head");
    add_friend_ = m_PaintManager.FindControl(L"btn_add_friend");
    open_chat_ = m_PaintManager.FindControl(L"btn_open_chat");
    name_ = m_PaintManager.FindControl(L"user_info_name");
    id_ = m_PaintManager.FindControl(L"user_info_id");
    sign_ = m_PaintManager.FindControl(L"user_info_sign");
    person_option_ = m_PaintManager.FindControl(L"user_info_per");
    enterprise_option_ = m_PaintManager.FindControl(L"user_info_ent");
    const auto on = [this](UiLib::UINT id, void (dlg_info_single::*handler)(UiLib::EventArgs&)) {
        subscriptions_.push_back(
            std::make_unique<module_subscription>(id, [this, handler](UiLib::EventArgs& args) { (this->*handler)(args); }));
    };
    on(ev::EVT_CONTACT_INFO_CHANGED, &dlg_info_single::on_contact_changed);
    on(ev::WM_GLB_SVCBRIDGE_GET_MY_INFO_SUCCESS, &dlg_info_single::on_my_info);
    // Both face events share one handler, as do the two friend events below, since the user id in
    // wParam decides whether this card is meant.
    on(ev::EVT_MY_FACE_CHANGED, &dlg_info_single::on_face_changed);
    on(ev::EVT_USER_FACE_CHANGED, &dlg_info_single::on_face_changed);
    on(ev::EVT_FRIEND_REMOVED, &dlg_info_single::on_friend_changed);
    on(ev::EVT_FRIEND_ADDED, &dlg_info_single::on_friend_changed);
    on(ev::EVT_GET_MUTUAL_ENT_RESULT, &dlg_info_single::on_mutual_enterprises);
}

int32_t dlg_info_single::get_user_id() const {
    return static_cast<int32_t>(std::wcstol(user_id_.c_str(), nullptr, 10));
}

// An empty id would convert to 0, so it is ruled out first; otherwise a card without an id would
// pass as the user's own whenever that id is 0.
bool dlg_info_single::is_my_card() const {
    return !user_id_.empty() && get_user_id() == get_my_user_id();
}

// Adds a reference for the caller, who must release it; null when no record is held.
glb::iuser_info* dlg_info_single::get_user_info() const {
    if (record_) record_->add_ref();
    return record_;
}

std::wstring dlg_info_single::get_sex_text() const {
    return language(L"common", record_ && record_->sex == kWoman ? L"woman" : L"man");
}

// Takes over the caller's reference without adding one, unlike set_group_info on the group card.
// The old record is released first, so the record already held must not be passed in without an
// extra reference. Null simply lets go.
void dlg_info_single::hold_record(glb::iuser_info* record) {
    if (record_) record_->release();
    record_ = record;
}

void dlg_info_single::select_page(int index) {
    // Index 0 is the person page and 1 the enterprise page. Other values give a null option, and
    // the cast passes null through, so nothing is selected.
    auto* option = dynamic_cast<UiLib::COptionUI*>(index == 0   ? person_option_
                                                   : index == 1 ? enterprise_option_
                                                                : nullptr);
    if (option) option->Selected(true);
}

void dlg_info_single::show_person_page(int index) {
    if (auto* pages = dynamic_cast<UiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"tab_layout_person")))
        pages->SelectItem(index);
}

bool dlg_info_single::show_info(const wchar_t* id) {
    if (!id) return false;
    // Asking again for the same id keeps the card as it is, with no new pages and no new request
    // to the service.
    if (user_id_ == id) return true;
    // The id must be stored before the checks below, because is_my_card, get_user_id and
    // update_friend_button all read it.
    user_id_ = id;
    if (is_my_card()) {
        if (head_) {
            head_->SetEnabled(true);
            head_->SetToolTip(language(L"info_card", L"change_head").c_str());
        }
        if (open_chat_) open_chat_->SetVisible(false);
    } else if (open_chat_) {
        open_chat_->SetVisible(true);
    }
    update_friend_button();
    // Hidden until on_mutual_enterprises receives a result that is not empty.
    if (enterprise_option_) enterprise_option_->SetVisible(false);
    kx::statebank_wrapper* data = services().global_data;
    glb::iuser_info* copy = nullptr;
    if (!data || !data->user_lst_mgr ||
        !data->user_lst_mgr->get_user_copy(static_cast<uint32_t>(get_user_id()), &copy, false) || !copy) {
        // Cleared so that a failed lookup cannot pass for a record if creating a new one fails as
        // well; in that case hold_record gets null and the header stays unfilled.
        copy = nullptr;
        // Shown by its id until the fetched record arrives.
        if (data && data->root && data->root->create_user_info(&copy) && copy) {
            copy->user_id = static_cast<uint32_t>(get_user_id());
            copy->nickname->assign(user_id_.c_str());
        }
    }
    hold_record(copy);
    add_page(L"layout_person_readonly", person_readonly_);
    add_page(L"layout_enterprise_readonly", enterprise_readonly_);
    // The edit pages are added on the user's own card alone, so person_modify_ and
    // enterprise_modify_ can be null and their users check for it.
    if (is_my_card()) {
        add_page(L"layout_person_modify", person_modify_);
        add_page(L"layout_enterprise_modify", enterprise_modify_);
    }
    show_option(L"user_info_per", person_readonly_ != nullptr);
    // Sent after the pages are added, so those that listen can show the local record before any
    // fetched data arrives.
    card_events().SendEvent(card_user_refresh, 0, 0);
    // The page may be missing or of another type; the cast then gives null and no request is made.
    if (auto* enterprise = dynamic_cast<panel_single_enterprise_readonly*>(enterprise_readonly_.get()))
        enterprise->request_mutual_enters();
    if (auto* user = ask_module<pub::IImUser>(kx::module_ids::svcbridge, kx::interface_names::IImUser)) {
        // The user's own card asks for the full own record, other cards for the public one by id.
        // on_my_info and on_contact_changed pick up the changes that are announced afterwards.
        if (is_my_card()) {
            user->GetUserInfo();
        } else {
            user->GetPublicInfo(static_cast<uint32_t>(get_user_id()));
        }
        user->release();
    }
    return true;
}

// Fills the header from the held record. It leaves everything unchanged while there is no record
// or no common data manager to supply the face path.
void dlg_info_single::on_event0(UiLib::EventArgs&) {
    kx::statebank_wrapper* data = services().global_data;
    if (!record_ || !data || !data->common_data_mgr) return;
    const std::wstring id = std::to_wstring(record_->user_id);
    kx::istr* face = nullptr;
    data->common_data_mgr->get_user_face_path(id.c_str(), kx::istr_text(record_->face_url).c_str(), record_->sex, &face);
    // The text is copied out before the string's reference is released on the next line.
    const std::wstring face_path = kx::istr_text(face);
    if (face) face->release();
    const std::wstring nickname = kx::istr_text(record_->nickname);
    std::wstring title = language(L"info_card", is_my_card() ? L"me_window_title" : L"other_window_title");
    // The title for other users has a slot for the nickname; the one for the user's own card is
    // used as it stands.
    if (!is_my_card()) title = kx::utility::fill_text_slots(title, {nickname});
    set_title(title);
    set_icon_from(face_path);
    if (head_) head_->SetBkImage(face_attribute(face_path).c_str());
    if (name_) name_->SetText(nickname.c_str());
    if (id_) id_->SetText(user_id_.c_str());
    if (sign_) {
        sign_->SetText(kx::istr_text(record_->signature).c_str());
        sign_->SetToolTip(kx::istr_text(record_->signature).c_str());
    }
}

// Page 1 of the tab is the edit view and page 0 the read-only one. The member data goes to the
// edit page just when editing is asked for and both exist.
void dlg_info_single::show_enterprise_page(bool edit, std::shared_ptr<parlo::types::EnterUserInfo> member) {
    if (auto* pages = dynamic_cast<UiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"tab_layout_enterprise")))
        pages->SelectItem(edit ? 1 : 0);
    auto* page = dynamic_cast<panel_single_enterprise_modify*>(enterprise_modify_.get());
    if (edit && member && page) page->UpdateEnterUserInfo(std::move(member));
}

void dlg_info_single::set_enterprise_name(const std::wstring& name) {
    // The field is searched from the root of the edit page, and a page that is missing or has no
    // root yet leaves the name unset.
    if (UiLib::CControlUI* field = enterprise_modify_ && enterprise_modify_->GetRoot()
                                       ? enterprise_modify_->GetRoot()->FindControl(L"edit_enterprise")
                                       : nullptr)
        field->SetText(name.c_str());
}

void dlg_info_single::update_friend_button() {
    if (!add_friend_) return;
    kx::statebank_wrapper* data = services().global_data;
    // Without a friend list nobody counts as known, so the button shows for every user except
    // oneself.
    const bool friend_known =
        data && data->buddy_mgr && data->buddy_mgr->FindFriend(static_cast<uint32_t>(get_user_id()));
    add_friend_->SetVisible(!friend_known && !is_my_card());
}

// Replaces the record with a new copy from the user list. The old one is released first, so after
// a failed lookup the card has no record and on_event0 leaves the header as it last was.
// post_refresh is false for a caller that updates the controls itself.
void dlg_info_single::reread(bool post_refresh) {
    hold_record(nullptr);
    kx::statebank_wrapper* data = services().global_data;
    glb::iuser_info* copy = nullptr;
    if (data && data->user_lst_mgr &&
        data->user_lst_mgr->get_user_copy(static_cast<uint32_t>(get_user_id()), &copy, true) && copy) {
        hold_record(copy);
        if (post_refresh) card_events().PostEvent(card_user_refresh, 0, 0);
    }
}

void dlg_info_single::on_contact_changed(UiLib::EventArgs& args) {
    // wParam names the changed user; events about others are ignored, so the card does not refresh
    // for each contact.
    if (static_cast<int32_t>(args.wParam) == get_user_id()) reread(true);
}

void dlg_info_single::on_my_info(UiLib::EventArgs&) {
    if (is_my_card()) reread(true);
}

void dlg_info_single::on_face_changed(UiLib::EventArgs& args) {
    auto* path = reinterpret_cast<kx::istr*>(args.lParam);
    if (static_cast<int32_t>(args.wParam) != get_user_id() || !path || !path->c_str()) return;
    // The path is copied first, so what follows does not depend on the event's string while the
    // record is reread.
    const std::wstring face = path->c_str();
    // No refresh is posted, because the new picture is set directly from the event's path below.
    reread(false);
    set_icon_from(face);
    if (head_) head_->SetBkImage(face_attribute(face).c_str());
}

void dlg_info_single::on_friend_changed(UiLib::EventArgs& args) {
    if (static_cast<int32_t>(args.wParam) == get_user_id()) update_friend_button();
}

void dlg_info_single::on_mutual_enterprises(UiLib::EventArgs& args) {
    if (static_cast<int32_t>(args.wParam) != get_user_id()) return;
    auto* param = static_cast<kx::event_param*>(args.lpParam);
    // The cast is unchecked, so whoever raises this event must put an EnterMutualInfosResult into
    // shared1. A null param or an empty shared1 ends in the log line below.
    auto result = param ? std::static_pointer_cast<parlo::service::result::EnterMutualInfosResult>(param->shared1)
                        : nullptr;
    if (!result) {
        QEL_LOG(kInfoLevel, L"dlg_info_single::OnEventGetUserMutualEnters(): lpParam null");
        return;
    }
    // An empty list leaves the option hidden, as show_info set it; with at least one shared
    // enterprise it appears, provided the read-only page was made.
    if (!result->result.empty()) show_option(L"user_info_ent", enterprise_readonly_ != nullptr);
}

void dlg_info_single::OnSelectChanged(UiLib::TNotifyUI& msg) {
    // The order of the names is the order of the tab pages: user_info_per is page 0 and
    // user_info_ent page 1.
    show_body_of(L"tab_info_body", msg.pSender->GetName(), {L"user_info_per", L"user_info_ent"});
}

void dlg_info_single::OnClick(UiLib::TNotifyUI& msg) {
    if (close_button(msg)) return;
    const UiLib::CDuiString& name = msg.pSender->GetName();
    // Copied for the posted commands, which run after this handler has returned and do not reach
    // back into the card.
    const std::wstring id = user_id_;
    if (name == L"btn_head") {
        // Opens the editor for the user's own picture; show_info enables this button on that card.
        post_command([] { window_head_edit::instance().show(nullptr); });
    } else if (name == L"btn_open_chat") {
        post_command([id] {
            if (auto* chats = ask_module<talkpane::talkpane_interface>(kx::module_ids::talkpane,
                                                                       talkpane::talkpane_interface::interface_name)) {
                chats->OpenChat(e_single_chat, id.c_str(), 0, nullptr);
                chats->release();
            }
        });
    } else if (name == L"btn_add_friend") {
        post_command([id] {
            if (auto* people = ask_module<peoplepane::ipeoplepane>(kx::module_ids::peoplepane,
                                                                   peoplepane::ipeoplepane::interface_name)) {
                // The search opens with this user's id, and the interface is released once the
                // call is done.
                people->show_search_buddy(id.c_str());
                people->release();
            }
        });
    }
}

}  // namespace qel::popkit
