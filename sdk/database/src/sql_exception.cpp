/*
 * Every error logs its code and text as it is constructed, so even one that is caught and dropped
 * leaves a trace.
 */
#include "parlo_database/sql_exception.h"

#include "parlo_core/log.h"

namespace parlo::sqlite {

SqlException::SqlException(int code, const char* message) : code_(code), message_(message ? message : "") {
    PARLO_LOGE << " code=" << code << ","
               << " msg=" << message << ",";
}

SqlException::SqlException(int code, const std::string& message) : SqlException(code, message.c_str()) {}

}  // namespace parlo::sqlite
