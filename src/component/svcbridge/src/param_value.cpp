#include "svcbridge/param_value.h"

#include <list>
#include <string>

namespace qel::pub {

namespace {

// Sets `found` when `left` holds a T; the types of both values are already known to be equal.
template <class T>
bool holdsEqual(const std::any& left, const std::any& right, bool& found) {
    const auto* a = std::any_cast<T>(&left);
    if (a == nullptr) return false;
    found = true;
    return *a == *std::any_cast<T>(&right);
}

// One element kind as a single value, a vector and a list.
template <class T>
bool kindEqual(const std::any& left, const std::any& right, bool& found) {
    return holdsEqual<T>(left, right, found) || holdsEqual<std::vector<T>>(left, right, found) ||
           holdsEqual<std::list<T>>(left, right, found);
}

template <class... Kinds>
bool comparableEqual(const std::any& left, const std::any& right) {
    bool found = false;
    bool equal = false;
    (void)(... || (equal = kindEqual<Kinds>(left, right, found), found));
    return equal;
}

}  // namespace

bool ParamValuesEqual(const std::any& left, const std::any& right) {
    if (!left.has_value() || left.type() != right.type()) return false;
    // Character pointers compare by address: the pointer itself is the compared value.
    return comparableEqual<bool, char, signed char, unsigned char, short, unsigned short, int, unsigned int,
                           long, unsigned long, long long, unsigned long long, float, double, std::string,
                           std::wstring, const char*, char*>(left, right);
}

bool ParamListsEqual(const ParamList& left, const ParamList& right) {
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (!ParamValuesEqual(left[i], right[i])) return false;
    return true;
}

}  // namespace qel::pub
