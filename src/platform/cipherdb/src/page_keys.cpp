#include "page_keys.h"

#include <algorithm>
#include <cstring>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <system_error>
#include <thread>
#include <vector>

#include "cipherdb/cipherdb.h"
#include "page_mac.h"

namespace cipherdb {
namespace {

constexpr std::size_t kBlockSize = PageMac::kSize;
// HMAC's block: a longer passphrase is hashed into its key first.
constexpr std::size_t kDigestBlock = 64;
constexpr int kKdfRounds = 64000;
constexpr int kMacKdfRounds = 2;
constexpr std::uint8_t kMacSaltMask = 0x3a;
// Below this a chain takes less than starting a thread for it (a few microseconds a round).
constexpr int kRoundsWorthAThread = 1000;

// Block `index` (counted from 1) of the output, `length` bytes of it: the XOR of the chain of
// MACs that starts with the salt and the block's number.
bool deriveBlock(const PageMac& mac, const std::uint8_t* salt, std::size_t saltLength, int rounds,
                 std::uint32_t index, std::uint8_t* out, std::size_t length) {
    const std::uint8_t number[4] = {static_cast<std::uint8_t>(index >> 24), static_cast<std::uint8_t>(index >> 16),
                                    static_cast<std::uint8_t>(index >> 8), static_cast<std::uint8_t>(index)};
    std::uint8_t link[kBlockSize];
    std::uint8_t sum[kBlockSize];
    bool done = mac.compute(salt, saltLength, number, sizeof number, link);
    std::memcpy(sum, link, sizeof sum);
    for (int round = 1; done && round < rounds; ++round) {
        done = mac.compute(link, sizeof link, link, 0, link);
        for (std::size_t i = 0; i < sizeof sum; ++i) sum[i] ^= link[i];
    }
    if (done) std::memcpy(out, sum, length);
    OPENSSL_cleanse(link, sizeof link);
    OPENSSL_cleanse(sum, sizeof sum);
    return done;
}

// Starts `work(i)` on a thread of its own; false when no thread could be started.
template <class Work>
bool startBeside(std::vector<std::thread>& threads, const Work& work, std::size_t i) {
    try {
        threads.emplace_back(work, i);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace

bool derive_file_keys(const void* passphrase, int length, const unsigned char* salt, unsigned char* key,
                      unsigned char* macKey) {
    if (passphrase == nullptr || length <= 0) return false;
    std::uint8_t macSalt[kSaltSize];
    for (int i = 0; i < kSaltSize; ++i) macSalt[i] = salt[i] ^ kMacSaltMask;
    return pbkdf2Sha1(static_cast<const std::uint8_t*>(passphrase), static_cast<std::size_t>(length), salt, kSaltSize,
                      kKdfRounds, key, kKeySize) &&
           pbkdf2Sha1(key, kKeySize, macSalt, kSaltSize, kMacKdfRounds, macKey, kKeySize);
}

bool pbkdf2Sha1(const std::uint8_t* passphrase, std::size_t passphraseLength, const std::uint8_t* salt,
                std::size_t saltLength, int rounds, std::uint8_t* key, std::size_t length) {
    std::uint8_t hashed[kBlockSize];
    if (passphraseLength > kDigestBlock) {
        if (EVP_Digest(passphrase, passphraseLength, hashed, nullptr, EVP_sha1(), nullptr) != 1) return false;
        passphrase = hashed;
        passphraseLength = sizeof hashed;
    }
    // The keyed digest states are computed once and copied for every MAC of every chain, which
    // allocates nothing: OpenSSL's own PBKDF2 copies its HMAC contexts for each round, about four
    // times this one's work.
    const PageMac mac(passphrase, passphraseLength);
    OPENSSL_cleanse(hashed, sizeof hashed);
    if (!mac.ok()) return false;
    const std::size_t blocks = (length + kBlockSize - 1) / kBlockSize;
    std::vector<char> derived(blocks, 0);
    const auto block = [&](std::size_t i) {
        const std::size_t offset = i * kBlockSize;
        derived[i] = deriveBlock(mac, salt, saltLength, rounds, static_cast<std::uint32_t>(i + 1), key + offset,
                                 std::min(kBlockSize, length - offset));
    };
    // The chains are independent: the blocks after the first run side by side with it.
    std::vector<std::thread> beside;
    for (std::size_t i = 1; i < blocks; ++i)
        if (rounds < kRoundsWorthAThread || !startBeside(beside, block, i)) block(i);
    if (blocks > 0) block(0);
    for (auto& thread : beside) thread.join();
    return std::all_of(derived.begin(), derived.end(), [](char done) { return done != 0; });
}

}  // namespace cipherdb
