#pragma once

// Tables of records for the schema tests: the bytes each record writes in the compact protocol,
// and the bytes it writes again after being read back from them, against the bytes expected.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "rpc_test_support.h"

namespace rpc_test {

struct RecordCase {
    std::string name;
    std::string written;
    std::string expected;
    std::string rewritten;  // what the record read back from `written` writes
};

template <class Record>
RecordCase record_case(std::string name, const Record& record, std::string_view expected_hex) {
    std::string written = encode(record);
    return {std::move(name), written, bytes(expected_hex), encode(decode<Record>(written))};
}

// A record filled by `fill`, for building cases inline.
template <class Record>
Record with(std::function<void(Record&)> fill) {
    Record record;
    fill(record);
    return record;
}

// Expects each case to write, and to write again after reading back, exactly its bytes.
void expect_expected_bytes(const std::vector<RecordCase>& cases);

}  // namespace rpc_test
