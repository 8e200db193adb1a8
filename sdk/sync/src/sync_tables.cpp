/*
 * Registers the handlers for enter and department notices in the sync map, one shared handler
 * object per key. A key is the module prefix, a hyphen and the event name, the same form
 * addUserEvents uses for the user module.
 */
#include "parlo_sync/enter/dept_info_events.h"
#include "parlo_sync/enter/dept_member_events.h"
#include "parlo_sync/enter/dept_member_order_events.h"
#include "parlo_sync/enter/dept_order_events.h"
#include "parlo_sync/enter/dept_remove_event.h"
#include "parlo_sync/enter/enter_lifecycle_events.h"
#include "parlo_sync/enter/enter_member_add_events.h"
#include "parlo_sync/enter/enter_member_change_events.h"
#include "parlo_sync/sync_base.h"

// The key tables of the four modules: each inserts its events, in table order, each object made
// right before its pair goes in. The events join their tables with their features.

namespace parlo::manager::sync {

// Adds to the caller's map without clearing it, so these entries can sit beside those of
// addUserEvents; the enter- and user- prefixes keep the two sets apart. No key occurs twice here.
// Keep it so when adding one: emplace on a standard map with unique keys leaves the first entry in
// place and drops the later one silently.
void SyncBase::addEnterEvents(SyncMap& map) {
    map.emplace("enter-enter_create", std::make_shared<enter::EnterCreate>());
    map.emplace("enter-enter_info_modify", std::make_shared<enter::EnterInfoModify>());
    map.emplace("enter-enter_dissolve", std::make_shared<enter::EnterDissolve>());
    map.emplace("enter-enter_buddy_info_modify", std::make_shared<enter::EnterBuddyInfoModify>());
    map.emplace("enter-enter_default_modify", std::make_shared<enter::EnterDefaultModify>());
    map.emplace("enter-enter_buddy_senior_setup", std::make_shared<enter::EnterBuddySeniorSetup>());
    map.emplace("enter-enter_buddy_senior_cancel", std::make_shared<enter::EnterBuddySeniorCancel>());
    map.emplace("enter-enter_buddy_identity_change", std::make_shared<enter::EnterBuddyIdentityChange>());
    map.emplace("enter-enter_buddy_add", std::make_shared<enter::EnterBuddyAdd>());
    map.emplace("enter-enter_buddy_leave", std::make_shared<enter::EnterBuddyLeave>());
    // Department events share the enter- prefix and the enter namespace, so a new one is keyed
    // like "enter-dept_create", not with a dept- prefix of its own.
    map.emplace("enter-dept_info_modify", std::make_shared<enter::DeptInfoModify>());
    map.emplace("enter-dept_create", std::make_shared<enter::DeptCreate>());
    map.emplace("enter-dept_remove", std::make_shared<enter::DeptRemove>());
    map.emplace("enter-dept_sort", std::make_shared<enter::DeptSort>());
    map.emplace("enter-dept_transfer", std::make_shared<enter::DeptTransfer>());
    map.emplace("enter-dept_member_info_modify", std::make_shared<enter::DeptMemberInfoModify>());
    map.emplace("enter-dept_member_add", std::make_shared<enter::DeptMemberAdd>());
    map.emplace("enter-dept_member_remove", std::make_shared<enter::DeptMemberRemove>());
    map.emplace("enter-dept_member_sort", std::make_shared<enter::DeptMemberSort>());
    map.emplace("enter-dept_member_transfer", std::make_shared<enter::DeptMemberTransfer>());
    map.emplace("enter-enter_all_modify", std::make_shared<enter::EnterAllModify>());
    map.emplace("enter-workbench_page_refresh", std::make_shared<enter::WorkbenchPageRefresh>());
}

}  // namespace parlo::manager::sync
