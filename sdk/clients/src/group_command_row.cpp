#include "parlo_clients/group_command_row.h"

#include "parlo_tables/t_group_info.h"
#include "parlo_tables/t_group_member_info.h"

namespace parlo::service::group {

using database::user::TGroupInfo;
using database::user::TGroupMemberInfo;

// Only a database error (1) fails a step: no row to delete (2) is a group never stored locally.
GroupRemoval removeGroupLocally(std::uint32_t groupNumber) {
    database::AutoTransaction transaction(TGroupInfo::getInstance());
    if (TGroupInfo::getInstance()->remove(groupNumber) == 1) {
        transaction.rollback();
        return GroupRemoval::cardFailed;
    }
    if (TGroupMemberInfo::getInstance()->remove(groupNumber) == 1) {
        transaction.rollback();
        return GroupRemoval::membersFailed;
    }
    return GroupRemoval::done;
}

}  // namespace parlo::service::group
