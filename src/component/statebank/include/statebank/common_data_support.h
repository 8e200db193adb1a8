#pragma once

#include <string>

#include "interface/istr.h"
#include "statebank/module_functions.h"

// What the common data's source files share.
namespace statebank::common_data {

// The module's manager of interface name `name`, null when there is none.
template <class Interface>
Interface* manager_named(const wchar_t* name) {
    void* found = nullptr;
    return find_by_name(&found, name) && found ? static_cast<Interface*>(found) : nullptr;
}

// A new string object holding `text` (one reference, the caller's) stored into `out`, when
// there is an out.
inline void hand_out_text(qel::kx::istr** out, const std::wstring& text) {
    if (!out) return;
    auto* made = new qel::kx::str_impl;
    made->assign_string(text);
    *out = made;
}

inline std::wstring text_or_empty(const wchar_t* text) {
    return text ? text : L"";
}

}  // namespace statebank::common_data
