#pragma once

// The enterprise service's department reads and the enterprise's public card. A department is
// answered from the contacts database while its row is current and asked for otherwise; the
// synchronous block read returns the stored row at once and refreshes it in the background.

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "parlo/service/result/block_results.h"
#include "parlo/service/result/enterprise_results.h"
#include "parlo_clients/enter_service_row.h"

namespace parlo::service::enter {

namespace rows {

PARLO_ENTER_METHOD(getDepartmentInfo);
PARLO_ENTER_METHOD(getDepartmentInfos);
PARLO_ENTER_METHOD(getEnterPublicInfo);

struct GetDepartmentInfo
    : Enter<getDepartmentInfoMethod, rpc_enter::DepartmentInfoResult, result::DepartmentInfoResult> {
    static constexpr const char* method = "getDepartmentInfo";
    static constexpr auto arguments =
        std::tuple{argument(&Args::enterId, "enterId"), argument(&Args::deptId, "deptId", shown),
                   argument(&Args::containChilds, "containChilds")};
};

struct GetDepartmentInfos
    : Enter<getDepartmentInfosMethod, rpc_enter::DepartmentInfosResult, result::BaseResult> {
    static constexpr const char* method = "getDepartmentInfos";
    static constexpr auto arguments =
        std::tuple{argument(&Args::enterId, "enterId"), argument(&Args::deptIds, "deptIds", unlogged)};
};

struct GetEnterPublicInfo
    : Enter<getEnterPublicInfoMethod, rpc_enter::EnterPublicInfoResult, result::EnterPublicInfoResult> {
    static constexpr const char* method = "getEnterPublicInfo";
    static constexpr auto arguments = std::tuple{argument(&Args::enterId, "enterId")};
    static void fill(Record& record, const Reply& reply);
};

}  // namespace rows

// One department. The delivered department is the stored row read back after the reply (the
// earlier row, or none, when the service refused). `isSyncNotify` (a refresh the SDK started)
// tells the application of a saved row.
class GetDepartmentInfo : public ServiceRequest<rows::GetDepartmentInfo> {
public:
    std::uint32_t doService(std::int32_t enterId, const std::string& deptId, bool containChilds,
                            bool isSyncNotify);
    // The stored row at once: state 1 current, 2 marked for refreshing, 3 none; 2 and 3 start
    // one background refresh.
    static std::shared_ptr<result::DepartmentInfoResultBlock> doServiceBlock(std::int32_t enterId,
                                                                             const std::string& deptId,
                                                                             bool containChilds);
    void onServiceThread() override;
    void onCompleted(Reply& completed) override;

private:
    bool isSyncNotify_ = false;
};

// A background refresh of several departments: each department the reply carries is stored and,
// once the batch is committed, the saved ones are told to the application. Delivers nothing.
class GetDepartmentInfos : public ServiceRequest<rows::GetDepartmentInfos> {
public:
    void onCompleted(Reply& completed) override;
};

// An enterprise's public card; never stored, never answered locally.
class GetEnterPublicInfo : public ServiceRequest<rows::GetEnterPublicInfo> {};

}  // namespace parlo::service::enter
