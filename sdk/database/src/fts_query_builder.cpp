#include "parlo_database/fts_query_builder.h"

#include <cstring>

namespace parlo::database {
namespace {

bool isAsciiPunctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

}  // namespace

FtsQueryBuilder::FtsQueryBuilder(const char* table, const char* text) : table_(table ? table : "") {
    const std::size_t length = text ? std::strlen(text) : 0;
    for (std::size_t i = 0; i < length;) {
        if (!isAsciiPunctuation(text[i])) {
            expression_ += text[i++];
            continue;
        }
        // A run of punctuation becomes one FTS5 string: '"' doubled for FTS5, '\'' for the SQL
        // literal the expression ends up in.
        expression_ += '"';
        std::size_t j = i;
        for (; j < length && isAsciiPunctuation(text[j]); ++j) {
            expression_ += text[j];
            if (text[j] == '\'' || text[j] == '"') expression_ += text[j];
        }
        expression_ += '"';
        if (j == length) break;
        if (text[j] == ' ') {
            expression_ += ' ';
            ++j;
        } else {
            expression_ += '+';
        }
        i = j;
    }
}

void FtsQueryBuilder::addColumn(const char* column) {
    columns_.emplace_back(column ? column : "");
}

std::string FtsQueryBuilder::build() const {
    std::string filter;
    if (columns_.empty()) {
        filter = expression_;
    } else {
        for (const std::string& column : columns_) {
            if (!filter.empty()) filter += " OR ";
            filter += column + ":" + expression_;
        }
    }
    return "select rowid from " + table_ + "('" + filter + "')";
}

}  // namespace parlo::database
