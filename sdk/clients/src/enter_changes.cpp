#include "parlo_clients/enter_changes.h"

#include "parlo_base/account_mgr.h"
#include "parlo_core/utils.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_department_info.h"
#include "parlo_tables/t_dept_member_info.h"
#include "parlo_tables/t_enter_info.h"
#include "parlo_tables/t_enter_user_info.h"

namespace parlo::service::enter {
namespace {

using common::Utils;
using database::AutoTransaction;
using database::user::DBUser;
using database::user::TDepartmentInfo;
using database::user::TDeptMemberInfo;
using database::user::TEnterInfo;

std::uint64_t now() {
    return static_cast<std::uint64_t>(Utils::getNowMilliseconds());
}

}  // namespace

void rows::AddDepartment::fill(Record& record, const Reply& reply) {
    record.deptId = Utils::toUnicode(reply.deptId);
}

void AddDepartment::onCompleted(Reply& completed) {
    deptId_ = completed.deptId;
    ServiceRequest::onCompleted(completed);
}

void AddDepartment::handleDB() {
    const auto enterId = stored<0>();
    rpc_enter::DepartmentInfo department;
    department.deptId = deptId_;
    department.__set_enterpriseId(enterId);
    department.__set_parentId(stored<1>());
    department.__set_deptName(stored<2>());
    department.__set_sortNo(stored<3>());
    department.__set_synopsis(stored<4>());
    AutoTransaction transaction(DBUser::getInstance());
    if (!TDepartmentInfo::getInstance()->save(department, now()))
        PARLO_LOG_AS(log::error, functionName("handleDB"))
            << "save FAIL. info.deptId=" << deptId_ << ", info.enterId=" << enterId << ",";
}

void rows::AddUserToDept::handleDB(std::int32_t enterId, const std::string& deptId,
                                   const std::vector<std::int32_t>& users) {
    constexpr const char* function = "parlo::service::enter::AddUserToDept::handleDB";
    AutoTransaction transaction(DBUser::getInstance());
    if (!TDepartmentInfo::getInstance()->isExistDept(static_cast<std::uint32_t>(enterId), deptId)) {
        PARLO_LOG_AS(log::error, function)
            << "dept is non-exist. enterId=" << enterId << ", deptId=" << deptId << ",";
        return;
    }
    for (const auto user : users) {
        rpc_enter::DeptMemberInfo membership;
        membership.enterId = enterId;
        membership.deptId = deptId;
        membership.__set_userNumber(user);
        membership.__set_sortNo(0);
        membership.__set_identity(0);
        membership.__set_position("");
        if (!TDeptMemberInfo::getInstance()->save(membership, 0)) {
            PARLO_LOG_AS(log::error, function)
                << "save fail. info.deptId=" << deptId << ", info.enterId=" << enterId
                << ", info.userNumber=" << user << ",";
            transaction.rollback();
            return;
        }
    }
}

void rows::EditDepartment::handleDB(std::int32_t enterId, const std::string& deptId,
                                    const std::string& deptName, std::int32_t sortNo,
                                    const std::string& synopsis) {
    constexpr const char* function = "parlo::service::enter::EditDepartment::handleDB";
    const auto enter = static_cast<std::uint32_t>(enterId);
    auto* table = TDepartmentInfo::getInstance();
    AutoTransaction transaction(DBUser::getInstance());
    if (!table->setDepartName(enter, deptId, deptName)) {
        PARLO_LOG_AS(log::error, function)
            << "setDepartName fail. this->enterId=" << enterId << ", this->deptId=" << deptId
            << ", this->deptName=" << deptName << ",";
    } else if (!table->setSortNo(enter, deptId, sortNo)) {
        PARLO_LOG_AS(log::error, function)
            << "setSortNo fail. this->enterId=" << enterId << ", this->deptId=" << deptId
            << ", this->sortNo=" << sortNo << ",";
    } else if (!table->setSynopsis(enter, deptId, synopsis)) {
        PARLO_LOG_AS(log::error, function)
            << "setSynopsis fail. this->enterId=" << enterId << ", this->deptId=" << deptId
            << ", this->synopsis=" << synopsis << ",";
    } else {
        return;
    }
    transaction.rollback();
}

void rows::EditDeptUserInfo::handleDB(std::int32_t enterId, const std::string& deptId,
                                      const std::string& username, const std::string& position,
                                      std::int32_t reqUserNumber) {
    constexpr const char* function = "parlo::service::enter::EditDeptUserInfo::handleDB";
    const auto enter = static_cast<std::uint32_t>(enterId);
    const auto user = static_cast<std::uint32_t>(reqUserNumber);
    AutoTransaction transaction(DBUser::getInstance());
    if (!TDeptMemberInfo::getInstance()->setPosition(enter, deptId, user, position)) {
        PARLO_LOG_AS(log::error, function)
            << "setPosition fail. this->enterId=" << enterId << ", this->deptId=" << deptId
            << ", this->reqUserNumber=" << reqUserNumber << ", position=" << position << ",";
        transaction.rollback();
        return;
    }
    if (!database::user::TEnterUserInfo::getInstance()->setRealName(enter, user, username)) {
        PARLO_LOG_AS(log::error, function)
            << " this->enterId=" << enterId << ", this->deptId=" << deptId
            << ", this->reqUserNumber=" << reqUserNumber << ", username=" << username << ",";
        transaction.rollback();
    }
}

void rows::EditEnterInfo::handleDB(const rpc_enter::EnterInfo& enterInfo) {
    AutoTransaction transaction(DBUser::getInstance());
    if (!TEnterInfo::getInstance()->save(enterInfo, now()))
        PARLO_LOG_AS(log::error, "parlo::service::enter::EditEnterInfo::handleDB")
            << "save fail. this->enterInfo.enterId=" << enterInfo.enterId << ",";
}

void rows::EditEnterUserInfo::handleDB(std::int32_t, const rpc_enter::EnterUserInfo& enterUserInfo) {
    auto own = enterUserInfo;
    const auto signedIn = manager::accountMgr.getUserId();
    own.userNumber =
        static_cast<std::int32_t>(signedIn != 0 ? signedIn : manager::accountMgr.readLastLoginUid());
    if (!manager::enterpriseMgr.saveEnterUserInfo(own, false))
        PARLO_LOG_AS(log::error, "parlo::service::enter::EditEnterUserInfo::handleDB")
            << "saveEnterUserInfo fail. enterUserInfo.enterId=" << own.enterId
            << ", enterUserInfo.userNumber=" << own.userNumber << ",";
}

}  // namespace parlo::service::enter
