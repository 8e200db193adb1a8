#pragma once

// Membership of a group: invitations of one user or several, invitations and applications
// accepted or refused, an application to join, a member removed and the invitation switch. Only
// the removal and the switch change the contacts database, after a 200 once the callback has
// returned. Invitation and application codes are bearer codes: lines give their length only.

#include <cstdint>
#include <string>
#include <tuple>

#include "parlo/service/result/group_results.h"
#include "parlo_clients/group_command_row.h"

namespace parlo::service::group {

namespace rows {
PARLO_GROUP_METHOD(inviteUserJoinGroup);
PARLO_GROUP_METHOD(inviteUsersJoinGroup);
PARLO_GROUP_METHOD(acceptGroupInviteUser);
PARLO_GROUP_METHOD(refuseGroupInviteUser);
PARLO_GROUP_METHOD(applyUserJoinGroup);
PARLO_GROUP_METHOD(acceptUserApplyGroup);
PARLO_GROUP_METHOD(refuseUserApplyGroup);
PARLO_GROUP_METHOD(removeMemberFromGroup);
PARLO_GROUP_METHOD(openGroupInvitation);
PARLO_GROUP_METHOD(closeGroupInvitation);

struct InviteUserJoinGroup
    : Group<inviteUserJoinGroupMethod, rpc::InviteGroupResult, result::InviteGroupResult> {
    static constexpr const char* method = "inviteUserJoinGroup";
    static constexpr auto arguments = std::tuple{
        argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
        argument<std::uint32_t>(&Args::reqUserNumber, "reqUserNumber"), argument(&Args::remark, "remark")};
    static void fill(Record& record, const Reply& reply);
};

struct InviteUsersJoinGroup
    : Group<inviteUsersJoinGroupMethod, rpc::InviteGroupsResult, result::InviteGroupsResult> {
    static constexpr const char* method = "inviteUsersJoinGroup";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                                                 argument(&Args::reqUserNumbers, "reqUserNumbers", unlogged),
                                                 argument(&Args::remark, "remark")};
    static void fill(Record& record, const Reply& reply);
};

struct AcceptGroupInviteUser : Group<acceptGroupInviteUserMethod, rpc_shared::Result> {
    static constexpr const char* method = "acceptGroupInviteUser";
    static constexpr auto arguments =
        std::tuple{argument(&Args::invitationCode, "invitationCode", byLength),
                   argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                   argument<std::uint32_t>(&Args::reqUserNumber, "reqUserNumber")};
};

struct RefuseGroupInviteUser : Group<refuseGroupInviteUserMethod, rpc_shared::Result> {
    static constexpr const char* method = "refuseGroupInviteUser";
    static constexpr auto arguments = std::tuple{
        argument(&Args::invitationCode, "invitationCode", byLength),
        argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
        argument<std::uint32_t>(&Args::reqUserNumber, "reqUserNumber"),
        argument(&Args::foreverRefuse, "foreverRefuse"), argument(&Args::refuseContent, "refuseContent")};
};

struct ApplyUserJoinGroup : Group<applyUserJoinGroupMethod, rpc::ApplyGroupResult, result::ApplyGroupResult> {
    static constexpr const char* method = "applyUserJoinGroup";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                                                 argument(&Args::applicationContent, "applicationContent")};
    static void fill(Record& record, const Reply& reply);
};

struct AcceptUserApplyGroup : Group<acceptUserApplyGroupMethod, rpc_shared::Result> {
    static constexpr const char* method = "acceptUserApplyGroup";
    static constexpr auto arguments =
        std::tuple{argument<std::uint32_t>(&Args::reqUserNumber, "reqUserNumber"),
                   argument(&Args::applyCode, "applyCode", byLength),
                   argument<std::uint32_t>(&Args::groupNumber, "groupNumber")};
};

struct RefuseUserApplyGroup : Group<refuseUserApplyGroupMethod, rpc_shared::Result> {
    static constexpr const char* method = "refuseUserApplyGroup";
    static constexpr auto arguments = std::tuple{
        argument<std::uint32_t>(&Args::reqUserNumber, "reqUserNumber"),
        argument(&Args::applyCode, "applyCode", byLength),
        argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
        argument(&Args::foreverRefuse, "foreverRefuse"), argument(&Args::refuseContent, "refuseContent")};
};

struct RemoveMemberFromGroup : Group<removeMemberFromGroupMethod, rpc_shared::Result> {
    static constexpr const char* method = "removeMemberFromGroup";
    static constexpr auto arguments =
        std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                   argument<std::uint32_t>(&Args::reqUserNumber, "reqUserNumber")};
    static void handleDB(std::int32_t groupNumber, std::int32_t reqUserNumber);
};

struct OpenGroupInvitation : Group<openGroupInvitationMethod, rpc_shared::Result> {
    static constexpr const char* method = "openGroupInvitation";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber")};
    static void handleDB(std::int32_t groupNumber);
};

// Sets the members' invitation flag only (to the managers' value); the open switch stays.
struct CloseGroupInvitation : Group<closeGroupInvitationMethod, rpc_shared::Result> {
    static constexpr const char* method = "closeGroupInvitation";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber")};
    static void handleDB(std::int32_t groupNumber);
};
}  // namespace rows

class InviteUserJoinGroup final : public ServiceRequest<rows::InviteUserJoinGroup> {};
class InviteUsersJoinGroup final : public ServiceRequest<rows::InviteUsersJoinGroup> {};
class AcceptGroupInviteUser final : public ServiceRequest<rows::AcceptGroupInviteUser> {};
class RefuseGroupInviteUser final : public ServiceRequest<rows::RefuseGroupInviteUser> {};
class ApplyUserJoinGroup final : public ServiceRequest<rows::ApplyUserJoinGroup> {};
class AcceptUserApplyGroup final : public ServiceRequest<rows::AcceptUserApplyGroup> {};
class RefuseUserApplyGroup final : public ServiceRequest<rows::RefuseUserApplyGroup> {};
class RemoveMemberFromGroup final : public ServiceRequest<rows::RemoveMemberFromGroup> {};
class OpenGroupInvitation final : public ServiceRequest<rows::OpenGroupInvitation> {};
class CloseGroupInvitation final : public ServiceRequest<rows::CloseGroupInvitation> {};

}  // namespace parlo::service::group

namespace parlo::service {
extern template class ServiceRequest<group::rows::InviteUserJoinGroup>;
extern template class ServiceRequest<group::rows::InviteUsersJoinGroup>;
extern template class ServiceRequest<group::rows::AcceptGroupInviteUser>;
extern template class ServiceRequest<group::rows::RefuseGroupInviteUser>;
extern template class ServiceRequest<group::rows::ApplyUserJoinGroup>;
extern template class ServiceRequest<group::rows::AcceptUserApplyGroup>;
extern template class ServiceRequest<group::rows::RefuseUserApplyGroup>;
extern template class ServiceRequest<group::rows::RemoveMemberFromGroup>;
extern template class ServiceRequest<group::rows::OpenGroupInvitation>;
extern template class ServiceRequest<group::rows::CloseGroupInvitation>;
}  // namespace parlo::service
