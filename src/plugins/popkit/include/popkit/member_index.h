#pragma once

#include <cstdint>
#include <vector>

namespace qel::popkit {

class choose_dep_item;

// Which of some department rows hold a user as a direct member: an open-addressing table of
// (user, row) pairs, made in one pass over the rows' member lists (a sort of thousands of pairs
// cost more than the directory's answers it replaced). User 0 is no user.
class member_index {
public:
    struct department_members {
        choose_dep_item* department;
        std::vector<uint32_t> members;
    };
    void make(const std::vector<department_members>& departments);
    // The rows holding `user`, into `out` (emptied first).
    void find(uint32_t user, std::vector<choose_dep_item*>& out) const;

private:
    // The high bits of a multiplicative hash: ids sharing their low bits spread too.
    size_t slot_of(uint32_t user) const { return static_cast<uint32_t>(user * 0x9E3779B1u) >> shift_; }

    struct slot {
        uint32_t user = 0;
        choose_dep_item* department = nullptr;
    };
    std::vector<slot> slots_;
    size_t mask_ = 0;
    int shift_ = 32;
};

}  // namespace qel::popkit
