/*
 * Shows one contact's summary: name, signature, head picture, action buttons and rows for mobiles,
 * phones and e-mails. init_info does the filling; it records the id in user_id_, which the event
 * handlers then compare with incoming user numbers. Face events replace just the picture, while
 * info and friend events run init_info again for the same id. DoInitVirtualWnd must have found
 * list_ before rows can be added, and it registers the handlers that the destructor takes off
 * again.
 */
#include "homeview/dlg_single_abstract.h"

#include <cwchar>
#include <uilib/container.h>

#include "homeview/command_base.h"
#include "homeview/contact_item.h"
#include "homeview/face_files.h"
#include "homeview/page_slots.h"
#include "homeview/plugin_services.h"
#include "homeview/ui_texts.h"
#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/talkpane_interface.h"

namespace qel::homeview {

namespace {

namespace ev = kx::events;

constexpr const wchar_t* row_skin = L"homeview/contact_item.xml";

// Parses the leading decimal digits, so "123" gives 123, while an empty or non-numeric id gives 0.
uint32_t number_of(const std::wstring& id) {
    return static_cast<uint32_t>(std::wcstoul(id.c_str(), nullptr, 10));
}

int list_size(kx::ivec_str* list) {
    return list ? list->size() : 0;
}

}  // namespace

dlg_single_abstract::dlg_single_abstract(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window)
    : VirtualWindowBase(manager, window), command_(std::make_shared<command_single>()) {
    // The event center is given the addresses of these three members, so they must stay in place
    // from registration until the destructor removes them by the same addresses.
    face_handler_ = [this](UiLib::EventArgs& args) { on_face_changed(args); };
    info_handler_ = [this](UiLib::EventArgs& args) { on_info_changed(args); };
    friend_handler_ = [this](UiLib::EventArgs& args) { on_friends_changed(args); };
}

dlg_single_abstract::~dlg_single_abstract() {
    // Handlers come off before the members they live in are destroyed; a later event would
    // otherwise call through a dangling pointer. The ids here must match those registered in
    // DoInitVirtualWnd.
    UiLib::EventCenter& center = get_event_center();
    center.RemoveEvent(ev::EVT_USER_FACE_CHANGED, &face_handler_);
    for (int32_t id : {ev::EVT_CONTACT_INFO_CHANGED, ev::EVT_GET_ENT_USER_INFO_RESULT, ev::EVT_USER_INFO_CHANGED})
        center.RemoveEvent(static_cast<UiLib::UINT>(id), &info_handler_);
    for (int32_t id : {ev::EVT_FRIEND_REMOVED, ev::EVT_FRIEND_ADDED})
        center.RemoveEvent(static_cast<UiLib::UINT>(id), &friend_handler_);
    if (command_ && command_->GetRoot()) RemoveVirtualWindow(command_.get());
}

const UiLib::CNotifyPump::MessageMap* dlg_single_abstract::GetMessageMap() const {
    static const MessageMap map{nullptr, {On(L"click", nullptr, &dlg_single_abstract::OnClick)}};
    return &map;
}

UiLib::CDuiString dlg_single_abstract::GetSkinFile() {
    return UiLib::CDuiString(L"homeview/single_abstract.xml");
}

void dlg_single_abstract::DoInitVirtualWnd() {
    // Stays null if the skin has no such container; add_row then refuses every row, and the rest
    // of the page still works.
    list_ = dynamic_cast<UiLib::CContainerUI*>(part(L"single_contact_list"));
    attach_page(*this, L"layout_command", command_.get());
    UiLib::EventCenter& center = get_event_center();
    center.RegisterEvent(ev::EVT_USER_FACE_CHANGED, &face_handler_);
    for (int32_t id : {ev::EVT_CONTACT_INFO_CHANGED, ev::EVT_GET_ENT_USER_INFO_RESULT, ev::EVT_USER_INFO_CHANGED})
        center.RegisterEvent(static_cast<UiLib::UINT>(id), &info_handler_);
    for (int32_t id : {ev::EVT_FRIEND_REMOVED, ev::EVT_FRIEND_ADDED})
        center.RegisterEvent(static_cast<UiLib::UINT>(id), &friend_handler_);
}

// Looks the control up anew on each call and gives null before the root exists or when the skin
// lacks the name, hence the checks at the callers.
UiLib::CControlUI* dlg_single_abstract::part(const wchar_t* name) const {
    return GetRoot() ? GetRoot()->FindControl(name) : nullptr;
}

// The empty check matters because number_of turns an empty id into 0, which would match an event
// that carries user 0.
bool dlg_single_abstract::shows(uint32_t user) const {
    return !user_id_.empty() && user == number_of(user_id_);
}

void dlg_single_abstract::set_head(const std::wstring& file) {
    if (UiLib::CControlUI* head = part(L"round_head"))
        head->SetBkImage((L"file='" + file + L"' zoomalg='bilinear'").c_str());
}

// Takes out just the rows that add_row recorded, so other children of the container stay. The
// pointers are dropped at once and must not be used after this.
void dlg_single_abstract::clear_rows() {
    for (contact_item* row : rows_)
        if (list_) list_->Remove(row);
    rows_.clear();
}

// Creates a row and hands it to the list. A row that cannot be created, or has no list to go to,
// is deleted here and never reaches rows_, so rows_ holds only rows that were added to list_.
bool dlg_single_abstract::add_row(int32_t type, const std::wstring& value, bool show_icon, bool keep_blank) {
    auto* row = new contact_item;
    if (!list_ || !row->create(IVirtualWindow::GetPaintManager(), row_skin, type, user_id_, value, show_icon,
                               keep_blank)) {
        delete row;
        return false;
    }
    list_->Add(row);
    rows_.push_back(row);
    return true;
}

// Adds one row per entry of the list chosen by type, where anything but mobile or phone means
// e-mails. An empty or null list adds nothing, not even the separator. The result is the number of
// entries in the list, without the gap row.
int dlg_single_abstract::add_contact_list(int32_t type, const glb::iperson_info& person, bool separator,
                                          bool keep_blank) {
    kx::ivec_str* list = type == contact_mobile ? person.mobiles : type == contact_phone ? person.phones : person.emails;
    const int size = list_size(list);
    if (size == 0) return 0;
    if (separator) add_row(contact_gap, L"", true, false);
    bool first = true;
    for (list->move_first(); !list->is_end(); list->move_next()) {
        // Just the first row of a group gets the icon; a null entry becomes a row with blank text.
        add_row(type, list->get() ? list->get() : L"", first, keep_blank);
        first = false;
    }
    return size;
}

// Refills the whole page for one id and can be called repeatedly. Old rows go first, then id and
// buttons are set, which need no person record; signature, face and contacts follow once the
// record is known. The record obtained here is released on both ways out.
void dlg_single_abstract::init_info(const wchar_t* id) {
    if (!id || !*id) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"dlg_single_abstract::init_info id is null or empty!");
        return;
    }
    clear_rows();
    user_id_ = id;
    if (UiLib::CControlUI* label = part(L"lab_id")) label->SetText(id);
    auto* data = services().global_data;
    const uint32_t user = number_of(user_id_);
    UiLib::CControlUI* add_friend = part(L"btn_add_friend");
    UiLib::CControlUI* send = part(L"btn_send_msg");
    // The user's own page offers neither adding nor messaging. For others the add button shows
    // unless they are already friends; without a buddy manager they count as not friends.
    if (user == my_user_id()) {
        if (add_friend) add_friend->SetVisible(false);
        if (send) send->SetVisible(false);
    } else {
        const bool friend_of_mine = data && data->buddy_mgr && data->buddy_mgr->FindFriend(user);
        if (add_friend) add_friend->SetVisible(!friend_of_mine);
        if (send) send->SetVisible(true);
    }
    glb::iperson_info* person = nullptr;
    const bool known = data && data->person_mgr && data->person_mgr->get_person_info(id, &person) && person;
    // The name falls back from show name to nickname to the id itself, so the label is not left
    // blank.
    std::wstring name = person ? kx::istr_text(person->show_name) : std::wstring();
    if (name.empty() && person) name = kx::istr_text(person->nickname);
    if (UiLib::CControlUI* label = part(L"lab_name")) label->SetText((known && !name.empty() ? name : user_id_).c_str());
    // An unknown person ends the fill here, with the rows already cleared. A matching info event
    // later runs init_info again. The lookup may have set a record even though it failed, so that
    // is released too.
    if (!known) {
        if (person) person->release();
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"dlg_single_abstract::init_info per_info is null, id = %ls", id);
        return;
    }
    if (UiLib::CControlUI* sign = part(L"lab_sign")) {
        const std::wstring signature = kx::istr_text(person->signature);
        const bool has = !signature.empty();
        sign->SetText((has ? signature : language_text(L"single_panel", L"no_sign")).c_str());
        sign->SetToolTip(has ? signature.c_str() : L"");
        sign->SetTextColor(has ? 0xff333333 : 0xff999999);
        sign->SetEnabled(has);
    }
    command_->set_target(0, id);
    // data needs no null check here, because known can be true only if data was set.
    if (data->common_data_mgr) {
        kx::istr* face = nullptr;
        data->common_data_mgr->get_user_face_path(id, kx::istr_text(person->face_url).c_str(), person->sex, &face);
        if (face) {
            set_head(face_image_file(kx::istr_text(face)));
            face->release();
        }
    }
    const int mobiles = list_size(person->mobiles);
    const int phones = list_size(person->phones);
    const int emails = list_size(person->emails);
    // Starts with the layout for a page that has contacts; the block after the lists reverses all
    // four parts when there are none. Both tables must name the same parts, or one would keep its
    // state from the previous user.
    for (const auto& [name_of_part, shown] : {std::pair{L"empty_contact", false}, std::pair{L"ver_empty_contact1", false},
                                             std::pair{L"first_ver_line", true}, std::pair{L"ver_empty_contact2", false}})
        if (UiLib::CControlUI* control = part(name_of_part)) control->SetVisible(shown);
    // keep_blank is true for the last group that has entries, and separators stand only between
    // groups. With 2 mobiles, no phones and 1 e-mail, the mobiles get false, the phone call adds
    // nothing, and the e-mail gets a gap row and true: 4 rows in all.
    add_contact_list(contact_mobile, *person, false, phones == 0 && emails == 0);
    add_contact_list(contact_phone, *person, mobiles > 0, emails == 0);
    add_contact_list(contact_email, *person, mobiles > 0 || phones > 0, true);
    if (mobiles == 0 && phones == 0 && emails == 0) {
        for (const auto& [name_of_part, shown] : {std::pair{L"empty_contact", true}, std::pair{L"ver_empty_contact1", true},
                                                 std::pair{L"ver_empty_contact2", true}, std::pair{L"first_ver_line", false}})
            if (UiLib::CControlUI* control = part(name_of_part)) control->SetVisible(shown);
    }
    person->release();
}

void dlg_single_abstract::OnClick(UiLib::TNotifyUI& msg) {
    if (!msg.pSender) return;
    // Buttons inside a contact row are handled by that row, so the row test comes before the
    // comparison by name.
    if (contact_item* row = contact_item::of_button(msg.pSender)) {
        row->on_contact_click(msg);
        return;
    }
    const std::wstring name = msg.pSender->GetName().str();
    if (name == L"btn_add_friend") {
        if (auto* people = find_plugin<peoplepane::ipeoplepane>(kx::module_ids::peoplepane)) {
            people->show_search_buddy(user_id_.c_str());
            people->release();
        }
    } else if (name == L"btn_send_msg") {
        if (auto* chat = find_plugin<talkpane::talkpane_interface>(kx::module_ids::talkpane)) {
            chat->OpenChat(e_single_chat, user_id_.c_str(), 0, nullptr);
            chat->release();
        }
    }
}

void dlg_single_abstract::on_face_changed(UiLib::EventArgs& args) {
    // wParam carries the user number and lParam the picture path; other users and a null path are
    // ignored.
    if (args.lParam && shows(static_cast<uint32_t>(args.wParam))) set_head(face_image_file(kx::istr_text(args.lParam)));
}

// The user number sits in wParam or lParam depending on the event; the remaining event carries
// none that is read here and stands for the signed-in user.
void dlg_single_abstract::on_info_changed(UiLib::EventArgs& args) {
    uint32_t user = 0;
    if (args.id == static_cast<UiLib::UINT>(ev::EVT_CONTACT_INFO_CHANGED))
        user = static_cast<uint32_t>(args.wParam);
    else if (args.id == static_cast<UiLib::UINT>(ev::EVT_GET_ENT_USER_INFO_RESULT))
        user = static_cast<uint32_t>(args.lParam);
    else
        user = my_user_id();
    if (!shows(user)) return;
    // init_info assigns user_id_ and goes on reading its argument afterwards, so it gets a copy
    // rather than a pointer into the string being assigned.
    const std::wstring id = user_id_;
    init_info(id.c_str());
}

// Runs the full refill because the add button depends on whether the user is a friend.
void dlg_single_abstract::on_friends_changed(UiLib::EventArgs& args) {
    if (!shows(static_cast<uint32_t>(args.wParam))) return;
    const std::wstring id = user_id_;
    init_info(id.c_str());
}

}  // namespace qel::homeview
