#pragma once

#include <string>

#include "peers/loopback/http_peer.h"

namespace peers::loopback {

// The work desk the discovery tab shows ("qel_workdesk_url"): one Chinese page on an http_peer at
// `path` whose one entry, "会议" (`meeting_entry`), opens the service's meeting page at
// `meeting_page` with the enterprise of the page's own query (`entId`, when a whole number), and
// which says that the local service lists no other enterprise applications. Answers the
// configured address, where the client puts the enterprise's id in place of "#ENTERID".
std::string serve_workdesk_page(http_peer& peer, const std::string& meeting_page,
                                const std::string& path = "/workdesk.html");

}  // namespace peers::loopback
