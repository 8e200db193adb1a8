#include "popkit/member_index.h"

namespace qel::popkit {

void member_index::make(const std::vector<department_members>& departments) {
    size_t pairs = 0;
    for (const department_members& department : departments) pairs += department.members.size();
    // At most half full, so a look-up meets an empty slot soon.
    size_t size = 16;
    shift_ = 28;
    while (size < 2 * pairs) {
        size *= 2;
        --shift_;
    }
    slots_.assign(size, slot{});
    mask_ = size - 1;
    for (const department_members& department : departments) {
        for (const uint32_t user : department.members) {
            if (user == 0) continue;
            size_t at = slot_of(user);
            while (slots_[at].user != 0) at = (at + 1) & mask_;
            slots_[at] = {user, department.department};
        }
    }
}

void member_index::find(uint32_t user, std::vector<choose_dep_item*>& out) const {
    out.clear();
    if (user == 0 || slots_.empty()) return;
    for (size_t at = slot_of(user); slots_[at].user != 0; at = (at + 1) & mask_)
        if (slots_[at].user == user) out.push_back(slots_[at].department);
}

}  // namespace qel::popkit
