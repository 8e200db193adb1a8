/*
 * Handles notices that concern a group as a whole and passes them to the group handler. A created
 * group is stored as a placeholder, a dissolved one is removed through groupMgr, and a mute for
 * all members sets a flag on the group's row. These saves run inside a transaction that is rolled
 * back on failure, and the matching callbacks report the group number. GroupExpansion throws
 * std::logic_error from both methods.
 */
#include <stdexcept>

#include "contact_event_support.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_managers/group_mgr.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_sync/group_events.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_group_info.h"

// The events about a group as a whole: created, dissolved, expanded, muted.
namespace parlo::manager::sync::group {

using database::AutoTransaction;
using database::user::DBUser;
using database::user::TGroupInfo;

JSONGroupAllForbidTalkChange::JSONGroupAllForbidTalkChange()
    : groupNumber(payloadField<unsigned int>(*this, "groupNumber", true)),
      allForbidTalk(payloadField<unsigned int>(*this, "allForbidTalk", true)),
      version(payloadField<int>(*this, "version", true)) {}

JSONGroupVersionNotice::JSONGroupVersionNotice()
    : groupNumber(payloadField<unsigned int>(*this, "groupNumber", true)),
      version(payloadField<int>(*this, "version", true)) {}

JSONGroupExpansion::JSONGroupExpansion() : version(payloadField<int>(*this, "version", true)) {}

// Safe to repeat: a group that is already stored returns true before anything is written, so a
// second notice cannot replace a full card with a placeholder.
bool GroupCreate::doSaveToDB(const SyncArgs& args, const JSONGroupCreate& obj) {
    AutoTransaction transaction(TGroupInfo::getInstance());
    if (TGroupInfo::getInstance()->isGroupExsits(args.id)) return true;  // a stored card stays as it is
    if (saveGroupPlaceholder(obj.groupNumber->value)) return true;
    transaction.rollback();
    PARLO_LOG_AS(log::error, "parlo::manager::sync::group::GroupCreate::doSaveToDB")
        << "save fail"
        << " info.groupNumber=" << static_cast<std::int32_t>(obj.groupNumber->value) << ",";
    return false;
}

void GroupCreate::doInvokeCallback(const SyncArgs& /*args*/, const JSONGroupCreate& obj) {
    handlerMgr.getGroupSyncHandler()->OnGroupAdd(listOf(obj.groupNumber->value));
}

bool GroupDissolve::doSaveToDB(const SyncArgs& /*args*/, const JSONGroupDissolve& obj) {
    AutoTransaction transaction(DBUser::getInstance());
    if (groupMgr.removeGroup(obj.groupNumber->value)) return true;
    // Removal is left to groupMgr as one step, and the rollback makes sure that a removal which
    // failed halfway leaves the group as it was.
    transaction.rollback();
    PARLO_LOG_AS(log::error, "parlo::manager::sync::group::GroupDissolve::doSaveToDB")
        << "removeGroup fail."
        << " obj.groupNumber.value=" << obj.groupNumber->value << ",";
    return false;
}

void GroupDissolve::doInvokeCallback(const SyncArgs& /*args*/, const JSONGroupDissolve& obj) {
    handlerMgr.getGroupSyncHandler()->OnGroupRemove(listOf(obj.groupNumber->value));
}

bool GroupAllForbidTalkChange::doSaveToDB(const SyncArgs& /*args*/, const JSONGroupAllForbidTalkChange& obj) {
    const std::uint32_t groupNumber = obj.groupNumber->value;
    TGroupInfo& groups = *TGroupInfo::getInstance();
    AutoTransaction transaction(DBUser::getInstance());
    // Sets the flag first, then the update time, unless the group is still a placeholder. For a
    // placeholder the second test is already true, so setUpdateTime is skipped and its time stays
    // untouched. For a full group both writes must succeed: if the time cannot be set, the
    // rollback restores the old flag.
    if (groups.setAllForbitTalk(groupNumber, static_cast<std::int32_t>(obj.allForbidTalk->value)) &&
        (isGroupPlaceholder(groupNumber) ||
         groups.setUpdateTime(groupNumber, static_cast<std::uint64_t>(common::Utils::getNowMilliseconds()))))
        return true;
    transaction.rollback();
    PARLO_LOG_AS(log::error, "parlo::manager::sync::group::GroupAllForbidTalkChange::doSaveToDB")
        << "setAllForbitTalk or setUpdateTime fail."
        << " obj.groupNumber.value=" << groupNumber << ","
        << " (obj.allForbidTalk.value)=" << obj.allForbidTalk->value << ",";
    return false;
}

void GroupAllForbidTalkChange::doInvokeCallback(const SyncArgs& args,
                                                const JSONGroupAllForbidTalkChange& obj) {
    // Passes on the flag as carried by the notice, converted to the same signed type that was
    // stored, without reading the row again.
    handlerMgr.getGroupSyncHandler()->OnGroupAllForbidTalkChange(
        args.id, static_cast<std::int32_t>(obj.allForbidTalk->value));
}

bool GroupExpansion::doSaveToDB(const SyncArgs& /*args*/, const JSONGroupExpansion& /*obj*/) {
    throw std::logic_error("The method or operation is not implemented.");
}

void GroupExpansion::doInvokeCallback(const SyncArgs& /*args*/, const JSONGroupExpansion& /*obj*/) {
    throw std::logic_error("The method or operation is not implemented.");
}

}  // namespace parlo::manager::sync::group
