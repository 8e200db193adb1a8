// How a picker fills its source trees: user rows (normal and phone mode), the recent, friend and
// enterprise loaders, enterprise trees and department rows.
#include <algorithm>
#include <map>
#include <memory>
#include <uilib/combo.h>
#include <uilib/dialog_builder.h>
#include <uilib/tab_layout.h>

#include "interface/data_interface.h"
#include "interface/directory_interface.h"
#include "popkit/check_boxes.h"
#include "popkit/choose_rows.h"
#include "popkit/choose_user_base.h"
#include "popkit/department_copies.h"
#include "popkit/department_tree.h"
#include "popkit/plugin_services.h"
#include "popkit/text_values.h"

namespace qel::popkit {

namespace {

constexpr int kComboRowHeight = 32;


// Builds a skin once parsed per process; later builds reuse the parsed markup.
UiLib::CControlUI* build_skin(const wchar_t* skin, UiLib::IDialogBuilderCallback* callback,
                              UiLib::CPaintManagerUI* manager) {
    // A builder is stored once its first build succeeds. After a failure the entry stays null, so
    // the next call parses the skin again.
    static std::map<std::wstring, std::unique_ptr<UiLib::CDialogBuilder>> builders;
    auto& builder = builders[skin];
    if (builder) return builder->Create(callback, manager);
    auto made = std::make_unique<UiLib::CDialogBuilder>();
    UiLib::CControlUI* built = made->Create(skin, callback, manager);
    if (built) builder = std::move(made);
    return built;
}

// Puts `row` at child `at` of `parent` (-1: after its children), else at the top of `tree`.
void add_row(UiLib::CTreeNodeUI* row, UiLib::CTreeViewUI* tree, UiLib::CTreeNodeUI* parent, int at = -1) {
    if (parent) {
        parent->AddAt(row, at < 0 ? parent->GetCountChild() : at);
    } else if (tree) {
        tree->Add(row);
    }
}

// The enterprise's combo entry, its tag the enterprise id.
UiLib::CListLabelElementUI* combo_entry(glb::ienterprise_info* ent, bool with_tag) {
    auto* entry = new UiLib::CListLabelElementUI;
    const std::wstring name = text_of(ent->get_full_name());
    entry->SetText(name.c_str());
    entry->SetFixedHeight(kComboRowHeight);
    if (with_tag) {
        entry->SetTag(static_cast<uint32_t>(ent->get_ent_id()));
        entry->SetToolTip(name.c_str());
    }
    return entry;
}

}  // namespace

UiLib::CControlUI* ChooseUserDlgBase::CreateControl(UiLib::LPCTSTR class_name) {
    // A null class name is turned into an empty string first, since constructing a std::wstring
    // from a null pointer is undefined.
    const std::wstring name = class_name ? class_name : L"";
    if (name == L"TreeUserItem") return new choose_tree_user_item;
    if (name == L"TreeNodeEx") return new CTreeNodeExUI;
    if (name == L"TreeViewEx") return new CTreeViewExUI;
    return nullptr;
}

// Adds one row for each record member_entries gives for the user, so a single user can end up with
// several rows, all below the same parent or at the top of the tree.
void ChooseUserDlgBase::add_user(int32_t user_id, const wchar_t* name, UiLib::CTreeViewUI* tree,
                                 UiLib::CTreeNodeUI* parent) {
    for (const choose_user_info& record : options_.member_entries(static_cast<uint32_t>(user_id), name))
        create_user_row(record, tree, parent);
}

// Makes the row, hangs it in the tree, attaches its data, sets its tick and finally registers it
// under its key. The data has to be there before the tick, because the handler of a tick reads it
// to learn which entry is meant.
void ChooseUserDlgBase::create_user_row(const choose_user_info& record, UiLib::CTreeViewUI* tree,
                                        UiLib::CTreeNodeUI* parent, int at) {
    auto* row = new choose_tree_user_item;
    row->init_user_row(record.id, record.name, record.face, options_.phone_mode, record.type == kEntryMobile);
    add_row(row, tree, parent, at);
    if (!parent) {
        row->GetCheckBox()->SetPadding({0, 14, 0, 0});
        row->GetFolderButton()->SetVisible(false);
    }
    auto data = std::make_shared<choose_item_data>();
    data->kind = choose_kind::user;
    // The row gets its own shared copy of the record. Ticking passes this same pointer to the
    // chosen entries, so the record outlives the row if the tree is emptied.
    data->user = std::make_shared<choose_user_info>(record);
    row->set_item_data(data);
    const bool excluded = is_excluded(record.value, record.type);
    const bool fixed = is_fixed(record.value, record.type);
    // Excluded and fixed users can't be changed here. A fixed one shows a tick and an excluded one
    // none, and a user who is both counts as excluded. Other rows are ticked when their entry is
    // already chosen.
    if (excluded || fixed) {
        row->SetEnabled(false);
        row->GetCheckBox()->SetEnabled(false);
    }
    if (fixed && !excluded) {
        row->set_check_state(checked);
    } else if (!excluded && is_chosen(record.value, record.type)) {
        row->set_check_state(checked);
    }
    register_user_row(record.value, row);
}

void ChooseUserDlgBase::register_user_row(const std::wstring& id, CTreeNodeExUI* row) {
    // The map holds the first row of a key and later rows join its ring. A user listed in the
    // recent and the friend tree thus has one map entry and a ring of two, which tick_rows walks
    // to keep both ticks alike.
    const auto [known, added] = user_rows_.try_emplace(id, row);
    if (!added) row->join_key_of(*known->second);
}

void ChooseUserDlgBase::add_single_user(int32_t user_id) {
    add_user(user_id, nullptr, find_as<UiLib::CTreeViewUI>(L"choose_tree_tribe"), nullptr);
}

UiLib::CTreeNodeUI* ChooseUserDlgBase::create_folder_row(const choose_node_info& record,
                                                         UiLib::CTreeViewUI* tree,
                                                         UiLib::CTreeNodeUI* parent) {
    auto* row =
        dynamic_cast<CTreeNodeExUI*>(build_skin(L"popkit/choose_tree_folder_item.xml", this, nullptr));
    // Covers both a skin that could not be built and one whose top control is not a CTreeNodeExUI.
    if (!row) return nullptr;
    // A folder stands for no entry. Hiding its box also keeps set_all_checked away from it, as
    // that skips rows whose box is not visible.
    row->GetCheckBox()->SetVisible(false);
    row->SetText(record.name.c_str());
    add_row(row, tree, parent);
    auto data = std::make_shared<choose_item_data>();
    data->kind = choose_kind::folder;
    data->node = std::make_shared<choose_node_info>(record);
    row->set_item_data(data);
    return row;
}

void ChooseUserDlgBase::init_recent() {
    if (!recent_followed_) {
        // The recent list may come after the picker opened (the service's session list at
        // sign-in, a new message). The message centre updates it in its handlers of these
        // events, registered as its window was built, long before this one: they run first.
        for (const UiLib::UINT id : kRecentListChanges)
            UiLib::EventCenter::GetInstance().RegisterEvent(id, &on_recent_change_);
        // The flag stops a second registration and tells the destructor that there is something to
        // remove.
        recent_followed_ = true;
    }
    fill_recent();
}

// Rebuilds the recent tree from the session list, and runs both at the first showing and on each
// followed event. It reads the ids first and touches the tree only when they differ from those
// shown.
void ChooseUserDlgBase::fill_recent() {
    kx::statebank_wrapper* data = services().global_data;
    auto* tree = find_as<UiLib::CTreeViewUI>(L"choose_tree_recent");
    if (!data || !data->recent_chat_mgr || !tree) return;
    std::vector<int32_t> users;
    {
        glb::irecent_chat_mgr* recent = data->recent_chat_mgr.get();
        // Only the user ids leave this block. The session pointers are not used after it, and the
        // rows are made once the list has been read.
        recent->lock();
        kx::interface_lock hold(recent);
        glb::irecent_chat_info_list* sessions = recent->get_list();
        if (!sessions) return;
        for (data::irecent_chat_info* session : *sessions->data())
            if (session && session->msg_type == 0 && session->sub_type == 0)
                users.push_back(static_cast<int32_t>(wcstol(text_of(session->id).c_str(), nullptr, 10)));
    }
    // Order counts: 5, 7 followed by 7, 5 rebuilds the tree. An unchanged list keeps its rows, and
    // with them the scroll position and selection.
    if (users == recent_users_ && tree->GetCount() > 0) return;
    recent_users_ = users;
    empty_tree(tree);
    for (const int32_t user : users) add_user(user, nullptr, tree, nullptr);
}

// Takes the tree's rows out of the key rings before RemoveAll. Otherwise user_rows_ and the rings
// would still point at rows the tree has let go.
void ChooseUserDlgBase::empty_tree(UiLib::CTreeViewUI* tree) {
    for (auto entry = user_rows_.begin(); entry != user_rows_.end();) {
        // A reference to the map's own pointer, so that assigning to it below changes which row
        // stands for the key.
        CTreeNodeExUI*& kept = entry->second;
        // The ring's rows of other trees stay, one of them kept for the key.
        for (CTreeNodeExUI* row = kept->next_of_key(); row != kept;) {
            // Read before leave_key, which makes the row point at itself and would lose the way
            // on.
            CTreeNodeExUI* next = row->next_of_key();
            if (row->GetTreeView() == tree) row->leave_key();
            row = next;
        }
        if (kept->GetTreeView() == tree) {
            // By now the other rows of this tree have left the ring. If rows A and B are in this
            // tree and C in another, B leaves above, A leaves here and C takes over the key. A row
            // that is alone points at itself, and then the key is erased.
            CTreeNodeExUI* other = kept->next_of_key();
            kept->leave_key();
            if (other == kept) {
                entry = user_rows_.erase(entry);
                continue;
            }
            kept = other;
        }
        ++entry;
    }
    tree->RemoveAll();
}

void ChooseUserDlgBase::init_buddies() {
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->buddy_mgr) return;
    auto* tree = find_as<UiLib::CTreeViewUI>(L"choose_tree_buddy");
    glb::ibuddy_mgr* buddies = data->buddy_mgr.get();
    buddies->lock();
    kx::interface_lock hold(buddies);
    kx::iint2str_map* friends = buddies->get_map();
    if (!friends) return;
    // The friends are copied out before any row is made, so building rows doesn't happen in the
    // middle of the map's move_first and move_next walk.
    std::vector<std::pair<int32_t, std::wstring>> listed;
    for (friends->move_first(); !friends->is_end(); friends->move_next())
        listed.emplace_back(friends->key(), friends->value() ? friends->value() : L"");
    for (const auto& [user, nickname] : listed) add_user(user, nickname.c_str(), tree, nullptr);
}

// Returns null when the skin gives no CTreeViewExUI, and callers then leave out the page.
CTreeViewExUI* ChooseUserDlgBase::create_ent_tree(const wchar_t* skin) {
    auto* tree = dynamic_cast<CTreeViewExUI*>(build_skin(skin, this, GetPaintManager()));
    if (!tree) return nullptr;
    UiLib::TListInfoUI* info = tree->GetListInfo();
    info->dwHotBkColor = 0xFFE3ECF2;
    info->dwSelectedBkColor = 0xFFCBE3F2;
    info->dwDisabledBkColor = 0;
    return tree;
}

void ChooseUserDlgBase::build_ent(uint32_t ent_id, const std::wstring& name, CTreeViewExUI* tree) {
    tree->SetName(name.c_str());
    // Remembered for searched_ents, which falls back on the enterprises that have a tree.
    tree_ents_.push_back(ent_id);
    add_ent_tree(*tree, ent_id).show_top(copy_contents(ent_id, L"0"));
}

// The returned reference stays valid when more trees are added, since the vector holds pointers
// and its growth moves only those.
department_tree& ChooseUserDlgBase::add_ent_tree(CTreeViewExUI& tree, uint32_t ent_id) {
    ent_trees_.push_back(
        std::make_unique<department_tree>(options_, tree_links{chosen_, faces_, rows_binding_}, tree, ent_id));
    return *ent_trees_.back();
}

// Fills the page for one enterprise. Nothing happens without an id, in a department-only picker,
// or when the controls or the directory are missing.
void ChooseUserDlgBase::init_ent(uint32_t ent_id) {
    auto* combo = find_as<UiLib::CComboUI>(L"combo_ent");
    auto* pages = find_as<UiLib::CTabLayoutUI>(L"ent_tab_tree");
    glb::ienterprise_mgr* ents = directory_manager();
    if (ent_id == 0 || depart_only_ || !combo || !pages || !ents) return;
    // The enterprise pointers are used only in the block below. What build_ents needs afterwards
    // is copied here, so the departments are filled in once the directory has been read.
    std::vector<ent_tree> to_build;
    {
        ents->lock();
        kx::interface_lock hold(ents);
        if (glb::ienterprise_info* ent = ents->get_ent(ent_id, false)) {
            combo->Add(combo_entry(ent, false));
            if (CTreeViewExUI* tree = create_ent_tree(L"popkit/choose_ent_tree.xml")) {
                pages->Add(tree);
                combo->SelectItem(0);
                pages->SelectItem(0);
                to_build.push_back({ent_id, text_of(ent->get_full_name()), tree});
            }
        }
    }
    build_ents(to_build);
    // Reached without a selection when the enterprise was not found or its tree could not be made.
    if (combo->GetCurSel() < 0) {
        combo->SelectItem(0);
        pages->SelectItem(0);
    }
    // With fewer than two entries there is nothing to choose between.
    combo->SetEnabled(combo->GetCount() >= 2);
}

// Lists the enterprises with the master first and the others by rising join time, skipping those
// the combo already has. The trees are filled afterwards by build_ents.
void ChooseUserDlgBase::init_all_ents() {
    auto* combo = find_as<UiLib::CComboUI>(L"combo_ent");
    auto* pages = find_as<UiLib::CTabLayoutUI>(L"ent_tab_tree");
    glb::ienterprise_mgr* ents = directory_manager();
    if (depart_only_ || !combo || !pages || !ents) return;
    std::vector<ent_tree> to_build;
    {
        ents->lock();
        kx::interface_lock hold(ents);
        const uint32_t master = static_cast<uint32_t>(ents->get_master_ent());
        // The enterprises are collected first, so the look-ups by get_ent below don't run during
        // the walk of the map.
        std::vector<glb::ienterprise_info*> all;
        glb::ient_info_map* map = ents->get_map();
        if (map) {
            for (map->move_first(); !map->is_end(); map->move_next())
                if (map->value()) all.push_back(map->value());
        }
        for (glb::ienterprise_info* ent : all) {
            const uint32_t id = static_cast<uint32_t>(ent->get_ent_id());
            int position = combo->GetCount();
            bool listed = false;
            // The tag of a combo entry is the enterprise id, which is what tells a repeated
            // enterprise.
            for (int i = 0; i < combo->GetCount(); ++i) {
                const auto listed_id = static_cast<uint32_t>(combo->GetItemAt(i)->GetTag());
                if (listed_id == id) {
                    listed = true;
                    break;
                }
            }
            if (listed) continue;
            if (id == master) {
                position = 0;
            } else {
                // Finds the first entry other than the master that joined at the same time or
                // later. With the master, 10 and 30 listed, a join time of 20 goes in at position
                // 2. If none is found, the entry goes to the end.
                for (int i = 0; i < combo->GetCount(); ++i) {
                    const auto listed_id = static_cast<uint32_t>(combo->GetItemAt(i)->GetTag());
                    glb::ienterprise_info* other = ents->get_ent(listed_id, false);
                    if (listed_id != master && other && other->get_join_time() >= ent->get_join_time()) {
                        position = i;
                        break;
                    }
                }
            }
            combo->AddAt(combo_entry(ent, true), position);
            CTreeViewExUI* tree = create_ent_tree(L"popkit/choose_ent_tree.xml");
            if (!tree) continue;
            // The page takes the position of its combo entry, because OnItemSelect uses the
            // combo's index as the page index.
            pages->AddAt(tree, position);
            to_build.push_back({id, text_of(ent->get_full_name()), tree});
        }
        if (combo->GetCount() > 0) {
            combo->SelectItem(0);
            pages->SelectItem(0);
        }
    }
    build_ents(to_build);
    if (combo->GetCurSel() < 0) combo->SelectItem(0);
    if (combo->GetCount() == 1) combo->SetEnabled(false);
}

void ChooseUserDlgBase::build_ents(const std::vector<ent_tree>& trees) {
    for (const ent_tree& each : trees) build_ent(each.ent_id, each.name, each.tree);
}

// An explicit list comes before the single enterprise id, and that before the enterprises shown as
// trees.
std::vector<uint32_t> ChooseUserDlgBase::searched_ents() const {
    if (!ent_list_.empty()) return ent_list_;
    if (ent_id_ != 0) return {ent_id_};
    return tree_ents_;
}

// Shows a single department as the only tree. If the department can't be copied the page is left
// as it was.
void ChooseUserDlgBase::init_depart(const std::wstring& depart_id) {
    auto* combo = find(L"combo_ent");
    auto* pages = find_as<UiLib::CTabLayoutUI>(L"ent_tab_tree");
    if (depart_id.empty() || depart_only_ || !pages) return;
    std::optional<department_in_enterprise> found = copy_department(ent_id_, depart_id);
    if (!found) return;
    // The parent is hidden rather than the combo alone, so whatever else it contains goes with it.
    if (combo && combo->GetParent()) combo->GetParent()->SetVisible(false);
    CTreeViewExUI* tree = create_ent_tree(L"popkit/choose_ent_tree.xml");
    if (!tree) return;
    pages->Add(tree);
    pages->SelectItem(0);
    tree->SetName(found->enterprise_name.c_str());
    add_ent_tree(*tree, ent_id_).show_department(std::move(found->department));
}


}  // namespace qel::popkit
