#pragma once

#include <string>

namespace loopback {

// `text` as a JSON string: quoted, with quotes, backslashes and control characters escaped.
std::string json_string(const std::string& text);

}  // namespace loopback
