#include "result_table.h"

#include "framework/text.h"

namespace data_dll {

result_table::result_table(sqlite3_stmt* statement) {
    const int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i) {
        const char* column = sqlite3_column_name(statement, i);
        columns_.emplace_back(column ? column : "");
    }
}

void result_table::add_row(sqlite3_stmt* statement) {
    auto& row = rows_.emplace_back();
    row.reserve(columns_.size());
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        if (text)
            row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, i))));
        else
            row.emplace_back(std::nullopt);
    }
}

int32_t result_table::row_count() {
    return static_cast<int32_t>(rows_.size());
}

const std::optional<std::string>* result_table::cell(int32_t column) const {
    if (current_ < 0 || current_ >= static_cast<int32_t>(rows_.size())) return nullptr;
    if (column < 0 || column >= static_cast<int32_t>(columns_.size())) return nullptr;
    return &rows_[current_][column];
}

const char* result_table::field_value(const char* column, const char* fallback) {
    if (!column) return fallback;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i] == column) return fieldText(static_cast<int32_t>(i), fallback);
    }
    return fallback;
}

const char* result_table::fieldText(int32_t column, const char* fallback) {
    const auto* value = cell(column);
    return value && *value ? (*value)->c_str() : fallback;
}

const wchar_t* result_table::fieldWText(int32_t column, const wchar_t* fallback) {
    const auto* value = cell(column);
    if (!value || !*value) return fallback;
    auto [entry, added] = wide_fields_.try_emplace(column);
    if (added) entry->second = qel::kx::utility::utf8_to_wide(**value);
    return entry->second.c_str();
}

bool result_table::set_row(int32_t row) {
    if (row < 0 || row >= static_cast<int32_t>(rows_.size())) return false;
    if (row != current_) wide_fields_.clear();
    current_ = row;
    return true;
}

}  // namespace data_dll
