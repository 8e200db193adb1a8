#pragma once

#include <cstdint>
#include <sqlite3.h>
#include <string>

#include "wide_text.h"

namespace parlo::sqlite::detail {

// Column `index` of the row a statement stands on.
struct Column {
    sqlite3_stmt* statement;
    int index;
};

// The SQLite calls that read one value, for a statement's column and for a value of the row a
// pre-update hook sees.
inline int toInt(Column c) {
    return sqlite3_column_int(c.statement, c.index);
}
inline int toInt(sqlite3_value* v) {
    return sqlite3_value_int(v);
}
inline sqlite3_int64 toInt64(Column c) {
    return sqlite3_column_int64(c.statement, c.index);
}
inline sqlite3_int64 toInt64(sqlite3_value* v) {
    return sqlite3_value_int64(v);
}
inline double toDouble(Column c) {
    return sqlite3_column_double(c.statement, c.index);
}
inline double toDouble(sqlite3_value* v) {
    return sqlite3_value_double(v);
}
inline const unsigned char* toText(Column c) {
    return sqlite3_column_text(c.statement, c.index);
}
inline const unsigned char* toText(sqlite3_value* v) {
    return sqlite3_value_text(v);
}
inline const void* toText16(Column c) {
    return sqlite3_column_text16(c.statement, c.index);
}
inline const void* toText16(sqlite3_value* v) {
    return sqlite3_value_text16(v);
}
inline const void* toBlob(Column c) {
    return sqlite3_column_blob(c.statement, c.index);
}
inline const void* toBlob(sqlite3_value* v) {
    return sqlite3_value_blob(v);
}
inline int byteCount(Column c) {
    return sqlite3_column_bytes(c.statement, c.index);
}
inline int byteCount(sqlite3_value* v) {
    return sqlite3_value_bytes(v);
}
inline int byteCount16(Column c) {
    return sqlite3_column_bytes16(c.statement, c.index);
}
inline int byteCount16(sqlite3_value* v) {
    return sqlite3_value_bytes16(v);
}

// The typed readers of value i, over `fetch(i)`, which finds the value (a Column or an
// sqlite3_value*). Sizes are read after the value itself, as SQLite asks.
template <class Fetch>
class ValueReader {
public:
    explicit ValueReader(Fetch fetch) : fetch_(fetch) {}

    int getInt(int i) const { return toInt(fetch_(i)); }
    std::int64_t getInt64(int i) const { return toInt64(fetch_(i)); }
    std::uint64_t getUInt64(int i) const { return static_cast<std::uint64_t>(toInt64(fetch_(i))); }
    double getDouble(int i) const { return toDouble(fetch_(i)); }

    // UTF-8; empty for NULL.
    std::string getText(int i) const {
        const auto value = fetch_(i);
        const unsigned char* text = toText(value);
        if (text == nullptr) return {};
        return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(byteCount(value)));
    }

    // Read as UTF-16, given as wide text; empty for NULL.
    std::wstring getText16(int i) const {
        const auto value = fetch_(i);
        const void* text = toText16(value);
        if (text == nullptr) return {};
        return fromUtf16(text, static_cast<std::size_t>(byteCount16(value)));
    }

    const void* getBlob(int i, int& size) const {
        const auto value = fetch_(i);
        const void* data = toBlob(value);
        size = byteCount(value);
        return data;
    }

private:
    Fetch fetch_;
};

}  // namespace parlo::sqlite::detail
