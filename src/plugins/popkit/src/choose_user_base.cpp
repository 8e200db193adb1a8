/*
 * Runs the user picker's page and keeps the chosen entries, their list, the count and the tree
 * ticks in step. A tick arrives at OnSelectChanged, passes the fixed and limit tests of tick_entry
 * and changes chosen_, whose watcher methods then refresh the list, the count and the other rows
 * of the same key. Face and binding events update entries in place. The options must be set before
 * DoInitVirtualWnd, which seeds the chosen list from them, and get_chosen_users turns the entries
 * into the caller's map.
 */
#include "popkit/choose_user_base.h"

#include <algorithm>

#include <uilib/button.h>
#include <uilib/combo.h>
#include <uilib/edit.h>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/list.h>
#include <uilib/tab_layout.h>
#include <uilib/window_impl_base.h>

#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iimuser.h"
#include "popkit/check_boxes.h"
#include "popkit/department_tree.h"
#include "popkit/choose_rows.h"
#include "popkit/picker_host.h"
#include "popkit/plugin_services.h"
#include "popkit/search/panel_search_result_select_impl.h"

namespace qel::popkit {

namespace {

constexpr const wchar_t* kSourceTrees[] = {L"choose_tree_recent", L"choose_tree_tribe", L"choose_tree_buddy"};
// The order matters: an option's index here is the page of tab_source that it shows.
constexpr const wchar_t* kSourceOptions[] = {L"opt_recent", L"opt_ent", L"opt_tribe", L"opt_buddy"};

std::wstring language_text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"choose_user", key).GetData();
}

// The tree row at or above `control`. A row's own box leads to it at once (the walk up read the
// row's layout, a cache miss at every tick on a row not touched since it was made). Rows are list
// rows: only those are cast (a failed cast up every part of a row, at every tick, cost more than
// the tick's own look-ups).
CTreeNodeExUI* row_of(UiLib::CControlUI* control) {
    if (auto* row = dynamic_cast<CTreeNodeExUI*>(UiLib::CTreeNodeUI::OfCheckBox(control))) return row;
    for (UiLib::CControlUI* up = control; up; up = up->GetParent()) {
        if (!up->GetListItem()) continue;
        if (auto* row = dynamic_cast<CTreeNodeExUI*>(up)) return row;
    }
    return nullptr;
}

// The bridge's user facade, asked per call (one reference, the caller's).
pub::IImUser* user_facade() {
    return ask_module<pub::IImUser>(kx::module_ids::svcbridge, kx::interface_names::IImUser);
}

}  // namespace

ChooseUserDlgBase::ChooseUserDlgBase() {
    chosen_.watch(*this);
    faces_.watch(*this);
    // The handlers are members because RemoveEvent in the destructor must be given the same
    // address that was registered.
    on_face_change_ = [this](UiLib::EventArgs& args) { OnEventUserFaceChange(args); };
    on_binding_found_ = [this](UiLib::EventArgs& args) { on_binding(args, true); };
    on_binding_failed_ = [this](UiLib::EventArgs& args) { on_binding(args, false); };
    on_recent_change_ = [this](UiLib::EventArgs&) { fill_recent(); };
}

ChooseUserDlgBase::~ChooseUserDlgBase() {
    module_event_center().RemoveEvent(kx::events::EVT_USER_FACE_CHANGED, &on_face_change_);
    // Binding and recent events are registered only when first needed, so their flags decide
    // whether there is anything to remove.
    if (binding_listened_) {
        module_event_center().RemoveEvent(kx::events::EVT_GET_USER_BINDING_INFO_SUCCESS, &on_binding_found_);
        module_event_center().RemoveEvent(kx::events::EVT_GET_USER_BINDING_INFO_FAILED, &on_binding_failed_);
    }
    if (recent_followed_) {
        for (const UiLib::UINT id : kRecentListChanges)
            UiLib::EventCenter::GetInstance().RemoveEvent(id, &on_recent_change_);
    }
    // The list may have gone before the page. Its life token tells, and a list that still exists
    // must stop asking this object for rows.
    if (!chosen_list_alive_.expired()) chosen_list_->SetRowSource(nullptr);
    drop_search_panel();
}

UiLib::CDuiString ChooseUserDlgBase::GetSkinFile() {
    return L"popkit/choose_user.xml";
}

const UiLib::CNotifyPump::MessageMap* ChooseUserDlgBase::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &ChooseUserDlgBase::OnClick),
                                 On(L"itemselect", nullptr, &ChooseUserDlgBase::OnItemSelect),
                                 On(L"selectchanged", nullptr, &ChooseUserDlgBase::OnSelectChanged),
                                 On(L"textchanged", nullptr, &ChooseUserDlgBase::OnTextChanged),
                                 On(kTickRefusedNotice, nullptr, &ChooseUserDlgBase::OnTickRefused)}};
    return &map;
}

namespace {

// Every named control under `control`, the first of each name in the order FindControl meets them.
template <class Named>
void index_names(UiLib::CControlUI* control, Named& named) {
    if (!control->GetName().IsEmpty()) named.emplace(control->GetName().GetData(), control);
    if (auto* container = dynamic_cast<UiLib::CContainerUI*>(control))
        for (UiLib::CControlUI* child : container->GetChildren()) index_names(child, named);
}

}  // namespace

UiLib::CControlUI* ChooseUserDlgBase::find(const wchar_t* name) const {
    UiLib::CControlUI* root = GetRoot();
    if (!root || !name) return nullptr;
    // The skin's named controls live as long as the page; a walk of thousands of rows per look-up
    // made every tick slow. The first look-up comes before the sources fill the trees, so one walk
    // of the skin alone finds them all, also those first asked for once thousands of rows exist.
    if (root != named_root_) {
        // The index holds plain pointers into the former root's controls, so a new root starts
        // with an empty one.
        named_.clear();
        named_root_ = root;
        index_names(root, named_);
    }
    const auto known = named_.find(std::wstring_view(name));
    if (known != named_.end()) return known->second;
    UiLib::CControlUI* found = root->FindControl(name);
    // A control found late is added to the index. A name that isn't found is not remembered, so a
    // control added afterwards can still be found.
    if (found) named_.emplace(name, found);
    return found;
}

void ChooseUserDlgBase::set_user(const wchar_t*) {}
void ChooseUserDlgBase::set_department(const wchar_t*) {}
void ChooseUserDlgBase::set_tribe(int32_t) {}

void ChooseUserDlgBase::set_options(int32_t source_mask, int32_t entry_flags, int32_t max_count,
                                    kx::istr2str_map* prechosen, kx::istr2str_map* fixed,
                                    kx::istr2str_map* excluded, const std::vector<uint32_t>* ent_list,
                                    bool all_ents, bool include_fixed) {
    source_mask_ = source_mask;
    options_.entry_flags = entry_flags;
    options_.max_count = max_count;
    prechosen_users_ = user_list(prechosen);
    options_.fixed = user_list(fixed);
    options_.excluded = user_list(excluded);
    ent_list_ = ent_list ? *ent_list : std::vector<uint32_t>();
    // An empty list leaves ent_id_ as it was. Otherwise the first enterprise listed becomes the
    // current one.
    if (!ent_list_.empty()) ent_id_ = ent_list_.front();
    all_ents_ = all_ents;
    include_fixed_ = include_fixed;
    options_.phone_mode = (entry_flags & kEntryPhoneMode) != 0;
}

// Leaves the prechosen and excluded users and the enterprise list untouched, so values from an
// earlier set_options stay in force.
void ChooseUserDlgBase::set_options_ex(kx::istr2str_map* fixed, int32_t source_mask, int32_t entry_flags,
                                       int32_t max_count, bool include_fixed, uint32_t ent_id,
                                       bool all_ents) {
    options_.fixed = user_list(fixed);
    source_mask_ = source_mask;
    options_.entry_flags = entry_flags;
    options_.max_count = max_count;
    include_fixed_ = include_fixed;
    ent_id_ = ent_id;
    all_ents_ = all_ents;
    options_.phone_mode = (entry_flags & kEntryPhoneMode) != 0;
    depart_id_.clear();
}

void ChooseUserDlgBase::DoInitVirtualWnd() {
    for (const wchar_t* name : kSourceTrees) {
        if (auto* tree = find_as<UiLib::CTreeViewUI>(name)) {
            UiLib::TListInfoUI* info = tree->GetListInfo();
            info->dwHotBkColor = 0xFFE3ECF2;
            info->dwSelectedBkColor = 0xFFCBE3F2;
            info->dwDisabledBkColor = 0;
        }
    }
    // Hundreds may be chosen: the list makes controls only for the entries in view.
    if (auto* chosen = find_as<UiLib::CListUI>(L"choose_list_user")) {
        chosen_list_ = chosen;
        chosen_list_alive_ = chosen->GetLifeToken();
        chosen->SetRowSource(this);
    }
    // Has to come after the list is attached, because add_chosen adds nothing without a living
    // list. Fixed users go first: one who is also prechosen is then skipped in the second call and
    // stays a fixed entry.
    add_map_users(options_.fixed, true);
    add_map_users(prechosen_users_, false);
    create_search_panel();
    module_event_center().RegisterEvent(kx::events::EVT_USER_FACE_CHANGED, &on_face_change_);
    update_count();
}

void ChooseUserDlgBase::create_search_panel() {
    // A second call keeps the panel that is already there.
    if (search_panel_) return;
    search_host_ = std::make_unique<UiLib::VirtualWindowBase>(GetPaintManager(), GetWindowBase());
    auto* panel = new panel_search_result_select_impl;
    if (!panel->create_panel(L"search", search_host_.get())) {
        // Without a search panel the search box still swaps the panels; its keys pass on.
        panel->release();
        return;
    }
    search_panel_ = panel;
    search_panel_->set_listener(this);
    if (UiLib::CControlUI* edit = find(L"edit_search")) {
        edit->OnEvent += [this](void* param) {
            auto* event = static_cast<UiLib::TEventUI*>(param);
            // The panel is tested at each key, since drop_search_panel may have cleared it while
            // the edit still exists. Returning true leaves the event to the edit.
            if (event->Type != UiLib::UIEVENT_KEYDOWN || !search_panel_) return true;
            // Only the panel's own keys are taken: the edit keeps its editing keys (Backspace,
            // Left, Right, Delete...).
            const wchar_t key = event->chKey;
            if (key != UiLib::VK_RETURN && key != UiLib::VK_UP && key != UiLib::VK_DOWN) return true;
            search_panel_->on_key(static_cast<uint32_t>(key));
            return false;
        };
    }
}

void ChooseUserDlgBase::drop_search_panel() {
    // The panel is released before the host window it was created with. Both pointers end up null,
    // so the calls from WM_DESTROY and from the destructor can follow one another.
    if (search_panel_) search_panel_->release();
    search_panel_ = nullptr;
    search_host_.reset();
}

UiLib::LRESULT ChooseUserDlgBase::MessageHandler(UiLib::UINT message, UiLib::WPARAM, UiLib::LPARAM,
                                                 bool& handled) {
    // The message is only watched. Leaving handled false lets the window process it as usual.
    handled = false;
    if (message == UiLib::WM_DESTROY) drop_search_panel();
    return 0;
}

void ChooseUserDlgBase::add_map_users(const user_list& users, bool fixed) {
    kx::statebank_wrapper* data = services().global_data;
    for (const auto& [id, name] : users.entries()) {
        // Exclusion wins over both lists the caller gives, and a user already chosen is not added
        // twice.
        if (options_.excluded.has(id) || is_chosen(id, kEntryOrdinary)) continue;
        std::wstring face;
        if (data && data->common_data_mgr) {
            glb::iuser_info* user =
                data->user_lst_mgr ? data->user_lst_mgr->find_user(
                                         static_cast<uint32_t>(wcstoul(id.c_str(), nullptr, 10)), false, true)
                                   : nullptr;
            kx::istr* path = nullptr;
            if (user) {
                data->common_data_mgr->get_user_face_path(id.c_str(), user->face_url->c_str(), user->sex,
                                                          &path);
            } else {
                data->common_data_mgr->get_user_face_path(L"", L"", 0, &path);
            }
            // The path arrives as a reference of our own, so it is copied and then released.
            if (path) {
                face = path->c_str();
                path->release();
            }
        }
        add_chosen(std::make_shared<const choose_user_info>(choose_user_info::of_key(id, name, face, kEntryOrdinary)),
                   !fixed);
    }
}

bool ChooseUserDlgBase::is_chosen(const std::wstring& id, int32_t type) const {
    return chosen_.has(id, type);
}

bool ChooseUserDlgBase::over_limit(int adding) const {
    // A phone-mode picker without a maximum takes any number, as add_chosen does.
    return options_.over_limit(chosen_size(), adding);
}

int ChooseUserDlgBase::get_chosen_count() const {
    return chosen_size();
}

// Relies on the list's rows being choose_list_item controls and on index being a valid place in
// the entries.
void ChooseUserDlgBase::BindRow(UiLib::CControlUI* row, int index) {
    static_cast<choose_list_item*>(row)->show(*chosen_.entries()[static_cast<size_t>(index)]);
}

// A list that is gone reads the same as one without a selection.
int ChooseUserDlgBase::chosen_selection() const {
    return chosen_list_alive_.expired() ? -1 : chosen_list_->GetCurSel();
}

// The first argument is the selection after the change, the second the lowest index from which
// rows may show another entry.
void ChooseUserDlgBase::chosen_changed(int selected, int first_changed) {
    if (!chosen_list_alive_.expired()) chosen_list_->RowsChanged(selected, first_changed);
}

// Returns true only if the entry was chosen before the call. A new entry and a refused one both
// give false, so tick_entry asks is_chosen again afterwards. The limit refuses entries in phone
// mode only; otherwise going over it is merely reported by update_count.
bool ChooseUserDlgBase::add_chosen(std::shared_ptr<const choose_user_info> shared, bool interactive) {
    const choose_user_info& record = *shared;
    // Over the limit nothing is added, chosen or not.
    if (chosen_list_alive_.expired() || (options_.phone_mode && over_limit(1)) || is_chosen(record.value, record.type))
        return is_chosen(record.value, record.type);
    chosen_.choose(std::move(shared), interactive, options_.phone_mode);
    return false;
}

void ChooseUserDlgBase::entry_chosen(const chosen_entry& entry, int index) {
    // The binding events are registered with the first entry that listens for them, and only once.
    if (entry.listens && !binding_listened_) {
        binding_listened_ = true;
        module_event_center().RegisterEvent(kx::events::EVT_GET_USER_BINDING_INFO_SUCCESS, &on_binding_found_);
        module_event_center().RegisterEvent(kx::events::EVT_GET_USER_BINDING_INFO_FAILED, &on_binding_failed_);
    }
    if (change_.open) {
        // While a change is open only the lowest index is kept. Entries added at 4 and then at 2
        // lead to one refresh from 2 in change_ended.
        change_.first = change_.first < 0 ? index : std::min(change_.first, index);
    } else {
        chosen_changed(chosen_selection(), index);
        update_count();
    }
    // An entry chosen by the user (not one the caller gave) fetches its binding.
    if (entry.removable && entry.type == kEntryMobile) request_binding_info(entry.key());
    tick_rows(entry.key(), entry.type, true);
}

void ChooseUserDlgBase::entry_dropped(const std::wstring& key, int32_t type, int index) {
    if (change_.open) {
        // The list is not told until the change ends, so its selection is carried along here
        // through each drop.
        change_.selected = UiLib::RowIndexAfterMove(change_.selected, index, -1);
        change_.first = change_.first < 0 ? index : std::min(change_.first, index);
    } else {
        chosen_changed(UiLib::RowIndexAfterMove(chosen_selection(), index, -1), index);
        update_count();
    }
    tick_rows(key, type, false);
}

void ChooseUserDlgBase::change_began() {
    // Starts from the present selection, with -1 meaning that no entry has changed yet.
    change_ = {true, chosen_selection(), -1};
}

void ChooseUserDlgBase::change_ended() {
    // The change is closed before the list is told, so anything that call sets off is handled as a
    // separate change.
    const open_change ended = change_;
    change_ = {};
    // A change that touched no entry causes no refresh.
    if (ended.first < 0) return;
    chosen_changed(ended.selected, ended.first);
    update_count();
}

void ChooseUserDlgBase::entries_dropped(const std::vector<int>& moved_to) {
    const int selected = chosen_selection();
    // The table gives the new index for each old one: with entry 3 selected and moved_to[3] equal
    // to 1, the list selects 1. Having no selection stays -1. The refresh starts at 0, as entries
    // may have gone from anywhere.
    chosen_changed(selected >= 0 && selected < static_cast<int>(moved_to.size()) ? moved_to[static_cast<size_t>(selected)] : -1, 0);
    update_count();
    // This unticks fixed users' rows too. Their change reaches OnSelectChanged, where tick_entry
    // answers true for a fixed entry and the row is ticked again.
    for (const wchar_t* name : kSourceTrees) {
        if (auto* tree = find_as<CTreeViewExUI>(name)) tree->set_all_checked(unchecked);
    }
    if (search_panel_) search_panel_->uncheck_all();
}

void ChooseUserDlgBase::on_binding(UiLib::EventArgs& args, bool succeeded) {
    auto* user = reinterpret_cast<kx::istr*>(args.wParam);
    // wParam carries the user's id as text. Without it the answer can't be matched to an entry.
    if (!user || !user->c_str()) return;
    for (size_t i = 0; i < chosen_.entries().size(); ++i) {
        chosen_entry& entry = *chosen_.entries()[i];
        if (!entry.listens || entry.type != kEntryMobile || entry.key() != user->c_str()) continue;
        if (succeeded) {
            auto* mobile = reinterpret_cast<kx::istr*>(args.lParam);
            // A missing number is stored as empty text. The fetch still counts as done, but
            // get_chosen_users treats the entry as having no mobile.
            entry.mobile = mobile && mobile->c_str() ? mobile->c_str() : L"";
        }
        entry.state = succeeded ? binding_fetched : binding_failed;
        if (!chosen_list_alive_.expired()) chosen_list_->RowChanged(static_cast<int>(i));
    }
}

void ChooseUserDlgBase::request_binding_info(const std::wstring& user_id) {
    // The facade comes with a reference for the caller, which is given back after the request.
    if (pub::IImUser* facade = user_facade()) {
        facade->GetUserBindingInfo(static_cast<uint32_t>(wcstoul(user_id.c_str(), nullptr, 10)));
        facade->release();
    }
}

void ChooseUserDlgBase::remove_chosen(const std::wstring& id, int32_t type) {
    // Fixed entries are kept whichever way the removal was asked for.
    if (!is_fixed(id, type)) chosen_.remove(id, type);
}

// Brings the rows of one key into line after its entry was chosen or dropped. Each changed row
// comes back through OnSelectChanged, where the entry already has the wanted state, so the round
// ends there.
void ChooseUserDlgBase::tick_rows(const std::wstring& id, int32_t type, bool tick) {
    const auto known = user_rows_.find(id);
    if (known == user_rows_.end()) return;
    // The ring is read first: a row's tick may run code that changes the trees.
    std::vector<CTreeNodeExUI*> ring{known->second};
    for (CTreeNodeExUI* row = ring.front()->next_of_key(); row != ring.front(); row = row->next_of_key())
        ring.push_back(row);
    for (CTreeNodeExUI* row : ring) {
        const auto& data = row->get_item_data();
        // In phone mode a key can have rows of different types, and only those of the entry's own
        // type may change. Otherwise the ring's rows are all ticked alike.
        if (options_.phone_mode && (!data || !data->user || data->user->type != type)) continue;
        row->set_check_state(tick ? checked : unchecked);
    }
}

void ChooseUserDlgBase::update_count() {
    const int count = get_chosen_count();
    // Every tick counts: the parts are found once the page is in its window.
    if (!count_parts_.found && GetRoot() && GetWindowBase()) {
        count_parts_ = {true, find_as<UiLib::CTabLayoutUI>(L"tab_group"), find(L"btn_clear"), find(L"lbl_count"),
                        dynamic_cast<picker_host*>(GetWindowBase())};
    }
    UiLib::CTabLayoutUI* pages = count_parts_.pages;
    // Until the page is in its window the parts are unset, so the page, button and label are
    // skipped while the host is still looked up and told.
    picker_host* host = count_parts_.found ? count_parts_.host : dynamic_cast<picker_host*>(GetWindowBase());
    if (count <= 0) {
        // An empty choice shows the first page. The label and the clear button are not updated, as
        // the next choice sets them again.
        if (pages) pages->SelectItem(0);
        if (host) host->on_picker_event(EVT_CHOOSE_COUNT_CHANGED, 0, options_.max_count);
        return;
    }
    // Only entries beyond the fixed ones can be cleared: with 5 chosen and 2 fixed the button
    // shows, with 2 and 2 it hides.
    if (auto* clear = count_parts_.clear) clear->SetVisible(count - options_.fixed.size() > 0);
    if (pages) pages->SelectItem(1);
    if (auto* label = count_parts_.label) {
        // A tick counts again: the texts are read once.
        if (count_text_.empty()) {
            count_text_ = language_text(L"member_count");
            max_count_text_ = language_text(L"max_member_count");
        }
        // Formatted into a kept text: a tick allocates none for it.
        shown_count_.Format((options_.max_count < 1 ? count_text_ : max_count_text_).c_str(), count, options_.max_count);
        label->SetText(shown_count_.GetData());
    }
    // The host gets 1 when the count is over the maximum: 11 chosen of 10 gives 1, 10 of 10 gives
    // 0. A maximum of 0 or less means no limit and gives 0.
    if (host)
        host->on_picker_event(EVT_CHOOSE_COUNT_CHANGED, options_.max_count > 0 && options_.max_count < count ? 1 : 0,
                              options_.max_count);
}

void ChooseUserDlgBase::show_toast(const wchar_t* key) {
    if (UiLib::WindowImplBase* window = GetWindowBase())
        window->ShowToastText(language_text(key).c_str(), 2000, 16, 0xFFFFFFFF, 5, {0, 0}, {7, 7, 7, 7});
}

void ChooseUserDlgBase::show_option(const wchar_t* name, bool visible) {
    if (UiLib::CControlUI* option = find(name)) option->SetVisible(visible);
}

void ChooseUserDlgBase::select_option(const wchar_t* name) {
    if (auto* option = find_as<UiLib::COptionUI>(name)) option->Selected(true);
}

void ChooseUserDlgBase::show_limit_toast() {
    show_toast(L"warning_bindmobile_upto_max");
}

void ChooseUserDlgBase::OnTickRefused(UiLib::TNotifyUI&) {
    show_limit_toast();
}

void ChooseUserDlgBase::OnSelectChanged(UiLib::TNotifyUI& msg) {
    const UiLib::CDuiString& sender = msg.pSender->GetName();
    // A tree row's box has no name: a tick compares no option names.
    for (int page = 0; page < static_cast<int>(std::size(kSourceOptions)) && !sender.IsEmpty(); ++page) {
        if (sender != kSourceOptions[page]) continue;
        // Emptying the edit ends a running search, so the sources are visible again when their
        // page changes.
        if (auto* edit = find_as<UiLib::CEditUI>(L"edit_search")) edit->Clear();
        // Each source option shows its own page of sources.
        auto* option = dynamic_cast<UiLib::COptionUI*>(msg.pSender);
        auto* sources = find_as<UiLib::CTabLayoutUI>(L"tab_source");
        if (option && option->IsSelected() && sources) sources->SelectItem(page);
        return;
    }
    // An enterprise tree showing its rows again ticks nothing.
    if (binding_rows()) return;
    CTreeNodeExUI* row = row_of(msg.pSender);
    // Held as a shared pointer of its own, so the data lasts through the tick even if the row
    // doesn't.
    const std::shared_ptr<choose_item_data> data = row ? row->get_item_data() : nullptr;
    if (!data) return;
    // A partial box counts as not ticked.
    const bool tick = row->get_check_state() == checked;
    if (data->kind == choose_kind::user && data->user) {
        // The tick runs list, count and host code, which may remove the row. The token is asked
        // before the row is touched again.
        std::weak_ptr<void> alive = row->GetLifeToken();
        const bool ticked = tick_entry(data->user, tick);
        // A refused tick (or tick-off) shows the entry as it is.
        if (ticked != tick && !alive.expired()) row->set_check_state(ticked ? checked : unchecked);
    } else if (data->kind == choose_kind::tribe && tribe_entries_ && data->node) {
        const std::wstring& id = data->node->id;
        if (tick) {
            // A tribe entry: its face path is the record's text.
            if (!is_fixed(id, kEntryOrdinary))
                add_chosen(std::make_shared<const choose_user_info>(choose_user_info{
                               data->node->id, data->node->name, data->node->text, kEntryOrdinary, id}),
                           true);
        } else if (is_fixed(id, kEntryOrdinary)) {
            // A fixed tribe can't be unticked, so its row gets the tick back.
            row->set_check_state(checked);
        } else {
            remove_chosen(id, kEntryOrdinary);
        }
    }
}

// Returns the tick the row should show afterwards, which the caller compares with the one the user
// made. Where they differ, the row is set back.
bool ChooseUserDlgBase::tick_entry(const std::shared_ptr<choose_user_info>& record, bool tick) {
    const std::wstring& key = record->value;
    const int32_t type = record->type;
    // A fixed entry answers true whatever was asked, so unticking it has no effect.
    if (is_fixed(key, type)) return true;
    if (!tick) {
        remove_chosen(key, type);
        return false;
    }
    if (options_.phone_mode && over_limit(1)) {
        // At the limit, an entry that is already chosen stays ticked without a toast. This happens
        // when another row of the same user is ticked.
        if (is_chosen(key, type)) return true;
        show_limit_toast();
        return false;
    }
    add_chosen(record, true);
    return is_chosen(key, type);
}

void ChooseUserDlgBase::OnClick(UiLib::TNotifyUI& msg) {
    const UiLib::CDuiString& sender = msg.pSender->GetName();
    if (sender == L"btn_delete_item") {
        // The button lies somewhere inside its row, so the row is found by going up through the
        // parents.
        for (UiLib::CControlUI* up = msg.pSender; up; up = up->GetParent()) {
            if (auto* row = dynamic_cast<choose_list_item*>(up)) {
                // The list has one row per entry in the same order, so the row's index is also the
                // entry's index.
                const int index = chosen_list_alive_.expired() ? -1 : chosen_list_->GetItemIndex(row);
                if (index < 0 || index >= chosen_size()) return;
                const chosen_entry& entry = *chosen_.entries()[static_cast<size_t>(index)];
                // Copied: the entry goes with its removal.
                const std::wstring key = entry.key();
                const int32_t type = entry.type;
                remove_chosen(key, type);
                UiLib::CControlUI* search = find(L"search");
                // Search results have boxes of their own, and a visible panel is told so that its
                // box is unticked as well.
                if (search_panel_ && search && search->IsVisible())
                    search_panel_->select_item(key.c_str(), type, false);
                return;
            }
        }
    } else if (sender == L"btn_clear") {
        clear_chosen();
    } else if (sender == L"btn_search_del") {
        if (auto* edit = find_as<UiLib::CEditUI>(L"edit_search")) edit->Clear();
    } else if (sender == L"btn_error") {
        retry_failed_bindings();
    }
}

void ChooseUserDlgBase::clear_chosen() {
    // The fixed entries stay, and every tree's rows of them stay ticked.
    chosen_.keep_only([this](const chosen_entry& entry) { return is_fixed(entry.key(), entry.type); });
}

void ChooseUserDlgBase::retry_failed_bindings() {
    std::list<uint32_t> users;
    for (size_t i = 0; i < chosen_.entries().size(); ++i) {
        chosen_entry& entry = *chosen_.entries()[i];
        if (entry.type != kEntryMobile || entry.state != binding_failed) continue;
        // Marked as fetching before the request goes out, so get_chosen_users makes the caller
        // wait and a second click doesn't ask for the same user again.
        entry.state = binding_fetching;
        if (!chosen_list_alive_.expired()) chosen_list_->RowChanged(static_cast<int>(i));
        users.push_back(static_cast<uint32_t>(wcstoul(entry.key().c_str(), nullptr, 10)));
    }
    if (users.empty()) return;
    pub::IImUser* facade = user_facade();
    if (!facade) return;
    // A single user has its own request; several are asked for together in one call.
    if (users.size() == 1) {
        facade->GetUserBindingInfo(users.front());
    } else {
        facade->GetUserBindingInfos(users);
    }
    facade->release();
}

void ChooseUserDlgBase::OnItemSelect(UiLib::TNotifyUI& msg) {
    if (msg.pSender->GetName() != L"combo_ent") return;
    auto* combo = static_cast<UiLib::CComboUI*>(msg.pSender);
    combo->SetToolTip(combo->GetText().GetData());
    // The combo and the tab layout are filled in the same order, so the index of one selects the
    // page of the other.
    if (auto* pages = find_as<UiLib::CTabLayoutUI>(L"ent_tab_tree")) pages->SelectItem(combo->GetCurSel());
}

void ChooseUserDlgBase::OnTextChanged(UiLib::TNotifyUI& msg) {
    if (msg.pSender->GetName() != L"edit_search") return;
    // Any text at all swaps the source panel for the results, and an empty edit swaps them back.
    const bool searching = !msg.pSender->GetText().IsEmpty();
    if (auto* clear = find(L"btn_search_del")) clear->SetVisible(searching);
    if (auto* sources = find(L"tab_choose_panel")) sources->SetVisible(!searching);
    if (auto* search = find(L"search")) search->SetVisible(searching);
    // Empty text is passed on too, so the panel learns that the search has ended.
    if (search_panel_) search_panel_->Search(msg.pSender->GetText().GetData());
}

void ChooseUserDlgBase::OnEventUserFaceChange(UiLib::EventArgs& args) {
    auto* file = reinterpret_cast<kx::istr*>(args.lParam);
    if (!file) {
        QEL_LOG_INFO(L"ChooseUserDlgBase::OnEventUserFaceChange(): param invalid");
        return;
    }
    // A null text is turned into an empty one, which then ends the handler without changing a
    // face.
    const std::wstring path = file->c_str() ? file->c_str() : L"";
    if (path.empty()) return;
    // The event carries the user id as a number, while faces_ is keyed by its decimal text: 42
    // becomes the key 42 in text form.
    faces_.tell(std::to_wstring(static_cast<uint32_t>(args.wParam)), path);
}

void ChooseUserDlgBase::face_changed(const std::wstring& key, const std::wstring& path) {
    for (size_t i = 0; i < chosen_.entries().size(); ++i) {
        chosen_entry& entry = *chosen_.entries()[i];
        // Entries that already show this path are skipped, which saves both a copy of the record
        // and a redraw.
        if (entry.key() != key || entry.record->face == path) continue;
        // The record may be a tree row's own: the entry takes a copy with the new face.
        auto record = std::make_shared<choose_user_info>(*entry.record);
        record->face = path;
        entry.record = std::move(record);
        if (!chosen_list_alive_.expired()) chosen_list_->RowChanged(static_cast<int>(i));
    }
    const auto known = user_rows_.find(key);
    if (known == user_rows_.end()) return;
    CTreeNodeExUI* row = known->second;
    // The ring has no end mark. Starting with the body visits the first row too, and coming back
    // to it ends the loop.
    do {
        if (auto* user_row = dynamic_cast<choose_tree_user_item*>(row)) user_row->set_face(path);
        row = row->next_of_key();
    } while (row != known->second);
}

// Fills the map with numbers for mobile entries and keys for the others. It returns false for a
// null map, while a binding is still being fetched, or when no mobile entry gave a number. On
// false the map may already hold some entries.
bool ChooseUserDlgBase::get_chosen_users(kx::istr2str_map* map) {
    if (!map) return false;
    kx::statebank_wrapper* data = services().global_data;
    bool found_mobile = false;
    int without_mobile = 0;
    for (const auto& held : chosen_.entries()) {
        const chosen_entry& entry = *held;
        std::wstring key;
        if (entry.type == kEntryMobile) {
            // Stops at once, because the result would lack a number that may still arrive.
            if (entry.state == binding_fetching) {
                show_toast(L"warning_get_bindmobile");
                return false;
            }
            // Entries without a usable number are left out and counted, and matter only if no
            // number is found at all.
            if (entry.state == binding_failed || entry.mobile.empty()) {
                ++without_mobile;
                continue;
            }
            key = entry.mobile;
            found_mobile = true;
        } else {
            key = entry.key();
        }
        if (key.empty()) continue;
        // Fixed users are left out unless the caller asked for them. A key already in the map is
        // kept as it is, so of two users with the same mobile the first one gives the name.
        if ((!include_fixed_ && entry.type == kEntryOrdinary && is_fixed(key, kEntryOrdinary)) ||
            map->find(key.c_str(), false))
            continue;
        std::wstring value = entry.record->name;
        // The name look-up is skipped when exactly one enterprise was listed and not all were
        // asked for. The record's own name is then used.
        if (!(!all_ents_ && ent_list_.size() == 1) && data && data->person_mgr) {
            glb::iperson_info* person = nullptr;
            if (data->person_mgr->find_person(key.c_str(), &person) && person) {
                if (person->show_name->c_str() && *person->show_name->c_str())
                    value = person->show_name->c_str();
            }
            // Released outside the success test, so a person handed out by a failed look-up is
            // given back as well.
            if (person) person->release();
        }
        map->insert(key.c_str(), value.c_str(), false);
    }
    // Complains only when the entries beyond the fixed ones all lack a number. With 5 chosen and 2
    // fixed, that takes 3 without one; with 2 the call succeeds and the map has whatever was
    // gathered.
    if (!found_mobile && without_mobile > 0 && without_mobile == chosen_size() - options_.fixed.size()) {
        show_toast(L"warning_no_bindmobile");
        return false;
    }
    return true;
}

}  // namespace qel::popkit
