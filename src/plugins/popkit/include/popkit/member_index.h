#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qel::popkit {

struct department_node;

// Which of some departments hold a user as a direct member: an open-addressing table of
// (user, department) pairs, made in one pass over the departments' member lists (a sort of thousands of pairs
// cost more than the directory's answers it replaced). User 0 is no user.
class member_index {
public:
    struct department_members {
        department_node* department;
        std::span<const uint32_t> members;
    };
    void make(const std::vector<department_members>& departments);
    // The departments holding `user`, into `out` (emptied first).
    void find(uint32_t user, std::vector<department_node*>& out) const;

private:
    // The high bits of a multiplicative hash: ids sharing their low bits spread too.
    static size_t hashed(uint32_t user, int shift) { return static_cast<uint32_t>(user * 0x9E3779B1u) >> shift; }

    struct slot {
        uint32_t user = 0;
        uint32_t department = 0;  // index into departments_
    };
    std::vector<slot> slots_;
    size_t mask_ = 0;
    int shift_ = 32;
    // A bit per hash of the users held, eight times as many as the table's slots and so small
    // enough to stay in the cache: most users asked for are held by none of the rows (ticked in
    // rows already loaded), and a look-up in the table itself met a cache miss each.
    std::vector<uint64_t> held_bits_;
    int bits_shift_ = 32;
    std::vector<department_node*> departments_;
};

}  // namespace qel::popkit
