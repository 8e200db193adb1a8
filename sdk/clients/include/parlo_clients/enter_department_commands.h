#pragma once

// The department structure commands of an enterprise. The two removals delete the same rows from
// the contacts database after a 200, once the callback has returned (a caller reading the store in
// its callback still sees them), each in one transaction; the transfer only relays the service's
// answer. Department ids are UTF-8 text.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "parlo/service/result/enterprise_results.h"
#include "parlo_clients/enter_service_row.h"

namespace parlo::service::enter {

namespace rpc_shared = ::pro::ferlo::cross::shared::service;

namespace rows {

PARLO_ENTER_METHOD(removeDepartment);
PARLO_ENTER_METHOD(removeUserFromDept);
PARLO_ENTER_METHOD(transferDepartment);

struct RemoveDepartment : Enter<removeDepartmentMethod, rpc_shared::Result, result::BaseResult> {
    static constexpr const char* method = "removeDepartment";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::enterId, "enterId"),
                                                 argument(&Args::deptId, "deptId", shown)};
    // The department's row and every membership in it; sub-departments and cards stay.
    static void handleDB(std::int32_t enterId, const std::string& deptId);
};

struct RemoveUserFromDept : Enter<removeUserFromDeptMethod, rpc_shared::Result, result::BaseResult> {
    static constexpr const char* method = "removeUserFromDept";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::enterId, "enterId"),
                                                 argument(&Args::deptId, "deptId", shown),
                                                 argument(&Args::userNumbers, "userNumbers", unlogged)};
    // The listed users' memberships of the department, in the order given; one failure undoes all.
    static void handleDB(std::int32_t enterId, const std::string& deptId,
                         const std::vector<std::int32_t>& userNumbers);
};

struct TransferDepartment
    : Enter<transferDepartmentMethod, rpc_enter::TransferDepartmentResult, result::TransferDepartmentResult> {
    static constexpr const char* method = "transferDepartment";
    static constexpr auto arguments =
        std::tuple{argument<std::uint32_t>(&Args::enterId, "enterId"),
                   argument(&Args::sourceDeptId, "sourceDeptId", shown),
                   argument(&Args::targetDeptId, "targetDeptId", shown), argument(&Args::sortNo, "sortNo")};
    // The service's department id, also an empty one.
    static void fill(Record& record, const Reply& reply);
};

}  // namespace rows

class RemoveDepartment final : public ServiceRequest<rows::RemoveDepartment> {};
class RemoveUserFromDept final : public ServiceRequest<rows::RemoveUserFromDept> {
public:
    // The wire carries user numbers as i32; the list is sent as given.
    std::uint32_t doService(std::uint32_t enterId, const std::string& deptId,
                            const std::vector<std::uint32_t>& userNumbers);
};
class TransferDepartment final : public ServiceRequest<rows::TransferDepartment> {};

}  // namespace parlo::service::enter

namespace parlo::service {
extern template class ServiceRequest<enter::rows::RemoveDepartment>;
extern template class ServiceRequest<enter::rows::RemoveUserFromDept>;
extern template class ServiceRequest<enter::rows::TransferDepartment>;
}  // namespace parlo::service
