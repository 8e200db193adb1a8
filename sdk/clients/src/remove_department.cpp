#include "parlo_clients/enter_department_commands.h"
#include "parlo_clients/enter_row_removals.h"
#include "parlo_tables/t_department_info.h"
#include "parlo_tables/t_dept_member_info.h"

namespace parlo::service {

template class ServiceRequest<enter::rows::RemoveDepartment>;

void enter::rows::RemoveDepartment::handleDB(std::int32_t enterId, const std::string& deptId) {
    using database::user::TDepartmentInfo;
    using database::user::TDeptMemberInfo;
    const auto enter = static_cast<std::uint32_t>(enterId);
    const std::string tail = " enterId=" + std::to_string(enterId) + ", deptId=" + deptId + ",";
    removeRowsTogether({{[&] { return TDepartmentInfo::getInstance()->remove(enter, deptId); },
                         "TDepartmentInfo remove fail." + tail},
                        {[&] { return TDeptMemberInfo::getInstance()->remove(enter, deptId); },
                         "TDeptMemberInfo remove fail." + tail}},
                       "parlo::service::enter::RemoveDepartment::handleDB");
}

}  // namespace parlo::service
