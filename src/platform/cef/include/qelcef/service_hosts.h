#pragma once

#include <string>
#include <vector>

#include "qelcef/export.h"

namespace qelcef {

// The hosts whose pages are the service's own: only their frames get the client's page
// functions, start the desktop's link handlers, and may see the user's token. The host
// program fills the list from its web configuration; names are compared without case and
// without port.
QELCEF_API void set_service_hosts(std::vector<std::wstring> hosts);
QELCEF_API std::vector<std::wstring> service_hosts();
// Puts the host of a page address of the service's own configuration on the list (once); false
// for an address that is not http(s) with a host.
QELCEF_API bool add_service_host_of(const std::wstring& url);
// True when the URL's scheme is http or https and its host is on the list.
QELCEF_API bool is_service_url(const std::wstring& url);

}  // namespace qelcef
