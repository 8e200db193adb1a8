#include <stdexcept>

#include "contact_event_support.h"
#include "parlo_core/log.h"
#include "parlo_managers/group_mgr.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_sync/group_events.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_group_info.h"
#include "parlo_tables/t_group_member_info.h"

// A member left; a group's settings, type or reminder changed.
namespace parlo::manager::sync::group {

using database::AutoTransaction;
using database::user::DBUser;
using database::user::TGroupInfo;
using database::user::TGroupMemberInfo;

namespace {

constexpr char notImplemented[] = "The method or operation is not implemented.";

}  // namespace

JSONGroupMemberRemove::JSONGroupMemberRemove() : version(payloadField<int>(*this, "version", true)) {}

JSONGroupMemberReminderChange::JSONGroupMemberReminderChange()
    : groupNumber(payloadField<unsigned int>(*this, "groupNumber", true)),
      reminder(payloadField<bool>(*this, "reminder", true)),
      version(payloadField<int>(*this, "version", true)) {}

JSONGroupMemberStrategyChange::JSONGroupMemberStrategyChange()
    : version(payloadField<int>(*this, "version", true)) {}

JSONGroupSetupModify::JSONGroupSetupModify()
    : reminderStrategy(payloadField<unsigned int>(*this, "reminderStrategy", false)),
      reminder(payloadField<unsigned int>(*this, "reminder", false)) {}

JSONGroupTypeChange::JSONGroupTypeChange()
    : groupNumber(payloadField<unsigned int>(*this, "groupNumber", true)),
      groupType(payloadField<unsigned int>(*this, "groupType", true)),
      enterpriseId(payloadField<unsigned int>(*this, "enterpriseId", true)),
      version(payloadField<int>(*this, "version", true)) {}

bool GroupMemberRemove::doSaveToDB(const SyncArgs& args, const JSONGroupMemberRemove& obj) {
    constexpr const char* function = "parlo::manager::sync::group::GroupMemberRemove::doSaveToDB";
    const std::uint32_t g = args.id;
    const std::uint32_t u = obj.userNumber->value;
    AutoTransaction transaction(DBUser::getInstance());
    if (isLoggedInUser(u)) {
        if (groupMgr.deleteGroup(g)) return true;
        PARLO_LOG_AS(log::error, function) << "deleteGroup failed."
                                           << " groupNumber=" << g << ",";
        return false;
    }
    if (TGroupMemberInfo::getInstance()->removeMember(g, u) == 1) {
        PARLO_LOG_AS(log::error, function) << "TGroupInfo removeMember fail."
                                           << " groupNumber=" << g << ","
                                           << " userNumber=" << u << ",";
        return false;
    }
    if (!TGroupInfo::getInstance()->subNumbers(g, 1))
        PARLO_LOG_AS(log::error, function) << "subNumbers failed."
                                           << " groupNumber=" << g << ","
                                           << " userNumber=" << u << ",";
    return true;
}

void GroupMemberRemove::doInvokeCallback(const SyncArgs& /*args*/, const JSONGroupMemberRemove& obj) {
    const std::uint32_t g = obj.groupNumber->value;
    const std::uint32_t u = obj.userNumber->value;
    if (isLoggedInUser(u))
        handlerMgr.getGroupSyncHandler()->OnGroupRemove(listOf(g));
    else
        handlerMgr.getGroupSyncHandler()->OnGroupMemberRemove(g, u);
}

bool GroupSetupModify::doSaveToDB(const SyncArgs& args, const JSONGroupSetupModify& obj) {
    constexpr const char* function = "parlo::manager::sync::group::GroupSetupModify::doSaveToDB";
    const std::uint32_t g = args.id;
    TGroupInfo& groups = *TGroupInfo::getInstance();
    AutoTransaction transaction(DBUser::getInstance());
    const unsigned int strategy = obj.reminderStrategy->value;
    if (obj.reminderStrategy->hasValue &&
        !groups.setReminderStrategy(g, static_cast<std::int32_t>(strategy))) {
        PARLO_LOG_AS(log::error, function) << "TGroupInfo setReminderStrategy fail."
                                           << " groupNumber=" << g << ","
                                           << " reminderStrategy=" << strategy << ",";
        transaction.rollback();
        return false;
    }
    const unsigned int reminder = obj.reminder->value;
    if (obj.reminder->hasValue && !groups.setReminder(g, static_cast<std::int32_t>(reminder))) {
        PARLO_LOG_AS(log::error, function) << "TGroupInfo setReminder fail."
                                           << " groupNumber=" << g << ","
                                           << " reminder=" << reminder << ",";
        transaction.rollback();
        return false;
    }
    return true;
}

void GroupSetupModify::doInvokeCallback(const SyncArgs& /*args*/, const JSONGroupSetupModify& obj) {
    const std::uint32_t g = obj.groupNumber->value;
    TGroupInfo& groups = *TGroupInfo::getInstance();
    const auto strategy = obj.reminderStrategy->hasValue
                              ? obj.reminderStrategy->value
                              : static_cast<unsigned int>(groups.getReminderStrategy(g, 0));
    const auto reminder =
        obj.reminder->hasValue ? obj.reminder->value : static_cast<unsigned int>(groups.getReminder(g, 0));
    handlerMgr.getGroupSyncHandler()->OnGroupSetupChange(g, static_cast<std::int32_t>(strategy),
                                                         static_cast<std::int32_t>(reminder));
}

bool GroupTypeChange::doSaveToDB(const SyncArgs& /*args*/, const JSONGroupTypeChange& obj) {
    constexpr const char* function = "parlo::manager::sync::group::GroupTypeChange::doSaveToDB";
    const std::uint32_t g = obj.groupNumber->value;
    TGroupInfo& groups = *TGroupInfo::getInstance();
    AutoTransaction transaction(DBUser::getInstance());
    if (!groups.isGroupExsits(g)) return true;
    if (!groups.setGroupType(g, static_cast<std::int32_t>(obj.groupType->value))) {
        PARLO_LOG_AS(log::error, function) << "setGroupType failed."
                                           << " obj.groupNumber.value=" << g << ","
                                           << " obj.groupType.value=" << obj.groupType->value << ",";
        return false;
    }
    if (!groups.setEnterId(g, obj.enterpriseId->value)) {
        PARLO_LOG_AS(log::error, function) << "setEnterId failed."
                                           << " obj.groupNumber.value=" << g << ","
                                           << " obj.enterpriseId.value=" << obj.enterpriseId->value << ",";
        return false;
    }
    return true;
}

void GroupTypeChange::doInvokeCallback(const SyncArgs& args, const JSONGroupTypeChange& obj) {
    handlerMgr.getGroupSyncHandler()->OnGroupTypeChange(args.id, obj.groupType->value,
                                                        obj.enterpriseId->value);
}

bool GroupMemberReminderChange::doSaveToDB(const SyncArgs& args, const JSONGroupMemberReminderChange& obj) {
    const int reminder = obj.reminder->value ? 1 : 0;
    if (TGroupInfo::getInstance()->setReminder(args.id, reminder)) return true;
    PARLO_LOG_AS(log::error, "parlo::manager::sync::group::GroupMemberReminderChange::doSaveToDB")
        << "TGroupInfo setReminder fail."
        << " groupNumber=" << args.id << ","
        << " reminder=" << reminder << ",";
    return false;
}

void GroupMemberReminderChange::doInvokeCallback(const SyncArgs& /*args*/,
                                                 const JSONGroupMemberReminderChange& /*obj*/) {
    throw std::logic_error(notImplemented);
}

bool GroupMemberStrategyChange::doSaveToDB(const SyncArgs& /*args*/,
                                           const JSONGroupMemberStrategyChange& /*obj*/) {
    throw std::logic_error(notImplemented);
}

void GroupMemberStrategyChange::doInvokeCallback(const SyncArgs& /*args*/,
                                                 const JSONGroupMemberStrategyChange& /*obj*/) {
    throw std::logic_error(notImplemented);
}

}  // namespace parlo::manager::sync::group
