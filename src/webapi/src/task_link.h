#pragma once

#include <map>
#include <string>

// The task link the caller names: a base URL, "?", and name=value pairs.
namespace webapi {

using ParamMap = std::map<std::string, std::string>;

// Removes the characters of `set` from both ends of `text`.
std::string TrimString(const std::string& text, const char* set);

// Splits `link` (UTF-8, double quotes already stripped) at its first "?" into the base and the
// pairs of the query. Values (never names) have "+" read as a space and "%" with two hexadecimal
// digits decoded once; names and values are trimmed of spaces; the first value of a name stays. A
// pair without "=" is its own name and value. Without "?" the whole link is the base.
void ParseTaskLink(const std::string& link, std::string& base, ParamMap& map);

// The value of the first name equal to `name` ignoring ASCII case replaces `value`; true when
// such a name was found and its value is not empty.
bool LookupParam(const ParamMap& map, const std::string& name, std::string& value);

}  // namespace webapi
