#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "page_buffer.h"

namespace cipherdb {

// Decrypted interior pages of one database file's trees, each with the reserved bytes it was
// stored with. Every write gives a page a fresh random IV in its reserved bytes and the HMAC there
// covers the whole stored page, so a page read from disk with the same reserved bytes as a kept
// one is that page: its plain bytes are copied instead of checked and decrypted again. Look-ups
// read the few interior pages again and again, leaves seldom (a scan reads each once): only
// interior pages are kept, in slots chosen by page number. Their buffers are wiped when released.
class PlainPageCache {
public:
    static constexpr std::size_t kSlots = 64;

    // Whether `page` (plain) is an interior page of a table or an index tree (page 1's header
    // comes first).
    static bool interior(std::uint32_t pageNumber, const std::uint8_t* page) {
        const std::uint8_t type = page[pageNumber == 1 ? 100 : 0];
        return type == 0x02 || type == 0x05;
    }

    // Copies the kept plain page into `page` when `stored`'s reserved bytes are those it was
    // stored with; false otherwise.
    bool take(std::uint32_t pageNumber, const std::uint8_t* stored, std::uint8_t* page) {
        slot& s = slots_[pageNumber % kSlots];
        if (s.pageNumber != pageNumber || !s.plain ||
            std::memcmp(stored + kPageSize - kReservedBytes, s.reserve, kReservedBytes) != 0)
            return false;
        std::memcpy(page, s.plain->data(), kPageSize);
        return true;
    }
    void keep(std::uint32_t pageNumber, const std::uint8_t* reserve, const std::uint8_t* page) {
        slot& s = slots_[pageNumber % kSlots];
        if (!s.plain) s.plain = std::make_unique<PageBuffer>();
        s.pageNumber = pageNumber;
        std::memcpy(s.reserve, reserve, kReservedBytes);
        std::memcpy(s.plain->data(), page, kPageSize);
    }
    void forget(std::uint32_t pageNumber) {
        slot& s = slots_[pageNumber % kSlots];
        if (s.pageNumber == pageNumber) s.pageNumber = 0;
    }
    void clear() {
        for (slot& s : slots_) s.pageNumber = 0;
    }

private:
    struct slot {
        std::uint32_t pageNumber = 0;  // 0: none
        std::uint8_t reserve[kReservedBytes] = {};
        std::unique_ptr<PageBuffer> plain;
    };
    std::array<slot, kSlots> slots_;
};

}  // namespace cipherdb
