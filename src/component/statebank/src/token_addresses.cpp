#include "statebank/token_addresses.h"

#include <qelcef/service_hosts.h>

#include "interface/log_interface.h"

namespace statebank {

std::wstring filled_with_token(const std::wstring& url, const std::wstring& token,
                               const std::function<std::wstring(const std::wstring& token)>& fill) {
    if (token.empty() || url.find(L"#TOKEN") == std::wstring::npos) return fill(token);
    return token_checked(fill(token), fill(L""));
}

std::wstring token_checked(const std::wstring& with_token, const std::wstring& without) {
    bool left_out = false;
    std::wstring chosen = qelcef::token_address(with_token, without, left_out);
    if (left_out)
        QEL_LOG_INFO(L"statebank: no service origin's address, the token is left out: %ls",
                     without.substr(0, without.find_first_of(L"?#")).c_str());
    return chosen;
}

}  // namespace statebank
