#pragma once

#include <string>
#include <vector>

namespace parlo::database {

// Turns a user's search text into an FTS5 match expression that no text can break: every term
// (the text between blanks: space, tab, CR, LF) becomes a quoted FTS5 string, so operator words,
// punctuation and control bytes are only searched for. A text without terms matches no row. The
// expression is wrapped into the table-valued sub-select "select rowid from <table>('<filter>')".
class FtsQueryBuilder {
public:
    FtsQueryBuilder(const char* table, const char* text);

    void addColumn(const char* column);
    std::string build() const;

private:
    std::string table_;
    std::string expression_;
    std::vector<std::string> columns_;
};

}  // namespace parlo::database
