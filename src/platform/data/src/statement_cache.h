#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>

namespace data_dll {

// The prepared statements of one connection that no caller holds, by SQL text: the next caller of
// the same text takes one instead of preparing it again. One idle statement per text; past
// `capacity` texts the one used longest ago is finalized. Used under the connection's gate only,
// and a statement taken is the taker's alone until it is put back.
class statement_cache {
public:
    explicit statement_cache(std::size_t capacity) : capacity_(capacity) {}
    ~statement_cache() { clear(); }
    statement_cache(const statement_cache&) = delete;
    statement_cache& operator=(const statement_cache&) = delete;

    // The idle statement of `sql`, or null when there is none.
    sqlite3_stmt* take(std::string_view sql);
    // Keeps `statement` of `sql` for the next `take`, its run ended and its bindings cleared; it
    // is finalized instead when one of that text is already idle.
    void put(std::string_view sql, sqlite3_stmt* statement);
    // Finalizes every idle statement (before the connection closes).
    void clear();

private:
    struct text_hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    struct entry {
        sqlite3_stmt* idle = nullptr;  // null while taken
        uint64_t used = 0;
    };

    void drop_least_recently_used();

    const std::size_t capacity_;
    uint64_t uses_ = 0;
    std::unordered_map<std::string, entry, text_hash, std::equal_to<>> entries_;
};

}  // namespace data_dll
