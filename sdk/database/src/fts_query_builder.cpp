#include "parlo_database/fts_query_builder.h"

#include <cstring>
#include <string_view>

#include "parlo_database/fts_key.h"

namespace parlo::database {
namespace {

// The bytes FTS5's query syntax itself reads as blanks between terms.
bool isQuerySpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// `term` as one FTS5 string, its '"' doubled. Inside a string no word (AND, OR, NOT, NEAR) and no
// byte is syntax, and the tokenizer turns its text into the same phrase the bare term would have
// been.
void appendString(std::string& out, std::string_view term) {
    out += '"';
    for (const char c : term) {
        out += c;
        if (c == '"') out += c;
    }
    out += '"';
}

}  // namespace

FtsQueryBuilder::FtsQueryBuilder(const char* table, const char* text) : table_(table ? table : "") {
    const std::string_view keyword = text ? std::string_view(text, std::strlen(text)) : std::string_view();
    for (std::size_t i = 0; i < keyword.size();) {
        if (isQuerySpace(keyword[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < keyword.size() && !isQuerySpace(keyword[end])) ++end;
        terms_.emplace_back(keyword.substr(i, end - i));
        i = end;
    }
}

void FtsQueryBuilder::requireKey(std::string_view key) {
    key_ = ftsKey(key);
}

std::string FtsQueryBuilder::expression() const {
    // An empty phrase matches no row, where an empty expression would be a syntax error.
    if (terms_.empty()) return "\"\"";
    std::string expression;
    for (const std::string& term : terms_) {
        if (!expression.empty()) expression += ' ';
        appendString(expression, key_ + term);
    }
    return expression;
}

void FtsQueryBuilder::addColumn(const char* column) {
    columns_.emplace_back(column ? column : "");
}

std::string FtsQueryBuilder::filter() const {
    const std::string terms = expression();
    if (columns_.empty()) return terms;
    std::string filter;
    for (const std::string& column : columns_) {
        if (!filter.empty()) filter += " OR ";
        filter += column + ":" + terms;
    }
    return filter;
}

std::string FtsQueryBuilder::build(const char* parameter) const {
    return "select rowid from " + table_ + "(" + parameter + ")";
}

}  // namespace parlo::database
