#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "parlo/types/enterprise.h"
#include "parlo_tables/contact_rpc.h"
#include "parlo_tables/t_base.h"

namespace parlo::database::user {

// A membership as the member-added event and the add-user-to-department request deliver it.
struct DeptMemberRecord {
    std::uint32_t enterId = 0;
    std::string deptId;
    std::uint32_t userNumber = 0;
    std::uint32_t sortNo = 0;
    std::uint32_t identity = 0;
    std::string position;
};

// Table `dept_member_info`: one row per membership of a user in a department of an enterprise.
class TDeptMemberInfo final : public TBase {
public:
    static TDeptMemberInfo* getInstance();

    // Keeps a stored membership's extend (NULL for a new one).
    bool save(const DeptMemberRecord& record, std::uint64_t updateTime);
    // Replaces the row whole, extend included.
    bool save(const enterprise_rpc::DeptMemberInfo& info, std::uint64_t updateTime);
    // The members of one department; each keeps its stored extend. False only on an SQL error.
    bool save(std::uint32_t enterId, const std::string& deptId,
              const std::vector<enterprise_rpc::DepartmentUserTree>& members, std::uint64_t updateTime);
    bool insert(std::uint32_t enterId, const std::vector<enterprise_rpc::DeptMemberInfo>& members,
                std::uint64_t updateTime);
    // 0 deleted, 2 no row, 1 SQL error.
    int remove(std::uint32_t enterId);
    int remove(std::uint32_t enterId, const std::string& deptId);
    // Also lowers the member count of the department and its ancestors by one.
    int remove(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId);
    int remove(std::uint32_t enterId, std::uint32_t userId);
    bool clear();

    bool isUserInDepartment(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId);
    // Refresh times of the department's members (all of them for an empty list).
    std::map<std::uint32_t, std::uint64_t> getUpdateTime(std::uint32_t enterId, const std::string& deptId,
                                                         const std::vector<std::uint32_t>& userIds);
    std::shared_ptr<enterprise_rpc::DeptMemberInfo> query(std::uint32_t enterId, const std::string& deptId,
                                                          std::uint32_t userId);
    bool query(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
               types::DeptMemberInfo& member);
    // Members of the department (with all sub-departments when recursive), all carrying deptId.
    bool queryDeptMembers(std::uint32_t enterId, const std::string& deptId, bool recursive,
                          std::list<types::DeptMemberInfo>& members);
    // Members with a member card, in sort_no order.
    bool queryDeptMemberTreeInfo(std::uint32_t enterId, const std::string& deptId,
                                 std::list<types::DeptMemberTreeInfo>& members);
    bool queryFull(std::uint32_t enterId, std::list<types::DeptMemberInfo>& members);

    bool setSortNo(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
                   std::uint32_t value);
    std::uint32_t getSortNo(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
                            std::uint32_t defaultValue);
    bool setIdentity(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
                     std::uint16_t value);
    std::uint16_t getIdentity(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
                              std::uint16_t defaultValue);
    bool setPosition(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
                     const std::string& value);
    std::string getPosition(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
                            const char* defaultValue);
    bool setExtend(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
                   const std::string& value);
    std::string getExtend(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
                          const char* defaultValue);
    bool setUpdateTime(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
                       std::uint64_t value);
    std::uint64_t getUpdateTime(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
                                std::uint64_t defaultValue);

private:
    TDeptMemberInfo() : TBase(kUserDatabase) {}
    int removeWhere(const char* sql, std::uint32_t enterId, const std::string* deptId,
                    const std::uint32_t* userId);
};

}  // namespace parlo::database::user
