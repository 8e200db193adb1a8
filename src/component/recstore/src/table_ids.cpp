// The one helper of sql_helpers.h that queries the open user database.
#include "interface/data_interface.h"
#include "recstore/databases.h"
#include "recstore/sql_helpers.h"

namespace qel::data {

int32_t next_table_id(const wchar_t* table) {
    isqlite3_db* const user = recstore::databases().user;
    if (!user || !table) return 100;
    std::wstring sql;
    const int64_t largest =
        user->execScalar(kx::format_wstring(sql, L"select max(ID) as MID from %ls", table).c_str());
    return largest <= 0 ? 100 : static_cast<int32_t>(largest + 1);
}

}  // namespace qel::data
