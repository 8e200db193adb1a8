#pragma once

// The group lifecycle commands: create, dissolve, quit, hand over ownership, upgrade to an
// enterprise-internal group, expand and restore. `AddGroup` stores the new group before its
// callback; dissolving, quitting, the hand-over and the upgrade change the contacts database after
// a 200 once the callback has returned; expanding and restoring keep nothing.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "parlo/service/result/group_results.h"
#include "parlo_clients/group_command_row.h"

namespace parlo::service::group {

namespace rows {
PARLO_GROUP_METHOD(addGroup);
PARLO_GROUP_METHOD(dissolveGroup);
PARLO_GROUP_METHOD(quitGroup);
PARLO_GROUP_METHOD(transferGroup);
PARLO_GROUP_METHOD(upgradeToInternalGroup);
PARLO_GROUP_METHOD(expandGroup);
PARLO_GROUP_METHOD(restoreGroup);

// `internal` is the wire's i16: a caller's bool goes as 1 or 0.
struct AddGroup : Group<addGroupMethod, rpc::AddGroupResult, result::AddGroupResult> {
    static constexpr const char* method = "addGroup";
    static constexpr auto arguments = std::tuple{argument(&Args::groupName, "groupName"),
                                                 argument<bool>(&Args::internal, "internal"),
                                                 argument<std::uint32_t>(&Args::enterId, "enterId"),
                                                 argument(&Args::openInvitation, "openInvitation"),
                                                 argument(&Args::avatar, "avatar"),
                                                 argument(&Args::userNumbers, "userNumbers", unlogged)};
    static void fill(Record& record, const Reply& reply);
};

struct DissolveGroup : Group<dissolveGroupMethod, rpc_shared::Result> {
    static constexpr const char* method = "dissolveGroup";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber")};
    static void handleDB(std::int32_t groupNumber);
};

struct QuitGroup : Group<quitGroupMethod, rpc_shared::Result> {
    static constexpr const char* method = "quitGroup";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber")};
    static void handleDB(std::int32_t groupNumber);
};

struct TransferGroup : Group<transferGroupMethod, rpc_shared::Result> {
    static constexpr const char* method = "transferGroup";
    static constexpr auto arguments =
        std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                   argument<std::uint32_t>(&Args::reqUserNumber, "reqUserNumber")};
    static void handleDB(std::int32_t groupNumber, std::int32_t reqUserNumber);
};

struct UpgradeToInternalGroup : Group<upgradeToInternalGroupMethod, rpc_shared::Result> {
    static constexpr const char* method = "upgradeToInternalGroup";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                                                 argument<std::uint32_t>(&Args::enterId, "enterId")};
    static void handleDB(std::int32_t groupNumber, std::int32_t enterId);
};

struct ExpandGroup : Group<expandGroupMethod, rpc_shared::Result> {
    static constexpr const char* method = "expandGroup";
    static constexpr auto arguments =
        std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber"),
                   argument<std::uint32_t>(&Args::expandNumber, "expandNumber"),
                   argument(&Args::transactionCredentials, "transactionCredentials", unlogged)};
};

struct RestoreGroup : Group<restoreGroupMethod, rpc_shared::Result> {
    static constexpr const char* method = "restoreGroup";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::groupNumber, "groupNumber")};
};
}  // namespace rows

// Stores the created group and its members, then calls back.
class AddGroup final : public ServiceRequest<rows::AddGroup> {
public:
    void onCompleted(Reply& completed) override;
};

class DissolveGroup final : public ServiceRequest<rows::DissolveGroup> {};
class QuitGroup final : public ServiceRequest<rows::QuitGroup> {};
class TransferGroup final : public ServiceRequest<rows::TransferGroup> {};
class UpgradeToInternalGroup final : public ServiceRequest<rows::UpgradeToInternalGroup> {};
class ExpandGroup final : public ServiceRequest<rows::ExpandGroup> {};
class RestoreGroup final : public ServiceRequest<rows::RestoreGroup> {};

}  // namespace parlo::service::group

namespace parlo::service {
extern template class ServiceRequest<group::rows::AddGroup>;
extern template class ServiceRequest<group::rows::DissolveGroup>;
extern template class ServiceRequest<group::rows::QuitGroup>;
extern template class ServiceRequest<group::rows::TransferGroup>;
extern template class ServiceRequest<group::rows::UpgradeToInternalGroup>;
extern template class ServiceRequest<group::rows::ExpandGroup>;
extern template class ServiceRequest<group::rows::RestoreGroup>;
}  // namespace parlo::service
