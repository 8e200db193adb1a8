
#include "contact_event_support.h"
#include "parlo_core/log.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_sync/group_events.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_group_info.h"
#include "parlo_tables/t_group_member_info.h"
#include "parlo_tables/t_user_info.h"

// A group's card fields changed; a user joined a group.
namespace parlo::manager::sync::group {

using database::AutoTransaction;
using database::user::DBUser;
using database::user::TGroupInfo;
using database::user::TGroupMemberInfo;
using database::user::TUserInfo;

JSONGroupInfoModify::JSONGroupInfoModify()
    : groupNumber(payloadField<unsigned int>(*this, "groupNumber", true)),
      name(payloadField<std::string>(*this, "name", false)),
      avatar(payloadField<std::string>(*this, "avatar", false)),
      synopsis(payloadField<std::string>(*this, "synopsis", false)),
      bulletin(payloadField<std::string>(*this, "bulletin", false)),
      identityVerification(payloadField<unsigned int>(*this, "identityVerification", false)),
      openInvitation(payloadField<unsigned int>(*this, "openInvitation", false)),
      memberInvitationFlag(payloadField<unsigned int>(*this, "memberInvitationFlag", false)),
      attribute(payloadField<unsigned int>(*this, "attribute", false)),
      version(payloadField<int>(*this, "version", true)) {}

JSONGroupMemberAdd::JSONGroupMemberAdd()
    : groupNumber(payloadField<unsigned int>(*this, "groupNumber", true)),
      userNumber(payloadField<unsigned int>(*this, "userNumber", true)),
      nickName(payloadField<std::string>(*this, "nickName", true)),
      memberAlias(payloadField<std::string>(*this, "memberAlias", false)),
      avatar(payloadField<std::string>(*this, "avatar", false)),
      memberIdentity(payloadField<unsigned int>(*this, "memberIdentity", true)),
      version(payloadField<int>(*this, "version", true)) {}

namespace {

// The card columns a notice may carry, in the order they are written.
bool applyCardFields(TGroupInfo& groups, std::uint32_t g, const JSONGroupInfoModify& obj) {
    const auto text = [&](const JSONField<std::string>& field,
                          bool (TGroupInfo::*set)(std::uint32_t, const std::string&)) {
        return !field.hasValue || (groups.*set)(g, field.value);
    };
    const auto number = [&](const JSONField<unsigned int>& field,
                            bool (TGroupInfo::*set)(std::uint32_t, std::int32_t)) {
        return !field.hasValue || (groups.*set)(g, static_cast<std::int32_t>(field.value));
    };
    return text(*obj.name, &TGroupInfo::setGroupName) && text(*obj.avatar, &TGroupInfo::setAvatar) &&
           text(*obj.synopsis, &TGroupInfo::setSynopsis) && text(*obj.bulletin, &TGroupInfo::setBulletin) &&
           number(*obj.identityVerification, &TGroupInfo::setIdentityVerification) &&
           number(*obj.openInvitation, &TGroupInfo::setOpenInvitation) &&
           number(*obj.memberInvitationFlag, &TGroupInfo::setMemberInvitationFlag) &&
           number(*obj.attribute, &TGroupInfo::setAttribute);
}

}  // namespace

bool GroupInfoModify::doSaveToDB(const SyncArgs& args, const JSONGroupInfoModify& obj) {
    constexpr const char* function = "parlo::manager::sync::group::GroupInfoModify::doSaveToDB";
    const std::uint32_t g = args.id;
    TGroupInfo& groups = *TGroupInfo::getInstance();
    AutoTransaction transaction(DBUser::getInstance());
    if (!groups.isGroupExsits(g) && !saveGroupPlaceholder(g)) {
        PARLO_LOG_AS(log::error, function) << "save group info failed."
                                           << " groupNumber=" << g << ",";
        return false;
    }
    if (applyCardFields(groups, g, obj)) return true;
    transaction.rollback();
    PARLO_LOG_AS(log::error, function) << "GroupInfoModify::onSync modify fail."
                                       << " groupNumber=" << g << ",";
    return false;
}

void GroupInfoModify::doInvokeCallback(const SyncArgs& args, const JSONGroupInfoModify& /*obj*/) {
    handlerMgr.getGroupSyncHandler()->OnGroupInfoUpdate(listOf(args.id));
}

bool GroupMemberAdd::doSaveToDB(const SyncArgs& args, const JSONGroupMemberAdd& obj) {
    constexpr const char* function = "parlo::manager::sync::group::GroupMemberAdd::doSaveToDB";
    const std::uint32_t g = args.id;
    const std::uint32_t u = obj.userNumber->value;
    AutoTransaction transaction(DBUser::getInstance());
    if (isLoggedInUser(u)) {
        if (saveGroupPlaceholder(g)) return true;
        PARLO_LOG_AS(log::error, function) << "TGroupInfo save fail."
                                           << " groupNumber=" << g << ","
                                           << " info.userNumber=" << 0 << ",";
        return false;
    }
    TGroupMemberInfo& members = *TGroupMemberInfo::getInstance();
    TUserInfo& users = *TUserInfo::getInstance();
    if (!members.isExists(g, u) &&
        !members.saveGroupMember(g, u, obj.nickName->value.c_str(), obj.memberAlias->value.c_str(),
                                 static_cast<std::int32_t>(obj.memberIdentity->value))) {
        PARLO_LOG_AS(log::error, function) << "saveGroupMember failed."
                                           << " groupNumber=" << g << ","
                                           << " userNumber=" << u << ",";
        return false;
    }
    if (!TGroupInfo::getInstance()->addNumbers(g, 1))
        PARLO_LOG_AS(log::error, function) << "addNumbers failed."
                                           << " groupNumber=" << g << ",";
    if (!users.isUserExsits(u) && !users.saveUserInfo(u, obj.nickName->value.c_str(), "",
                                                      obj.avatar->value.c_str(), 0, "", "", "", "", 0)) {
        PARLO_LOG_AS(log::error, function) << "saveUserInfo failed."
                                           << " userNumber=" << u << ",";
        return false;
    }
    if (obj.avatar->hasValue && !users.setAvatar(u, obj.avatar->value)) return false;
    if (obj.memberAlias->hasValue && !members.setMemberAlias(g, u, obj.memberAlias->value)) return false;
    return !obj.memberIdentity->hasValue ||
           members.setMemberIdentity(g, u, static_cast<std::int32_t>(obj.memberIdentity->value));
}

void GroupMemberAdd::doInvokeCallback(const SyncArgs& args, const JSONGroupMemberAdd& obj) {
    handlerMgr.getGroupSyncHandler()->OnGroupMemberAdd(args.id, obj.userNumber->value);
}

}  // namespace parlo::manager::sync::group
