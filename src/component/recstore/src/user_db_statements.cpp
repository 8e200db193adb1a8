#include "recstore/user_db_statements.h"

#include <memory>

#include "recstore/databases.h"

namespace recstore {

isqlite3_db* user_db() {
    return databases().user;
}

bool post_user_statement(const std::wstring& sql) {
    return post_write(write_queue::user, std::make_unique<qel::data::thrd_data_t>(sql));
}

int32_t user_scalar(const std::wstring& sql) {
    isqlite3_db* const user = user_db();
    return user ? static_cast<int32_t>(user->execScalar(sql.c_str())) : -1;
}

bool user_table(const std::wstring& sql, isqlite3_table** out) {
    isqlite3_db* const user = user_db();
    return user && out && user->getTable(sql.c_str(), out);
}

}  // namespace recstore
