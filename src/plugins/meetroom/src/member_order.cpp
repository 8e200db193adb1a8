#include "member_order.h"

namespace qel::meetroom {

int CompareMembers(const member_sort_key& a, const member_sort_key& b) {
    if (a.state != b.state) return a.state > b.state ? -1 : 1;
    // Two empty names are equal, so a sort sees a consistent order.
    if (a.name.empty()) return b.name.empty() ? 0 : -1;
    if (b.name.empty()) return 1;
    const wchar_t first_a = a.name.front();
    const wchar_t first_b = b.name.front();
    if (first_a < 128 && first_b > 128) return -1;
    if (first_a >= 129 && first_b <= 127) return 1;
    const int order = a.pinyin.compare(b.pinyin);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace qel::meetroom
