#pragma once

// Edits of a group's card and of the user's own settings of a group: name, avatar, bulletin,
// synopsis, attribute, join verification, alias, reminders and top chat. After a 200, once the
// callback has returned, the new value goes into the group's row (reminders on is 0, off 1); the
// alias and the top chat change nothing locally.

#include <cstdint>
#include <string>
#include <tuple>

#include "parlo/types/contact_enums.h"
#include "parlo_clients/group_command_row.h"

namespace parlo::service::group {

namespace rows {
PARLO_GROUP_METHOD(editGroupName);
PARLO_GROUP_METHOD(editGroupAvatar);
PARLO_GROUP_METHOD(editGroupBulletin);
PARLO_GROUP_METHOD(editGroupSynopsis);
PARLO_GROUP_METHOD(editGroupAttribute);
PARLO_GROUP_METHOD(editGroupIdentityVerification);
PARLO_GROUP_METHOD(setGroupAlias);
PARLO_GROUP_METHOD(setupReminder);
PARLO_GROUP_METHOD(cancelReminder);
PARLO_GROUP_METHOD(setupTopChat);
PARLO_GROUP_METHOD(cancelTopChat);

struct EditGroupName : Group<editGroupNameMethod, rpc_shared::Result> {
    static constexpr const char* method = "editGroupName";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                                                 argument(&Args::groupName, "groupName")};
    static void handleDB(std::int32_t groupNumber, const std::string& groupName);
};

struct EditGroupAvatar : Group<editGroupAvatarMethod, rpc_shared::Result> {
    static constexpr const char* method = "editGroupAvatar";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                                                 argument(&Args::avatar, "avatar")};
    static void handleDB(std::int32_t groupNumber, const std::string& avatar);
};

struct EditGroupBulletin : Group<editGroupBulletinMethod, rpc_shared::Result> {
    static constexpr const char* method = "editGroupBulletin";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                                                 argument(&Args::bulletin, "bulletin")};
    static void handleDB(std::int32_t groupNumber, const std::string& bulletin);
};

struct EditGroupSynopsis : Group<editGroupSynopsisMethod, rpc_shared::Result> {
    static constexpr const char* method = "editGroupSynopsis";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                                                 argument(&Args::synopsis, "synopsis")};
    static void handleDB(std::int32_t groupNumber, const std::string& synopsis);
};

struct EditGroupAttribute : Group<editGroupAttributeMethod, rpc_shared::Result> {
    static constexpr const char* method = "editGroupAttribute";
    static constexpr auto arguments =
        std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                   argument<types::GroupAttribute>(&Args::attribute, "attribute")};
    static void handleDB(std::int32_t groupNumber, rpc_shared::GroupAttribute::type attribute);
};

struct EditGroupIdentityVerification : Group<editGroupIdentityVerificationMethod, rpc_shared::Result> {
    static constexpr const char* method = "editGroupIdentityVerification";
    static constexpr auto arguments =
        std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                   argument<types::GroupIdentityVerification>(&Args::identityVerification,
                                                              "identityVerification", unlogged)};
    static void handleDB(std::int32_t groupNumber,
                         rpc_shared::GroupIdentityVerification::type identityVerification);
};

struct SetGroupAlias : Group<setGroupAliasMethod, rpc_shared::Result> {
    static constexpr const char* method = "setGroupAlias";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                                                 argument(&Args::groupAlias, "groupAlias")};
};

struct SetupReminder : Group<setupReminderMethod, rpc_shared::Result> {
    static constexpr const char* method = "setupReminder";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber")};
    static void handleDB(std::int32_t groupNumber);
};

struct CancelReminder : Group<cancelReminderMethod, rpc_shared::Result> {
    static constexpr const char* method = "cancelReminder";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber")};
    static void handleDB(std::int32_t groupNumber);
};

struct SetupTopChat : Group<setupTopChatMethod, rpc_shared::Result> {
    static constexpr const char* method = "setupTopChat";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber")};
};

struct CancelTopChat : Group<cancelTopChatMethod, rpc_shared::Result> {
    static constexpr const char* method = "cancelTopChat";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber")};
};
}  // namespace rows

class EditGroupName final : public ServiceRequest<rows::EditGroupName> {};
class EditGroupAvatar final : public ServiceRequest<rows::EditGroupAvatar> {};
class EditGroupBulletin final : public ServiceRequest<rows::EditGroupBulletin> {};
class EditGroupSynopsis final : public ServiceRequest<rows::EditGroupSynopsis> {};
class EditGroupAttribute final : public ServiceRequest<rows::EditGroupAttribute> {};
class EditGroupIdentityVerification final : public ServiceRequest<rows::EditGroupIdentityVerification> {};
class SetGroupAlias final : public ServiceRequest<rows::SetGroupAlias> {};
class SetupReminder final : public ServiceRequest<rows::SetupReminder> {};
class CancelReminder final : public ServiceRequest<rows::CancelReminder> {};
class SetupTopChat final : public ServiceRequest<rows::SetupTopChat> {};
class CancelTopChat final : public ServiceRequest<rows::CancelTopChat> {};

}  // namespace parlo::service::group

namespace parlo::service {
extern template class ServiceRequest<group::rows::EditGroupName>;
extern template class ServiceRequest<group::rows::EditGroupAvatar>;
extern template class ServiceRequest<group::rows::EditGroupBulletin>;
extern template class ServiceRequest<group::rows::EditGroupSynopsis>;
extern template class ServiceRequest<group::rows::EditGroupAttribute>;
extern template class ServiceRequest<group::rows::EditGroupIdentityVerification>;
extern template class ServiceRequest<group::rows::SetGroupAlias>;
extern template class ServiceRequest<group::rows::SetupReminder>;
extern template class ServiceRequest<group::rows::CancelReminder>;
extern template class ServiceRequest<group::rows::SetupTopChat>;
extern template class ServiceRequest<group::rows::CancelTopChat>;
}  // namespace parlo::service
