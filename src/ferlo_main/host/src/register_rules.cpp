#include "ferlo_host/register_rules.h"

#include <algorithm>

namespace ferlo {

password_check check_password(const std::wstring& password) {
    password_check check;
    check.length = password.size() < 6 || password.size() > 16;
    check.space = password.find(L' ') != std::wstring::npos;
    check.character = std::any_of(password.begin(), password.end(), [](wchar_t c) { return c > 127; });
    return check;
}

bool is_name_valid(const std::wstring& name) {
    return !name.empty() && name.size() <= 20;
}

std::wstring grouped_mobile(const std::wstring& mobile) {
    if (mobile.size() != 11) return mobile;
    return mobile.substr(0, 3) + L"-" + mobile.substr(3, 4) + L"-" + mobile.substr(7, 4);
}

}  // namespace ferlo
