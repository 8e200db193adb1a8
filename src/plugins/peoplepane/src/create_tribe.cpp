/*
 * Runs the creation of a tribe from the member picker to the bridge's group facade. The picker's
 * answer is merged with the preset users; a single resulting entry opens a chat, while more lead
 * to a composed name and a request to the bridge. Every path returns 0, so the return value tells
 * the caller nothing about the outcome. Interfaces found on the way are released by hand on each
 * exit.
 */
#include <map>
#include <uilib/message_box.h>

#include "interface/container_impl.h"
#include "interface/directory_interface.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/popkit_interface.h"
#include "interface/pub/iimgroup.h"
#include "interface/talkpane_interface.h"
#include "peoplepane/peoplepane_impl.h"
#include "peoplepane/plugin_services.h"

namespace qel::peoplepane {

namespace {

constexpr std::size_t kTribeNameLength = 20;
constexpr int kNamesInTribeName = 3;
// The picker's sources: every source for a common tribe, the enterprise directory alone for an
// enterprise tribe.
constexpr int32_t kAllSources = 31;
constexpr int32_t kDirectoryOnly = 2;

// Copies the map into a vector in the map's own order, which lets the caller release the map
// afterwards. A null map gives no entries, and null keys or values become empty texts. The walk
// moves the map's cursor.
std::vector<std::pair<std::wstring, std::wstring>> entries_of(kx::istr2str_map* map) {
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    if (!map) return entries;
    for (map->move_first(); !map->is_end(); map->move_next())
        entries.emplace_back(map->key() ? map->key() : L"", map->value() ? map->value() : L"");
    return entries;
}

void show_no_enterprise(UiLib::HWND parent) {
    UiLib::MessageBoxW::Show(parent, lang(L"choose_user", L"msgbox_no_join").c_str(),
                             lang(L"choose_user", L"msgbox_no_join_title").c_str(), 1, 2);
}

// The own member record's name in enterprise `ent_id`, read under the manager's lock.
std::wstring own_name_in(uint32_t ent_id) {
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->enterprise_mgr) return {};
    glb::ienterprise_mgr* ents = data->enterprise_mgr.get();
    ents->lock();
    kx::interface_lock guard(ents);
    glb::iemployee_info* own = ents->get_member_info(ent_id, my_user_id(), false);
    kx::istr* name = own ? own->get_real_name() : nullptr;
    // The text is copied into the returned string before guard goes out of scope, so no pointer
    // into the member record outlives it.
    return name && name->c_str() ? std::wstring(name->c_str()) : std::wstring();
}

void open_single_chat(const std::wstring& user) {
    auto* chat = find_plugin<talkpane::talkpane_interface>(kx::module_ids::talkpane);
    if (!chat) {
        QEL_LOG_ERROR(L"peoplepane_impl::create_tribe(): query_interface_ex idll.talkpane.dll -> "
                      L"INTERFACE_TALKPANE failed!!");
        return;
    }
    chat->OpenChat(e_single_chat, user.c_str(), 0, nullptr);
    chat->release();
}

}  // namespace

std::wstring compose_tribe_name(std::wstring own_name, uint32_t own_id,
                                const std::vector<std::pair<std::wstring, std::wstring>>& chosen) {
    std::wstring name = own_name.empty() ? std::to_wstring(own_id) : std::move(own_name);
    int appended = 0;
    for (const auto& [id, user_name] : chosen) {
        if (appended == kNamesInTribeName) break;
        // The own user is skipped without using up one of the three places. With own name "Ann",
        // id 7, and chosen 7, 8 "Bob", 9 "Cy", 10 "Di", 11 "Ed", the result is "Ann,Bob,Cy,Di".
        if (id_of(id.c_str()) == own_id) continue;
        name += L"," + user_name;
        ++appended;
    }
    // The limit counts the commas too, so the last name may be cut short.
    if (name.size() > kTribeNameLength) name.resize(kTribeNameLength);
    return name;
}

int32_t peoplepane_impl::create_tribe(UiLib::HWND parent, kx::istr2str_map* preset, bool enterprise) {
    auto* picker = find_plugin<popkit::ichoose_user_panel>(kx::module_ids::popkit);
    if (!picker) return 0;
    kx::statebank_wrapper* data = services().global_data;
    uint32_t ent_id = 0;
    if (enterprise) {
        if (!data || !data->enterprise_mgr || data->enterprise_mgr->get_ent_count() == 0) {
            show_no_enterprise(parent);
            picker->release();
            return 0;
        }
        const std::list<uint32_t> none;
        ent_id = picker->select_enterprise(parent, &none);
        // An id of 0 ends the creation here; past this point 0 only occurs for a common tribe.
        if (ent_id == 0) {
            picker->release();
            return 0;
        }
    }
    // Without the configuration, or with a maximum of 0 or less, the limit is 1000.
    const int32_t limit = data && data->cfg_read_mgr && data->cfg_read_mgr->tribe_member_max > 0
                              ? data->cfg_read_mgr->tribe_member_max
                              : 1000;
    const uint32_t me = my_user_id();
    auto* fixed = new kx::istr2str_map_impl;
    fixed->insert(std::to_wstring(me).c_str(), my_user_name().c_str(), false);
    for (const auto& [id, name] : entries_of(preset)) fixed->insert(id.c_str(), name.c_str(), false);
    kx::istr2str_map* chosen = nullptr;
    const bool confirmed =
        picker->choose_users(parent, fixed, enterprise ? kDirectoryOnly : kAllSources, 1, limit, false, &chosen,
                             static_cast<int32_t>(ent_id), !enterprise);
    fixed->release();
    picker->release();
    // The size is tested before the preset is merged in, so confirming an empty choice creates
    // nothing even when preset users exist. The map may be set without a confirmation and is
    // released then too.
    if (!confirmed || !chosen || chosen->size() == 0) {
        if (chosen) chosen->release();
        return 0;
    }
    for (const auto& [id, name] : entries_of(preset)) chosen->insert(id.c_str(), name.c_str(), false);
    const std::vector<std::pair<std::wstring, std::wstring>> members = entries_of(chosen);
    chosen->release();
    // The count is taken after the merge: one chosen user plus a different preset user makes two
    // and goes on to a tribe.
    if (members.size() == 1) {
        open_single_chat(members.front().first);
        return 0;
    }
    std::wstring own = enterprise ? own_name_in(ent_id) : std::wstring();
    // Covers common tribes, where own is still empty, and enterprise members whose record has no
    // name.
    if (own.empty()) own = my_user_name();
    std::wstring tribe_name = compose_tribe_name(std::move(own), me, members);
    auto* groups = find_plugin<pub::IImGroup>(kx::module_ids::svcbridge);
    if (!groups) {
        QEL_LOG_ERROR(L"peoplepane_impl::create_tribe(): query_interface_ex idll.svcbridge.dll -> IImGroup failed!!");
        return 0;
    }
    pub::IImGroup::UserNumbers users;
    // The own id may be among the members but is kept out of the list handed to the bridge.
    for (const auto& [id, name] : members)
        if (id_of(id.c_str()) != me) users.push_back(id_of(id.c_str()));
    groups->AddGroup(tribe_name, enterprise ? 1 : 0, ent_id, true, L"", users);
    groups->release();
    return 0;
}

}  // namespace qel::peoplepane
