#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "interface/interface_base.h"

namespace vq {
// Synchronisation traits carried in the container types; no container operation takes a lock,
// users of a shared container guard it with the inherited lock/unlock.
struct MT_SYN_TRAITS {};
}  // namespace vq

namespace qel::kx {

// Containers carry a cursor inside the object, so no standard iterator crosses a module boundary.
// The cursor is shared by every user of the object: two threads must never walk one container at
// once. A new container's cursor designates nothing: move_first comes first.

// Sequence of elements. `Seq` is the stored standard sequence, `Elem` the type elements are
// passed as (a `const wchar_t*` for wide-string sequences).
template <class Tag, class Seq, class Elem, class Traits = vq::MT_SYN_TRAITS>
class istd_container : public interface_base {
public:
    // A caller-owned functor; for_each and clear_with ignore the result.
    struct qel_func_t {
        virtual bool operator()(Elem element) = 0;

    protected:
        ~qel_func_t() = default;
    };

    virtual int size() = 0;
    virtual void move_first() = 0;
    virtual void move_next() = 0;
    virtual bool is_end() = 0;
    virtual Elem get() = 0;
    virtual void set(Elem element) = 0;
    virtual void push_back(Elem element) = 0;
    virtual void clear(bool release_elements) = 0;
    virtual bool empty() = 0;
    // Moves the elements not equal to `element` to the front, in their order.
    virtual void remove(Elem element) = 0;
    // Removes every element equal to `element`; the others keep their order.
    virtual void erase(Elem element) = 0;
    // Afterwards the cursor designates the element that followed the removed one.
    virtual void erase_current() = 0;
    virtual bool find_if(qel_func_t* predicate, bool move_cursor) = 0;
    virtual int count_if(qel_func_t* predicate) = 0;
    // Moves the elements the predicate rejects to the front, in their order.
    virtual void remove_if(qel_func_t* predicate) = 0;
    virtual void clear_with(qel_func_t* functor) = 0;
    virtual void for_each(qel_func_t* functor) = 0;
    virtual Seq* data() = 0;
};

// Sequence of interface pointers that owns one reference per stored non-null pointer.
template <class Tag, class Seq, class Elem, class Traits = vq::MT_SYN_TRAITS>
class idll_container : public istd_container<Tag, Seq, Elem, Traits> {};

// Linked list; each operation behaves as its namesake of istd_container.
template <class Tag, class Seq, class Elem, class Traits = vq::MT_SYN_TRAITS>
class istd_list : public interface_base {
public:
    using qel_func_t = typename istd_container<Tag, Seq, Elem, Traits>::qel_func_t;

    virtual int size() = 0;
    virtual void move_first() = 0;
    virtual void move_next() = 0;
    virtual bool is_end() = 0;
    virtual Elem get() = 0;
    virtual void set(Elem element) = 0;
    virtual void push_back(Elem element) = 0;
    virtual void push_front(Elem element) = 0;
    virtual void clear() = 0;
    virtual bool empty() = 0;
    virtual void remove(Elem element) = 0;
    virtual void erase(Elem element) = 0;
    virtual void erase_current() = 0;
    virtual bool find_if(qel_func_t* predicate, bool move_cursor) = 0;
    virtual int count_if(qel_func_t* predicate) = 0;
    virtual void remove_if(qel_func_t* predicate) = 0;
    virtual void clear_with(qel_func_t* functor) = 0;
    virtual void for_each(qel_func_t* functor) = 0;
};

// Functor of the maps, called with key and value.
template <class KeyParam, class ValueParam>
struct map_func {
    virtual bool operator()(KeyParam, ValueParam) { return false; }

protected:
    ~map_func() = default;
};

// Unordered map; iteration follows the hash map's order, which nothing may rely on.
template <class Tag, class Key, class Value, class KeyParam, class ValueParam,
          class Traits = vq::MT_SYN_TRAITS>
class istd_map : public interface_base {
public:
    using qel_func_t = map_func<KeyParam, ValueParam>;

    virtual int size() = 0;
    virtual void move_first() = 0;
    virtual void move_next() = 0;
    virtual bool is_end() = 0;
    virtual ValueParam value() = 0;
    virtual KeyParam key() = 0;
    virtual void set_value(ValueParam value) = 0;
    virtual void clear() = 0;
    virtual bool empty() = 0;
    virtual void erase(KeyParam key) = 0;
    virtual void erase_current() = 0;
    virtual bool find(KeyParam key, bool move_cursor) = 0;
    // Never replaces: a present key keeps its value and the result is false.
    virtual bool insert(KeyParam key, ValueParam value, bool move_cursor) = 0;
    virtual void clear_with(qel_func_t* functor) = 0;
    virtual void for_each(qel_func_t* functor) = 0;
    // The stored value, or `fallback` itself when the key is absent.
    virtual ValueParam lookup(KeyParam key, ValueParam fallback) = 0;
};

// Map of interface pointers owning one reference per stored non-null pointer; value() lends it.
template <class Tag, class Key, class Value, class KeyParam, class Traits = vq::MT_SYN_TRAITS>
class idll_map : public interface_base {
public:
    virtual int size() = 0;
    virtual void move_first() = 0;
    virtual void move_next() = 0;
    virtual bool is_end() = 0;
    virtual Value value() = 0;
    virtual KeyParam key() = 0;
    virtual bool find(KeyParam key, bool move_cursor) = 0;
    // A present key keeps its object, returns false and leaves the offered reference to the caller.
    virtual bool insert(KeyParam key, Value object, bool move_cursor) = 0;
    // Releases every stored object.
    virtual void clear() = 0;
};

// Multimap of interface pointers: the operations of idll_map, where insert always adds, then a
// walk over the elements of one key.
template <class Tag, class Key, class Value, class KeyParam, class Traits = vq::MT_SYN_TRAITS>
class idll_multimap : public idll_map<Tag, Key, Value, KeyParam, Traits> {
public:
    virtual void equal_range(KeyParam key) = 0;
    virtual void move_next_in_range() = 0;
    virtual bool is_range_end() = 0;
};

// Tags of the framework's own instantiations; `text` is what name() returns.
struct qel_param_name_ivec_str_t {
    static constexpr const wchar_t* text = L"ivec_str";
};
struct qel_param_name_ivec_uint32_t {
    static constexpr const wchar_t* text = L"ivec_uint32";
};
struct qel_param_name_ivec_int64_t {
    static constexpr const wchar_t* text = L"ivec_int64";
};
struct qel_param_name_idll_container_t {
    static constexpr const wchar_t* text = L"idll_container";
};
struct qel_param_name_ilist_uint32 {
    static constexpr const wchar_t* text = L"qel_param_name_ilist_uint32";
};
struct qel_param_name_iint2str_map_t {
    static constexpr const wchar_t* text = L"iint2str_map";
};
struct qel_param_name_istr2str_map_t {
    static constexpr const wchar_t* text = L"istr2str_map";
};
struct qel_param_name_istr2int_map_t {
    static constexpr const wchar_t* text = L"istr2int_map";
};
struct qel_param_name_iint2int_map_t {
    static constexpr const wchar_t* text = L"iint2int_map";
};
struct qel_param_name_iint2dll_map_t {
    static constexpr const wchar_t* text = L"iint2dll_map";
};
struct qel_param_name_istr2dll_map_t {
    static constexpr const wchar_t* text = L"istr2dll_map";
};
struct qel_param_name_istr2dll_multimap_t {
    static constexpr const wchar_t* text = L"istr2dll_multimap";
};

using ivec_str = istd_container<qel_param_name_ivec_str_t, std::vector<std::wstring>, const wchar_t*>;
using ivec_uint32 = istd_container<qel_param_name_ivec_uint32_t, std::vector<uint32_t>, uint32_t>;
using ivec_int64 = istd_container<qel_param_name_ivec_int64_t, std::vector<int64_t>, int64_t>;
using ivec_dll =
    idll_container<qel_param_name_idll_container_t, std::vector<interface_base*>, interface_base*>;
using ilist_uint32 = istd_list<qel_param_name_ilist_uint32, std::list<uint32_t>, uint32_t>;
using iint2str_map = istd_map<qel_param_name_iint2str_map_t, int32_t, std::wstring, int32_t, const wchar_t*>;
using istr2str_map =
    istd_map<qel_param_name_istr2str_map_t, std::wstring, std::wstring, const wchar_t*, const wchar_t*>;
using istr2int_map = istd_map<qel_param_name_istr2int_map_t, std::wstring, int32_t, const wchar_t*, int32_t>;
using iint2int_map = istd_map<qel_param_name_iint2int_map_t, int32_t, int32_t, int32_t, int32_t>;
using iint2dll_map = idll_map<qel_param_name_iint2dll_map_t, int32_t, interface_base*, int32_t>;
using istr2dll_map = idll_map<qel_param_name_istr2dll_map_t, std::wstring, interface_base*, const wchar_t*>;
using istr2dll_multimap =
    idll_multimap<qel_param_name_istr2dll_multimap_t, std::wstring, interface_base*, const wchar_t*>;

}  // namespace qel::kx
