#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "parlo/types/enterprise.h"
#include "parlo_tables/contact_rpc.h"

namespace parlo::manager {

namespace enterprise_rpc = database::user::enterprise_rpc;

// The enterprise directory of the contacts database: the user's enterprises, their departments,
// memberships and member cards, the master enterprise, and the enterprise module's version sync.
// It holds nothing in memory; every operation works on the tables. Freshness checks return true
// when the data has to be pulled again.
class EnterpriseMgr {
public:
    virtual ~EnterpriseMgr() = default;

    // Queries.
    bool getUserEnters(std::list<types::EnterInfo>& enters, std::int32_t& masterEnterId);
    std::int32_t getMasterEnter();
    bool setMasterEnter(std::uint32_t enterId);
    bool getEnterInfo(std::uint32_t enterId, types::EnterInfo& info, std::uint64_t& updateTime);
    int getEnterVersion(std::uint32_t enterId);
    bool getNeedUpdateEnters(std::list<std::uint32_t>& enterIds);
    bool getDepartmentInfo(std::uint32_t enterId, const std::string& deptId, types::DepartmentInfo& info,
                           std::uint64_t& updateTime);
    bool getParentDepartments(std::uint32_t enterId, const std::string& deptId,
                              std::list<types::DepartmentInfo>& departments);
    bool getUserDepartments(std::uint32_t enterId, std::uint32_t userId,
                            std::list<types::DepartmentInfo>& departments,
                            std::vector<std::string>& staleDeptIds);
    bool isExistDept(std::uint32_t enterId, const std::string& deptId);
    bool getEnterUserInfo(std::uint32_t enterId, std::uint32_t userId, types::EnterUserInfo& card,
                          std::uint64_t& updateTime);
    // Reads nothing and answers false: callers of the service's record form ask the server.
    bool getEnterUserInfo(std::uint32_t enterId, std::uint32_t userId, enterprise_rpc::EnterUserInfo& card);
    bool isDepartmentExistsUser(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId);
    bool isEnterExistsUser(std::uint32_t enterId, std::uint32_t userId);

    // Freshness. The download check ignores the module's status; the others count everything as
    // stale until the enterprise module has synced (status 2).
    bool isEnterNeedDownload(std::uint32_t enterId);
    bool isEnterUserNeedUpdate(std::uint32_t enterId, std::uint32_t userId);
    // An empty list checks every card of the enterprise; listed users without a card do not count.
    bool isEnterUsersNeedUpdate(std::uint32_t enterId, std::vector<std::uint32_t> userIds);
    bool isDeptMemberNeedUpdate(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId);
    bool isDeptMembersNeedUpdate(std::uint32_t enterId, const std::string& deptId,
                                 std::vector<std::uint32_t> userIds);

    // Deletions. removeEnter opens no transaction: the caller's (or none) holds its steps.
    bool removeEnter(std::uint32_t enterId);
    bool deleteEnter(std::uint32_t enterId);

    // Directory saves.
    bool saveUserEnters(const std::vector<enterprise_rpc::EnterInfo>& enters, std::uint32_t masterEnterId,
                        bool isClear);
    bool saveEnterInfo(const enterprise_rpc::EnterInfo& info);
    // Replaces the enterprise's organisation; false, with nothing of the call kept, on any failure
    // that undoes it (the public user data included).
    bool saveEnterFile(const enterprise_rpc::EnterFileInfoSearch& file);
    bool saveEnterUserInfo(const enterprise_rpc::EnterUserInfo& card, bool withUpdateTime);
    bool saveDepartmentInfo(const enterprise_rpc::DepartmentInfo& department);
    bool saveDeptMemberInfo(const enterprise_rpc::DeptMemberInfo& membership);
    bool setEnterNeedFull(std::uint32_t enterId);

    // Version sync of the enterprise module: the module's pending records into deletions,
    // full-pull marks and change requests. The module's status is set after the transaction.
    bool startSyncLatestVersion();
    // One enterprise's change record, all or nothing; the application hears of it after the commit.
    bool syncVersionRecord(std::uint32_t enterId, const enterprise_rpc::EnterVersionRecord& record);
    bool updateEnterInfo(const enterprise_rpc::EnterInfo& info);

    // What a change record's parts tell the application once the record is committed.
    struct RecordNotices {
        bool selfLeft = false;
        std::list<std::wstring> updatedDepts;
    };
    bool syncDeleteUsers(std::uint32_t enterId, const std::set<std::int32_t>& deleteUsers,
                         RecordNotices& notices);
    bool syncEnterUsers(std::uint32_t enterId, const std::vector<enterprise_rpc::EnterUserInfo>& users);
    bool syncDepartRecords(std::uint32_t enterId,
                           const std::vector<enterprise_rpc::DeptVersionRecord>& records,
                           RecordNotices& notices);
    bool syncDeleteDeparts(std::uint32_t enterId, const std::set<std::string>& deptIds);
    // OnEnterFullUpdate, then OnEnterRemove, each only for a set that is not empty.
    void notifySyncResult(const std::set<std::uint32_t>& fulls, const std::set<std::uint32_t>& deletes);
};

extern EnterpriseMgr enterpriseMgr;

}  // namespace parlo::manager
