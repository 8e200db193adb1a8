#include "svcbridge/im_server.h"

#include <limits>

namespace qel::pub {

std::optional<ImServer> ParseImServer(const std::wstring& text) {
    const std::size_t colon = text.find(L':');
    if (colon == std::wstring::npos) return std::nullopt;
    ImServer server{text.substr(0, colon), 0};
    // An endless run of digits must not overflow: the value stops growing at the int maximum.
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    for (std::size_t i = colon + 1; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        const std::int32_t digit = text[i] - L'0';
        server.port = server.port > (most - digit) / 10 ? most : server.port * 10 + digit;
    }
    return server;
}

}  // namespace qel::pub
