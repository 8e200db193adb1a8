#pragma once

#include <ostream>

#include "parlo_database/sql_exception.h"

namespace parlo::sqlite {

// How the tables log a caught database error: "errcode=<code>, message=<text>, ".
inline std::ostream& operator<<(std::ostream& out, const SqlException& e) {
    return out << "errcode=" << e.getCode() << ", message=" << e.getMessage() << ", ";
}

}  // namespace parlo::sqlite
