#include "parlo_clients/enter_membership_commands.h"
#include "parlo_clients/enter_row_removals.h"
#include "parlo_tables/t_dept_member_info.h"
#include "parlo_tables/t_enter_user_info.h"

namespace parlo::service {

template class ServiceRequest<enter::rows::LeaveEnterFromEnter>;

void enter::rows::LeaveEnterFromEnter::handleDB(std::int32_t enterId, std::int32_t reqUserNumber) {
    using database::user::TDeptMemberInfo;
    using database::user::TEnterUserInfo;
    const auto enter = static_cast<std::uint32_t>(enterId);
    const auto user = static_cast<std::uint32_t>(reqUserNumber);
    const std::string tail =
        " enterId=" + std::to_string(enterId) + ", reqUserNumber=" + std::to_string(reqUserNumber) + ",";
    removeRowsTogether({{[&] { return TDeptMemberInfo::getInstance()->remove(enter, user); },
                         "TDeptMemberInfo remove fail." + tail},
                        {[&] { return TEnterUserInfo::getInstance()->remove(enter, user); },
                         "TEnterUserInfo remove fail." + tail}},
                       "parlo::service::enter::LeaveEnterFromEnter::handleDB");
}

}  // namespace parlo::service
