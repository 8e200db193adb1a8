/*
 * Keeps the main message list as row data and lets the tree show it through a few reused controls.
 * rows_ has three runs: the fixed device row, the shown rows by rank (pinned first, then newest)
 * and, from shown_rows_ on, rows waiting to be ready. The tree sees the first two runs and fetches
 * rows through GetRowCount, CreateRow and BindRow. sort_rows orders everything at once, while
 * place_row and move_row shift one row; both ways change the data first and then tell the tree.
 * Events reach the list through updates_, clicks and menu commands through the handlers here.
 */
#include "message/dlg_msg_main.h"

#include <algorithm>
#include <cwchar>
#include <uilib/event_center.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>
#include <uilib/tree_view.h>
#include <uilib/window.h>
#include <uilib/window_impl_base.h>

#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/info_card_interface.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/notice_center_interface.h"
#include "interface/pub/iim_im.h"
#include "interface/pub/iimgroup.h"
#include "interface/pub/ipubsession.h"
#include "interface/talkpane_interface.h"
#include "message/dlg_msg_contain.h"
#include "message/main_list_updates.h"
#include "message/notice_icon_cache.h"
#include "message/plugin_services.h"
#include "message/tree_rows.h"

namespace qel::message {

namespace {

constexpr int32_t maintain_pin = 1;
constexpr int32_t maintain_unpin = 2;
constexpr int32_t maintain_remove = 4;

// The row last brought into view by step_to_unread (UI thread only).
int last_unread_index = -1;

void show_home_page(const wchar_t* id, int32_t type) {
    with_plugin<homeview::ihomeview_interface>(kx::module_ids::homeview,
                                               [&](homeview::ihomeview_interface& home) { home.show_page(id, type); });
}

void open_chat(int32_t type, const std::wstring& id) {
    with_plugin<talkpane::talkpane_interface>(kx::module_ids::talkpane, [&](talkpane::talkpane_interface& chat) {
        chat.OpenChat(static_cast<echat_type>(type), id.c_str(), 0, nullptr);
    });
}

// The result is with_plugin's and tells whether the session interface was reached; what the
// service makes of the request is not known here.
bool maintain(const session_role& role, int32_t option) {
    return with_plugin<pub::IPubSession>(kx::module_ids::svcbridge, [&](pub::IPubSession& session) {
        session.RecentSessionMaintain(role.id, role.type, static_cast<parlo::types::RecentSessionOption>(option));
    });
}

// The chat type a removed row is announced with.
int32_t removed_chat_type(int32_t sub_kind) {
    switch (sub_kind) {
    case sub_tribe:
        return e_tribe_chat;
    case sub_event:
        return 5;
    case sub_business:
        return 6;
    default:
        return e_single_chat;
    }
}

}  // namespace

// Joins kind, sub kind and id: tribe 5012 gives "0-1-5012". The same id can occur under several
// kinds, and the numbers in front keep those sessions apart. A null id gives an empty key, which
// callers treat as failure, while an empty id still gives a key such as "0-1-".
std::wstring createSessionKey(int32_t kind, int32_t sub_kind, const wchar_t* id) {
    if (!id) {
        QEL_LOG_ERROR(L"dlg_msg_main::createSessionKey sessionId is null!");
        return {};
    }
    return std::to_wstring(kind) + L"-" + std::to_wstring(sub_kind) + L"-" + id;
}

dlg_msg_main::dlg_msg_main(dlg_msg_contain* container)
    : container_(container), handlers_(get_event_center()), global_handlers_(UiLib::EventCenter::GetInstance()) {}

// The unread timer is the tree's: it goes with the tree's control. The tree's row controls go
// before the rows they show.
dlg_msg_main::~dlg_msg_main() {
    // The token is also expired when no tree was found, so tree_ is not touched in that case
    // either.
    if (!tree_alive_.expired()) tree_->SetRowSource(nullptr);
}

UiLib::CDuiString dlg_msg_main::GetSkinFile() {
    return UiLib::CDuiString(L"message/message_main.xml");
}

const UiLib::CNotifyPump::MessageMap* dlg_msg_main::GetMessageMap() const {
    // One static map serves all instances: it holds member pointers and no object, and the caller
    // gets a pointer that must stay valid after the return.
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &dlg_msg_main::on_click),
                                 On(L"itemclick", nullptr, &dlg_msg_main::on_item_click),
                                 On(L"itemselect", nullptr, &dlg_msg_main::on_item_select),
                                 On(L"itemdbclick", nullptr, &dlg_msg_main::on_item_dbclick),
                                 On(L"menu", nullptr, &dlg_msg_main::on_menu),
                                 On(L"timer", nullptr, &dlg_msg_main::on_timer)}};
    return &map;
}

void dlg_msg_main::DoInitVirtualWnd() {
    // The event handlers are registered before the tree is looked up, so they also run when there
    // is none; make_row and the other row methods therefore check tree_.
    updates_ = std::make_unique<main_list_updates>(*this);
    updates_->register_handlers(handlers_, global_handlers_);
    tree_ = GetRoot() ? dynamic_cast<UiLib::CTreeViewUI*>(GetRoot()->FindControl(L"tree_message")) : nullptr;
    if (!tree_) {
        QEL_LOG_ERROR(L"dlg_msg_main::InitWindow tree_message not found");
        return;
    }
    tree_->GetListInfo()->dwHotBkColor = hot_colour;
    tree_->GetListInfo()->dwSelectedBkColor = selected_colour;
    tree_alive_ = tree_->GetLifeToken();
    tree_->SetRowSource(this);
    fixed_rows_ = 0;
    add_device_row();
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->recent_chat_mgr) return;
    glb::irecent_chat_mgr* recent = data->recent_chat_mgr.get();
    recent->load(100);
    // init_from_recent runs under this lock, and for tribes it takes the tribe manager's lock
    // inside it. Code that needs both has to take them in the same order, recent chats first, or
    // two threads could block each other.
    recent->lock();
    kx::interface_lock guard(recent);
    if (glb::irecent_chat_info_list* list = recent->get_list()) init_from_recent(list);
}

void dlg_msg_main::add_device_row() {
    msg_item_info info;
    info.id = std::to_wstring(my_user_id());
    info.last_text = lang(L"message", L"device_online");
    info.category = category_device;
    info.kind = kind_chat;
    info.sub_kind = sub_device;
    GetNameAndIcon(info.kind, info.sub_kind, info.id, info.name, info.picture);
    // make_row, unlike add_item, leaves the row out of rows_by_key_, so row_of does not return it
    // and the pin and remove commands do not reach it.
    tree_msg_item* row = make_row(info, true);
    if (!row) return;
    // fixed_rows_ grows after the move, because its old value is the place the row goes to: 0 for
    // the first one. From then on sorting and ranking start behind the row.
    move_row(place_of(row), fixed_rows_, true);
    ++fixed_rows_;
}

void dlg_msg_main::init_from_recent(glb::irecent_chat_info_list* list) {
    if (!list) {
        QEL_LOG_INFO(L"dlg_msg_main::init_from_recent(qel::glb::irecent_chat_info_list* pRecList) pRecList is null!");
        return;
    }
    int64_t total = 0;
    for (list->move_first(); !list->is_end(); list->move_next()) {
        data::irecent_chat_info* entry = list->get();
        if (!entry) continue;
        // The ranges are those of row_kind (0 to 2) and row_sub_kind (0 to 4); an entry outside
        // them is logged and gets no row.
        if (entry->msg_type >= 0 && entry->msg_type <= 2 && entry->sub_type >= 0 && entry->sub_type <= 4) {
            addItemInit(entry);
            // Sums the stored counts, although addItemInit may show the notice centre's count in
            // the row instead.
            total += entry->unreadCount;
        } else {
            QEL_LOG(QEL_BUG | QEL_LM_BUG,
                    L"dlg_impl::init __check_session_item_type failed, msg_type = %d, sub_type = %d, id = %ls",
                    entry->msg_type, entry->sub_type, kx::istr_text(entry->id).c_str());
        }
    }
    // The service's badges are cleared once two things are known: nothing is unread here, and the
    // session list was reported empty through on_session_list_empty. Either can come first, so
    // each side notes its own flag and then looks at the other's.
    if (total == 0) {
        no_unread_ = true;
        if (empty_list_) clear_service_badges();
    }
    // The rows added in the loop still lie behind shown_rows_; this one sort brings the ready ones
    // into the tree together.
    sort_rows();
    restart_unread_timer();
}

void dlg_msg_main::addItemInit(data::irecent_chat_info* entry) {
    msg_item_info info;
    info.id = kx::istr_text(entry->id);
    info.sender = kx::istr_text(entry->sender_id);
    info.last_text = kx::istr_text(entry->last_msg);
    info.kind = entry->msg_type;
    info.sub_kind = entry->sub_type;
    // The kind decides first and the sub kind only among chats: kind 2 with sub kind 4 is a
    // notice, kind 0 with sub kind 1 a tribe, kind 0 with sub kind 0 a user.
    info.category = info.kind == kind_group  ? category_group
                    : info.kind == kind_type ? category_notice
                    : info.sub_kind == sub_tribe ? category_tribe
                                                 : category_user;
    info.unread = entry->unreadCount;
    info.time = entry->time;
    info.parse = entry->isNeedParse != 0;
    kx::statebank_wrapper* data = services().global_data;
    glb::inotice_center_mgr* notices = notice_center();
    if (info.kind == kind_group) {
        // A group needs the notice centre's consent to get a row, so without a notice centre there
        // are no group rows. A notice type is more lenient and keeps its stored count.
        if (!notices || !notices->IsShowType(info.id.c_str())) return;
        info.unread = notices->GetUnreadCountByGroup(info.id.c_str());
    } else if (info.kind == kind_type && notices) {
        info.unread = notices->GetUnreadCountByType(info.id.c_str());
    }
    if (info.category == category_user && data && data->user_status_mgr) {
        info.presence = data->user_status_mgr->get_status(id_of(info.id.c_str()));
        info.device = data->user_status_mgr->get_status_device(id_of(info.id.c_str()));
    }
    if (info.category == category_tribe) {
        const bool asked = with_plugin<pub::IImGroup>(kx::module_ids::svcbridge, [&](pub::IImGroup& groups) {
            if (!data || !data->tribe_mgr) return;
            const uint32_t tribe_id = id_of(info.id.c_str());
            // The lock covers the lookup and the read of the flag, and it is released before the
            // bridge is called. The two booleans carry the result out, since the tribe pointer
            // must not be used after unlock().
            data->tribe_mgr->lock();
            glb::itribe_info* tribe = data->tribe_mgr->find_tribe(tribe_id);
            const bool known = tribe != nullptr;
            const bool complete = tribe && tribe->get_full_flag();
            data->tribe_mgr->unlock();
            // A tribe that is not known is asked for as a whole, a known but incomplete one for
            // its members. A complete one needs no request.
            if (!known)
                groups.GetGroupInfo(tribe_id, 1);
            else if (!complete)
                groups.GetGroupMembers(tribe_id, 0);
        });
        if (!asked) {
            QEL_LOG_ERROR(L"dlg_msg_main::addItemInit query IImGroup failed!");
            return;
        }
    }
    // False, as for a tribe the manager does not know yet, adds the row as waiting: it is indexed
    // and can be found by its key, but stays out of the tree until show_row makes it ready.
    const bool named = GetNameAndIcon(info.kind, info.sub_kind, info.id, info.name, info.picture, &info.icon_url);
    add_item(info, named);
}

// Looks up what a row is called and which picture it has, by kind. False means there is nothing
// fit to show yet, and the row should wait. Users and notices do not wait for a name: their id
// stands in for it. Objects handed out by the managers are released here, after their texts were
// copied.
bool dlg_msg_main::GetNameAndIcon(int32_t kind, int32_t sub_kind, const std::wstring& id, std::wstring& name,
                                  std::wstring& picture, std::wstring* icon_url) {
    kx::statebank_wrapper* data = services().global_data;
    if (kind == kind_chat && sub_kind == sub_user) {
        std::wstring face_url;
        int32_t sex = 0;
        glb::iperson_info* person = nullptr;
        if (data && data->person_mgr && data->person_mgr->find_person(id.c_str(), &person) && person) {
            name = kx::istr_text(person->show_name);
            if (name.empty()) name = kx::istr_text(person->nickname);
            face_url = kx::istr_text(person->face_url);
            sex = person->sex;
            person->release();
        }
        // With neither show name nor nickname the id is shown, and the person's data is asked for.
        if (name.empty()) {
            name = id;
            if (data && data->person_mgr) data->person_mgr->refresh_person(id.c_str(), 0);
        }
        kx::istr* face = nullptr;
        if (data && data->common_data_mgr)
            data->common_data_mgr->get_user_face_path(id.c_str(), face_url.c_str(), sex, &face);
        picture = face ? data_file(kx::istr_text(face)) : std::wstring();
        if (face) face->release();
        QEL_LOG_INFO(L"dlg_msg_main::GetNameAndIcon(): user[%ls], face_url[%ls]", id.c_str(), face_url.c_str());
        return true;
    }
    if (kind == kind_chat && sub_kind == sub_tribe) {
        if (!data || !data->tribe_mgr) return false;
        data->tribe_mgr->lock();
        kx::interface_lock guard(data->tribe_mgr.get());
        glb::itribe_info* tribe = data->tribe_mgr->find_tribe(id_of(id.c_str()));
        if (!tribe) return false;
        name = kx::istr_text(tribe->tribe_name);
        wchar_t face[glb::kFacePathCapacity] = {};
        if (data->common_data_mgr)
            data->common_data_mgr->get_group_face_file(static_cast<int32_t>(tribe->tribe_id),
                                                       kx::istr_text(tribe->tribe_avatar).c_str(), face);
        // Ends the text within the buffer whatever was written to it, so that data_file cannot
        // read past its end.
        face[glb::kFacePathCapacity - 1] = L'\0';
        picture = data_file(face);
        return true;
    }
    if (kind == kind_chat && sub_kind == sub_device) {
        name = lang(L"main", L"my_device");
        picture = data_file(L"icon/session/my_device/40.png");
        return true;
    }
    if (kind != kind_group && kind != kind_type) return false;
    glb::inotice_center_mgr* notices = notice_center();
    std::wstring url;
    kx::istr* address = nullptr;
    if (kind == kind_group) {
        data::IBizGroupInfo* group = nullptr;
        if (notices && notices->ReadGroup(id.c_str(), &group) && group) name = kx::istr_text(group->groupName);
        if (group) group->release();
        if (notices) notices->GetGroupIconUrl(id.c_str(), &address);
    } else {
        data::IBizTypeInfo* type = nullptr;
        if (notices && notices->ReadType(id.c_str(), &type) && type) name = kx::istr_text(type->typeName);
        if (type) type->release();
        if (notices) notices->GetTypeIconUrl(id.c_str(), &address);
    }
    url = kx::istr_text(address);
    if (address) address->release();
    if (name.empty()) name = id;
    if (icon_url) *icon_url = url;
    std::wstring cached;
    // An icon in the cache is used at once. Otherwise its download is started under the row's id
    // and the general picture is shown.
    if (services().icons && services().icons->icon_path(url.c_str(), cached)) {
        picture = cached;
    } else {
        if (services().icons) services().icons->download(id.c_str(), url.c_str());
        picture = data_file(L"icon/busi_notice/third_app.png");
    }
    return true;
}

tree_msg_item* dlg_msg_main::make_row(msg_item_info& info, bool visible) {
    if (!tree_) return nullptr;
    // For notice types the cache is asked again, so a caller that knows just the icon's address
    // still gets the cached file, and it wins over info.picture.
    if (info.category == category_notice && services().icons) {
        std::wstring cached;
        if (services().icons->icon_path(info.icon_url.c_str(), cached)) info.picture = cached;
    }
    // The new row goes behind the shown ones, whatever `visible` says, so the tree's indices stay
    // right until the row is placed. The vector holds pointers so that a row keeps its address
    // when the vector grows or is reordered; rows_by_key_, selected_ and the row controls all
    // point at rows.
    rows_.push_back(std::make_unique<tree_msg_item>(info));
    tree_msg_item* added = rows_.back().get();
    added->set_ready(visible);
    QEL_LOG_INFO(L"dlg_msg_main::add_item(): item[%ls]", info.id.c_str());
    return added;
}

// The row is in rows_ and findable afterwards but not yet in the tree: the caller still has to
// call sort_rows or place_row.
tree_msg_item* dlg_msg_main::add_item(msg_item_info& info, bool visible) {
    tree_msg_item* added = make_row(info, visible);
    if (added) index_row(added);
    return added;
}

tree_msg_item* dlg_msg_main::row_of(int32_t kind, int32_t sub_kind, const std::wstring& id) const {
    const auto found = rows_by_key_.find(createSessionKey(kind, sub_kind, id.c_str()));
    return found == rows_by_key_.end() ? nullptr : found->second;
}

void dlg_msg_main::index_row(tree_msg_item* row) {
    // emplace keeps an entry that is already there, so of two rows with the same key the first
    // stays the one found.
    rows_by_key_.emplace(createSessionKey(row->kind(), row->sub_kind(), row->id().c_str()), row);
}

void dlg_msg_main::unindex_row(tree_msg_item* row) {
    const auto indexed = rows_by_key_.find(createSessionKey(row->kind(), row->sub_kind(), row->id().c_str()));
    // The entry may belong to another row with the same key; then it stays. The row must still be
    // alive here, as its key is made from its own fields.
    if (indexed == rows_by_key_.end() || indexed->second != row) return;
    rows_by_key_.erase(indexed);
    // A second row of the same session (none is made on purpose) is still found.
    for (size_t i = static_cast<size_t>(fixed_rows_); i < rows_.size(); ++i)
        if (rows_[i].get() != row && rows_[i]->is(row->kind(), row->sub_kind(), row->id())) {
            index_row(rows_[i].get());
            break;
        }
}

// A snapshot without the fixed rows but with the waiting ones. Callers may reorder the list while
// they walk it, but remove_row leaves the removed row's pointer dangling in it.
std::vector<tree_msg_item*> dlg_msg_main::rows() const {
    std::vector<tree_msg_item*> ranked;
    ranked.reserve(rows_.size() - static_cast<size_t>(fixed_rows_));
    for (size_t i = static_cast<size_t>(fixed_rows_); i < rows_.size(); ++i) ranked.push_back(rows_[i].get());
    return ranked;
}

void dlg_msg_main::sort_rows() {
    // Remembered as a row and not as an index, because the index changes with the sort.
    const tree_msg_item* selected = tree_ ? row_at(tree_->GetCurSel()) : nullptr;
    // Ready rows move to the front and are then sorted; both steps are stable, so rows of equal
    // rank keep their order. With one fixed row and then A (time 300), B (pinned, time 100), C
    // (not ready) and D (time 500), the result is B, D, A, C behind the fixed row, and shown_rows_
    // is 4.
    const auto ranked = rows_.begin() + fixed_rows_;
    const auto waiting =
        std::stable_partition(ranked, rows_.end(), [](const std::unique_ptr<tree_msg_item>& row) { return row->ready(); });
    std::stable_sort(ranked, waiting, [](const std::unique_ptr<tree_msg_item>& a, const std::unique_ptr<tree_msg_item>& b) {
        return a->rank().before(b->rank());
    });
    // Placed ranks and shown_rows_ have to be up to date before index_of runs below, since
    // place_of searches by them.
    for (auto row = ranked; row != waiting; ++row) (*row)->set_placed_rank((*row)->rank());
    shown_rows_ = static_cast<int>(waiting - rows_.begin());
    rows_in_order_ = true;
    if (tree_) tree_->RowsChanged(index_of(selected), fixed_rows_);
}

// Takes the row at `from` to `to`, its place after the move, while the others keep their order.
// `shown` says whether it belongs to the tree's rows afterwards; the caller must choose `to` on
// the matching side of shown_rows_. With shown_rows_ at 4, move_row(4, 1, true) brings the first
// waiting row to place 1 and raises shown_rows_ to 5. Ready flags and placed ranks are left to the
// caller. Places outside rows_ are ignored.
void dlg_msg_main::move_row(int from, int to, bool shown) {
    if (from < 0 || to < 0 || static_cast<size_t>(std::max(from, to)) >= rows_.size()) return;
    const bool was_shown = from < shown_rows_;
    const auto at = [this](int place) { return rows_.begin() + place; };
    if (from < to)
        std::rotate(at(from), at(from + 1), at(to + 1));
    else
        std::rotate(at(to), at(from), at(from + 1));
    const int shown_before = shown_rows_;
    shown_rows_ += (shown ? 1 : 0) - (was_shown ? 1 : 0);
    // When both places lie behind the shown rows, before and after the move, the tree has nothing
    // to draw again.
    if (!tree_ || std::min(from, to) >= std::max(shown_before, shown_rows_)) return;
    // A row moved among the shown ones leaves those after both places where they were.
    tree_->RowsChanged(UiLib::RowIndexAfterMove(tree_->GetCurSel(), was_shown ? from : -1, shown ? to : -1),
                       std::min(from, to), was_shown && shown ? std::max(from, to) + 1 : INT_MAX);
}

// The place of the first shown row that ranks behind `rank`, so a row put there comes after its
// equals: behind one fixed row, with times 500, 300, 300 and 100, a rank of 300 gives place 4. The
// comparison uses placed ranks, because a row's own time may have changed since it was placed and
// the binary search needs a range that is in order.
int dlg_msg_main::ranked_place(const row_rank& rank) const {
    const auto found = std::upper_bound(rows_.begin() + fixed_rows_, rows_.begin() + shown_rows_, rank,
                                        [](const row_rank& r, const std::unique_ptr<tree_msg_item>& row) {
                                            return r.before(row->placed_rank());
                                        });
    return static_cast<int>(found - rows_.begin());
}

// Finds a row's place without walking the whole list where possible. Two binary searches narrow
// the shown rows to those with the same placed rank, and the row itself is looked for among them
// by address. A change of the row's own time or pin does not disturb this. The waiting rows are in
// no order, so they are searched one by one at the end. Null or an unknown row gives -1.
int dlg_msg_main::place_of(const tree_msg_item* row) const {
    if (!row) return -1;
    const auto is_row = [row](const std::unique_ptr<tree_msg_item>& kept) { return kept.get() == row; };
    const auto fixed_end = rows_.begin() + fixed_rows_;
    const auto shown_end = rows_.begin() + shown_rows_;
    auto found = std::find_if(rows_.begin(), fixed_end, is_row);
    if (found == fixed_end) {
        // The shown ranked rows are in the order of the ranks they were placed under.
        const auto first = std::lower_bound(fixed_end, shown_end, row->placed_rank(),
                                            [](const std::unique_ptr<tree_msg_item>& kept, const row_rank& r) {
                                                return kept->placed_rank().before(r);
                                            });
        const auto last = std::upper_bound(first, shown_end, row->placed_rank(),
                                           [](const row_rank& r, const std::unique_ptr<tree_msg_item>& kept) {
                                               return r.before(kept->placed_rank());
                                           });
        found = std::find_if(first, last, is_row);
        if (found == last) found = std::find_if(shown_end, rows_.end(), is_row);
    }
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

void dlg_msg_main::show_row(tree_msg_item* row, bool ready) {
    if (row->ready() == ready) return;
    // The flag is set before place_row, which reads it to choose between the ranked place and the
    // waiting rows.
    row->set_ready(ready);
    if (!ready) forget_selection(row);
    place_row(row);
}

tree_msg_item* dlg_msg_main::row_at(int index) const {
    // Tree indices and places in rows_ are the same numbers up to shown_rows_; a waiting row has a
    // place but no index.
    return index >= 0 && index < shown_rows_ ? rows_[static_cast<size_t>(index)].get() : nullptr;
}

int dlg_msg_main::index_of(const tree_msg_item* row) const {
    const int place = place_of(row);
    return place < shown_rows_ ? place : -1;
}

tree_msg_item* dlg_msg_main::row_of_control(UiLib::CControlUI* control) const {
    auto* shown = dynamic_cast<msg_row_control*>(control);
    // A control that is not among the tree's present rows gives null, even if it still points at a
    // row.
    return shown && tree_ && tree_->GetItemIndex(shown) >= 0 ? shown->row() : nullptr;
}

int dlg_msg_main::GetRowCount() {
    return shown_rows_;
}

int dlg_msg_main::GetRowHeight(int) {
    return row_height;
}

int dlg_msg_main::GetRowKind(int index) {
    const tree_msg_item* row = row_at(index);
    return row ? msg_row_control::kind_of(*row) : msg_row_control::chat_template;
}

UiLib::CControlUI* dlg_msg_main::CreateRow(int kind) {
    // Ownership leaves this class with release(): the tree that asked for the control gets it.
    return msg_row_control::create(static_cast<msg_row_control::kind>(kind), GetPaintManager()).release();
}

void dlg_msg_main::BindRow(UiLib::CControlUI* control, int index) {
    // The cast relies on CreateRow, which makes nothing but msg_row_control. A new kind of row
    // control has to derive from it.
    if (tree_msg_item* row = row_at(index)) static_cast<msg_row_control*>(control)->show(*row);
}

// Moves one row to where its present rank puts it and spares the full sort. This relies on the
// other rows being in the order of their placed ranks, so after mark_unsorted the whole list is
// sorted instead.
void dlg_msg_main::place_row(tree_msg_item* row) {
    if (!rows_in_order_) {
        sort_rows();
        return;
    }
    const int from = place_of(row);
    // Covers both a fixed row, which has no rank, and -1 for a row that is not in the list.
    if (from < fixed_rows_) return;
    if (!row->ready()) {
        // A row that is no longer ready goes to the very end, behind the shown rows; one already
        // waiting stays where it is.
        if (from < shown_rows_) move_row(from, static_cast<int>(rows_.size()) - 1, false);
        return;
    }
    // Behind every row of its rank or before it, where a stable sort would put it. The row itself
    // may lie in the range, at the rank it was placed under: taken out, the rows behind it move up.
    int to = ranked_place(row->rank());
    // Shown rows with times 500, 400, 300 and 200 lie at places 1 to 4, and the row at 2 drops
    // from 400 to 250. ranked_place gives 4, the place of 200; without the row itself that is
    // place 3, and the order becomes 500, 300, 250, 200. A row moving up needs no such step.
    if (from < shown_rows_ && from < to) --to;
    // This has to follow both searches: place_of finds the row under its old placed rank, which is
    // overwritten here.
    row->set_placed_rank(row->rank());
    move_row(from, to, true);
}

// Makes good a mark_unsorted, and costs nothing if the rows are in order.
void dlg_msg_main::keep_order() {
    if (!rows_in_order_) sort_rows();
}

void dlg_msg_main::restart_unread_timer() {
    if (!tree_ || !GetPaintManager()) return;
    // Setting the timer anew puts off a count that is still due, so a burst of changes leads to
    // one count. on_timer stops the timer again, so it fires once per start.
    GetPaintManager()->KillTimer(tree_, unread_timer_id);
    GetPaintManager()->SetTimer(tree_, unread_timer_id, 1);
}

void dlg_msg_main::on_timer(UiLib::TNotifyUI& msg) {
    if (msg.pSender != tree_ || msg.wParam != unread_timer_id) return;
    GetPaintManager()->KillTimer(tree_, unread_timer_id);
    count_unread();
}

void dlg_msg_main::count_unread() {
    intptr_t total = 0;
    // Waiting rows and rows of sub kind event are left out: 3 unread in a chat, 2 in a tribe and 5
    // in an event type give a total of 5.
    for (int i = 0; i < shown_rows_; ++i)
        if (row_at(i)->sub_kind() != sub_event) total += row_at(i)->unread();
    if (services().host)
        services().host->dispatch_sys_event(kx::events::type_data, kx::events::EVT_NOTICE_UNREAD_TOTAL, total, 0,
                                            nullptr);
}

bool dlg_msg_main::IsSelectBusiItem(const wchar_t* type_code) {
    if (missing(type_code)) {
        QEL_LOG_ERROR(L"dlg_msg_main::IsSelectBusiItem typeCode is null or empty!");
        return false;
    }
    const tree_msg_item* row = tree_ ? row_at(tree_->GetCurSel()) : nullptr;
    if (!row) {
        QEL_LOG_ERROR(L"dlg_msg_main::IsSelectBusiItem pItem is null!");
        return false;
    }
    return (row->sub_kind() == sub_business || row->sub_kind() == sub_event) && row->id() == type_code;
}

void dlg_msg_main::ShowNotice(const wchar_t* type_code) {
    if (missing(type_code)) {
        QEL_LOG_INFO(L"dlg_msg_main::ShowNotice(LPCTSTR typeCode) typeCode is null or empty!");
        return;
    }
    for (int i = 0; tree_ && i < shown_rows_; ++i) {
        const tree_msg_item* row = row_at(i);
        if (row->kind() == kind_type && row->id() == type_code) {
            tree_->SelectItem(i);
            return;
        }
    }
}

// Opens what the selected row stands for once more. The empty home page comes instead when nothing
// is selected, when `flag` is set, or when the row is the group the sub list already holds;
// activating that group would turn straight back to the sub page.
void dlg_msg_main::reactivate_selection(bool flag) {
    tree_msg_item* row = selected_;
    if (row && ((row->kind() == kind_group && container_ && container_->current_group() == row->id()) || flag))
        row = nullptr;
    activate_row(row, false);
}

// A single activation shows the row in the home view, a double click opens its chat. Groups and
// notice types have no chat, so they ignore the double click. A null row empties the home view.
void dlg_msg_main::activate_row(tree_msg_item* row, bool double_click) {
    if (!row) {
        show_home_page(L"", 0);
        return;
    }
    if (row->kind() == kind_group) {
        if (!double_click && container_) {
            // RefreshSub fills the sub list but does not turn the page, so switch_page is needed
            // as well.
            container_->switch_page(1, false);
            container_->RefreshSub(row->id().c_str());
        }
        return;
    }
    if (row->kind() == kind_type) {
        if (!double_click) open_notice_type(row);
        return;
    }
    switch (row->sub_kind()) {
    case sub_user:
        if (double_click)
            open_chat(e_single_chat, row->id());
        else
            show_home_page(row->id().c_str(), 1);
        break;
    case sub_tribe:
        if (double_click)
            open_chat(e_tribe_chat, row->id());
        else
            show_home_page(row->id().c_str(), 3);
        break;
    case sub_device:
        if (double_click)
            open_chat(e_d2d_chat, std::to_wstring(my_user_id()));
        else
            show_home_page(std::to_wstring(my_user_id()).c_str(), 4);
        break;
    default:
        break;
    }
}

void dlg_msg_main::open_notice_type(tree_msg_item* row) {
    // A copy, so that the code stays usable below even if one of the calls leads to the row's
    // removal.
    const std::wstring code = row->id();
    const bool business = row->sub_kind() == sub_business;
    if (row->sub_kind() != sub_business && row->sub_kind() != sub_event) return;
    if (code.empty()) {
        QEL_LOG_INFO(business ? L"dlg_msg_main::handle_notice_biz_item_event(LPCTSTR typeCode) typeCode is null or empty!"
                              : L"dlg_msg_main::handle_notice_event_item_event(LPCTSTR typeCode) typeCode is null or empty!");
        return;
    }
    if (business)
        show_home_page(code.c_str(), 10);
    else
        with_plugin<homeview::ihomeview_interface>(
            kx::module_ids::homeview, [&](homeview::ihomeview_interface& home) { home.show_auth_msg(code.c_str()); });
    if (glb::inotice_center_mgr* notices = notice_center()) notices->SetNoticeRead(code.c_str());
    // Goes through the rows instead of using row_of, which needs the sub kind: a business and an
    // event row with this code are both cleared.
    for (tree_msg_item* other : rows()) {
        if (other->kind() != kind_type || other->id() != code) continue;
        other->update_un_read_count(0, false);
        QEL_LOG_INFO(business ? L"dlg_msg_main::RefreshGroupUnread() handle_notice_biz_item_event typeCode=%ls"
                              : L"dlg_msg_main::RefreshGroupUnread() handle_notice_event_item_event typeCode=%ls",
                     code.c_str());
    }
    restart_unread_timer();
}

void dlg_msg_main::on_item_select(UiLib::TNotifyUI& msg) {
    if (!tree_ || msg.pSender != tree_) return;
    tree_msg_item* row = row_at(tree_->GetCurSel());
    if (!row) {
        QEL_LOG_INFO(L"dlg_msg_main::OnItemSelect(): error, index[%d]", tree_->GetCurSel());
        return;
    }
    // Groups are opened by on_item_click. Here the home view is emptied and selected_ stays null,
    // so coming back to this page does not open the group by itself.
    if (row->kind() == kind_group) {
        selected_ = nullptr;
        activate_row(nullptr, false);
        return;
    }
    // A repeated notice for the row that is already open does not load its page again.
    if (row == selected_) return;
    selected_ = row;
    activate_row(row, false);
}

void dlg_msg_main::on_item_click(UiLib::TNotifyUI& msg) {
    tree_msg_item* row = row_of_control(msg.pSender);
    // Other rows open when they are selected; acting on them here too would open them twice.
    if (row && row->kind() == kind_group) activate_row(row, false);
}

void dlg_msg_main::on_item_dbclick(UiLib::TNotifyUI& msg) {
    if (tree_msg_item* row = row_of_control(msg.pSender)) activate_row(row, true);
}

void dlg_msg_main::on_menu(UiLib::TNotifyUI& msg) {
    if (!tree_) return;
    const tree_msg_item* row = msg.pSender == tree_ ? row_at(tree_->GetCurSel()) : row_of_control(msg.pSender);
    if (!row) return;
    const int32_t category = row->category();
    // The device row's category is not in this list, so it has no menu.
    if (category != category_user && category != category_tribe && category != category_notice &&
        category != category_group)
        return;
    // The menu's elements are set up from these copies and not from a row pointer, so they do not
    // depend on the row staying alive.
    menu_category_ = category;
    menu_id_ = row->id();
    menu_pinned_ = row->pinned();
    UiLib::POINT point = msg.ptMouse;
    UiLib::ClientToScreen(GetPaintManager()->GetPaintWindow(), &point);
    auto* menu = new UiLib::CMenuWnd(this);
    menu->PopupMenu(L"message/menu_chat_type.xml", point, 1, this);
}

void dlg_msg_main::OnMenuItemInit(UiLib::CMenuElementUI* element) {
    auto* control = static_cast<UiLib::CControlUI*>(element);
    if (!control) return;
    const std::wstring name = control->GetName().GetData();
    // The template holds both pin commands, and one of them is hidden. For a pinned notice type
    // set_top, show_person_info, add_friend and send_msg go, while cancel_top and remove_msg stay.
    bool hide = (name == L"set_top" && menu_pinned_) || (name == L"cancel_top" && !menu_pinned_);
    kx::statebank_wrapper* data = services().global_data;
    if (menu_category_ == category_user && name == L"add_friend")
        hide = hide || (data && data->buddy_mgr && data->buddy_mgr->FindFriend(id_of(menu_id_.c_str())));
    if (menu_category_ != category_user && (name == L"show_person_info" || name == L"add_friend")) hide = true;
    if ((menu_category_ == category_notice || menu_category_ == category_group) && name == L"send_msg") hide = true;
    if (hide) control->SetVisible(false);
}

void dlg_msg_main::OnMenuItemClick(UiLib::LPCTSTR name) {
    const tree_msg_item* row = tree_ ? row_at(tree_->GetCurSel()) : nullptr;
    if (!row || !name) return;
    const int32_t category = row->category();
    if (category != category_user && category != category_tribe && category != category_notice &&
        category != category_group)
        return;
    const std::wstring command = name;
    // A copy, because remove_msg destroys the row that owns the id.
    const std::wstring id = row->id();
    if (command == L"set_top") {
        set_top(row->kind(), row->sub_kind(), id, false, 0);
    } else if (command == L"cancel_top") {
        cancel_top(row->kind(), row->sub_kind(), id, false);
    } else if (command == L"remove_msg") {
        del_recent_item(id, row->kind(), row->sub_kind(), false, 0);
    } else if (command == L"send_msg") {
        open_chat(category == category_tribe ? e_tribe_chat : e_single_chat, id);
    } else if (command == L"show_person_info") {
        with_plugin<popkit::dlg_info_card_interface>(
            kx::module_ids::popkit, [&](popkit::dlg_info_card_interface& cards) { cards.show_user_card(id.c_str(), 0); });
    } else if (command == L"add_friend") {
        with_plugin<peoplepane::ipeoplepane>(kx::module_ids::peoplepane,
                                             [&](peoplepane::ipeoplepane& people) { people.show_search_buddy(id.c_str()); });
    }
}

// Works out the id and type under which the session service knows the row. A chat uses its own id,
// with type 2 for a tribe and 1 otherwise, so tribe "5012" gives 5012 and 2; notices take the role
// kept by the notice centre. True says that the kind is supported, not that a role was found: a
// failed read is logged and leaves `role` as it was reset.
bool dlg_msg_main::role_of(const tree_msg_item* row, const wchar_t* operation, session_role& role) const {
    role = {};
    glb::inotice_center_mgr* notices = notice_center();
    if (row->kind() == kind_chat) {
        role.id = id_of(row->id().c_str());
        role.type = row->category() == category_tribe ? 2 : 1;
        return true;
    }
    if (row->kind() == kind_group) {
        data::IBizGroupInfo* group = nullptr;
        if (notices && notices->ReadGroup(row->id().c_str(), &group) && group) {
            role = {static_cast<uint32_t>(group->roleId), group->roleType};
        } else {
            QEL_LOG_ERROR(L"dlg_msg_main::%ls ReadGroup failed, groupCode=%ls", operation, row->id().c_str());
        }
        if (group) group->release();
        return true;
    }
    if (row->kind() == kind_type) {
        data::IBizTypeInfo* type = nullptr;
        if (notices && notices->ReadType(row->id().c_str(), &type) && type) {
            role = {static_cast<uint32_t>(type->roleId), type->roleType};
        } else {
            QEL_LOG_ERROR(L"dlg_msg_main::%ls ReadType failed, typeCode=%ls", operation, row->id().c_str());
        }
        if (type) type->release();
        return true;
    }
    QEL_LOG_ERROR(L"this is not support type, type=%d", row->category());
    return false;
}

// Pins a session at the user's wish or, with from_service, because the service says so. In the
// second case nothing is sent back and no message box appears.
void dlg_msg_main::set_top(int32_t kind, int32_t sub_kind, const std::wstring& id, bool from_service, int64_t time) {
    if (sub_kind == sub_device) return;
    int64_t now = 0;
    if (!bridge_now(now)) {
        QEL_LOG_ERROR(L"query_interface_ex idll.svcbridge.dll by IImIm failed!!!");
        return;
    }
    int pinned = 0;
    tree_msg_item* found = nullptr;
    session_role role;
    // The walk goes on after the row is found, because the pinned rows have to be counted to the
    // end for the limit below.
    for (tree_msg_item* row : rows()) {
        if (row->pinned()) ++pinned;
        if (!found && row->is(kind, sub_kind, id)) {
            if (!role_of(row, L"set_top", role)) return;
            found = row;
        }
    }
    if (!found) {
        // There is no row to pin yet, so the wish is kept under the session's key, where
        // getTopSessionB finds it. A `time` of 0 is replaced by the current time.
        saveTopSession(createSessionKey(kind, sub_kind, id.c_str()), time ? time : now);
        return;
    }
    // At the limit the user is told and nothing changes; a request from the service leaves the row
    // unpinned without a message.
    if (pinned < pin_limit) {
        found->set_pinned(true);
    } else if (!from_service) {
        UiLib::MessageBoxW::Show(GetWindowBase() ? GetWindowBase()->GetHWND() : nullptr,
                                 lang(L"message", L"msgbox_settop_limit").c_str(),
                                 lang(L"message", L"msgbox_title").c_str(), 1, 2);
        return;
    }
    if (!from_service && !maintain(role, maintain_pin)) {
        QEL_LOG_ERROR(L"query_interface_ex idll.svcbridge.dll by IPubSession failed!!!");
        return;
    }
    sort_rows();
}

void dlg_msg_main::saveTopSession(const std::wstring& key, int64_t time) {
    if (key.empty()) {
        QEL_LOG_ERROR(L"dlg_msg_main::getTopSessionB createSessionKey is failed!");
        return;
    }
    auto& remembered = remembered_pins_[key];
    // Keeps the newest time per session: a pin remembered for time 100 is not changed by one for
    // time 80.
    if (!remembered) {
        remembered = std::make_shared<MiniTopInfo>(MiniTopInfo{true, time});
    } else if (time > remembered->time) {
        remembered->pinned = true;
        remembered->time = time;
    }
}

bool dlg_msg_main::getTopSessionB(const std::wstring& id, int32_t kind, int32_t sub_kind) const {
    const std::wstring key = createSessionKey(kind, sub_kind, id.c_str());
    if (key.empty()) {
        QEL_LOG_ERROR(L"dlg_msg_main::getTopSessionB createSessionKey is failed!");
        return false;
    }
    const auto found = remembered_pins_.find(key);
    return found != remembered_pins_.end() && found->second && found->second->pinned;
}

void dlg_msg_main::cancel_top(int32_t kind, int32_t sub_kind, const std::wstring& id, bool from_service) {
    if (sub_kind == sub_device) return;
    // An empty call that merely asks whether the session interface can be reached. It comes before
    // the row is touched, so no pin is taken off while the service cannot be told.
    if (!with_plugin<pub::IPubSession>(kx::module_ids::svcbridge, [](pub::IPubSession&) {})) {
        QEL_LOG_ERROR(L"query_interface_ex idll.svcbridge.dll by IPubSession failed!!!");
        return;
    }
    session_role role;
    if (tree_msg_item* row = row_of(kind, sub_kind, id)) {
        row->set_pinned(false);
        role_of(row, L"cancel_top", role);
    }
    sort_rows();
    if (!from_service) maintain(role, maintain_unpin);
}

void dlg_msg_main::del_recent_item(const std::wstring& row_id, int32_t kind, int32_t sub_kind, bool from_service,
                                   int64_t time) {
    // A copy: the caller may pass the row's own id, which goes with the row below.
    const std::wstring id = row_id;
    tree_msg_item* row = row_of(kind, sub_kind, id);
    // A nonzero `time` protects newer rows: a removal for time 200 takes a row of time 150 and
    // leaves one of time 200 or 250. With 0 the row goes whatever its time.
    if (!row || (time != 0 && row->time() >= time)) return;
    forget_selection(row);
    if (!from_service) {
        session_role role;
        role_of(row, L"del_recent_item", role);
        // The service is asked before the row goes, while role_of can still read it; if the bridge
        // is missing, the row stays.
        if (!maintain(role, maintain_remove)) {
            QEL_LOG_ERROR(L"query_interface_ex idll.svcbridge.dll by IPubSession failed!!!");
            return;
        }
    }
    UiLib::EventCenter::GetInstance().SendEvent(
        kx::ui_events::EVT_RECENT_CONTACT_REMOVED, 0, 0,
        std::make_shared<talkpane::recent_contact_removed>(talkpane::recent_contact_removed{id, removed_chat_type(sub_kind)}));
    // `row` is destroyed here. Everything below works with the copied id and the kinds passed by
    // value.
    remove_row(row);
    QEL_LOG_ERROR(L"dlg_msg_main::del_recent_item(): id[%ls]", id.c_str());
    kx::statebank_wrapper* data = services().global_data;
    // The stored recent chats are what init_from_recent builds the list from, so the session has
    // to go there too.
    if (data && data->recent_chat_mgr) data->recent_chat_mgr->remove_session(id.c_str(), kind, sub_kind);
    if (kind == kind_chat && (sub_kind == sub_user || sub_kind == sub_tribe)) {
        // The same page numbers that activate_row passes to the home view for a user and a tribe.
        const int32_t page = sub_kind == sub_user ? 1 : 3;
        with_plugin<homeview::ihomeview_interface>(kx::module_ids::homeview, [&](homeview::ihomeview_interface& home) {
            home.reset_page_if_showing(id.c_str(), page);
        });
    }
    restart_unread_timer();
}

// For changes to several rows at once: the next place_row or keep_order then sorts the list in one
// go.
void dlg_msg_main::mark_unsorted() {
    rows_in_order_ = false;
}

void dlg_msg_main::forget_selection(const tree_msg_item* row) {
    // selected_ is a plain pointer, so it must be cleared before its row is destroyed.
    if (selected_ == row) selected_ = nullptr;
}

// Destroys a ranked or waiting row; fixed_rows_ is not adjusted, so a fixed row must not be
// passed. The index entry goes first, while the row can still give its key. move_row then takes
// the row out of the shown ones and tells the tree, so by the time pop_back destroys it the tree
// no longer counts it.
void dlg_msg_main::remove_row(tree_msg_item* row) {
    unindex_row(row);
    forget_selection(row);
    const int place = place_of(row);
    if (place < 0) return;
    // Last among the waiting rows, out of the tree, it goes.
    move_row(place, static_cast<int>(rows_.size()) - 1, false);
    rows_.pop_back();
}

void dlg_msg_main::saveDelSession(const std::wstring& id, int32_t kind, int32_t sub_kind, int64_t time) {
    const std::wstring key = createSessionKey(kind, sub_kind, id.c_str());
    if (key.empty()) {
        QEL_LOG_ERROR(L"dlg_msg_main::saveDelSession createSessionKey is failed!");
        return;
    }
    auto [found, inserted] = removal_times_.emplace(key, time);
    // The latest removal time wins, so notices that arrive out of order cannot set it back.
    if (!inserted && time > found->second) found->second = time;
}

int64_t dlg_msg_main::getDelSessionTime(const std::wstring& id, int32_t kind, int32_t sub_kind) const {
    const std::wstring key = createSessionKey(kind, sub_kind, id.c_str());
    if (key.empty()) {
        QEL_LOG_ERROR(L"dlg_msg_main::getDelSessionTime createSessionKey is failed!");
        return -1;
    }
    const auto found = removal_times_.find(key);
    // A session without a noted removal gives -1.
    return found == removal_times_.end() ? -1 : found->second;
}

void dlg_msg_main::on_session_list_empty() {
    empty_list_ = true;
    if (no_unread_) clear_service_badges();
}

void dlg_msg_main::clear_service_badges() {
    with_plugin<pub::IPubSession>(kx::module_ids::svcbridge,
                                  [](pub::IPubSession& session) { session.SessionClearAllBadge(false); });
}

// Steps through the rows with an unread count or a dot, one per call, and starts over after the
// last. With such rows at 2, 5 and 9, four calls bring up 2, 5, 9 and 2 again. With none, the list
// scrolls to its top and the result is -1.
int dlg_msg_main::step_to_unread() {
    int first = -1, last = -1;
    for (int i = 0; tree_ && i < shown_rows_; ++i) {
        const tree_msg_item* row = row_at(i);
        if (row->unread() <= 0 && !row->dot()) continue;
        if (first < 0) first = i;
        last = i;
    }
    if (!tree_) return -1;
    if (first < 0) {
        tree_->GetList()->HomeUp();
        last_unread_index = -1;
        return -1;
    }
    int target = first;
    // The last position is a place and not a row, and the list may have changed since. Outside the
    // range from `first` to just before `last` the walk starts over; inside it the loop finds a
    // row, at the latest `last` itself.
    if (first != last && last_unread_index >= first && last_unread_index < last) {
        for (int i = last_unread_index + 1; i <= last; ++i) {
            const tree_msg_item* row = row_at(i);
            if (row->unread() > 0 || row->dot()) {
                target = i;
                break;
            }
        }
    }
    tree_->EnsureVisible(target);
    last_unread_index = target;
    return target;
}

void dlg_msg_main::RefreshBizInfo() {
    // updates_ exists from DoInitVirtualWnd on; a call before that does nothing.
    if (updates_) updates_->RefreshBizInfo();
}

void dlg_msg_main::RefreshGroupUnread() {
    if (updates_) updates_->RefreshGroupUnread();
}

}  // namespace qel::message
