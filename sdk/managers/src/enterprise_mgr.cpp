/*
 * Answers queries about stored enterprises, departments and members, and deletes an enterprise
 * from its tables. Plain queries pass straight to a table singleton; the need-update checks for
 * members also consult the enterprise module's sync status and treat a stored time of 0 as stale.
 * removeEnter does the bare deletion for callers that manage the transaction, and deleteEnter
 * wraps it in one of its own. Version sync reuses removeEnter inside its own transactions.
 */
#include "parlo_managers/enterprise_mgr.h"

#include <map>

#include "parlo_base/static_order.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_department_info.h"
#include "parlo_tables/t_dept_member_info.h"
#include "parlo_tables/t_enter_info.h"
#include "parlo_tables/t_enter_user_info.h"

namespace parlo::manager {
namespace {

using database::user::DBUser;
using database::user::TDepartmentInfo;
using database::user::TDeptMemberInfo;
using database::user::TEnterInfo;
using database::user::TEnterUserInfo;

constexpr const char* masterEnterKey = "master_enter";
// The remove calls return an int, and this one value means failure; other results count as
// success, so the int must not be read as a boolean.
constexpr int removeFailed = 1;

// Until the enterprise module has synced successfully, stored update times cannot vouch for
// freshness, so the four member checks that call this report true regardless of them.
bool moduleSynced() {
    return syncVersionMgr.getModuleSyncStatus(SyncVersionMgr::enterprise) == SyncVersionMgr::succeeded;
}

// One zero is enough: {7: 1500, 9: 0} gives true. An empty map gives false, so an id the table
// leaves out of its answer does not count as stale.
bool holdsZero(const std::map<std::uint32_t, std::uint64_t>& updateTimes) {
    for (const auto& [userId, updateTime] : updateTimes)
        if (updateTime == 0) return true;
    return false;
}

}  // namespace

EnterpriseMgr enterpriseMgr PARLO_STATIC_OBJECT(enterpriseMgr);

bool EnterpriseMgr::getUserEnters(std::list<types::EnterInfo>& enters, std::int32_t& masterEnterId) {
    // Filled before the query, so the caller gets the master id even when the list cannot be read.
    masterEnterId = getMasterEnter();
    if (!TEnterInfo::getInstance()->queryInfos(enters)) {
        PARLO_LOGE << "queryInfos failed.";
        return false;
    }
    return true;
}

std::int32_t EnterpriseMgr::getMasterEnter() {
    // 0 stands for no stored master enterprise, since it is the default handed to the lookup.
    return DBUser::getInstance()->readConfigByInt(masterEnterKey, 0);
}

bool EnterpriseMgr::setMasterEnter(std::uint32_t enterId) {
    if (!DBUser::getInstance()->saveConfig(masterEnterKey, static_cast<int>(enterId))) {
        PARLO_LOGE << " enterId=" << enterId << ",";
        return false;
    }
    return true;
}

bool EnterpriseMgr::getEnterInfo(std::uint32_t enterId, types::EnterInfo& info, std::uint64_t& updateTime) {
    return TEnterInfo::getInstance()->queryInfo(enterId, info, updateTime);
}

int EnterpriseMgr::getEnterVersion(std::uint32_t enterId) {
    // The fallback of -1 keeps an enterprise without a stored version apart from one at version 0.
    return TEnterInfo::getInstance()->getVersion(enterId, -1);
}

bool EnterpriseMgr::getNeedUpdateEnters(std::list<std::uint32_t>& enterIds) {
    return TEnterInfo::getInstance()->getNeedUpdateEnters(enterIds);
}

bool EnterpriseMgr::getDepartmentInfo(std::uint32_t enterId, const std::string& deptId,
                                      types::DepartmentInfo& info, std::uint64_t& updateTime) {
    return TDepartmentInfo::getInstance()->queyInfo(enterId, deptId, info, updateTime);
}

bool EnterpriseMgr::getParentDepartments(std::uint32_t enterId, const std::string& deptId,
                                         std::list<types::DepartmentInfo>& departments) {
    return TDepartmentInfo::getInstance()->queryParentDepartments(enterId, deptId, departments);
}

bool EnterpriseMgr::getUserDepartments(std::uint32_t enterId, std::uint32_t userId,
                                       std::list<types::DepartmentInfo>& departments,
                                       std::vector<std::string>& staleDeptIds) {
    return TDepartmentInfo::getInstance()->queryUserDepartments(enterId, userId, departments, staleDeptIds);
}

bool EnterpriseMgr::isExistDept(std::uint32_t enterId, const std::string& deptId) {
    return TDepartmentInfo::getInstance()->isExistDept(enterId, deptId);
}

bool EnterpriseMgr::getEnterUserInfo(std::uint32_t enterId, std::uint32_t userId, types::EnterUserInfo& card,
                                     std::uint64_t& updateTime) {
    return TEnterUserInfo::getInstance()->queryEnterUserInfo(enterId, userId, card, updateTime);
}

bool EnterpriseMgr::getEnterUserInfo(std::uint32_t, std::uint32_t, enterprise_rpc::EnterUserInfo&) {
    return false;
}

bool EnterpriseMgr::isDepartmentExistsUser(std::uint32_t enterId, const std::string& deptId,
                                           std::uint32_t userId) {
    return TDeptMemberInfo::getInstance()->isUserInDepartment(enterId, deptId, userId);
}

bool EnterpriseMgr::isEnterExistsUser(std::uint32_t enterId, std::uint32_t userId) {
    return TEnterUserInfo::getInstance()->isUserInEnter(enterId, userId);
}

bool EnterpriseMgr::isEnterNeedDownload(std::uint32_t enterId) {
    // A download time of 0 means the full file is still to be fetched: it is the fallback passed
    // here and the value setEnterNeedFull writes to force a new download.
    return TEnterInfo::getInstance()->getDownloadTime(enterId, 0) == 0;
}

bool EnterpriseMgr::isEnterUserNeedUpdate(std::uint32_t enterId, std::uint32_t userId) {
    // The module test comes first and short-circuits, so the table is not read while the module is
    // unsynced. Afterwards a time of 0, as syncEnterUsers stores for new cards, asks for an
    // update.
    return !moduleSynced() || TEnterUserInfo::getInstance()->getUpdateTime(enterId, userId, 0) == 0;
}

bool EnterpriseMgr::isEnterUsersNeedUpdate(std::uint32_t enterId, std::vector<std::uint32_t> userIds) {
    return !moduleSynced() || holdsZero(TEnterUserInfo::getInstance()->getUpdateTime(enterId, userIds));
}

bool EnterpriseMgr::isDeptMemberNeedUpdate(std::uint32_t enterId, const std::string& deptId,
                                           std::uint32_t userId) {
    return !moduleSynced() || TDeptMemberInfo::getInstance()->getUpdateTime(enterId, deptId, userId, 0) == 0;
}

bool EnterpriseMgr::isDeptMembersNeedUpdate(std::uint32_t enterId, const std::string& deptId,
                                            std::vector<std::uint32_t> userIds) {
    return !moduleSynced() ||
           holdsZero(TDeptMemberInfo::getInstance()->getUpdateTime(enterId, deptId, userIds));
}

bool EnterpriseMgr::removeEnter(std::uint32_t enterId) {
    // The chain stops at the first failed table, with the earlier removals already done. No
    // transaction is opened here, so undoing them is up to the caller, as deleteEnter shows.
    return TEnterInfo::getInstance()->remove(enterId) != removeFailed &&
           TDepartmentInfo::getInstance()->remove(enterId) != removeFailed &&
           TDeptMemberInfo::getInstance()->remove(enterId) != removeFailed &&
           TEnterUserInfo::getInstance()->remove(enterId) != removeFailed;
}

bool EnterpriseMgr::deleteEnter(std::uint32_t enterId) {
    PARLO_FUNCTION_TRACER();
    PARLO_LOGI << " enterId=" << enterId << ",";
    // The four tables change together: a failure in the third removal also takes back the first
    // two. On success the result is that of the commit.
    database::AutoTransaction transaction(DBUser::getInstance());
    if (!removeEnter(enterId)) {
        transaction.rollback();
        PARLO_LOGE << " enterId=" << enterId << ","
                   << "delete failed!!!";
        return false;
    }
    return transaction.commit();
}

}  // namespace parlo::manager
