#pragma once

#include <functional>
#include <string>

namespace statebank {

// An address of the web configuration with the user's macros filled by `fill`, which puts the
// text it is given where "#TOKEN" stands. The token goes only into an address whose origin, once
// filled, is a service origin (scheme, host and port): the origin is read from the result, since
// the token itself (or a "#TOKEN" after a "#") can move where the host ends. Any other address is
// filled with no token and logged once without its query.
std::wstring filled_with_token(const std::wstring& url, const std::wstring& token,
                               const std::function<std::wstring(const std::wstring& token)>& fill);
// The same choice between an address made with the token and one made without.
std::wstring token_checked(const std::wstring& with_token, const std::wstring& without);

}  // namespace statebank
