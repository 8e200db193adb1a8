#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace winport {

// A secret that protects only this user's local files: `hex_chars` random lower-case hexadecimal
// characters, made on first use and kept in $XDG_CONFIG_HOME/mirvo/secrets/<name> (mode 0600, in
// a folder of mode 0700). Every later call, in this or another process of the user, returns the
// same text. `name` is letters, digits, '-', '_' and '.' (not leading). Nothing when the secret
// cannot be made or read, or a stored one does not have the asked length (it is never replaced,
// as files may depend on it). Callers never log the result.
std::optional<std::string> user_secret(std::string_view name, std::size_t hex_chars);

}  // namespace winport
