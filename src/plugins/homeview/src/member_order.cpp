/*
 * Decides how members are ordered and who counts as online. compare_members looks at role first,
 * then at online state among members without a role, then at names, which compare by class and
 * after that by spelling.
 */
#include "homeview/member_order.h"

namespace qel::homeview {

namespace {

constexpr int presence_hidden = 3;
constexpr int presence_offline = 4;

int sign(long long value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// Names without text first, then those starting below 128, then the rest.
int name_class(const std::wstring& name) {
    if (name.empty()) return 0;
    return static_cast<unsigned>(name.front()) < 128 ? 1 : 2;
}

int compare_units(const std::wstring& a, const std::wstring& b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        // Units compare as unsigned 16-bit values, so the result does not depend on wchar_t being
        // signed or wider.
        const auto ua = static_cast<uint16_t>(a[i]);
        const auto ub = static_cast<uint16_t>(b[i]);
        if (ua != ub) return ua < ub ? -1 : 1;
    }
    return sign(static_cast<long long>(a.size()) - static_cast<long long>(b.size()));
}

int compare_names(const std::wstring& a, const std::wstring& b, const pinyin_of& pinyin) {
    const int classes = name_class(a) - name_class(b);
    if (classes != 0) return sign(classes);
    // Two empty names tie, and without a spelling function so do names of one class.
    if (a.empty() || !pinyin) return 0;
    return compare_units(pinyin(a), pinyin(b));
}

}  // namespace

int compare_members(const member_sort_key& a, const member_sort_key& b, bool limited,
                    const pinyin_of& pinyin) {
    // A role on either side settles the matter when the roles differ: 2 comes before 1, and 1
    // before 0. With equal roles above 0 the online state is not asked, and the names decide.
    if (a.role != 0 || b.role != 0) {
        if (a.role != b.role) return a.role > b.role ? -1 : 1;
    } else if (a.online != b.online) {
        return a.online ? -1 : 1;
    }
    return limited ? 0 : compare_names(a.name, b.name, pinyin);
}

// A hidden user is online to himself and offline to others.
bool is_online_presence(int presence, bool is_me) {
    if (presence == presence_offline) return false;
    return presence != presence_hidden || is_me;
}

}  // namespace qel::homeview
