#include "result_table.h"

namespace data_dll {
namespace {

std::vector<std::string> column_names(sqlite3_stmt* statement) {
    std::vector<std::string> names;
    const int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i) {
        const char* column = sqlite3_column_name(statement, i);
        names.emplace_back(column ? column : "");
    }
    return names;
}

}  // namespace

result_table::result_table(sqlite3_stmt* statement)
    : columns_(column_names(statement)), wide_(columns_.size()) {}

void result_table::add_row(sqlite3_stmt* statement) {
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        if (!text) {
            cells_.push_back({cell::null, 0});
            continue;
        }
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, i));
        cells_.push_back({bytes_.size(), size});
        bytes_.append(text, size).push_back('\0');
    }
    ++rows_;
}

int32_t result_table::row_count() {
    return rows_;
}

const result_table::cell* result_table::at(int32_t column) const {
    if (current_ < 0 || current_ >= rows_) return nullptr;
    if (column < 0 || column >= static_cast<int32_t>(columns_.size())) return nullptr;
    const cell& value = cells_[static_cast<std::size_t>(current_) * columns_.size() + static_cast<std::size_t>(column)];
    return value.offset == cell::null ? nullptr : &value;
}

const char* result_table::field_value(const char* column, const char* fallback) {
    if (!column) return fallback;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i] == column) return fieldText(static_cast<int32_t>(i), fallback);
    }
    return fallback;
}

const char* result_table::fieldText(int32_t column, const char* fallback) {
    const cell* value = at(column);
    return value ? bytes_.data() + value->offset : fallback;
}

const wchar_t* result_table::fieldWText(int32_t column, const wchar_t* fallback) {
    const cell* value = at(column);
    if (!value) return fallback;
    return wide_.text(static_cast<std::size_t>(column),
                      [&] { return std::string_view(bytes_.data() + value->offset, value->size); });
}

bool result_table::set_row(int32_t row) {
    if (row < 0 || row >= rows_) return false;
    if (row != current_) wide_.next_row();
    current_ = row;
    return true;
}

}  // namespace data_dll
