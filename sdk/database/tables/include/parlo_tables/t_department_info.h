#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "parlo/types/enterprise.h"
#include "parlo_tables/contact_rpc.h"
#include "parlo_tables/t_base.h"

namespace parlo::database::user {

// A department as the department-created event and the add-department request deliver it.
struct DepartmentRecord {
    std::uint32_t enterId = 0;
    std::string deptId;
    std::string deptName;
    std::string synopsis;
    std::string parentId;
    std::int32_t sortNo = 0;
};

// Table `department_info`: the department trees of the user's enterprises. Department ids repeat
// across enterprises, so every walk stays inside one enterprise; parent links come from the
// server and may form a cycle, so every walk visits a department once.
class TDepartmentInfo final : public TBase {
public:
    static TDepartmentInfo* getInstance();

    // Keeps a stored department's extend and user_count (NULL for a new one).
    bool save(const DepartmentRecord& record, std::uint64_t updateTime);
    // Replaces the row whole: user_count becomes NULL.
    bool save(const enterprise_rpc::DepartmentInfo& info, std::uint64_t updateTime);
    // One user count per department, same order; false at the first refused row.
    bool insert(std::uint32_t enterId, const std::vector<enterprise_rpc::DepartmentInfo>& departments,
                const std::vector<std::uint32_t>& userCounts, std::uint64_t updateTime);
    // 0 deleted, 2 no row, 1 SQL error.
    int remove(std::uint32_t enterId);
    int remove(std::uint32_t enterId, const std::string& deptId);
    bool clear();

    // Adds `number` to the user_count of the department and of each of its ancestors.
    bool addUsersCount(std::uint32_t enterId, const std::string& deptId, std::int32_t number);
    bool isExistDept(std::uint32_t enterId, const std::string& deptId);

    // Every descendant's id (byte order), without the department itself.
    std::set<std::string> getChildDepart(std::uint32_t enterId, const std::string& deptId);
    bool queryChildDepts(std::uint32_t enterId, const std::string& deptId, bool recursive,
                         std::list<types::DepartmentInfo>& departments);
    std::int32_t queryChildDeptsCount(std::uint32_t enterId, const std::string& deptId);
    bool queryFull(std::uint32_t enterId, std::list<types::DepartmentInfo>& departments);
    // The department and its ancestors, root first.
    bool queryParentDepartments(std::uint32_t enterId, const std::string& deptId,
                                std::list<types::DepartmentInfo>& departments);
    // One element per pair, in order, each chain root first.
    bool queryParentsDepartments(const std::list<types::EnterDeptPair>& pairs,
                                 std::list<types::EnterDeptParents>& parents);
    // The user's departments; those never refreshed (update_time 0) also go to staleDeptIds.
    bool queryUserDepartments(std::uint32_t enterId, std::uint32_t userId,
                              std::list<types::DepartmentInfo>& departments,
                              std::vector<std::string>& staleDeptIds);
    bool queyInfo(std::uint32_t enterId, const std::string& deptId, types::DepartmentInfo& info,
                  std::uint64_t& updateTime);

    bool setDepartName(std::uint32_t enterId, const std::string& deptId, const std::string& value);
    std::string getDepartName(std::uint32_t enterId, const std::string& deptId, const char* defaultValue);
    bool setParentId(std::uint32_t enterId, const std::string& deptId, const std::string& value);
    std::string getParentId(std::uint32_t enterId, const std::string& deptId, const char* defaultValue);
    bool setSynopsis(std::uint32_t enterId, const std::string& deptId, const std::string& value);
    std::string getSynopsis(std::uint32_t enterId, const std::string& deptId, const char* defaultValue);
    bool setExtend(std::uint32_t enterId, const std::string& deptId, const std::string& value);
    std::string getExtend(std::uint32_t enterId, const std::string& deptId, const char* defaultValue);
    bool setSortNo(std::uint32_t enterId, const std::string& deptId, std::int32_t value);
    std::int32_t getSortNo(std::uint32_t enterId, const std::string& deptId, std::int32_t defaultValue);
    bool setUpdateTime(std::uint32_t enterId, const std::string& deptId, std::uint64_t value);
    std::uint64_t getUpdateTime(std::uint32_t enterId, const std::string& deptId, std::uint64_t defaultValue);
    std::int32_t getUserCount(std::uint32_t enterId, const std::string& deptId, std::int32_t defaultValue);

private:
    TDepartmentInfo() : TBase(kUserDatabase) {}
};

}  // namespace parlo::database::user
