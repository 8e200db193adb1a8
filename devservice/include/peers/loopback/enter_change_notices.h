#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "peers/loopback/business_sessions.h"
#include "peers/loopback/enter_service.h"
#include "peers/loopback/lc_service.h"
#include "peers/loopback/service_store.h"

// The enterprise directory's change notices: what the enterprise service's changes tell the
// clients of the enterprise's members on the long connection, as the clients' change sync reads
// them (a business message of the directory's session, type 2000, whose JSON text is
// {"msgType":0,"bizTypeCode":"enter","eventCode":..,"syncType":0,"sendTime":<ms>,
// "data":{"enterId":..,"version":..,<fields>}}).
namespace loopback {

inline constexpr SessionRef kEnterChangeSession{30002, 3};

// From now on each change the service announces raises the enterprise's stored version by one
// and goes, with that version, to every logged-in link of the enterprise's card holders and
// members. `service` and `store` outlive the switches' use of them.
void announce_enter_changes(EnterServiceSwitches& switches, LongConnectionService& service,
                            ServiceStore& store);

// Changes the service has no call for, made here as its administrators would and announced:
// new sort numbers of members of a department ("dept_member_sort") and new sort orders of the
// child departments of a department ("dept_sort"), each pair (user or department, number).
void sort_department_members(ServiceStore& store, const EnterServiceSwitches& switches, std::int32_t enterId,
                             const std::string& deptId,
                             const std::vector<std::pair<std::int32_t, std::int32_t>>& sortNumbers);
void sort_departments(ServiceStore& store, const EnterServiceSwitches& switches, std::int32_t enterId,
                      const std::string& parentDeptId,
                      const std::vector<std::pair<std::string, std::int32_t>>& sortOrders);

// The announcements of the service's own changes.
EnterChange department_created(std::int32_t enterId, const enter_rpc::DepartmentInfo& department);
EnterChange department_removed(std::int32_t enterId, const std::string& deptId);
EnterChange members_added(std::int32_t enterId, const std::vector<enter_rpc::DeptMemberInfo>& memberships);
EnterChange members_removed(std::int32_t enterId, const std::string& deptId,
                            const std::vector<std::int32_t>& userNumbers);
// The department's name and synopsis ("dept_info_modify").
EnterChange department_modified(std::int32_t enterId, const enter_rpc::DepartmentInfo& department);
// A member's position in a department ("dept_member_info_modify").
EnterChange membership_modified(std::int32_t enterId, const std::string& deptId, std::int32_t userNumber,
                                const std::string& position);
// A member's name on the enterprise's card ("enter_buddy_info_modify").
EnterChange member_card_modified(std::int32_t enterId, std::int32_t userNumber, const std::string& realName);
// The enterprise's texts that travelled set ("enter_info_modify").
EnterChange enterprise_modified(const enter_rpc::EnterInfo& enterprise);
// A member left the enterprise ("enter_buddy_leave"): announced while the member still belongs,
// so the member's own clients forget the enterprise too.
EnterChange member_left(std::int32_t enterId, std::int32_t userNumber);

}  // namespace loopback
