#pragma once

#include "parlo/types/enterprise.h"

namespace parlo::sqlite {
class SqlResult;
}

namespace parlo::database::user {

// The enterprise record of a `select * from enter_info` row (columns enter_id to extend).
types::EnterInfo toEnterInfo(const sqlite::SqlResult& row);

}  // namespace parlo::database::user
