/*
 * Shows the card of one group, with its header, information, member and settings pages. show_info
 * stores the id, takes a counted reference to the shared group record, builds the pages that suit
 * the group type and posts a refresh that fills the header. After that, module events close the
 * card or update its picture when they carry this group's id. Pages get at the record, the user's
 * role and the managers through the getters, which hand out references the caller has to release.
 */
#include "popkit/dlg_info_group.h"

#include <cwchar>
#include <uilib/button.h>
#include <uilib/tab_layout.h>

#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/map_walk.h"
#include "interface/module_ids.h"
#include "interface/talkpane_interface.h"
#include "popkit/plugin_services.h"
#include "popkit/window_head_edit.h"

namespace qel::popkit {

namespace {

namespace ev = kx::events;
// Group types 2 and 3 count as enterprise groups here; they get no member page and no roles.
constexpr int32_t kWholeEnterprise = 2, kDepartment = 3;
// Values of member_identity, compared in get_my_role's callers and in get_managers.
constexpr int32_t kOwner = 2, kManager = 1;

bool enterprise_group(int32_t type) {
    return type == kWholeEnterprise || type == kDepartment;
}

}  // namespace

dlg_info_group::dlg_info_group() = default;

dlg_info_group::~dlg_info_group() {
    // Subscriptions go first, because their handlers capture this and must not run while the
    // record is being let go.
    subscriptions_.clear();
    set_group_info(nullptr);
}

const UiLib::CNotifyPump::MessageMap* dlg_info_group::GetMessageMap() const {
    static const MessageMap map{WindowImplBase::GetMessageMap(), {On(L"click", nullptr, &dlg_info_group::OnClick),
                                 On(L"selectchanged", nullptr, &dlg_info_group::OnSelectChanged)}};
    return &map;
}

void dlg_info_group::InitWindow() {
    listen(card_events());
    head_ = m_PaintManager.FindControl(L"btn_head");
    name_ = m_PaintManager.FindControl(L"user_info_name");
    id_ = m_PaintManager.FindControl(L"user_info_id");
    sign_ = m_PaintManager.FindControl(L"user_info_sign");
    member_option_ = m_PaintManager.FindControl(L"opt_member");
    // Each subscription lives in subscriptions_ and calls the given member function on this card,
    // so it ends when that list is cleared.
    const auto on = [this](UiLib::UINT id, void (dlg_info_group::*handler)(UiLib::EventArgs&)) {
        subscriptions_.push_back(
            std::make_unique<module_subscription>(id, [this, handler](UiLib::EventArgs& args) { (this->*handler)(args); }));
    };
    on(ev::EVT_GROUP_REMOVED, &dlg_info_group::on_group_removed);
    on(ev::EVT_GROUP_AVATAR_CHANGED, &dlg_info_group::on_avatar_changed);
    on(ev::EVT_EDIT_GROUP_AVATAR_RESULT, &dlg_info_group::on_avatar_result);
}

// An empty or non-numeric id converts to 0.
uint32_t dlg_info_group::group_id() const {
    return static_cast<uint32_t>(std::wcstoul(group_id_.c_str(), nullptr, 10));
}

// The result carries its own reference, which the caller must release; it is null while no group
// has been read.
glb::itribe_info* dlg_info_group::get_group_info() const {
    if (record_) record_->add_ref();
    return record_;
}

void dlg_info_group::set_group_info(glb::itribe_info* record) {
    // The new reference is taken before the old one is dropped, so passing the record already held
    // cannot destroy it in between.
    if (record) record->add_ref();
    if (record_) record_->release();
    record_ = record;
}

// Looks up the record for group_id_, which must be set beforehand. On failure the record held so
// far stays in place.
bool dlg_info_group::read_group() {
    kx::statebank_wrapper* data = services().global_data;
    glb::itribe_info* shared = nullptr;
    if (!data || !data->tribe_mgr || !data->tribe_mgr->get_tribe_shared(group_id(), &shared) || !shared)
        return false;
    set_group_info(shared);
    // The lookup's own reference is given back here; set_group_info has already added the one the
    // card keeps.
    shared->release();
    return true;
}

int32_t dlg_info_group::get_group_type() const {
    return record_ ? record_->tribe_type : 0;
}

// Returns 0 when there is no record, for enterprise groups, and when the user is not found among
// the members. Otherwise it is the member's identity, read before the member's reference is
// released.
int32_t dlg_info_group::get_my_role() const {
    if (!record_ || enterprise_group(record_->tribe_type)) return 0;
    glb::itribe_member_info* own = nullptr;
    if (!record_->get_member_info(static_cast<uint32_t>(get_my_user_id()), &own) || !own) return 0;
    const int32_t role = own->member_identity;
    own->release();
    return role;
}

// Returns clones, so the list does not depend on the member table afterwards, and the caller must
// release each entry. The owner is put in front and managers keep the order of the walk:
// identities 1, 2, 1 come out as 2, 1, 1. Without a record or members the list is empty.
std::list<glb::itribe_member_info*> dlg_info_group::get_managers() const {
    std::list<glb::itribe_member_info*> managers;
    glb::itribe_member_info_list* members = record_ ? record_->members : nullptr;
    if (!members) return managers;
    members->lock();
    kx::interface_lock hold(members);
    kx::for_each_entry(*members, [&managers](uint32_t, glb::itribe_member_info* member) {
        if (!member || (member->member_identity != kOwner && member->member_identity != kManager)) return;
        glb::itribe_member_info* copy = nullptr;
        if (!member->clone(&copy) || !copy) return;
        if (member->member_identity == kOwner) {
            managers.push_front(copy);
        } else {
            managers.push_back(copy);
        }
    });
    return managers;
}

void dlg_info_group::select_page(int index) {
    const wchar_t* names[] = {L"opt_group_info", L"opt_member", L"opt_setting"};
    // The check keeps the index inside the three names above; any other page number is ignored.
    if (index < 0 || index > 2) return;
    // What gets selected is the option, not the tab page; OnSelectChanged turns a selection into
    // the matching body.
    if (auto* option = dynamic_cast<UiLib::COptionUI*>(m_PaintManager.FindControl(names[index])))
        option->Selected(true);
}

void dlg_info_group::show_info_page(int index) {
    if (auto* pages = dynamic_cast<UiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"tab_layout_info")))
        pages->SelectItem(index);
}

int dlg_info_group::shown_info_page() const {
    auto* pages = dynamic_cast<UiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"tab_layout_info"));
    return pages ? pages->GetCurSel() : 0;
}

void dlg_info_group::set_head_image(const std::wstring& path) {
    // The value is a skin attribute string, with the path quoted inside it, and not a bare file
    // name.
    if (head_) head_->SetBkImage((L"file='" + path + L"' zoomalg='bilinear'").c_str());
    set_icon_from(path);
}

// Returns false for a null id or a group that cannot be read, and then no pages are added. The id
// is stored first because read_group looks the group up by it.
bool dlg_info_group::show_info(const wchar_t* id) {
    if (!id) return false;
    group_id_ = id;
    if (!read_group()) return false;
    add_page(L"layout_info_readonly", info_readonly_);
    add_page(L"layout_info_modify", info_modify_);
    add_page(L"layout_setting", setting_);
    const int32_t type = get_group_type();
    // Type 2, for example, skips this page, so members_ stays null on a new card and the member
    // option is hidden below.
    if (type == 0 || type == 1) add_page(L"layout_menber", members_);
    show_option(L"opt_group_info", info_readonly_ != nullptr);
    show_option(L"opt_member", members_ != nullptr);
    show_option(L"opt_setting", setting_ != nullptr);
    // Posted after the pages exist, so they can be among the listeners that receive it.
    card_events().PostEvent(card_group_refresh, 0, 0);
    return true;
}

// Fills the header from the held record; without one, it leaves the controls as they are.
void dlg_info_group::on_event2(UiLib::EventArgs&) {
    kx::statebank_wrapper* data = services().global_data;
    if (!record_) return;
    if (name_) name_->SetText(kx::istr_text(record_->tribe_name).c_str());
    if (sign_) sign_->SetText(kx::istr_text(record_->tribe_synopsis).c_str());
    if (id_) id_->SetText(std::to_wstring(record_->tribe_id).c_str());
    if (data && data->common_data_mgr) {
        // The buffer starts as an empty string, so it can be read even if the lookup writes
        // nothing.
        wchar_t face[glb::kFacePathCapacity] = L"";
        data->common_data_mgr->get_group_face_file(static_cast<int32_t>(record_->tribe_id),
                                                   kx::istr_text(record_->tribe_avatar).c_str(), face);
        set_head_image(face);
    }
    const int32_t type = record_->tribe_type;
    const int32_t role = get_my_role();
    // Owners and managers of ordinary groups can click the picture, which opens the editor through
    // OnClick.
    if (!enterprise_group(type) && (role == kOwner || role == kManager) && head_) head_->SetEnabled(true);
    if (enterprise_group(type) && member_option_) member_option_->SetVisible(false);
    set_title(kx::istr_text(record_->tribe_name));
}

// The event goes out for whichever group was removed, so wParam is matched against this card's id.
void dlg_info_group::on_group_removed(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) == group_id()) Close(0);
}

void dlg_info_group::on_avatar_changed(UiLib::EventArgs& args) {
    // lParam carries a string pointer here; a null pointer or null text leaves the picture
    // unchanged.
    auto* path = reinterpret_cast<kx::istr*>(args.lParam);
    if (static_cast<uint32_t>(args.wParam) == group_id() && path && path->c_str()) set_head_image(path->c_str());
}

void dlg_info_group::on_avatar_result(UiLib::EventArgs& args) {
    // The message text comes with the event and is shown as a toast on this group's card alone.
    auto* message = reinterpret_cast<kx::istr*>(args.lParam);
    if (static_cast<uint32_t>(args.wParam) != group_id() || !message || !message->c_str()) return;
    ShowToastText(message->c_str(), 2000, 16, 0xFFFFFFFF, 5, {0, 0}, {7, 7, 7, 7});
}

void dlg_info_group::OnSelectChanged(UiLib::TNotifyUI& msg) {
    // The names stand in the same order as in select_page, so index 1 there and page 1 here both
    // mean opt_member.
    show_body_of(L"tab_info_layout", msg.pSender->GetName(), {L"opt_group_info", L"opt_member", L"opt_setting"});
}

void dlg_info_group::OnClick(UiLib::TNotifyUI& msg) {
    if (close_button(msg)) return;
    const UiLib::CDuiString& name = msg.pSender->GetName();
    // The id is copied because the posted commands run later; they capture this copy and not the
    // card.
    const std::wstring id = group_id_;
    if (name == L"btn_open_chat") {
        post_command([id] {
            if (auto* chats = ask_module<talkpane::talkpane_interface>(kx::module_ids::talkpane,
                                                                       talkpane::talkpane_interface::interface_name)) {
                // The interface obtained from the module is released after use, as ask_module's
                // other callers do.
                chats->OpenChat(e_tribe_chat, id.c_str(), 0, nullptr);
                chats->release();
            }
        });
    } else if (name == L"btn_head") {
        const UiLib::HWND card = GetHWND();
        post_command([card, id] { window_head_edit::instance().edit_for_group(card, id, nullptr, nullptr); });
    }
}

}  // namespace qel::popkit
