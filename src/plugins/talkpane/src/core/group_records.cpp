/*
 * Looks up groups and the user's own role in them through the tribe manager, which may be absent.
 * Ids travel as text and are turned into numbers first, with 0 standing for no number.
 */
#include "talkpane/group_records.h"

#include "talkpane/global_reads.h"
#include "talkpane/plugin_services.h"
#include "talkpane/util.h"

namespace qel::talkpane::groups {

held_interface<glb::itribe_info> tribe_copy(uint32_t group) {
    auto* data = services().global_data;
    glb::itribe_info* copy = nullptr;
    // Group 0, a missing manager and a failed lookup give null alike, so the caller has to test
    // the result.
    if (!group || !data || !data->tribe_mgr || !data->tribe_mgr->get_tribe_copy(group, &copy)) return nullptr;
    return held_interface<glb::itribe_info>(copy);
}

uint32_t number_of(const std::wstring& id) {
    uint32_t number = 0;
    return reads::number_of(id, number) ? number : 0;
}

uint32_t my_number() {
    return number_of(get_my_id());
}

std::optional<int> my_role(uint32_t group) {
    auto* data = services().global_data;
    int32_t role = -1;
    if (!data || !data->tribe_mgr || !data->tribe_mgr->get_member_role(group, my_number(), &role))
        return std::nullopt;
    return role;
}

// Reads the role from a record the caller already holds, without asking the tribe manager again.
std::optional<int> my_record_role(glb::itribe_info& tribe) {
    glb::itribe_member_info* member = nullptr;
    if (!tribe.get_member_info(my_number(), &member) || !member) return std::nullopt;
    // The role is copied out before `release()`, as the member must not be touched after it.
    const int role = member->member_identity;
    member->release();
    return role;
}

}  // namespace qel::talkpane::groups
