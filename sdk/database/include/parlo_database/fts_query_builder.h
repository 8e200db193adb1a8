#pragma once

#include <string>
#include <vector>

namespace parlo::database {

// Turns a user's search text into an FTS5 match expression that cannot break the query syntax
// (every run of ASCII punctuation becomes a quoted FTS5 string) and wraps it into the
// table-valued sub-select "select rowid from <table>('<filter>')".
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
