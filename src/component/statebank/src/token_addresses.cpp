#include "statebank/token_addresses.h"

#include <qelcef/service_hosts.h>

#include "interface/log_interface.h"

namespace statebank {

std::wstring filled_with_token(const std::wstring& url, const std::wstring& token,
                               const std::function<std::wstring(const std::wstring& token)>& fill) {
    if (token.empty() || url.find(L"#TOKEN") == std::wstring::npos) return fill(token);
    std::wstring filled = fill(token);
    std::wstring without = fill(L"");
    // A "#TOKEN" the fill leaves in place carries nothing.
    if (filled == without || qelcef::is_service_url(filled)) return filled;
    QEL_LOG_INFO(L"statebank: no service host's address, the token is left out: %ls",
                 without.substr(0, without.find_first_of(L"?#")).c_str());
    return without;
}

}  // namespace statebank
