#pragma once

#include <string>

#include "peers/loopback/http_peer.h"

namespace peers::loopback {

// The work desk the discovery tab shows ("qel_workdesk_url"): one Chinese page on an http_peer at
// `path` that says the local service lists no enterprise applications. Answers the configured
// address, where the client puts the enterprise's id in place of "#ENTERID" (the page reads
// nothing of its query).
std::string serve_workdesk_page(http_peer& peer, const std::string& path = "/workdesk.html");

}  // namespace peers::loopback
