#pragma once

#include <cstdint>
#include <string>

#include "interface/istr.h"

// Helpers the table operations share when they build SQL text and fill records.
namespace qel::data {

// Replaces every occurrence of `pattern` (not empty) in `text`, searching on after each inserted
// replacement, so a replacement containing the pattern ends. Returns a copy of the result.
std::wstring replace_all(std::wstring& text, const std::wstring& pattern, const std::wstring& replacement);

// Doubles every single quote, for a text put between single quotes.
void sql_escape_quotes(std::wstring& text);

// Puts a backslash before every percent sign, for a `like` pattern whose escape is the backslash.
void sql_escape_like(std::wstring& text);

// The quote-doubled copy of `text` (null counts as empty); the caller's text is not changed.
std::wstring sql_quoted(const wchar_t* text);

// The id for a new row of `table` (a constant of the program): the largest ID plus 1, or 100 for
// an empty table, a failed query or no user database. Nothing is reserved.
int32_t next_table_id(const wchar_t* table);

// Assigns UTF-8 `text` (null counts as empty) to `target`.
void assign_utf8(const char* text, qel::kx::istr* target);

}  // namespace qel::data
