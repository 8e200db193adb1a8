#pragma once

#include <string>
#include <variant>
#include <vector>

#include "qelcef/export.h"

namespace qelcef {

// A value that crosses between a page and the client: the page call's arguments and the
// results of functions and scripts. Only these kinds cross; anything else arrives as null.
struct QELCEF_API value {
    enum class kind { null, boolean, integer, real, text, list };
    using list_type = std::vector<value>;

    value() = default;
    static value of_bool(bool b);
    static value of_int(int i);
    static value of_double(double d);
    static value of_text(std::wstring s);
    static value of_list(list_type l);

    kind type() const { return static_cast<kind>(data.index()); }
    bool as_bool() const;
    int as_int() const;
    double as_double() const;
    std::wstring as_text() const;
    const list_type& as_list() const;

    std::variant<std::monostate, bool, int, double, std::wstring, list_type> data;
};

QELCEF_API bool operator==(const value& a, const value& b);

}  // namespace qelcef
