#include "page_mac.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "cipherdb_test_support.h"

namespace cipherdb_test {
namespace {

struct Vector {
    const char* name;
    std::vector<std::uint8_t> key;
    std::vector<std::uint8_t> message;
    const char* mac;
};

std::vector<std::uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// RFC 2202's HMAC-SHA1 cases whose keys fit in one block (the store's keys always do).
const Vector kVectors[] = {
    {"case 1", std::vector<std::uint8_t>(20, 0x0b), bytes("Hi There"),
     "b617318655057264e28bc0b6fb378c8ef146be00"},
    {"case 2", bytes("Jefe"), bytes("what do ya want for nothing?"),
     "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
    {"case 3", std::vector<std::uint8_t>(20, 0xaa), std::vector<std::uint8_t>(50, 0xdd),
     "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
};

// Every split of the message into the two parts a page MAC is given yields the published MAC, and
// the same key object gives it again for each one.
TEST(PageMacTest, MatchesPublishedVectorsForEverySplit) {
    for (const Vector& vector : kVectors) {
        const cipherdb::PageMac mac(vector.key.data(), vector.key.size());
        ASSERT_TRUE(mac.ok()) << vector.name;
        for (std::size_t split = 0; split <= vector.message.size(); ++split) {
            std::uint8_t out[cipherdb::PageMac::kSize] = {};
            ASSERT_TRUE(mac.compute(vector.message.data(), split, vector.message.data() + split,
                                    vector.message.size() - split, out))
                << vector.name;
            EXPECT_EQ(hex(out, sizeof out), vector.mac) << vector.name << ", split at " << split;
        }
    }
}

// Such a key would have to be hashed first; it gives no MAC rather than a wrong one.
TEST(PageMacTest, KeyLongerThanABlockGivesNoMac) {
    const std::vector<std::uint8_t> key(80, 0xaa);
    const std::vector<std::uint8_t> message = bytes("Test Using Larger Than Block-Size Key - Hash Key First");
    const cipherdb::PageMac mac(key.data(), key.size());
    std::uint8_t out[cipherdb::PageMac::kSize] = {};
    EXPECT_FALSE(mac.ok());
    EXPECT_FALSE(mac.compute(message.data(), message.size(), nullptr, 0, out));
}

}  // namespace
}  // namespace cipherdb_test
