#pragma once

#include <string>

#include "interface/data_interface.h"
#include "interface/log_interface.h"

// What the user and friend operations share.
namespace recstore::user_op_support {

isqlite3_db* user_db();
bool has_text(const wchar_t* text);
// Queues one statement to the user write thread.
bool post_statement(const std::wstring& sql);

// Writes a line to the module's log at error level with the user store's source name.
template <class... Args>
void log_error(int line, const wchar_t* format, Args... args) {
    log_interface::instance()->write(QEL_BUG | QEL_LM_ERROR, L"src/component/recstore/userinfo_op", line,
                                     format, args...);
}

}  // namespace recstore::user_op_support
