/*
 * Offers the single patch archive of a folder through the HTTP peer. The archive is read into
 * memory once, and its MD5, its size and the body served come from that copy, so a later change in
 * the folder does not alter a loaded offer. Serving scripts two answers under one path prefix, the
 * configuration and the archive it points to. Holding uses the same archive path, so it applies to
 * the download that was served.
 */
#include "update_offer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "peers/loopback/file_store.h"

namespace devservice {
namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "patch_";
constexpr const char* kSuffix = ".zip";
constexpr const char* kPath = "/update/";
// The archive is the build's small patch; a file far larger is not one.
constexpr std::uintmax_t kLargestArchive = 256u * 1024 * 1024;

// "9.0.0.2" from "patch_9.0.0.2.zip": digits in parts split by single dots; empty otherwise.
std::string version_of(const std::string& name) {
    const std::string prefix = kPrefix, suffix = kSuffix;
    // At least one character must lie between prefix and suffix: "patch_.zip" has 10, just the 6
    // and 4 of the two, and is refused. The test also keeps the length subtraction below from
    // wrapping.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return {};
    const std::string version = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    bool digit_before = false;
    for (const char c : version) {
        // A dot counts only right after a digit, so ".9" and "9..0" fall through to the refusal.
        // "9." passes the loop but ends with no digit before the end, which the last return turns
        // into an empty result.
        if (c == '.' && digit_before) {
            digit_before = false;
        } else if (c >= '0' && c <= '9') {
            digit_before = true;
        } else {
            return {};
        }
    }
    return digit_before ? version : std::string();
}

// Where the HTTP side serves the archive.
std::string archive_path(const OfferedUpdate& update) {
    return std::string(kPath) + update.name;
}

}  // namespace

std::optional<OfferedUpdate> load_offered_update(const fs::path& folder, std::string& error) {
    std::error_code failed;
    std::vector<fs::path> archives;
    // Opening and advancing the iterator report through `failed` instead of throwing, and an error
    // ends the loop, so a partly read folder is never taken for a complete one.
    for (fs::directory_iterator entry(folder, failed), end; !failed && entry != end; entry.increment(failed))
        if (entry->is_regular_file() && !version_of(entry->path().filename().string()).empty())
            archives.push_back(entry->path());
    if (failed) {
        error = "the update folder " + folder.string() + " cannot be read: " + failed.message();
        return std::nullopt;
    }
    // No archive and several are both refused, so no choice between versions is made here.
    if (archives.size() != 1) {
        error = "the update folder " + folder.string() + " holds " + std::to_string(archives.size()) +
                " archives named patch_<version>.zip, not one";
        return std::nullopt;
    }
    const fs::path& archive = archives.front();
    // The size is checked before the read, so a huge file is not pulled into memory first. Exactly
    // 256 MiB still passes.
    const std::uintmax_t size = fs::file_size(archive, failed);
    if (failed || size > kLargestArchive) {
        error = "the update archive " + archive.string() + " cannot be used";
        return std::nullopt;
    }
    std::ifstream in(archive, std::ios::binary);
    OfferedUpdate update;
    update.name = archive.filename().string();
    update.version = version_of(update.name);
    update.bytes.assign(std::istreambuf_iterator<char>(in), {});
    // A file that could not be opened has its fail bit set without the end-of-file bit, so it is
    // refused here and not offered as an empty archive.
    if (!in.good() && !in.eof()) {
        error = "the update archive " + archive.string() + " cannot be read";
        return std::nullopt;
    }
    update.md5 = peers::loopback::md5_hex(update.bytes);
    return update;
}

// The name is joined to `base_url` without a separator, so the URL must end in a slash;
// serve_offered_update builds it from `kPath`, which does.
std::string update_config_json(const OfferedUpdate& update, const std::string& base_url) {
    // The version and name are digits, dots and fixed text, the URL the service's own: nothing to
    // escape.
    return "{\"target_version\":\"" + update.version + "\",\"max_incr_patch\":5,\"version_list\":[{\"version\":\"" +
           update.version + "\",\"update_style\":0,\"patch_url\":\"" + base_url + update.name +
           "\",\"patch_md5\":\"" + update.md5 + "\",\"patch_size\":" + std::to_string(update.bytes.size()) + "}]}";
}

std::string serve_offered_update(peers::loopback::http_peer& http, const OfferedUpdate& update) {
    const std::string base_url = http.url(kPath);
    peers::loopback::scripted_answer config;
    config.headers = {{"Content-Type", "application/json"}};
    config.body = update_config_json(update, base_url);
    http.script(std::string(kPath) + "update_config.json", std::move(config));
    peers::loopback::scripted_answer archive;
    archive.headers = {{"Content-Type", "application/zip"}};
    // The bytes are copied, not moved, because the update is const here and its size is needed
    // again by hold_offered_download.
    archive.body = update.bytes;
    http.script(archive_path(update), std::move(archive));
    return base_url;
}

void hold_offered_download(peers::loopback::http_peer& http, const OfferedUpdate& update, bool hold) {
    if (hold) {
        // The division rounds down, so an archive of 1001 bytes is held at 500. The release names
        // the same path, or it would not match the hold.
        http.hold_path(archive_path(update), update.bytes.size() / 2);
    } else {
        http.release_path(archive_path(update));
    }
}

}  // namespace devservice
