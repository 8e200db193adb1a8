#pragma once

#include "parlo/types/group.h"

namespace parlo::sqlite {
class SqlResult;
}

namespace parlo::database::user {

// The group record of a `select * from group_info` row (columns group_id to extend).
types::GroupInfo toGroupInfo(const sqlite::SqlResult& row);

}  // namespace parlo::database::user
