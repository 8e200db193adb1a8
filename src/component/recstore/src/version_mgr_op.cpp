#include "recstore/version_mgr_op.h"

#include <memory>

#include "recstore/bound_sql.h"
#include "recstore/databases.h"
#include "recstore/sql_helpers.h"

namespace qel::data {
namespace {

// Queues one upsert of `column` for the pair: two setters of a new pair in one write period
// then leave the later value instead of a failing second insert. The other number of a new row
// is 0.
void queue_upsert(const wchar_t* column, const wchar_t* id, int32_t type, int32_t value) {
    if (!recstore::databases().user) return;
    const bool is_version = std::wstring(column) == L"version";
    std::wstring sql;
    kx::format_wstring(sql,
                       L"insert into version_mgr (id, type, version, flag) values ('%ls', %d, %d, %d) "
                       L"on conflict (id, type) do update set %ls = excluded.%ls;",
                       sql_quoted(id).c_str(), type, is_version ? value : 0, is_version ? 0 : value, column,
                       column);
    recstore::post_write(recstore::write_queue::user, std::make_unique<thrd_data_t>(std::move(sql)));
}

int32_t read_number(const char* sql, const wchar_t* id, int32_t type) {
    const std::wstring type_text = std::to_wstring(type);
    int32_t value = 0;
    bool first = true;
    recstore::bound_query(recstore::databases().user, sql, {id ? id : L"", type_text.c_str()},
                          [&](isqlite3_query& row) {
                              if (first) value = row.get_int(0, 0);
                              first = false;
                          });
    return value;
}

}  // namespace

version_mgr_op::version_mgr_op() : db_transaction_slots(recstore::databases().user) {}

const wchar_t* version_mgr_op::name() {
    return kx::recstore_names::iversion_mgr;
}

void version_mgr_op::set_version(const wchar_t* id, int32_t type, int32_t version) {
    queue_upsert(L"version", id, type, version);
}

int32_t version_mgr_op::get_version(const wchar_t* id, int32_t type) {
    return read_number("select version from version_mgr where id = ? and type = ?;", id, type);
}

void version_mgr_op::set_flag(const wchar_t* id, int32_t type, int32_t flag) {
    queue_upsert(L"flag", id, type, flag);
}

int32_t version_mgr_op::get_flag(const wchar_t* id, int32_t type) {
    return read_number("select flag from version_mgr where id = ? and type = ?;", id, type);
}

}  // namespace qel::data
