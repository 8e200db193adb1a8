#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <thrift/Thrift.h>
#include <thrift/protocol/TProtocolException.h>

namespace parlo::rpc {

// Makes room for element `index` of a list being read; the generated readers call it as each
// element arrives instead of sizing the list by the count the peer announced. The compact
// protocol lets a list of records announce one element per byte left (it counts an empty record
// as no bytes), so sizing up front would let a packet claim far more memory than its own size;
// growing as elements arrive keeps the list within what the bytes read can fill. Running out of
// memory fails the read like any other size limit, so callers see the protocol's exception.
template <class List>
void make_room_for_element(List& list, uint32_t index) {
    try {
        list.resize(static_cast<std::size_t>(index) + 1);
    } catch (const std::bad_alloc&) {
        throw apache::thrift::protocol::TProtocolException(
            apache::thrift::protocol::TProtocolException::SIZE_LIMIT, "list does not fit in memory");
    }
}

}  // namespace parlo::rpc
