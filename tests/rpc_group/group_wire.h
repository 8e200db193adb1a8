#pragma once

// Bytes of the group schema's records in the compact protocol, written out and read back, in a
// form that failure messages show readably.

#include <rpc/compact_protocol.h>

#include <memory>
#include <string>
#include <string_view>

namespace group_wire {

// "15 01 18" -> the three bytes; blanks are ignored.
std::string bytes(std::string_view hex);

// The bytes as lower-case hex pairs separated by blanks.
std::string hex(std::string_view raw);

template <class Record>
std::string encode(const Record& record) {
    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    record.write(parlo::rpc::compact_protocol(buffer).get());
    return buffer->getBufferAsString();
}

// Reads `raw` into `record`, which keeps whatever the bytes do not carry.
template <class Record>
void decode_into(Record& record, std::string_view raw) {
    record.read(parlo::rpc::packet_reader(raw).get());
}

template <class Record>
Record decode(std::string_view raw) {
    Record record;
    decode_into(record, raw);
    return record;
}

}  // namespace group_wire
