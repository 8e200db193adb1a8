/*
 * Sets up the options of three user pickers when their windows are built. The first two go through
 * the bits of source_mask_, show and fill the options for the sources they offer, then select one
 * to open on; the share link picker can also list groups in folders. The third adds a single user
 * by id. Each runs the base class setup first, and the settings it reads, such as the user id,
 * must be in place before that.
 */
#include "popkit/dlg_choose_user.h"

#include <uilib/language.h>
#include <uilib/tree_view.h>
#include <unordered_set>

#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "popkit/choose_rows.h"
#include "popkit/plugin_services.h"

namespace qel::popkit {

void dlg_choose_user::DoInitVirtualWnd() {
    ChooseUserDlgBase::DoInitVirtualWnd();
    if (source_mask_ & kSourceEnt) {
        show_option(L"opt_ent", true);
        // All enterprises take precedence over a list, and a list over the single id.
        if (all_ents_) {
            init_all_ents();
        } else if (!ent_list_.empty()) {
            for (uint32_t id : ent_list_) init_ent(id);
        } else if (ent_id_ != 0) {
            init_ent(ent_id_);
        }
    }
    if (source_mask_ & kSourceRecent) {
        show_option(L"opt_recent", true);
        init_recent();
    }
    if ((source_mask_ & kSourceTribe) && !tribe_entries_) show_option(L"opt_tribe", false);
    if (source_mask_ & kSourceBuddy) {
        show_option(L"opt_buddy", true);
        init_buddies();
    }
    // A picker limited to certain enterprises opens on them. With all_ents_ and no list, the first
    // source in the order below that the mask has is taken: recent and buddy together give
    // opt_recent.
    if (!ent_list_.empty() || !all_ents_) {
        if (source_mask_ & kSourceEnt) select_option(L"opt_ent");
        return;
    }
    const std::pair<int32_t, const wchar_t*> order[] = {
        {kSourceRecent, L"opt_recent"}, {kSourceEnt, L"opt_ent"}, {kSourceBuddy, L"opt_buddy"}};
    for (const auto& [bit, option] : order) {
        if (source_mask_ & bit) {
            select_option(option);
            return;
        }
    }
}

void ShareLinkChooseUserDlg::DoInitVirtualWnd() {
    ChooseUserDlgBase::DoInitVirtualWnd();
    if (source_mask_ & kSourceEnt) {
        show_option(L"opt_ent", true);
        init_all_ents();
    }
    // Recent users, groups and buddies are offered only along with all_ents_; otherwise the
    // enterprise tree is the one source filled here.
    if (all_ents_) {
        if (source_mask_ & kSourceRecent) {
            show_option(L"opt_recent", true);
            init_recent();
        }
        if (source_mask_ & kSourceTribe) {
            show_option(L"opt_tribe", true);
            fill_group_tree();
        }
        if (source_mask_ & kSourceBuddy) {
            show_option(L"opt_buddy", true);
            init_buddies();
        }
    }
    // A given enterprise id opens the picker on enterprises even when the other sources are filled
    // too.
    if (ent_id_ != 0 || !all_ents_) {
        if (source_mask_ & kSourceEnt) select_option(L"opt_ent");
        return;
    }
    const std::pair<int32_t, const wchar_t*> order[] = {{kSourceRecent, L"opt_recent"},
                                                        {kSourceEnt, L"opt_ent"},
                                                        {kSourceTribe, L"opt_tribe"},
                                                        {kSourceBuddy, L"opt_buddy"}};
    for (const auto& [bit, option] : order) {
        if (source_mask_ & bit) {
            select_option(option);
            return;
        }
    }
}

void ShareLinkChooseUserDlg::fill_group_tree() {
    kx::statebank_wrapper* data = services().global_data;
    auto* tree = find_as<UiLib::CTreeViewUI>(L"choose_tree_tribe");
    if (!data || !data->tribe_mgr || !tree) return;
    glb::itribe_mgr* groups = data->tribe_mgr.get();
    using list_getter = bool (glb::itribe_mgr::*)(kx::ivec_dll**);
    const std::pair<const wchar_t*, list_getter> folders[] = {
        {L"tribe_group_my_depart", &glb::itribe_mgr::get_org_tribes},
        {L"tribe_group_my_create", &glb::itribe_mgr::get_created_tribes},
        {L"tribe_group_my_join", &glb::itribe_mgr::get_joined_tribes}};
    // Group ids have a number space of their own: they are kept apart from the user rows' index.
    std::unordered_set<uint32_t> listed_groups;
    for (const auto& [label, getter] : folders) {
        choose_node_info folder;
        folder.name = UiLib::CLanguageUI::GetString(L"peoplepane", label).GetData();
        UiLib::CTreeNodeUI* row = create_folder_row(folder, tree, nullptr);
        kx::ivec_dll* listed = nullptr;
        // The folder row is made before its list is fetched, so a failed or missing list leaves
        // the folder without children and the loop goes on to the next.
        if (!row || !(groups->*getter)(&listed) || !listed) continue;
        kx::iface_holder<kx::ivec_dll> held(listed);
        for (kx::interface_base* item : *listed->data()) {
            auto* group = static_cast<glb::itribe_info*>(item);
            if (!group) continue;
            // A group in several lists appears once, in the first folder that has it: one found in
            // both the department and the created list stays under tribe_group_my_depart.
            if (!listed_groups.insert(group->tribe_id).second) continue;
            const std::wstring id = std::to_wstring(group->tribe_id);
            // Starts empty for each group, so without common_data_mgr the node's text is empty.
            wchar_t face[glb::kFacePathCapacity] = L"";
            if (data->common_data_mgr)
                data->common_data_mgr->get_group_face_file(static_cast<int32_t>(group->tribe_id),
                                                           group->tribe_avatar->c_str(), face);
            auto node = std::make_shared<choose_node_info>();
            node->id = id;
            // A null name becomes empty text, and the name is cut to fit kNodeNameChars.
            node->name =
                cut_text(group->tribe_name->c_str() ? group->tribe_name->c_str() : L"", kNodeNameChars);
            node->text = face;
            auto* group_row = new choose_tree_tribe_item;
            group_row->init_tribe_row(node->id, node->name);
            row->AddChildNode(group_row);
            auto item_data = std::make_shared<choose_item_data>();
            item_data->kind = choose_kind::tribe;
            item_data->node = std::move(node);
            group_row->set_item_data(std::move(item_data));
        }
        // Only now is it known whether the folder got any groups; an empty one isn't expanded.
        if (row->GetCountChild() > 0) tree->SetItemExpand(true, row);
    }
}

void SingleChooseUserDlg::set_user(const wchar_t* user_id) {
    user_id_ = user_id ? user_id : L"";
}

void SingleChooseUserDlg::DoInitVirtualWnd() {
    ChooseUserDlgBase::DoInitVirtualWnd();
    // Without an id only the base setup stands, and no option is shown or selected here.
    if (user_id_.empty()) return;
    show_option(L"opt_tribe", true);
    add_single_user(static_cast<int32_t>(wcstol(user_id_.c_str(), nullptr, 10)));
    select_option(L"opt_tribe");
}

}  // namespace qel::popkit
