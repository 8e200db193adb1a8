#include "qelcef/value.h"

namespace qelcef {

value value::of_bool(bool b) {
    value v;
    v.data = b;
    return v;
}
value value::of_int(int i) {
    value v;
    v.data = i;
    return v;
}
value value::of_double(double d) {
    value v;
    v.data = d;
    return v;
}
value value::of_text(std::wstring s) {
    value v;
    v.data = std::move(s);
    return v;
}
value value::of_list(list_type l) {
    value v;
    v.data = std::move(l);
    return v;
}

bool value::as_bool() const {
    const bool* b = std::get_if<bool>(&data);
    return b && *b;
}
int value::as_int() const {
    const int* i = std::get_if<int>(&data);
    return i ? *i : 0;
}
double value::as_double() const {
    if (const double* d = std::get_if<double>(&data)) return *d;
    if (const int* i = std::get_if<int>(&data)) return *i;
    return 0;
}
std::wstring value::as_text() const {
    const std::wstring* s = std::get_if<std::wstring>(&data);
    return s ? *s : std::wstring();
}
const value::list_type& value::as_list() const {
    static const list_type empty;
    const list_type* l = std::get_if<list_type>(&data);
    return l ? *l : empty;
}

bool operator==(const value& a, const value& b) {
    return a.data == b.data;
}

}  // namespace qelcef
