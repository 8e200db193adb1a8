#pragma once

// Membership commands of an enterprise: invitations of one user or a batch, a member removed by
// the enterprise or the user leaving, and refusals of an invitation or an application. The two
// leaves delete their local rows after a 200, once the callback has returned (a caller reading the
// store in its callback still sees them), in one transaction. Invitation and application codes are
// bearer codes: lines give their length only.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "parlo/service/result/enterprise_results.h"
#include "parlo_clients/enter_service_row.h"

namespace parlo::service::enter {

namespace rpc_shared = ::pro::ferlo::cross::shared::service;

namespace rows {

PARLO_ENTER_METHOD(inviteUserJoinEnter);
PARLO_ENTER_METHOD(inviteUsersJoinEnter);
PARLO_ENTER_METHOD(leaveEnterFromEnter);
PARLO_ENTER_METHOD(leaveEnterFromUser);
PARLO_ENTER_METHOD(refuseEnterInvite);
PARLO_ENTER_METHOD(refuseUserJoin);

struct InviteUserJoinEnter : Enter<inviteUserJoinEnterMethod, rpc_enter::InviteUserJoinEnterResult,
                                   result::InviteUserJoinEnterResult> {
    static constexpr const char* method = "inviteUserJoinEnter";
    static constexpr auto arguments =
        std::tuple{argument(&Args::account, "account"), argument(&Args::username, "username"),
                   argument<std::uint32_t>(&Args::enterId, "enterId"),
                   argument(&Args::deptId, "deptId", shown), argument(&Args::position, "position")};
    static void fill(Record& record, const Reply& reply);
};

struct InviteUsersJoinEnter : Enter<inviteUsersJoinEnterMethod, rpc_enter::InviteUsersJoinEnterResult,
                                    result::InviteUsersJoinEnterResult> {
    static constexpr const char* method = "inviteUsersJoinEnter";
    static constexpr auto arguments = std::tuple{
        argument(&Args::accounts, "accounts", unlogged), argument(&Args::userNames, "userNames", unlogged),
        argument<std::uint32_t>(&Args::enterId, "enterId"), argument(&Args::deptId, "deptId", shown)};
    // The service's entries in its order, whatever the code; nothing is matched against the
    // invitees.
    static void fill(Record& record, const Reply& reply);
};

struct LeaveEnterFromEnter : Enter<leaveEnterFromEnterMethod, rpc_shared::Result, result::BaseResult> {
    static constexpr const char* method = "leaveEnterFromEnter";
    static constexpr auto arguments =
        std::tuple{argument<std::uint32_t>(&Args::enterId, "enterId"),
                   argument<std::uint32_t>(&Args::reqUserNumber, "reqUserNumber")};
    // The member's memberships and card in the enterprise.
    static void handleDB(std::int32_t enterId, std::int32_t reqUserNumber);
};

struct LeaveEnterFromUser : Enter<leaveEnterFromUserMethod, rpc_shared::Result, result::BaseResult> {
    static constexpr const char* method = "leaveEnterFromUser";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::enterId, "enterId")};
    // The whole enterprise: its row, cards, departments and memberships.
    static void handleDB(std::int32_t enterId);
};

struct RefuseEnterInvite : Enter<refuseEnterInviteMethod, rpc_shared::Result, result::BaseResult> {
    static constexpr const char* method = "refuseEnterInvite";
    static constexpr auto arguments = std::tuple{
        argument<std::uint32_t>(&Args::enterId, "enterId"),
        argument<std::uint32_t>(&Args::reqUserNumber, "reqUserNumber"),
        argument(&Args::invitationCode, "invitationCode", byLength),
        argument(&Args::foreverRefuse, "foreverRefuse"), argument(&Args::refuseContent, "refuseContent")};
};

struct RefuseUserJoin : Enter<refuseUserJoinMethod, rpc_shared::Result, result::BaseResult> {
    static constexpr const char* method = "refuseUserJoin";
    static constexpr auto arguments = std::tuple{
        argument<std::uint32_t>(&Args::reqUserNumber, "reqUserNumber"),
        argument(&Args::applyCode, "applyCode", byLength), argument<std::uint32_t>(&Args::enterId, "enterId"),
        argument(&Args::foreverRefuse, "foreverRefuse"), argument(&Args::refuseContent, "refuseContent")};
};

}  // namespace rows

class InviteUserJoinEnter final : public ServiceRequest<rows::InviteUserJoinEnter> {};

class InviteUsersJoinEnter final : public ServiceRequest<rows::InviteUsersJoinEnter> {
public:
    using ServiceRequest::doService;
    // The invitees as one list of texts, each "<account>\0<name>" (a text without the NUL is an
    // account with an empty name), split into the two aligned lists the method sends.
    std::uint32_t doService(const std::vector<std::string>& invitees, std::uint32_t enterId,
                            const std::string& deptId);
};

class LeaveEnterFromEnter final : public ServiceRequest<rows::LeaveEnterFromEnter> {};
class LeaveEnterFromUser final : public ServiceRequest<rows::LeaveEnterFromUser> {};
class RefuseEnterInvite final : public ServiceRequest<rows::RefuseEnterInvite> {};
class RefuseUserJoin final : public ServiceRequest<rows::RefuseUserJoin> {};

}  // namespace parlo::service::enter

namespace parlo::service {
extern template class ServiceRequest<enter::rows::InviteUserJoinEnter>;
extern template class ServiceRequest<enter::rows::InviteUsersJoinEnter>;
extern template class ServiceRequest<enter::rows::LeaveEnterFromEnter>;
extern template class ServiceRequest<enter::rows::LeaveEnterFromUser>;
extern template class ServiceRequest<enter::rows::RefuseEnterInvite>;
extern template class ServiceRequest<enter::rows::RefuseUserJoin>;
}  // namespace parlo::service
