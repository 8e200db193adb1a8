#pragma once

// The enterprise directory's change requests: a new department, members added to a department,
// a department's or a member's edit, the enterprise's record and the own member card. After a 200,
// once the callback has returned, the change is copied into the contacts database, all of one
// request's writes together or none.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "parlo/service/result/enterprise_results.h"
#include "parlo_clients/enter_service_row.h"

namespace parlo::service::enter {

namespace rpc_shared = ::pro::ferlo::cross::shared::service;

namespace rows {

PARLO_ENTER_METHOD(addDepartment);
PARLO_ENTER_METHOD(addUserToDept);
PARLO_ENTER_METHOD(editDepartment);
PARLO_ENTER_METHOD(editDeptUserInfo);
PARLO_ENTER_METHOD(editEnterInfo);
PARLO_ENTER_METHOD(editEnterUserInfo);

struct AddDepartment
    : Enter<addDepartmentMethod, rpc_enter::AddDepartmentResult, result::AddDepartmentResult> {
    static constexpr const char* method = "addDepartment";
    static constexpr auto arguments =
        std::tuple{argument(&Args::enterId, "enterId"), argument(&Args::parentDeptId, "parentDeptId", shown),
                   argument(&Args::deptName, "deptName"), argument(&Args::sortNo, "sortNo"),
                   argument(&Args::synopsis, "synopsis")};
    static void fill(Record& record, const Reply& reply);
};

struct AddUserToDept : Enter<addUserToDeptMethod, rpc_shared::Result, result::BaseResult> {
    static constexpr const char* method = "addUserToDept";
    static constexpr auto arguments =
        std::tuple{argument(&Args::enterId, "enterId"), argument(&Args::deptId, "deptId", shown),
                   argument(&Args::userNumbers, "userNumbers", unlogged)};
    static void handleDB(std::int32_t enterId, const std::string& deptId,
                         const std::vector<std::int32_t>& users);
};

struct EditDepartment : Enter<editDepartmentMethod, rpc_shared::Result, result::BaseResult> {
    static constexpr const char* method = "editDepartment";
    static constexpr auto arguments =
        std::tuple{argument(&Args::enterId, "enterId"), argument(&Args::deptId, "deptId", shown),
                   argument(&Args::deptName, "deptName"), argument(&Args::sortNo, "sortNo"),
                   argument(&Args::synopsis, "synopsis")};
    static void handleDB(std::int32_t enterId, const std::string& deptId, const std::string& deptName,
                         std::int32_t sortNo, const std::string& synopsis);
};

struct EditDeptUserInfo : Enter<editDeptUserInfoMethod, rpc_shared::Result, result::BaseResult> {
    static constexpr const char* method = "editDeptUserInfo";
    static constexpr auto arguments =
        std::tuple{argument(&Args::enterId, "enterId"), argument(&Args::deptId, "deptId", shown),
                   argument(&Args::username, "username"), argument(&Args::position, "position"),
                   argument(&Args::reqUserNumber, "reqUserNumber")};
    static void handleDB(std::int32_t enterId, const std::string& deptId, const std::string& username,
                         const std::string& position, std::int32_t reqUserNumber);
};

struct EditEnterInfo : Enter<editEnterInfoMethod, rpc_shared::Result, result::BaseResult> {
    static constexpr const char* method = "editEnterInfo";
    static constexpr auto arguments = std::tuple{argument(&Args::enterInfo, "enterInfo", unlogged)};
    static void handleDB(const rpc_enter::EnterInfo& enterInfo);
};

struct EditEnterUserInfo : Enter<editEnterUserInfoMethod, rpc_shared::Result, result::BaseResult> {
    static constexpr const char* method = "editEnterUserInfo";
    static constexpr auto arguments = std::tuple{argument(&Args::enterId, "enterId"),
                                                 argument(&Args::enterUserInfo, "enterUserInfo", unlogged)};
    static void handleDB(std::int32_t enterId, const rpc_enter::EnterUserInfo& enterUserInfo);
};

}  // namespace rows

// The new department is stored under the id the service gave it.
class AddDepartment : public ServiceRequest<rows::AddDepartment> {
public:
    void onCompleted(Reply& completed) override;

protected:
    void handleDB() override;

private:
    std::string deptId_;
};

// Memberships stored stale (update time 0), so the directory's refresh fetches them whole.
class AddUserToDept : public ServiceRequest<rows::AddUserToDept> {};
class EditDepartment : public ServiceRequest<rows::EditDepartment> {};
class EditDeptUserInfo : public ServiceRequest<rows::EditDeptUserInfo> {};
// The enterprise's row keeps its stored version and download time.
class EditEnterInfo : public ServiceRequest<rows::EditEnterInfo> {};
// Always the signed-in user's own card, whatever user number the record carries.
class EditEnterUserInfo : public ServiceRequest<rows::EditEnterUserInfo> {};

}  // namespace parlo::service::enter
