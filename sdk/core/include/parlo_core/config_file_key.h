#pragma once

#include <string>

namespace parlo::common {

// The key text of the encrypted configuration file. It protects a local file only, so it is
// random per user, made on first use and kept in a file only that user can read; it is never
// logged. Empty when it can neither be read nor made.
std::string configFileKey();

}  // namespace parlo::common
