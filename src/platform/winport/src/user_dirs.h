#pragma once

#include <filesystem>
#include <optional>

namespace winport::detail {

// The user's home: $HOME, else the password database entry.
std::filesystem::path home_folder();

// $XDG_CONFIG_HOME, else ~/.config; read on every call so tests can point it elsewhere.
std::filesystem::path xdg_config_folder();

// This program's own folder inside the user's config folder (created on demand, mode 0700).
std::optional<std::filesystem::path> app_config_folder(const char* sub_folder);

// A folder only this user may use for lock files: $XDG_RUNTIME_DIR/mirvo, else
// $TMPDIR-or-/tmp/mirvo-<uid>; refused when another user owns it.
std::optional<std::filesystem::path> app_runtime_folder(const char* sub_folder);

// This program's own folder for state that outlasts the session: $XDG_STATE_HOME/mirvo, else
// ~/.local/state/mirvo (mode 0700); refused when another user owns it.
std::optional<std::filesystem::path> app_state_folder();

// Creates `folder` and its parents as needed, the last level with mode 0700 and owned by this user.
bool make_private_folder(const std::filesystem::path& folder);

}  // namespace winport::detail
