#pragma once

#include <string>
#include <vector>

#include "qelcef/export.h"

namespace qelcef {

// The origins (scheme, host and port) whose pages are the service's own: only their frames get
// the client's page functions, start the desktop's link handlers, and may see the user's token.
// A page on another port of a service host, or over http where the service is https, is another
// site and is none of them. The host program fills the list from its web configuration.

// The origin of an http(s) address as a page's `location.origin` writes it: lower-case scheme and
// host (IDN hosts in their ASCII form, IPv6 ones in brackets) and the port only when it is not the
// scheme's default. Empty for any address that is not http(s) with a host.
QELCEF_API std::wstring web_origin(const std::wstring& url);

// Replaces the list with the origins of `addresses` (any address of the origin serves; one that is
// not http(s) with a host is left out).
QELCEF_API void set_service_origins(const std::vector<std::wstring>& addresses);
QELCEF_API std::vector<std::wstring> service_origins();
// Puts the origin of a page address of the service's own configuration on the list (once); false
// for an address that is not http(s) with a host.
QELCEF_API bool add_service_origin_of(const std::wstring& url);
// True when the URL's origin is on the list.
QELCEF_API bool is_service_url(const std::wstring& url);
// Of an address made with the user's token and the same made with none, the one to send: the one
// with the token only when its origin (read from it, since the token can move where the host
// ends) is on the list or it carries nothing more than the other; `left_out` tells the caller to
// log that the token was left out.
QELCEF_API std::wstring token_address(const std::wstring& with_token, const std::wstring& without,
                                      bool& left_out);

}  // namespace qelcef
