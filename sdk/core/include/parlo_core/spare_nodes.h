#pragma once

#include <array>
#include <cstddef>
#include <utility>

namespace parlo::common {

// Nodes of a node-based map (std::unordered_map, std::map) kept after their entry is erased,
// for the next entries. A request's entries are made on the caller's thread and erased on the
// thread that completes it: freed there, they would fill that thread's allocator cache while the
// caller's stays empty, so that every new entry took the allocator's slow path. Used under the
// map's own lock; at most `Capacity` nodes are kept, the rest are freed.
template <class Map, std::size_t Capacity = 16>
class SpareNodes {
public:
    using Node = typename Map::node_type;
    using Mapped = typename Map::mapped_type;

    // As map.try_emplace(key, mapped), in a kept node when there is one: an entry under `key`
    // stays as it is, and `mapped` is then left untouched.
    template <class Key, class Value>
    std::pair<typename Map::iterator, bool> emplace(Map& map, Key&& key, Value&& mapped) {
        if (const auto found = map.find(key); found != map.end()) return {found, false};
        if (count_ == 0) return map.try_emplace(std::forward<Key>(key), std::forward<Value>(mapped));
        const auto placed = reuse(map, std::forward<Key>(key));
        placed->second = std::forward<Value>(mapped);
        return {placed, true};
    }

    // As emplace, keeping the value of a kept node as eraseKeepingValue left it; a new node's
    // is default-made.
    template <class Key>
    std::pair<typename Map::iterator, bool> emplaceKeepingValue(Map& map, Key&& key) {
        if (const auto found = map.find(key); found != map.end()) return {found, false};
        if (count_ == 0) return map.try_emplace(std::forward<Key>(key));
        return {reuse(map, std::forward<Key>(key)), true};
    }

    // As map.erase(at); the value is replaced by an empty one at once, so what it holds is let
    // go of here, as an erase would.
    void erase(Map& map, typename Map::const_iterator at) {
        Node node = map.extract(at);
        node.mapped() = Mapped();
        keep(std::move(node));
    }

    // As erase, for a value that holds nothing to let go of: it stays in the node as it is (an
    // emptied list keeps its room for the next entry).
    void eraseKeepingValue(Map& map, typename Map::const_iterator at) { keep(map.extract(at)); }

private:
    template <class Key>
    typename Map::iterator reuse(Map& map, Key&& key) {
        Node node = std::move(nodes_[--count_]);
        node.key() = std::forward<Key>(key);
        return map.insert(std::move(node)).position;
    }

    void keep(Node&& node) {
        if (count_ < Capacity) nodes_[count_++] = std::move(node);
    }

    std::array<Node, Capacity> nodes_;
    std::size_t count_ = 0;
};

}  // namespace parlo::common
