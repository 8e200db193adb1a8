#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace parlo::database {

// Turns a user's search text into an FTS5 match expression that no text can break: every term
// (the text between blanks: space, tab, CR, LF) becomes a quoted FTS5 string, so operator words,
// punctuation and control bytes are only searched for. A text without terms matches no row. The
// user's text never becomes SQL: the table-valued sub-select "select rowid from <table>(<parameter>)"
// takes the filter as a bound parameter.
class FtsQueryBuilder {
public:
    FtsQueryBuilder(const char* table, const char* text);

    void addColumn(const char* column);
    // Every term is looked for among the characters filed under `key` (parlo_database/fts_key.h)
    // only: the index finds those rows without reading the others.
    void requireKey(std::string_view key);
    // The match expression, limited to the columns added: the value to bind to the parameter.
    std::string filter() const;
    // The sub-select; `parameter` is its SQL parameter ("?", "?6", ...).
    std::string build(const char* parameter = "?") const;

private:
    std::string expression() const;

    std::string table_;
    std::vector<std::string> terms_;
    std::string key_;
    std::vector<std::string> columns_;
};

}  // namespace parlo::database
