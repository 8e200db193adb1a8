#pragma once

#include <functional>
#include <string>

#include "interface/chat_log_interface.h"
#include "recstore/bound_sql.h"

// The bound queries the chat log's reads and searches share.
namespace recstore::chat_log_query {

// A set of chat_log rows: a where condition with its values.
struct row_set {
    std::string where;
    sql_values values;

    // This set narrowed by one more condition.
    row_set and_also(const std::string& condition, const sql_values& more) const;
};

// The rows of a conversation; with `visible_only` those whose status is not 0.
row_set conversation(int32_t chat_type, const wchar_t* session_id, bool visible_only);

// The keyword as a pattern for "like ? escape '\'": '\' and '%' match themselves, '_' any one
// character, the text found anywhere.
std::wstring keyword_pattern(const wchar_t* keyword);

bool count(const row_set& rows, int32_t* out);
// Every column of the rows, followed by `tail` (order and limit) with its values.
bool select(const row_set& rows, const std::string& tail, const sql_values& tail_values,
            isqlite3_table** out);
// Page `page` of the rows in time order, by the store's page window over their count.
bool page(const row_set& rows, int32_t page_size, int32_t page, isqlite3_table** out);
// The page and position of the first row of `paged` at or after `time`, and that page.
bool locate(const row_set& paged, int64_t time, int32_t page_size, int32_t* page_number, int32_t* position,
            isqlite3_table** out);
// The time of the first row of `msgid`; 0 when it is not stored.
int64_t time_of(const wchar_t* msgid);

// The current row as a record; lists leave `offline` 0.
void fill_record(isqlite3_table* table, qel::data::ichat_log_info* record, bool with_offline);
// A new list handed out through `out` first, then filled from the table `read` produces.
// The rows come newest first when `reversed` (lists built from a descending query the other
// way round). False when `read` fails.
bool list_of(qel::kx::ivec_dll** out, const std::function<bool(isqlite3_table**)>& read,
             bool reversed = false);

}  // namespace recstore::chat_log_query
