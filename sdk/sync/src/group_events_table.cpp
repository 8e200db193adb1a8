#include "parlo_sync/group_events.h"
#include "parlo_sync/sync_base.h"

namespace parlo::manager::sync {

void SyncBase::addGroupEvents(SyncMap& map) {
    map.emplace("group-group_info_modify", std::make_shared<group::GroupInfoModify>());
    map.emplace("group-group_create", std::make_shared<group::GroupCreate>());
    map.emplace("group-group_dissolve", std::make_shared<group::GroupDissolve>());
    map.emplace("group-group_expansion", std::make_shared<group::GroupExpansion>());
    map.emplace("group-group_member_add", std::make_shared<group::GroupMemberAdd>());
    map.emplace("group-group_all_forbid_talk_change", std::make_shared<group::GroupAllForbidTalkChange>());
}

}  // namespace parlo::manager::sync
