/*
 * Runs a page buffer's destructor by hand on storage the test owns, so the bytes can still be read
 * afterwards, and expects all of them zero.
 */
#include "page_buffer.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <new>

namespace cipherdb_test {
namespace {

TEST(PageBufferTest, BytesAreWipedWhenReleased) {
    alignas(cipherdb::PageBuffer) unsigned char storage[sizeof(cipherdb::PageBuffer)];
    auto* buffer = new (storage) cipherdb::PageBuffer;
    std::memset(buffer->data(), 0x5a, cipherdb::kPageSize);
    buffer->~PageBuffer();
    EXPECT_TRUE(std::all_of(storage, storage + sizeof storage, [](unsigned char b) { return b == 0; }));
}

}  // namespace
}  // namespace cipherdb_test
