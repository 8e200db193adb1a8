/*
 * Lends prepared statements out by SQL text; an entry stays in the map while its statement is out,
 * so that put can fill it again.
 */
#include "statement_cache.h"

#include <algorithm>
#include <utility>

namespace data_dll {

sqlite3_stmt* statement_cache::take(std::string_view sql) {
    const auto found = entries_.find(sql);
    if (found == entries_.end()) return nullptr;
    found->second.used = ++uses_;
    return std::exchange(found->second.idle, nullptr);
}

void statement_cache::put(std::string_view sql, sqlite3_stmt* statement) {
    auto found = entries_.find(sql);
    if (found != entries_.end() && found->second.idle) {
        sqlite3_finalize(statement);
        return;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (found == entries_.end()) found = entries_.emplace(std::string(sql), entry{}).first;
    found->second = entry{statement, ++uses_};
    if (entries_.size() > capacity_) drop_least_recently_used();
}

void statement_cache::drop_least_recently_used() {
    const auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        return a.second.used < b.second.used;
    });
    // The oldest entry may be one whose statement is out. Finalizing its null does nothing, and
    // put makes a new entry when that statement comes back.
    sqlite3_finalize(oldest->second.idle);
    entries_.erase(oldest);
}

void statement_cache::clear() {
    for (auto& [sql, kept] : entries_) sqlite3_finalize(kept.idle);
    entries_.clear();
}

}  // namespace data_dll
