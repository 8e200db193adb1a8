/*
 * Checks record cases as hex text, so a mismatch prints readable bytes under the case's name.
 */
#include "record_cases.h"

#include <gtest/gtest.h>

namespace rpc_test {

void expect_expected_bytes(const std::vector<RecordCase>& cases) {
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(c.written), hex(c.expected));
        EXPECT_EQ(hex(c.rewritten), hex(c.expected));
    }
}

}  // namespace rpc_test
