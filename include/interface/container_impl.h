#pragma once

#include <algorithm>
#include <iterator>
#include <list>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "interface/containers.h"

// Implementations of the cross-module containers. They are templates compiled into each module,
// so an object is always destroyed by the code of the module that created it.

namespace qel::kx {
namespace container_detail {

// How a stored element is handed across the interface and compared with an argument.
template <class Stored, class Param>
struct element_traits {
    static Param to_param(const Stored& stored) { return stored; }
    static Stored from_param(Param param) { return param; }
    static bool equals(const Stored& stored, Param param) { return stored == param; }
};

// Wide strings are copied in and handed out as a pointer to the stored text; a null argument
// counts as the empty text.
template <>
struct element_traits<std::wstring, const wchar_t*> {
    static const wchar_t* to_param(const std::wstring& stored) { return stored.c_str(); }
    static std::wstring from_param(const wchar_t* param) { return param ? param : L""; }
    static bool equals(const std::wstring& stored, const wchar_t* param) {
        return stored == (param ? param : L"");
    }
};

template <class Pointer>
void release_reference(Pointer object) {
    if (object) object->release();
}

// A map visited in the order its keys were first inserted (the string maps' documented walk), with
// the look-ups of an unordered map.
template <class Key, class Value>
class insertion_ordered_map {
public:
    using key_type = Key;
    using mapped_type = Value;
    using value_type = std::pair<const Key, Value>;
    using iterator = typename std::list<value_type>::iterator;

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() {
        items_.clear();
        index_.clear();
    }
    iterator find(const Key& key) {
        const auto found = index_.find(key);
        return found == index_.end() ? items_.end() : found->second;
    }
    std::pair<iterator, bool> try_emplace(const Key& key, Value value) {
        if (const auto found = index_.find(key); found != index_.end()) return {found->second, false};
        items_.emplace_back(key, std::move(value));
        const iterator added = std::prev(items_.end());
        index_.emplace(key, added);
        return {added, true};
    }
    std::pair<iterator, bool> emplace(value_type entry) { return try_emplace(entry.first, std::move(entry.second)); }
    size_t erase(const Key& key) {
        const auto found = index_.find(key);
        if (found == index_.end()) return 0;
        items_.erase(found->second);
        index_.erase(found);
        return 1;
    }
    iterator erase(iterator at) {
        index_.erase(at->first);
        return items_.erase(at);
    }
    std::pair<iterator, iterator> equal_range(const Key& key) {
        const iterator found = find(key);
        return {found, found == items_.end() ? found : std::next(found)};
    }

private:
    std::list<value_type> items_;
    std::unordered_map<Key, iterator> index_;
};

template <class Map>
inline constexpr bool is_multimap =
    !std::is_same_v<decltype(std::declval<Map&>().emplace(std::declval<typename Map::value_type>())),
                    std::pair<typename Map::iterator, bool>>;

// The part every container shares: the stored standard container, the cursor into it and the
// walk over it.
template <class Interface, class Tag, class Store>
class cursor_store : public Interface {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return Tag::text; }

    int size() override { return static_cast<int>(items_.size()); }
    void move_first() override { cursor_ = items_.begin(); }
    void move_next() override { ++cursor_; }
    bool is_end() override { return cursor_ == items_.end(); }

protected:
    Store items_;
    typename Store::iterator cursor_{};
};

// One implementation serves the vector- and list-backed sequence interfaces. `Owns` makes it hold
// one reference per stored non-null pointer. Operations that exist in only one of the interfaces
// (clear with or without a flag, push_front, data) override where the interface declares them.
template <class Interface, class Tag, class Seq, class Elem, bool Owns>
class sequence_impl : public cursor_store<Interface, Tag, Seq> {
    using traits = element_traits<typename Seq::value_type, Elem>;
    using func = typename Interface::qel_func_t;
    using cursor_store<Interface, Tag, Seq>::items_;
    using cursor_store<Interface, Tag, Seq>::cursor_;

public:
    ~sequence_impl() override {
        if constexpr (Owns) release_all();
    }

    Elem get() override { return traits::to_param(*cursor_); }
    // On an owning sequence the container now owns the new pointer; the old one is the caller's.
    void set(Elem element) override { *cursor_ = traits::from_param(element); }
    void push_back(Elem element) override { items_.push_back(traits::from_param(element)); }
    void push_front(Elem element) { items_.insert(items_.begin(), traits::from_param(element)); }
    bool empty() override { return items_.empty(); }

    void clear(bool release_elements) {
        if constexpr (Owns) {
            if (release_elements) release_all();
        }
        clear();
    }
    void clear() {
        items_.clear();
        cursor_ = items_.end();
    }

    void remove(Elem element) override {
        remove_matching([element](const auto& stored) { return traits::equals(stored, element); });
    }
    void remove_if(func* predicate) override {
        remove_matching([predicate](const auto& stored) { return (*predicate)(traits::to_param(stored)); });
    }

    // The removed pointers are not released: their references pass back to the caller.
    void erase(Elem element) override {
        std::erase_if(items_, [element](const auto& stored) { return traits::equals(stored, element); });
        cursor_ = items_.end();
    }

    void erase_current() override {
        if constexpr (Owns) release_reference(*cursor_);
        cursor_ = items_.erase(cursor_);
    }

    bool find_if(func* predicate, bool move_cursor) override {
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if ((*predicate)(traits::to_param(*it))) {
                if (move_cursor) cursor_ = it;
                return true;
            }
        }
        return false;
    }

    int count_if(func* predicate) override {
        int count = 0;
        for (const auto& stored : items_) count += (*predicate)(traits::to_param(stored)) ? 1 : 0;
        return count;
    }

    // The functor decides what becomes of each reference; nothing is released here.
    void clear_with(func* functor) override {
        for_each(functor);
        clear();
    }

    void for_each(func* functor) override {
        for (const auto& stored : items_) (*functor)(traits::to_param(stored));
    }

    Seq* data() { return &items_; }

private:
    // Keeps the other elements at the front in their order. A sequence that owns references
    // releases each removed element once and shrinks, so no moved-from duplicate stays owned;
    // the others keep their size, the tail holding what the moves left.
    template <class Matches>
    void remove_matching(Matches matches) {
        if constexpr (Owns) {
            std::erase_if(items_, [&matches](const auto& stored) {
                if (!matches(stored)) return false;
                release_reference(stored);
                return true;
            });
        } else {
            (void)std::remove_if(items_.begin(), items_.end(), matches);
        }
        cursor_ = items_.end();
    }

    void release_all() {
        for (const auto& stored : items_) release_reference(stored);
    }
};

// One implementation serves the three map interfaces. `Owns` makes it hold one reference per
// stored non-null object, released by clear and by destruction.
template <class Interface, class Tag, class Map, class KeyParam, class ValueParam, bool Owns>
class map_impl : public cursor_store<Interface, Tag, Map> {
    using key_traits = element_traits<typename Map::key_type, KeyParam>;
    using value_traits = element_traits<typename Map::mapped_type, ValueParam>;
    using cursor_store<Interface, Tag, Map>::items_;
    using cursor_store<Interface, Tag, Map>::cursor_;

public:
    ~map_impl() override {
        if constexpr (Owns) release_all();
    }

    ValueParam value() override { return value_traits::to_param(cursor_->second); }
    KeyParam key() override { return key_traits::to_param(cursor_->first); }
    void set_value(ValueParam value) { cursor_->second = value_traits::from_param(value); }
    bool empty() { return items_.empty(); }

    void clear() override {
        if constexpr (Owns) release_all();
        items_.clear();
        cursor_ = range_end_ = items_.end();
    }

    void erase(KeyParam key) {
        items_.erase(key_traits::from_param(key));
        cursor_ = items_.end();
    }
    // Afterwards the cursor designates the next element.
    void erase_current() { cursor_ = items_.erase(cursor_); }

    bool find(KeyParam key, bool move_cursor) override {
        auto found = items_.find(key_traits::from_param(key));
        if (move_cursor) cursor_ = found;
        return found != items_.end();
    }

    bool insert(KeyParam key, ValueParam value, bool move_cursor) override {
        typename Map::iterator at;
        bool added = true;
        if constexpr (is_multimap<Map>) {
            at = items_.emplace(key_traits::from_param(key), value_traits::from_param(value));
        } else {
            std::tie(at, added) =
                items_.try_emplace(key_traits::from_param(key), value_traits::from_param(value));
        }
        if (move_cursor) cursor_ = at;
        return added;
    }

    void clear_with(map_func<KeyParam, ValueParam>* functor) {
        for_each(functor);
        items_.clear();
        cursor_ = items_.end();
    }
    void for_each(map_func<KeyParam, ValueParam>* functor) {
        for (const auto& [stored_key, stored_value] : items_)
            (*functor)(key_traits::to_param(stored_key), value_traits::to_param(stored_value));
    }

    ValueParam lookup(KeyParam key, ValueParam fallback) {
        auto found = items_.find(key_traits::from_param(key));
        return found == items_.end() ? fallback : value_traits::to_param(found->second);
    }

    void equal_range(KeyParam key) {
        std::tie(cursor_, range_end_) = items_.equal_range(key_traits::from_param(key));
    }
    void move_next_in_range() { ++cursor_; }
    bool is_range_end() { return cursor_ == range_end_; }

private:
    void release_all() {
        for (const auto& entry : items_) release_reference(entry.second);
    }

    typename Map::iterator range_end_{};
};

}  // namespace container_detail

// Never adds or releases references of stored pointers.
template <class Tag, class Seq, class Elem, class Traits = vq::MT_SYN_TRAITS>
using std_container_impl =
    container_detail::sequence_impl<istd_container<Tag, Seq, Elem, Traits>, Tag, Seq, Elem, false>;

// Owns one reference per stored non-null pointer: storing hands the caller's reference over.
template <class Tag, class Seq, class Elem, class Traits = vq::MT_SYN_TRAITS>
using dll_container_impl =
    container_detail::sequence_impl<idll_container<Tag, Seq, Elem, Traits>, Tag, Seq, Elem, true>;

template <class Tag, class Seq, class Elem, class Traits = vq::MT_SYN_TRAITS>
using std_list_impl =
    container_detail::sequence_impl<istd_list<Tag, Seq, Elem, Traits>, Tag, Seq, Elem, false>;

template <class Tag, class Key, class Value, class KeyParam, class ValueParam,
          class Traits = vq::MT_SYN_TRAITS>
using std_map_impl = container_detail::map_impl<istd_map<Tag, Key, Value, KeyParam, ValueParam, Traits>, Tag,
                                                std::unordered_map<Key, Value>, KeyParam, ValueParam, false>;

// The same walked in the order the keys were first inserted.
template <class Tag, class Key, class Value, class KeyParam, class ValueParam,
          class Traits = vq::MT_SYN_TRAITS>
using ordered_std_map_impl =
    container_detail::map_impl<istd_map<Tag, Key, Value, KeyParam, ValueParam, Traits>, Tag,
                               container_detail::insertion_ordered_map<Key, Value>, KeyParam, ValueParam, false>;

template <class Tag, class Key, class Value, class KeyParam, class Traits = vq::MT_SYN_TRAITS>
using dll_map_impl = container_detail::map_impl<idll_map<Tag, Key, Value, KeyParam, Traits>, Tag,
                                                std::unordered_map<Key, Value>, KeyParam, Value, true>;

template <class Tag, class Key, class Value, class KeyParam, class Traits = vq::MT_SYN_TRAITS>
using dll_multimap_impl =
    container_detail::map_impl<idll_multimap<Tag, Key, Value, KeyParam, Traits>, Tag,
                               std::unordered_multimap<Key, Value>, KeyParam, Value, true>;

// The framework's own instantiations.
using ivec_str_impl =
    std_container_impl<qel_param_name_ivec_str_t, std::vector<std::wstring>, const wchar_t*>;
using ivec_uint32_impl = std_container_impl<qel_param_name_ivec_uint32_t, std::vector<uint32_t>, uint32_t>;
using ivec_int64_impl = std_container_impl<qel_param_name_ivec_int64_t, std::vector<int64_t>, int64_t>;
using ivec_dll_impl =
    dll_container_impl<qel_param_name_idll_container_t, std::vector<interface_base*>, interface_base*>;
using ilist_uint32_impl = std_list_impl<qel_param_name_ilist_uint32, std::list<uint32_t>, uint32_t>;
using iint2str_map_impl =
    std_map_impl<qel_param_name_iint2str_map_t, int32_t, std::wstring, int32_t, const wchar_t*>;
// The string map the member picker and the call plug-in hand over: walked in insertion order.
using istr2str_map_impl = ordered_std_map_impl<qel_param_name_istr2str_map_t, std::wstring, std::wstring,
                                               const wchar_t*, const wchar_t*>;
using istr2int_map_impl =
    std_map_impl<qel_param_name_istr2int_map_t, std::wstring, int32_t, const wchar_t*, int32_t>;
using iint2int_map_impl = std_map_impl<qel_param_name_iint2int_map_t, int32_t, int32_t, int32_t, int32_t>;
using iint2dll_map_impl = dll_map_impl<qel_param_name_iint2dll_map_t, int32_t, interface_base*, int32_t>;
using istr2dll_map_impl =
    dll_map_impl<qel_param_name_istr2dll_map_t, std::wstring, interface_base*, const wchar_t*>;
using istr2dll_multimap_impl =
    dll_multimap_impl<qel_param_name_istr2dll_multimap_t, std::wstring, interface_base*, const wchar_t*>;

}  // namespace qel::kx
