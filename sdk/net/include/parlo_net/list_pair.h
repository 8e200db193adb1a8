#pragma once

#include <list>
#include <utility>

namespace parlo::manager {

// Key/value pairs in an order of their own (the send queue's order).
template <class Key, class Value>
class ListPair {
public:
    using Pair = std::pair<Key, Value>;
    using List = std::list<Pair>;

    virtual ~ListPair() = default;

    List& pairs() { return pairs_; }
    const List& pairs() const { return pairs_; }

private:
    List pairs_;
};

}  // namespace parlo::manager
