/*
 * Runs prepared SQLite statements and walks their rows under the connection's gate. A statement
 * and the cursor from its execQuery work on one shared sqlite3_stmt, so the cursor's position is
 * that of the statement itself. execQuery has already taken the first step: a new cursor stands on
 * its first row or at its end. Single values are read through value_at, whole columns through
 * read_rest, and both ways move on through step.
 */
#include "statement.h"

#include <algorithm>

#include "framework/text.h"

namespace data_dll {
namespace {

// The length of the leading bytes of `bytes` that are ASCII and not NUL.
std::size_t ascii_prefix(std::string_view bytes) {
    std::size_t i = 0;
    for (; i < bytes.size(); ++i) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for ASCII without
        // this cast.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0 || byte >= 0x80) break;
    }
    return i;
}

}  // namespace

// The gate is a local, let go before the member conn drops its reference, so the connection cannot
// end while its own lock is held.
prepared::~prepared() {
    auto held_gate = conn->lock();
    conn->give_back(sql, held, generation);
}

// SQLite numbers parameters from 1 and refuses a bind while a run is on a row. execDML resets
// after itself, so new values can follow directly; after an execQuery that found a row, reset
// comes first.
template <class Bind>
bool statement::bind(Bind&& call) {
    auto held_gate = prepared_->conn->lock();
    if (!prepared_->conn->database_of(prepared_->generation)) return false;
    return call(prepared_->held) == SQLITE_OK;
}

bool statement::bind_int64(int32_t index, int64_t value) {
    return bind([&](sqlite3_stmt* s) { return sqlite3_bind_int64(s, index, value); });
}

// Goes in as 64 bits so that values above 2147483647 stay positive: sqlite3_bind_int would store
// 4294967295 as -1.
bool statement::bind_uint(int32_t index, uint32_t value) {
    return bind([&](sqlite3_stmt* s) { return sqlite3_bind_int64(s, index, value); });
}

bool statement::bind_int(int32_t index, int32_t value) {
    return bind([&](sqlite3_stmt* s) { return sqlite3_bind_int(s, index, value); });
}

bool statement::bind_text(int32_t index, const wchar_t* value) {
    if (!value) return bind([&](sqlite3_stmt* s) { return sqlite3_bind_null(s, index); });
    const std::string text = qel::kx::utility::wide_to_utf8(value);
    return bind([&](sqlite3_stmt* s) {
        return sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    });
}

int32_t statement::execDML() {
    auto held_gate = prepared_->conn->lock();
    sqlite3* db = prepared_->conn->database_of(prepared_->generation);
    if (!db) return -1;
    sqlite3_reset(prepared_->held);
    int rc;
    while ((rc = sqlite3_step(prepared_->held)) == SQLITE_ROW) {
    }
    // The count belongs to the whole connection, so it is read under the same gate as the run,
    // before another statement can change it.
    const int32_t changed = rc == SQLITE_DONE ? sqlite3_changes(db) : -1;
    sqlite3_reset(prepared_->held);
    return changed;
}

bool statement::execQuery(isqlite3_query** out) {
    if (!out) return false;
    auto held_gate = prepared_->conn->lock();
    if (!prepared_->conn->database_of(prepared_->generation)) return false;
    sqlite3_reset(prepared_->held);
    const int rc = sqlite3_step(prepared_->held);
    // SQLITE_DONE here is an empty result and still gives a cursor, already at its end. On failure
    // `out` is left untouched.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        sqlite3_reset(prepared_->held);
        return false;
    }
    *out = new query(prepared_, rc == SQLITE_ROW);
    return true;
}

bool statement::reset() {
    auto held_gate = prepared_->conn->lock();
    sqlite3_reset(prepared_->held);
    return sqlite3_clear_bindings(prepared_->held) == SQLITE_OK;
}

bool statement::sql_text(std::wstring* out) {
    if (!out) return false;
    auto held_gate = prepared_->conn->lock();
    const char* text = sqlite3_sql(prepared_->held);
    *out = qel::kx::utility::utf8_to_wide(text ? text : "");
    return true;
}

query::query(std::shared_ptr<prepared> shared, bool at_row)
    : prepared_(std::move(shared)),
      columns_(sqlite3_column_count(prepared_->held)),
      at_row_(at_row),
      texts_(static_cast<std::size_t>(columns_)) {}

sqlite3_stmt* query::value_at(int32_t column) const {
    if (!at_row_ || !prepared_->conn->database_of(prepared_->generation)) return nullptr;
    if (column < 0 || column >= columns_) return nullptr;
    if (sqlite3_column_type(prepared_->held, column) == SQLITE_NULL) return nullptr;
    return prepared_->held;
}

int32_t query::get_int(int32_t column, int32_t fallback) {
    auto held_gate = prepared_->conn->lock();
    sqlite3_stmt* s = value_at(column);
    return s ? sqlite3_column_int(s, column) : fallback;
}

int64_t query::get_int64(int32_t column, int64_t fallback) {
    auto held_gate = prepared_->conn->lock();
    sqlite3_stmt* s = value_at(column);
    return s ? sqlite3_column_int64(s, column) : fallback;
}

const wchar_t* query::get_text(int32_t column, const wchar_t* fallback) {
    auto held_gate = prepared_->conn->lock();
    sqlite3_stmt* s = value_at(column);
    if (!s) return fallback;
    return texts_.text(static_cast<std::size_t>(column), [&] {
        // The text is fetched before its length, since fetching may convert the value: an integer
        // 42 gives "42" and then 2 bytes.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return std::string_view(text ? text : "", text ? static_cast<std::size_t>(sqlite3_column_bytes(s, column)) : 0);
    });
}

bool query::eof() {
    return !at_row_;
}

// False means the last row was passed, the step failed or the file closed; only read_rest passes
// on step's own result, which tells these apart.
bool query::next_row() {
    auto held_gate = prepared_->conn->lock();
    step();
    return at_row_;
}

bool query::step() {
    texts_.next_row();
    // A finished statement is not stepped again: SQLite would start it over and bring the first
    // row back.
    if (!at_row_) return true;
    if (!prepared_->conn->database_of(prepared_->generation)) {
        at_row_ = false;
        return false;
    }
    const int rc = sqlite3_step(prepared_->held);
    at_row_ = rc == SQLITE_ROW;
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool query::file_gone() {
    if (!at_row_ || prepared_->conn->database_of(prepared_->generation)) return false;
    at_row_ = false;
    return true;
}

template <typename Read>
bool query::read_rest(int32_t column, Read read) {
    auto held_gate = prepared_->conn->lock();
    // `read` touches the statement before step makes its own check, so a closed file has to be
    // caught here.
    if (file_gone()) return false;
    const bool has_column = column >= 0 && column < columns_;
    while (at_row_) {
        read(prepared_->held, has_column);
        if (!step()) return false;
    }
    return true;
}

bool query::read_texts(int32_t column, qel::kx::text_list* out) {
    if (!out) return false;
    // The rows go out without a call, a lock or a column buffer per row.
    return read_rest(column, [&](sqlite3_stmt* s, bool has_column) {
        // NULL gives no text: an empty one. A text ends at its first NUL, as get_text's does.
        const auto* text = has_column ? reinterpret_cast<const char*>(sqlite3_column_text(s, column)) : nullptr;
        const std::string_view bytes(text ? text : "", text ? static_cast<std::size_t>(sqlite3_column_bytes(s, column)) : 0);
        // ASCII up to the end or a NUL is widened straight into the list; other text goes
        // through the conversion get_text uses.
        const std::size_t ascii = ascii_prefix(bytes);
        // The size test comes first and keeps bytes[ascii] within the text. "abc" goes in as 3
        // characters and "ab", NUL, "c" as 2; "a" followed by byte 0xC3 stops at 1 and is
        // converted whole.
        if (ascii == bytes.size() || bytes[ascii] == '\0')
            out->push_back(ascii, [&](wchar_t* first) { std::copy_n(bytes.data(), ascii, first); });
        else
            out->push_back(texts_.converted(bytes).c_str());
    });
}

bool query::read_int64s(int32_t column, int64_t fallback, std::vector<int64_t>* out) {
    if (!out) return false;
    return read_rest(column, [&](sqlite3_stmt* s, bool has_column) {
        // A NULL or a column out of range still adds an entry, so `out` grows by one for each row
        // read.
        out->push_back(has_column && sqlite3_column_type(s, column) != SQLITE_NULL ? sqlite3_column_int64(s, column)
                                                                                  : fallback);
    });
}

}  // namespace data_dll
