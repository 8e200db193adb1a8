#include "recstore/user_config_op.h"

#include <memory>

#include "recstore/bound_sql.h"
#include "recstore/databases.h"
#include "recstore/db_write_threads.h"
#include "recstore/number_text.h"
#include "recstore/sql_helpers.h"

namespace qel::data {

const wchar_t* user_config_impl::name() {
    return kx::recstore_names::iuser_config;
}

isqlite3_db* user_config_impl::database() const {
    return system_ ? recstore::databases().system : recstore::databases().user;
}

bool user_config_impl::BeginTransaction() {
    isqlite3_db* const db = database();
    return db && db->BeginTransaction();
}

bool user_config_impl::CommitTransaction() {
    isqlite3_db* const db = database();
    return db && db->CommitTransaction();
}

bool user_config_impl::RollbackTransaction() {
    isqlite3_db* const db = database();
    return db && db->RollbackTransaction();
}

uint8_t user_config_impl::set_system(uint8_t flag) {
    system_ = flag ? 1 : 0;
    return flag;
}

bool user_config_impl::stored(const wchar_t* key, std::wstring* value) const {
    if (!key) return false;
    bool found = false;
    recstore::bound_query(database(), "select value from config where key = ?;", {key},
                          [&](isqlite3_query& row) {
                              if (!found) *value = row.get_text(0, L"");
                              found = true;
                          });
    return found;
}

bool user_config_impl::get_by_key(const wchar_t* key, kx::istr** out, const wchar_t* fallback) {
    if (!out) return false;
    auto* text = new kx::str_impl;
    *out = text;
    std::wstring value;
    const bool found = stored(key, &value);
    text->assign_string(found ? value : std::wstring(fallback ? fallback : L""));
    return found;
}

bool user_config_impl::replace(const wchar_t* key, const wchar_t* value) {
    if (!key || !value) return false;
    auto item = std::make_unique<thrd_data_t>();
    kx::format_wstring(item->text, L"replace into config (key, value) values('%ls', '%ls');",
                       sql_quoted(key).c_str(), sql_quoted(value).c_str());
    item->type = recstore::item_type::user_config;
    // The database is the one chosen now; a later set_system does not move a queued write.
    item->flag = system_;
    recstore::post_write(recstore::write_queue::user, std::move(item));
    return true;
}

int32_t user_config_impl::get_int(const wchar_t* key, int32_t fallback) {
    std::wstring value;
    return stored(key, &value) ? recstore::text_to_int(value) : fallback;
}

int64_t user_config_impl::get_int64(const wchar_t* key, int64_t fallback) {
    std::wstring value;
    return stored(key, &value) ? recstore::text_to_int64(value) : fallback;
}

double user_config_impl::get_double(const wchar_t* key, double fallback) {
    std::wstring value;
    return stored(key, &value) ? recstore::text_to_double(value) : fallback;
}

bool user_config_impl::set_int(const wchar_t* key, int32_t value) {
    return replace(key, std::to_wstring(value).c_str());
}

bool user_config_impl::set_int64(const wchar_t* key, int64_t value) {
    return replace(key, std::to_wstring(value).c_str());
}

bool user_config_impl::set_double(const wchar_t* key, double value) {
    return replace(key, recstore::double_to_text(value).c_str());
}

bool user_config_impl::check_version() {
    if (get_int(L"version", 0) != 100) replace(L"version", L"100");
    return true;
}

}  // namespace qel::data
