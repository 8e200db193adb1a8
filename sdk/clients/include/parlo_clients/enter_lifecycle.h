#pragma once

// The enterprise service's membership and lifecycle requests: invitations and applications, the
// create and join permission probes, creating and dissolving an enterprise, and the advanced
// search. Application and invitation codes are bearer codes: logs give their length only.

#include <cstdint>
#include <string>
#include <tuple>

#include "parlo/service/result/enterprise_results.h"
#include "parlo_clients/enter_service_row.h"

namespace parlo::service::enter {

namespace rpc_shared = ::pro::ferlo::cross::shared::service;

namespace rows {

PARLO_ENTER_METHOD(acceptEnterInvite);
PARLO_ENTER_METHOD(acceptUserJoin);
PARLO_ENTER_METHOD(advancedSearchEnter);
PARLO_ENTER_METHOD(applyUserJoinEnter);
PARLO_ENTER_METHOD(canCreateEnter);
PARLO_ENTER_METHOD(canJoinEnter);
PARLO_ENTER_METHOD(createEnter);
PARLO_ENTER_METHOD(dissolveEnter);

struct AcceptEnterInvite : Enter<acceptEnterInviteMethod, rpc_shared::Result, result::BaseResult> {
    static constexpr const char* method = "acceptEnterInvite";
    static constexpr auto arguments =
        std::tuple{argument(&Args::enterId, "enterId"), argument(&Args::reqUserNumber, "reqUserNumber"),
                   argument(&Args::invitationCode, "invitationCode", unlogged)};
};

struct AcceptUserJoin : Enter<acceptUserJoinMethod, rpc_shared::Result, result::BaseResult> {
    static constexpr const char* method = "acceptUserJoin";
    static constexpr auto arguments =
        std::tuple{argument(&Args::reqUserNumber, "reqUserNumber"),
                   argument(&Args::applyCode, "applyCode", unlogged), argument(&Args::enterId, "enterId")};
    static void handleDB(std::int32_t reqUserNumber, const std::string& applyCode, std::int32_t enterId);
};

struct AdvancedSearchEnter
    : Enter<advancedSearchEnterMethod, rpc_enter::SearchEnterResult, result::BaseResult> {
    static constexpr const char* method = "advancedSearchEnter";
    static constexpr auto arguments = std::tuple{argument(&Args::searchKey, "searchKey", unlogged),
                                                 argument(&Args::searchParam, "searchParam", unlogged)};
    static constexpr bool logsOnly = true;
};

struct ApplyUserJoinEnter : Enter<applyUserJoinEnterMethod, rpc_enter::ApplyEnterResult, result::BaseResult> {
    static constexpr const char* method = "applyUserJoinEnter";
    static constexpr auto arguments = std::tuple{argument(&Args::enterId, "enterId"),
                                                 argument(&Args::applicationContent, "applicationContent")};
};

struct CanCreateEnter : Enter<canCreateEnterMethod, rpc_shared::Result, result::BaseResult> {
    static constexpr const char* method = "canCreateEnter";
    static constexpr auto arguments = std::tuple{};
};

struct CanJoinEnter : Enter<canJoinEnterMethod, rpc_shared::Result, result::BaseResult> {
    static constexpr const char* method = "canJoinEnter";
    static constexpr auto arguments = std::tuple{};
};

struct CreateEnter : Enter<createEnterMethod, rpc_enter::CreateEnterResult, result::CreateEnterResult> {
    static constexpr const char* method = "createEnter";
    static constexpr auto arguments =
        std::tuple{argument(&Args::enterName, "enterName"), argument(&Args::shortName, "shortName"),
                   argument(&Args::industryId, "industryId"), argument(&Args::website, "website")};
    static void fill(Record& record, const Reply& reply);
};

struct DissolveEnter : Enter<dissolveEnterMethod, rpc_shared::Result, result::BaseResult> {
    static constexpr const char* method = "dissolveEnter";
    static constexpr auto arguments = std::tuple{argument(&Args::enterId, "enterId")};
    static void handleDB(std::int32_t enterId);
};

}  // namespace rows

class AcceptEnterInvite : public ServiceRequest<rows::AcceptEnterInvite> {
public:
    std::uint32_t doService(std::int32_t enterId, std::int32_t reqUserNumber,
                            const std::string& invitationCode);
};

// The admitted applicant gets a placeholder card (update time 0) unless one is stored.
class AcceptUserJoin : public ServiceRequest<rows::AcceptUserJoin> {
public:
    std::uint32_t doService(std::int32_t reqUserNumber, const std::string& applyCode, std::int32_t enterId);
};

// Completes without delivering anything.
class AdvancedSearchEnter : public ServiceRequest<rows::AdvancedSearchEnter> {
public:
    std::uint32_t doService(const std::string& searchKey, const rpc_enter::EnterSearchParam& searchParam);
};

class ApplyUserJoinEnter : public ServiceRequest<rows::ApplyUserJoinEnter> {};
class CanCreateEnter : public ServiceRequest<rows::CanCreateEnter> {};
class CanJoinEnter : public ServiceRequest<rows::CanJoinEnter> {};

// The new enterprise's row (update time 0) is written unless one is stored or the reply named no
// enterprise.
class CreateEnter : public ServiceRequest<rows::CreateEnter> {
public:
    void onCompleted(Reply& completed) override;

protected:
    void handleDB() override;

private:
    std::int32_t enterId_ = 0;
};

// The enterprise's rows of four tables go in one transaction, all or none.
class DissolveEnter : public ServiceRequest<rows::DissolveEnter> {};

}  // namespace parlo::service::enter
