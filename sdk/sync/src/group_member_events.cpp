#include <list>

#include "contact_event_support.h"
#include "parlo/types/group.h"
#include "parlo_core/log.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_sync/group_events.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_group_info.h"
#include "parlo_tables/t_group_member_info.h"

// Changes of stored members of one group: alias, identity, mute, or the whole list. A member or
// group the client does not hold is no failure.
namespace parlo::manager::sync::group {

using database::AutoTransaction;
using database::user::DBUser;
using database::user::TGroupInfo;
using database::user::TGroupMemberInfo;

JSONGroupMemberNotice::JSONGroupMemberNotice()
    : groupNumber(payloadField<unsigned int>(*this, "groupNumber", true)),
      userNumber(payloadField<unsigned int>(*this, "userNumber", true)) {}

JSONGroupMemberAliasModify::JSONGroupMemberAliasModify()
    : memberAlias(payloadField<std::string>(*this, "memberAlias", true)),
      version(payloadField<int>(*this, "version", true)) {}

JSONGroupMemberIdentityChange::JSONGroupMemberIdentityChange()
    : memberIdentity(payloadField<unsigned int>(*this, "memberIdentity", true)),
      version(payloadField<int>(*this, "version", true)) {}

JSONGroupMemberForbidChangeItem::JSONGroupMemberForbidChangeItem()
    : userNumber(payloadField<unsigned int>(*this, "userNumber", true)),
      forbidTalk(payloadField<unsigned int>(*this, "forbidTalk", true)),
      expired(payloadField<int>(*this, "expired", false)) {}

JSONGroupMemberForbidChange::JSONGroupMemberForbidChange()
    : groupNumber(payloadField<unsigned int>(*this, "groupNumber", true)),
      members(payloadField<std::vector<JSONGroupMemberForbidChangeItem>>(*this, "members", true)),
      version(payloadField<int>(*this, "version", true)) {}

namespace {

// Only the low 16 bits of a mute state are kept.
std::uint16_t forbidTalkOf(const JSONGroupMemberForbidChangeItem& item) {
    return static_cast<std::uint16_t>(item.forbidTalk->value);
}

}  // namespace

bool GroupMemberAliasModify::doSaveToDB(const SyncArgs& args, const JSONGroupMemberAliasModify& obj) {
    const std::uint32_t g = args.id;
    const std::uint32_t u = obj.userNumber->value;
    TGroupMemberInfo& members = *TGroupMemberInfo::getInstance();
    AutoTransaction transaction(DBUser::getInstance());
    if (!members.isExists(g, u) || members.setMemberAlias(g, u, obj.memberAlias->value)) return true;
    PARLO_LOG_AS(log::error, "parlo::manager::sync::group::GroupMemberAliasModify::doSaveToDB")
        << "setMemberAlias failed."
        << " groupNumber=" << g << ","
        << " userNumber=" << u << ","
        << " memberAlias=" << obj.memberAlias->value << ",";
    return false;
}

void GroupMemberAliasModify::doInvokeCallback(const SyncArgs& args, const JSONGroupMemberAliasModify& obj) {
    handlerMgr.getGroupSyncHandler()->OnGroupMemberAliasChange(args.id, obj.userNumber->value);
}

bool GroupMemberIdentityChange::doSaveToDB(const SyncArgs& /*args*/,
                                           const JSONGroupMemberIdentityChange& obj) {
    const std::uint32_t g = obj.groupNumber->value;
    const std::uint32_t u = obj.userNumber->value;
    const unsigned int identity = obj.memberIdentity->value;
    TGroupMemberInfo& members = *TGroupMemberInfo::getInstance();
    if (!members.isExists(g, u) || members.setMemberIdentity(g, u, static_cast<std::int32_t>(identity)))
        return true;
    PARLO_LOG_AS(log::error, "parlo::manager::sync::group::GroupMemberIdentityChange::doSaveToDB")
        << "TGroupMemberInfo setMemberIdentity fail."
        << " obj.groupNumber.value=" << g << ","
        << " obj.userNumber.value=" << u << ","
        << " obj.memberIdentity.value=" << identity << ",";
    return false;
}

void GroupMemberIdentityChange::doInvokeCallback(const SyncArgs& args,
                                                 const JSONGroupMemberIdentityChange& obj) {
    handlerMgr.getGroupSyncHandler()->OnGroupMemberIdentityChange(
        args.id, obj.userNumber->value, static_cast<std::int32_t>(obj.memberIdentity->value));
}

bool GroupMemberChange::doSaveToDB(const SyncArgs& /*args*/, const JSONGroupMemberChange& obj) {
    const std::uint32_t g = obj.groupNumber->value;
    TGroupInfo& groups = *TGroupInfo::getInstance();
    if (!groups.isGroupExsits(g) || groups.setDownloadTime(g, 0)) return true;
    PARLO_LOG_AS(log::error, "parlo::manager::sync::group::GroupMemberChange::doSaveToDB")
        << "setDownloadTime failed."
        << " obj.groupNumber.value=" << g << ",";
    return false;
}

void GroupMemberChange::doInvokeCallback(const SyncArgs& args, const JSONGroupMemberChange& /*obj*/) {
    handlerMgr.getGroupSyncHandler()->OnGroupFullUpdate(listOf(args.id));
}

// Items already written stay when a later one fails: each is a member's own state.
bool GroupMemberForbidChange::doSaveToDB(const SyncArgs& /*args*/, const JSONGroupMemberForbidChange& obj) {
    constexpr const char* function = "parlo::manager::sync::group::GroupMemberForbidChange::doSaveToDB";
    const std::uint32_t g = obj.groupNumber->value;
    TGroupMemberInfo& members = *TGroupMemberInfo::getInstance();
    AutoTransaction transaction(DBUser::getInstance());
    for (const JSONGroupMemberForbidChangeItem& item : obj.members->value) {
        const std::uint32_t u = item.userNumber->value;
        if (!members.isExists(g, u)) continue;
        if (!members.setForbidTalk(g, u, forbidTalkOf(item))) {
            PARLO_LOG_AS(log::error, function) << "setForbidTalk failed."
                                               << " obj.groupNumber.value=" << g << ","
                                               << " userNumber=" << u << ",";
            return false;
        }
        if (item.expired->hasValue && !members.setExpired(g, u, item.expired->value)) {
            PARLO_LOG_AS(log::error, function) << "setExpired failed."
                                               << " userNumber=" << u << ","
                                               << " obj.groupNumber.value=" << g << ","
                                               << " member.expired.value=" << item.expired->value << ",";
            return false;
        }
    }
    return true;
}

void GroupMemberForbidChange::doInvokeCallback(const SyncArgs& args, const JSONGroupMemberForbidChange& obj) {
    std::list<types::GroupMember> changed;
    for (const JSONGroupMemberForbidChangeItem& item : obj.members->value) {
        types::GroupMember member;
        member.userMember = item.userNumber->value;
        member.forbidTalk = forbidTalkOf(item);
        member.expired = static_cast<std::uint32_t>(item.expired->value);
        changed.push_back(std::move(member));
    }
    handlerMgr.getGroupSyncHandler()->OnGroupMemberForbidChange(args.id, changed);
}

}  // namespace parlo::manager::sync::group
