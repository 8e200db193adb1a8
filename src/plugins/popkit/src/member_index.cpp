/*
 * Answers which departments a user belongs to, using a hash table with linear probing and a bit
 * filter in front of it, both rebuilt from scratch by make.
 */
#include "popkit/member_index.h"

namespace qel::popkit {

void member_index::make(const std::vector<department_members>& departments) {
    size_t pairs = 0;
    for (const department_members& department : departments) pairs += department.members.size();
    // At most half full, so a look-up meets an empty slot soon.
    size_t size = 16;
    // Size stays 2 to the power of 32 - shift_: 20 pairs need 40 slots, so 16 doubles to 64 and 28
    // drops to 26.
    shift_ = 28;
    while (size < 2 * pairs) {
        size *= 2;
        --shift_;
    }
    slots_.assign(size, slot{});
    mask_ = size - 1;
    constexpr int kBitsPerSlot = 8;  // 3 more bits of the hash
    bits_shift_ = shift_ - 3;
    held_bits_.assign(size * kBitsPerSlot / 64, 0);
    departments_.clear();
    for (const department_members& department : departments) {
        const auto at_department = static_cast<uint32_t>(departments_.size());
        departments_.push_back(department.department);
        for (const uint32_t user : department.members) {
            if (user == 0) continue;
            const size_t bit = hashed(user, bits_shift_);
            held_bits_[bit / 64] |= uint64_t{1} << (bit % 64);
            // A user in several departments gets one slot for each, so find returns them in the
            // order given here.
            size_t at = hashed(user, shift_);
            while (slots_[at].user != 0) at = (at + 1) & mask_;
            slots_[at] = {user, at_department};
        }
    }
}

void member_index::find(uint32_t user, std::vector<department_node*>& out) const {
    out.clear();
    if (user == 0 || slots_.empty()) return;
    const size_t bit = hashed(user, bits_shift_);
    // A clear bit proves the user absent; a set bit may be another user's, so the slots still
    // decide.
    if ((held_bits_[bit / 64] & (uint64_t{1} << (bit % 64))) == 0) return;
    for (size_t at = hashed(user, shift_); slots_[at].user != 0; at = (at + 1) & mask_)
        if (slots_[at].user == user) out.push_back(departments_[slots_[at].department]);
}

}  // namespace qel::popkit
