#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A scan of the plug-ins' sources (src/plugins) for the shared objects every plug-in takes from
// the framework's template (framework_ui/plugin_services.h): an event centre made by the plug-in
// itself (a `static UiLib::EventCenter`: the template's `event_center()` is the plug-in's
// centre), and a user-id helper of its own (a function that reads the signed-in user's number
// from a global data it may not have, `data ? data->user_mgr.get_user_number() : 0`: the
// template's `user_id()` or `kx::signed_in_user_id`). A window's own centre (a member) is not
// one. Comments and string literals do not count.
namespace plugin_helpers {

// "file:line: what" for each one found.
std::vector<std::string> own_helpers(const std::filesystem::path& root);

}  // namespace plugin_helpers
