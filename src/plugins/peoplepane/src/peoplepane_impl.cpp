/*
 * Turns tribe membership requests given as text ids into calls on the bridge's group facade, and
 * opens the search window or the enterprise picker. Each tribe operation checks its arguments,
 * converts the ids to numbers and goes through with_group_facade, so a 0 result covers both
 * refused arguments and a missing facade. The local tribe data is read only to filter invitations
 * and is not changed here. A returned request id says that a request was issued, not how it ended.
 */
#include "peoplepane/peoplepane_impl.h"

#include <uilib/message_box.h>

#include "interface/directory_interface.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/popkit_interface.h"
#include "interface/pub/iimgroup.h"
#include "peoplepane/dlg_search_buddy_tribe.h"
#include "peoplepane/plugin_services.h"

namespace qel::peoplepane {

namespace {

// Runs `call` on the bridge's group facade: its request id, or 0 (with `failure` logged) when
// the facade is missing.
template <class Call>
uint32_t with_group_facade(const wchar_t* failure, Call call) {
    uint32_t request = 0;
    // The lambda writes to a local by reference, so this relies on with_plugin running it before
    // returning; the 0 set above survives when it is not run.
    if (!with_plugin<pub::IImGroup>(kx::module_ids::svcbridge, [&](pub::IImGroup& groups) { request = call(groups); }))
        QEL_LOG_ERROR(L"%ls", failure);
    return request;
}

}  // namespace

uint32_t peoplepane_impl::dissolve_tribe(const wchar_t* tribe_id) {
    if (missing(tribe_id)) return 0;
    return with_group_facade(L"dissolve_tribe: query_interface_ex IImGroup failed!",
                             [&](pub::IImGroup& groups) { return groups.DissolveGroup(id_of(tribe_id)); });
}

uint32_t peoplepane_impl::exit_tribe(const wchar_t* tribe_id) {
    if (missing(tribe_id)) return 0;
    return with_group_facade(L"exit_tribe: query_interface_ex IImGroup failed!",
                             [&](pub::IImGroup& groups) { return groups.QuitGroup(id_of(tribe_id)); });
}

uint32_t peoplepane_impl::delete_tribe_member(const wchar_t* tribe_id, const wchar_t* user_id) {
    if (missing(tribe_id) || missing(user_id)) return 0;
    return with_group_facade(L"delete_tribe_member: query_interface_ex IImGroup failed!",
                             [&](pub::IImGroup& groups) {
                                 return groups.RemoveMemberFromGroup(id_of(tribe_id), id_of(user_id));
                             });
}

uint32_t peoplepane_impl::delete_tribe_members(const wchar_t* tribe_id, kx::ivec_str* user_ids) {
    if (missing(tribe_id) || !user_ids) return 0;
    // One removal per member, as delete_tribe_member does for one: the callers wait for the
    // request id and the bridge's removal events.
    return with_group_facade(L"delete_tribe_members: query_interface_ex IImGroup failed!",
                             [&](pub::IImGroup& groups) {
                                 // Only the id of the last request is kept, and missing entries
                                 // are skipped: for "7", "", "9" two removals are sent and the id
                                 // of the one for 9 is returned. An empty list gives 0.
                                 uint32_t last = 0;
                                 // The position is kept in the list object itself, so the walk
                                 // rewinds first and leaves the caller's list at its end.
                                 for (user_ids->move_first(); !user_ids->is_end(); user_ids->move_next()) {
                                     const wchar_t* user = user_ids->get();
                                     if (!missing(user)) last = groups.RemoveMemberFromGroup(id_of(tribe_id), id_of(user));
                                 }
                                 return last;
                             });
}

// Sends one invitation for the whole list, unlike the removals, after dropping users who already
// belong to the tribe. With 5 already a member and "5", "8" passed in, only 8 is invited.
uint32_t peoplepane_impl::add_tribe_members(const wchar_t* tribe_id, kx::ivec_str* user_ids) {
    kx::statebank_wrapper* data = services().global_data;
    if (missing(tribe_id) || !user_ids || !data || !data->tribe_mgr) return 0;
    glb::itribe_info* tribe = nullptr;
    // The copy handed out here is held until the release() after the loop, which comes before the
    // remaining returns. Success without a tribe counts as not found.
    if (!data->tribe_mgr->get_tribe_copy(id_of(tribe_id), &tribe) || !tribe) {
        QEL_LOG_ERROR(L"add_tribe_members: tribe[%ls] not exist!", tribe_id);
        return 0;
    }
    pub::IImGroup::UserNumbers invited;
    for (user_ids->move_first(); !user_ids->is_end(); user_ids->move_next()) {
        const wchar_t* user = user_ids->get();
        if (tribe->has_member(id_of(user))) {
            QEL_LOG_ERROR(L"add_tribe_members: member[%ls] exist! tribe[%ls]", user ? user : L"", tribe_id);
            continue;
        }
        invited.push_back(id_of(user));
    }
    tribe->release();
    if (invited.empty()) return 0;
    return with_group_facade(L"add_tribe_members: query_interface_ex IImGroup failed!",
                             [&](pub::IImGroup& groups) {
                                 return groups.InviteUsersJoinGroup(id_of(tribe_id), invited, L"");
                             });
}

uint32_t peoplepane_impl::set_tribe_member_subadmin(const wchar_t* tribe_id, const wchar_t* user_id) {
    if (missing(tribe_id) || missing(user_id)) return 0;
    // Logged after the guard because %ls needs valid strings for both ids.
    QEL_LOG_INFO(L"peoplepane_impl::set_tribe_member_subadmin(): tribe[%ls], user[%ls]", tribe_id, user_id);
    return with_group_facade(L"set_tribe_member_subadmin: query_interface_ex IImGroup failed!",
                             [&](pub::IImGroup& groups) {
                                 return groups.SetupManager(id_of(tribe_id), id_of(user_id));
                             });
}

uint32_t peoplepane_impl::cancel_tribe_member_subadmin(const wchar_t* tribe_id, const wchar_t* user_id) {
    if (missing(tribe_id) || missing(user_id)) return 0;
    QEL_LOG_INFO(L"peoplepane_impl::cancel_tribe_member_subadmin(): tribe[%ls], user[%ls]", tribe_id, user_id);
    return with_group_facade(L"query_interface_ex IImGroup failed!", [&](pub::IImGroup& groups) {
        return groups.CancelManager(id_of(tribe_id), id_of(user_id));
    });
}

int32_t peoplepane_impl::set_search_mode(int32_t mode) {
    dlg_search_buddy_tribe::get_search_window().set_search_mode(mode);
    return 0;
}

// The result is a constant 0 and carries no outcome; the text goes to the window as given, null
// included.
int32_t peoplepane_impl::show_search_buddy(const wchar_t* text) {
    dlg_search_buddy_tribe::get_search_window().show_search(dlg_search_buddy_tribe::mode_buddy, text);
    return 0;
}

int32_t peoplepane_impl::show_search_tribe(const wchar_t* text) {
    dlg_search_buddy_tribe::get_search_window().show_search(dlg_search_buddy_tribe::mode_tribe, text);
    return 0;
}

int32_t peoplepane_impl::select_enterprise(UiLib::HWND parent) {
    // The picker is looked up before the enterprise data, so without that plug-in not even the
    // message box appears. Once found it must be released, which is why both branches meet at the
    // single release below.
    auto* picker = find_plugin<popkit::ichoose_user_panel>(kx::module_ids::popkit);
    if (!picker) return 0;
    kx::statebank_wrapper* data = services().global_data;
    int32_t chosen = 0;
    // Missing data and a count of 0 are handled alike: the user gets the message and the result
    // stays 0.
    if (data && data->enterprise_mgr && data->enterprise_mgr->get_ent_count() != 0) {
        const std::list<uint32_t> none;
        chosen = static_cast<int32_t>(picker->select_enterprise_ex(parent, &none));
    } else {
        UiLib::MessageBoxW::Show(parent, lang(L"choose_user", L"msgbox_no_join").c_str(),
                                 lang(L"choose_user", L"msgbox_no_join_title").c_str(), 1, 2);
    }
    picker->release();
    return chosen;
}

}  // namespace qel::peoplepane
