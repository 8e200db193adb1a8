/*
 * Lists running processes from /proc with their owner and program path. process_image reads one
 * process, list_process_images collects those it can read in pid order, and the last two functions
 * filter that list by session or by program. Processes may start or end during the walk, so a
 * result is a snapshot and a listed pid may already be gone.
 */
#include "winport/process_walk.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "winport/utf8.h"

namespace winport {
namespace {

bool is_process_id(const std::string& name) {
    // Nine digits at most keep the later atoi within int (999999999 fits); entries such as "self"
    // are refused.
    return !name.empty() && name.size() <= 9 &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string resolved(const std::string& path) {
    // A path that cannot be resolved, for instance because the file is gone, is compared as given.
    std::error_code error;
    const auto canonical = std::filesystem::canonical(path, error);
    return error ? path : canonical.string();
}

// The XDG_RUNTIME_DIR a process was started with, empty when it had none; nothing when its
// environment cannot be read.
std::optional<std::string> runtime_folder_of(pid_t pid) {
    std::ifstream environment("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    if (!environment) return std::nullopt;
    constexpr std::string_view kName = "XDG_RUNTIME_DIR=";
    std::string variable;
    // The entries in environ are separated by zero bytes, not newlines, so a value containing a
    // newline stays whole.
    while (std::getline(environment, variable, '\0'))
        if (variable.starts_with(kName)) return variable.substr(kName.size());
    return std::string();
}

}  // namespace

std::optional<ProcessImage> process_image(pid_t pid) {
    const std::filesystem::path entry = "/proc/" + std::to_string(pid);
    std::error_code link_error;
    const auto target = std::filesystem::read_symlink(entry / "exe", link_error);
    struct stat info {};
    // A process whose exe link cannot be read, such as a kernel thread, or that ends between the
    // two reads yields nothing and drops out of the list.
    if (link_error || target.empty() || ::stat(entry.c_str(), &info) != 0) return std::nullopt;
    return ProcessImage{pid, info.st_uid, detail::from_utf8(target.string())};
}

std::vector<ProcessImage> list_process_images() {
    std::vector<ProcessImage> result;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (!is_process_id(name)) continue;
        if (auto image = process_image(static_cast<pid_t>(std::atoi(name.c_str())))) result.push_back(*image);
    }
    std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    return result;
}

std::vector<ProcessImage> session_process_images() {
    const char* own_folder = std::getenv("XDG_RUNTIME_DIR");
    // An unset variable becomes an empty string, the same value runtime_folder_of gives for a
    // process without one, so the two match.
    const std::string own = own_folder ? own_folder : "";
    const uid_t user = ::geteuid();
    std::vector<ProcessImage> result = list_process_images();
    std::erase_if(result, [&](const ProcessImage& image) {
        // Testing the owner first avoids opening the environment of other users' processes.
        if (image.owner != user) return true;
        const auto folder = runtime_folder_of(image.pid);
        return !folder || *folder != own;
    });
    return result;
}

std::vector<ProcessImage> processes_running(const std::wstring& program_path) {
    // The exe links in /proc hold resolved paths, so a wanted path that goes through a symlink
    // must be resolved as well or it would match nothing.
    const std::wstring wanted = detail::from_utf8(resolved(detail::to_utf8(program_path)));
    std::vector<ProcessImage> result;
    const pid_t self = ::getpid();
    for (auto& image : list_process_images()) {
        if (image.pid != self && image.program_path == wanted) result.push_back(std::move(image));
    }
    return result;
}

}  // namespace winport
