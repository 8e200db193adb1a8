#include "parlo_core/file.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "parlo_core/log.h"
#include "parlo_core/utils.h"

namespace fs = std::filesystem;

namespace parlo::common {
namespace {

std::string errorFields(const std::error_code& code) {
    return " e.code()=" + std::to_string(code.value()) + ", e.what()=" + code.message() + ",";
}

std::int64_t nowSeconds() {
    return std::chrono::floor<std::chrono::seconds>(winport::clock().wall_now()).time_since_epoch().count();
}

std::int64_t modifiedSeconds(fs::file_time_type written) {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(written))
        .time_since_epoch()
        .count();
}

bool hasExtension(const std::string& name, const std::string& extension) {
    return extension.empty() ||
           (name.size() > extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0);
}

// The status of `path`, following links. A missing path is no error; any other error is logged
// and gives an unknown status, which is neither a folder nor existing.
fs::file_status statusOf(const char* function, const std::string& path, const char* pathLabel) {
    std::error_code code;
    const fs::file_status status = fs::status(path, code);
    if (!code || status.type() == fs::file_type::not_found) return status;
    PARLO_LOG_AS(log::error, function) << errorFields(code) << pathLabel << path << ",";
    return fs::file_status(fs::file_type::none);
}

// The purge never works on the root folder or the current one, however the path spells them
// ("/var/..", "/.", "a/..").
bool namesRootOrCurrent(const fs::path& folder) {
    const fs::path normal = folder.lexically_normal();
    return normal.empty() || normal == normal.root_path() || normal == ".";
}

// An entry removed while the walk ran, or a link whose target is gone: nothing to purge, and no
// reason to stop the walk. Clears the code then.
bool vanished(std::error_code& code) {
    if (code != std::errc::no_such_file_or_directory) return false;
    code.clear();
    return true;
}

void removeFolder(const fs::path& folder) {
    std::error_code code;
    const std::uintmax_t removed = fs::remove_all(folder, code);
    if (code) {
        PARLO_LOG_AS(log::error, "parlo::common::File::removeFiles")
            << errorFields(code) << " path=" << folder.string() << ",";
        return;
    }
    PARLO_LOG_AS(log::info, "parlo::common::File::removeFiles")
        << "remove " << folder.string() << " " << removed << " files delete";
}

}  // namespace

bool File::createDirs(const std::string& path) {
    if (path.empty()) {
        PARLO_LOGE << "path is nullptr!!";
        return false;
    }
    std::string text = path;
    if (text.back() != '/') text += '/';
    for (std::size_t at = 1; at < text.size(); ++at) {
        if (text[at] != '/' && text[at] != '\\') continue;
        const std::string folder = text.substr(0, at);
        if (::access(folder.c_str(), F_OK) != 0 && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            PARLO_LOGE << "mkdir fail."
                       << " path=" << folder << ",";
            return false;
        }
        text[at] = '/';
    }
    return true;
}

bool File::createDirs(const std::wstring& path) {
    return createDirs(Utils::toUTF8(path));
}

bool File::isDirExists(const std::string& path) {
    return fs::is_directory(statusOf("parlo::common::File::isDirExists", path, " path="));
}

bool File::isDirExists(const std::wstring& path) {
    return isDirExists(Utils::toUTF8(path));
}

bool File::isFileExists(const std::string& path) {
    return fs::exists(statusOf("parlo::common::File::isFileExists", path, " file="));
}

bool File::isFileExists(const std::wstring& path) {
    return isFileExists(Utils::toUTF8(path));
}

bool File::removeFile(const std::string& path) {
    std::error_code code;
    if (fs::remove(path, code)) return true;
    PARLO_LOGE << "remove " << path << " failed. code=" << code.value() << ", msg=" << code.message();
    return false;
}

bool File::removeFile(const std::wstring& path) {
    return removeFile(Utils::toUTF8(path));
}

void File::removeFiles(const std::string& folder, const std::string& extension, std::int64_t maxAgeSeconds) {
    const fs::path root(folder);
    if (namesRootOrCurrent(root) || !isDirExists(folder)) {
        PARLO_LOGE << folder << " not is directory!!!";
        return;
    }
    if (extension.empty() && maxAgeSeconds == 0) return removeFolder(root);

    const std::int64_t now = nowSeconds();
    std::error_code code;
    fs::directory_iterator entries(root, code);
    for (; !code && entries != fs::directory_iterator(); entries.increment(code)) {
        const fs::path& entry = entries->path();
        // The name first: the log folder holds a file per start, and each is looked at once per
        // extension at every start.
        if (!hasExtension(entry.string(), extension)) continue;
        const fs::file_status status = fs::status(entry, code);
        if (vanished(code)) continue;
        if (code) break;
        if (fs::is_directory(status)) continue;
        const fs::file_time_type written = fs::last_write_time(entry, code);
        if (vanished(code)) continue;
        if (code) break;
        // The entry itself goes (a link, not what it points to), so nothing outside the folder is touched.
        if (now - modifiedSeconds(written) > maxAgeSeconds) removeFile(entry.string());
    }
    if (code) PARLO_LOGE << errorFields(code) << " path=" << folder << ",";
}

void File::removeFiles(const std::wstring& folder, const std::wstring& extension,
                       std::int64_t maxAgeSeconds) {
    removeFiles(Utils::toUTF8(folder), Utils::toUTF8(extension), maxAgeSeconds);
}

}  // namespace parlo::common
