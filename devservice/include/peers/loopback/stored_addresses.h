#pragma once

#include <string>

#include "peers/loopback/service_store.h"

// The addresses of the HTTP side (avatars, pictures, files) the store's records name carry the
// port it listened on when they were stored. A start on another port moves them to its own, so
// that what a client reads always names the running service.
namespace loopback {

// Each text of the stored definitions (the services' structs) that starts with `from` starts with
// `to` instead; rows kept in other encodings, and rows that do not read whole as a definition, are
// left as they are. The number of rows changed.
std::size_t repoint_stored_addresses(ServiceStore& store, const std::string& from, const std::string& to);

// Moves the records to `base` ("http://127.0.0.1:PORT"), the HTTP side of this start, from the one
// the last start named (or, in a store from before that was kept, the one the seeded members'
// avatars name), and keeps `base` as the one now named. False when the store failed.
bool move_to_http_base(ServiceStore& store, const std::string& base);

}  // namespace loopback
