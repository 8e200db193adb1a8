#include "recstore/notice_writes.h"

#include <memory>

#include "recstore/databases.h"
#include "recstore/db_write_threads.h"
#include "recstore/sql_helpers.h"

namespace qel::data::notice_writes {

bool business_open() {
    return recstore::databases().business != nullptr;
}

bool post_statement(const std::wstring& sql) {
    if (!business_open()) return false;
    return recstore::post_write(recstore::write_queue::business, std::make_unique<thrd_data_t>(sql));
}

bool post_batch(qel::kx::ivec_str* statements) {
    auto item = std::make_unique<thrd_data_t>();
    item->type = recstore::item_type::business_batch;
    item->list = statements;
    if (!business_open()) return false;
    return recstore::post_write(recstore::write_queue::business, std::move(item));
}

std::wstring literal(const wchar_t* text) {
    return text ? L"'" + sql_quoted(text) + L"'" : L"NULL";
}

}  // namespace qel::data::notice_writes
