#include "parlo_clients/enter_department_commands.h"
#include "parlo_clients/enter_row_removals.h"
#include "parlo_tables/t_dept_member_info.h"

namespace parlo::service {

template class ServiceRequest<enter::rows::RemoveUserFromDept>;

namespace enter {

std::uint32_t RemoveUserFromDept::doService(std::uint32_t enterId, const std::string& deptId,
                                            const std::vector<std::uint32_t>& userNumbers) {
    const std::vector<std::int32_t> numbers(userNumbers.begin(), userNumbers.end());
    return start(std::string(), enterId, deptId, numbers);
}

void rows::RemoveUserFromDept::handleDB(std::int32_t enterId, const std::string& deptId,
                                        const std::vector<std::int32_t>& userNumbers) {
    using database::user::TDeptMemberInfo;
    const auto enter = static_cast<std::uint32_t>(enterId);
    const std::string tail = " enterId=" + std::to_string(enterId) + ", deptId=" + deptId + ",";
    std::vector<RowRemoval> removals;
    for (const auto userNumber : userNumbers) {
        const auto user = static_cast<std::uint32_t>(userNumber);
        removals.push_back(
            {[enter, &deptId, user] { return TDeptMemberInfo::getInstance()->remove(enter, deptId, user); },
             "remove fail." + tail + " it=" + std::to_string(userNumber) + ","});
    }
    removeRowsTogether(removals, "parlo::service::enter::RemoveUserFromDept::handleDB");
}

}  // namespace enter
}  // namespace parlo::service
