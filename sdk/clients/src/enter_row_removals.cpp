#include "parlo_clients/enter_row_removals.h"

#include "parlo_core/log.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_department_info.h"
#include "parlo_tables/t_dept_member_info.h"
#include "parlo_tables/t_enter_info.h"
#include "parlo_tables/t_enter_user_info.h"

namespace parlo::service::enter {
namespace {
constexpr int removeFailed = 1;
}  // namespace

bool removeRowsTogether(const std::vector<RowRemoval>& removals, const std::string& function) {
    database::AutoTransaction transaction(database::user::DBUser::getInstance());
    for (const auto& removal : removals) {
        if (removal.remove() != removeFailed) continue;
        PARLO_LOG_AS(log::error, function) << removal.failure;
        transaction.rollback();
        return false;
    }
    return transaction.commit();
}

bool removeEnterpriseRows(std::uint32_t enterId, const std::string& function) {
    using database::user::TDepartmentInfo;
    using database::user::TDeptMemberInfo;
    using database::user::TEnterInfo;
    using database::user::TEnterUserInfo;
    const std::string tail = " enterId=" + std::to_string(enterId) + ",";
    return removeRowsTogether(
        {{[&] { return TEnterInfo::getInstance()->remove(enterId); }, "TEnterInfo remove fail." + tail},
         {[&] { return TEnterUserInfo::getInstance()->remove(enterId); },
          "TEnterUserInfo remove fail." + tail},
         {[&] { return TDepartmentInfo::getInstance()->remove(enterId); },
          "TDepartmentInfo remove fail." + tail},
         {[&] { return TDeptMemberInfo::getInstance()->remove(enterId); },
          "TDeptMemberInfo remove fail." + tail}},
        function);
}

}  // namespace parlo::service::enter
