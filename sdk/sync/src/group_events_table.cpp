#include "parlo_sync/group_events.h"
#include "parlo_sync/sync_base.h"

namespace parlo::manager::sync {

void SyncBase::addGroupEvents(SyncMap& map) {
    map.emplace("group-group_info_modify", std::make_shared<group::GroupInfoModify>());
    map.emplace("group-group_setup_modify", std::make_shared<group::GroupSetupModify>());
    map.emplace("group-group_member_identity_change", std::make_shared<group::GroupMemberIdentityChange>());
    map.emplace("group-group_type_change", std::make_shared<group::GroupTypeChange>());
    map.emplace("group-group_create", std::make_shared<group::GroupCreate>());
    map.emplace("group-group_dissolve", std::make_shared<group::GroupDissolve>());
    map.emplace("group-group_expansion", std::make_shared<group::GroupExpansion>());
    map.emplace("group-group_member_change", std::make_shared<group::GroupMemberChange>());
    map.emplace("group-group_member_add", std::make_shared<group::GroupMemberAdd>());
    map.emplace("group-group_member_remove", std::make_shared<group::GroupMemberRemove>());
    map.emplace("group-group_member_alias_modify", std::make_shared<group::GroupMemberAliasModify>());
    map.emplace("group-group_member_forbid_change", std::make_shared<group::GroupMemberForbidChange>());
    map.emplace("group-group_all_forbid_talk_change", std::make_shared<group::GroupAllForbidTalkChange>());
    map.emplace("group-group_member_reminder_change", std::make_shared<group::GroupMemberReminderChange>());
    map.emplace("group-group_member_strategy_change", std::make_shared<group::GroupMemberStrategyChange>());
}

}  // namespace parlo::manager::sync
