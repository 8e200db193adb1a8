#pragma once

// The department member reads of the enterprise service: one membership, chosen memberships and
// all direct members of a department. Each answers from the contacts database when its copy is fit
// to answer and asks the service otherwise; a never-downloaded enterprise gets its directory
// download started in the background.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "parlo/service/result/enterprise_results.h"
#include "parlo_clients/enter_service_row.h"

namespace parlo::service::enter {

namespace rows {

PARLO_ENTER_METHOD(getDeptMemberInfo);
PARLO_ENTER_METHOD(getDeptMemberInfos);
PARLO_ENTER_METHOD(getDeptMembers);

struct GetDeptMemberInfo
    : Enter<getDeptMemberInfoMethod, rpc_enter::DeptMemberInfoResult, result::DeptMemberInfoResult> {
    static constexpr const char* method = "getDeptMemberInfo";
    static constexpr auto arguments =
        std::tuple{argument(&Args::enterId, "enterId"), argument(&Args::deptId, "deptId", shown),
                   argument(&Args::reqUserNumber, "reqUserNumber")};
    static void fill(Record& record, const Reply& reply);
};

struct GetDeptMemberInfos
    : Enter<getDeptMemberInfosMethod, rpc_enter::DeptMemberInfosResult, result::DeptMemberInfosResult> {
    static constexpr const char* method = "getDeptMemberInfos";
    static constexpr auto arguments =
        std::tuple{argument(&Args::enterId, "enterId"), argument(&Args::deptId, "deptId", shown),
                   argument(&Args::userNumbers, "userNumbers", unlogged)};
    static void fill(Record& record, const Reply& reply);
};

struct GetDeptMembers
    : Enter<getDeptMembersMethod, rpc_enter::DeptMemberInfosResult, result::DeptMemberInfosResult> {
    static constexpr const char* method = "getDeptMembers";
    static constexpr auto arguments =
        std::tuple{argument(&Args::enterId, "enterId"), argument(&Args::deptId, "deptId", shown)};
    static void fill(Record& record, const Reply& reply);
};

}  // namespace rows

// One membership: local once the enterprise module has synced and the row is current. A 200 is
// stored and, when `isSyncNotify` (a refresh the directory download started), told to the
// application's enterprise sync handler.
class GetDeptMemberInfo : public ServiceRequest<rows::GetDeptMemberInfo> {
public:
    std::uint32_t doService(std::uint32_t enterId, const std::string& deptId, std::uint32_t userNumber,
                            bool isSyncNotify);
    void onServiceThread() override;
    void onCompleted(Reply& completed) override;

private:
    bool isSyncNotify_ = false;
};

// Chosen memberships of one department, answered locally in request order when every one is
// stored and current; otherwise the whole list is asked for and stored under one time.
class GetDeptMemberInfos : public ServiceRequest<rows::GetDeptMemberInfos> {
public:
    void onServiceThread() override;
    void onCompleted(Reply& completed) override;
};

// A department's direct members: local as soon as the enterprise was downloaded; the service's
// list is delivered, never stored.
class GetDeptMembers : public ServiceRequest<rows::GetDeptMembers> {
public:
    void onServiceThread() override;
};

}  // namespace parlo::service::enter
