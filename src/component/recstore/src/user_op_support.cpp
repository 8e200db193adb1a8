#include "recstore/user_op_support.h"

#include "recstore/databases.h"
#include "recstore/db_write_threads.h"

namespace recstore::user_op_support {

isqlite3_db* user_db() {
    return databases().user;
}

bool has_text(const wchar_t* text) {
    return text && *text;
}

bool post_statement(const std::wstring& sql) {
    return post_write(write_queue::user, std::make_unique<qel::data::thrd_data_t>(sql));
}

}  // namespace recstore::user_op_support
