#pragma once

#include <utility>

namespace qel::kx {

// Calls visit(key, value) for every entry of an interface map, in map order, through the map's
// for_each: one call per entry, and the map's cursor, which its users share, does not move.
template <class Map, class Visit>
void for_each_entry(Map& map, Visit&& visit) {
    struct adapter final : Map::qel_func_t {
        explicit adapter(Visit& to) : to_(to) {}
        bool operator()(decltype(std::declval<Map&>().key()) key,
                        decltype(std::declval<Map&>().value()) value) override {
            to_(key, value);
            return true;
        }
        Visit& to_;
    } visitor(visit);
    map.for_each(&visitor);
}

}  // namespace qel::kx
