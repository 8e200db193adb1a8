#include "recstore/bound_sql.h"

#include <optional>

#include "framework/text.h"

namespace recstore {
namespace {

// The rows of a bound query held in memory, for callers that read result tables by column name.
class memory_table final : public isqlite3_table {
public:
    explicit memory_table(std::vector<std::string> columns) : columns_(std::move(columns)) {}

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"isqlite3_table"; }
    int32_t row_count() override { return static_cast<int32_t>(rows_.size()); }
    const char* field_value(const char* column, const char* fallback) override {
        if (!column) return fallback;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (columns_[i] == column) return fieldText(static_cast<int32_t>(i), fallback);
        }
        return fallback;
    }
    const char* fieldText(int32_t column, const char* fallback) override {
        const std::optional<std::string>* value = at(column);
        return value && *value ? (*value)->c_str() : fallback;
    }
    const wchar_t* fieldWText(int32_t column, const wchar_t* fallback) override {
        const std::optional<std::string>* value = at(column);
        if (!value || !*value) return fallback;
        wide_ = kx_wide(**value);
        return wide_.c_str();
    }
    bool set_row(int32_t row) override {
        if (row < 0 || row >= row_count()) return false;
        current_ = row;
        return true;
    }

    void add_row(std::vector<std::optional<std::string>> row) { rows_.push_back(std::move(row)); }

private:
    static std::wstring kx_wide(const std::string& text) { return qel::kx::utility::utf8_to_wide(text); }
    const std::optional<std::string>* at(int32_t column) const {
        if (rows_.empty() || column < 0 || static_cast<std::size_t>(column) >= columns_.size())
            return nullptr;
        return &rows_[static_cast<std::size_t>(current_)][static_cast<std::size_t>(column)];
    }

    std::vector<std::string> columns_;
    std::vector<std::vector<std::optional<std::string>>> rows_;
    int32_t current_ = 0;
    std::wstring wide_;
};

// The statement of `sql` with `values` bound from parameter 1; null on failure.
isqlite3_stmt* prepare(isqlite3_db* db, const std::string& sql, const sql_values& values) {
    isqlite3_stmt* statement = nullptr;
    if (!db || !db->compileStatement(sql.c_str(), &statement) || !statement) return nullptr;
    if (bind_values(statement, values)) return statement;
    statement->release();
    return nullptr;
}

// Calls `each_row` for every row of the prepared statement; false when it cannot run.
bool run_rows(isqlite3_stmt* prepared, const std::function<void(isqlite3_query&)>& each_row) {
    qel::kx::iface_holder<isqlite3_stmt> statement(prepared);
    isqlite3_query* query = nullptr;
    if (!statement || !statement->execQuery(&query) || !query) return false;
    qel::kx::iface_holder<isqlite3_query> rows(query);
    for (; !query->eof(); query->next_row()) each_row(*query);
    return true;
}

// Runs the prepared statement and hands its cursor to `read` (one call for every row).
template <class Read>
bool read_column(isqlite3_stmt* prepared, Read&& read) {
    qel::kx::iface_holder<isqlite3_stmt> statement(prepared);
    isqlite3_query* query = nullptr;
    if (!statement || !statement->execQuery(&query) || !query) return false;
    qel::kx::iface_holder<isqlite3_query> rows(query);
    return read(*query);
}

}  // namespace

bool bind_values(isqlite3_stmt* statement, const sql_values& values) {
    int32_t index = 1;
    for (const sql_value& value : values) {
        const bool bound = std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int32_t>) return statement->bind_int(index, v);
                if constexpr (std::is_same_v<T, int64_t>) return statement->bind_int64(index, v);
                if constexpr (std::is_same_v<T, std::wstring>) return statement->bind_text(index, v.c_str());
            },
            value);
        if (!bound) return false;
        ++index;
    }
    return true;
}

int32_t bound_exec(isqlite3_db* db, const std::string& sql, const sql_values& values) {
    qel::kx::iface_holder<isqlite3_stmt> statement(prepare(db, sql, values));
    return statement ? statement->execDML() : -1;
}

bool bound_query(isqlite3_db* db, const std::string& sql, const sql_values& values,
                 const std::function<void(isqlite3_query&)>& each_row) {
    return run_rows(prepare(db, sql, values), each_row);
}

bool bound_query(isqlite3_db* db, const std::string& sql, std::initializer_list<const wchar_t*> texts,
                 const std::function<void(isqlite3_query&)>& each_row) {
    isqlite3_stmt* statement = nullptr;
    if (!db || !db->compileStatement(sql.c_str(), &statement) || !statement) return false;
    int32_t index = 1;
    for (const wchar_t* text : texts) statement->bind_text(index++, text);
    return run_rows(statement, each_row);
}

bool bound_texts(isqlite3_db* db, const std::string& sql, const sql_values& values, int32_t column,
                 qel::kx::text_list* out) {
    return out && read_column(prepare(db, sql, values), [&](isqlite3_query& rows) { return rows.read_texts(column, out); });
}

bool bound_int64s(isqlite3_db* db, const std::string& sql, const sql_values& values, int32_t column,
                  std::vector<int64_t>* out) {
    return out &&
           read_column(prepare(db, sql, values), [&](isqlite3_query& rows) { return rows.read_int64s(column, 0, out); });
}

bool bound_scalar(isqlite3_db* db, const std::string& sql, const sql_values& values, int64_t* out) {
    return out && read_column(prepare(db, sql, values), [&](isqlite3_query& rows) {
               *out = rows.eof() ? 0 : rows.get_int64(0, 0);
               return true;
           });
}

bool bound_table(isqlite3_db* db, const std::string& sql, const sql_values& values,
                 const std::vector<std::string>& columns, isqlite3_table** out) {
    qel::kx::iface_holder<isqlite3_stmt> statement(prepare(db, sql, values));
    isqlite3_query* query = nullptr;
    if (!out || !statement || !statement->execQuery(&query) || !query) return false;
    qel::kx::iface_holder<isqlite3_query> rows(query);
    auto* table = new memory_table(columns);
    for (; !query->eof(); query->next_row()) {
        std::vector<std::optional<std::string>> row;
        row.reserve(columns.size());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const wchar_t* text = query->get_text(static_cast<int32_t>(i), nullptr);
            row.push_back(text ? std::optional(qel::kx::utility::wide_to_utf8(text)) : std::nullopt);
        }
        table->add_row(std::move(row));
    }
    *out = table;
    return true;
}

std::wstring statement_sql(isqlite3_stmt& statement) {
    std::wstring text;
    statement.sql_text(&text);
    return text;
}

}  // namespace recstore
