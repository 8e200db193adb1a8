#include "user_dirs.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace winport::detail {
namespace fs = std::filesystem;
namespace {

constexpr const char* app_folder_name = "mirvo";

const char* non_empty_env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

}  // namespace

fs::path home_folder() {
    if (const char* home = non_empty_env("HOME")) return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? fs::path(entry->pw_dir) : fs::path();
}

fs::path xdg_config_folder() {
    if (const char* config = non_empty_env("XDG_CONFIG_HOME")) return config;
    return home_folder() / ".config";
}

bool make_private_folder(const fs::path& folder) {
    std::error_code ignored;
    fs::create_directories(folder.parent_path(), ignored);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        return false;
    }
    return (info.st_mode & 077) == 0 || chmod(folder.c_str(), 0700) == 0;
}

std::optional<fs::path> app_config_folder(const char* sub_folder) {
    const fs::path folder = xdg_config_folder() / app_folder_name / sub_folder;
    if (!make_private_folder(folder.parent_path()) || !make_private_folder(folder)) return std::nullopt;
    return folder;
}

std::optional<fs::path> app_state_folder() {
    // A relative value is to be ignored (the XDG rule): it would name a folder by the current one.
    const char* state = non_empty_env("XDG_STATE_HOME");
    const fs::path base = state && state[0] == '/' ? fs::path(state) : home_folder() / ".local/state";
    const fs::path folder = base / app_folder_name;
    if (!make_private_folder(folder)) return std::nullopt;
    return folder;
}

std::optional<fs::path> app_runtime_folder(const char* sub_folder) {
    fs::path base;
    if (const char* runtime = non_empty_env("XDG_RUNTIME_DIR")) {
        base = fs::path(runtime) / app_folder_name;
    } else {
        const char* tmp = non_empty_env("TMPDIR");
        base = fs::path(tmp ? tmp : "/tmp") / (std::string(app_folder_name) + "-" + std::to_string(getuid()));
    }
    if (!make_private_folder(base) || !make_private_folder(base / sub_folder)) return std::nullopt;
    return base / sub_folder;
}

}  // namespace winport::detail
