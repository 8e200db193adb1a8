#include "talkpane/media_folders.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cwctype>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "framework/partial_file.h"
#include "framework/received_names.h"
#include "talkpane/global_reads.h"
#include "interface/log_interface.h"
#include "kept_media_paths.h"
#include "talkpane/file_helpers.h"
#include "talkpane/plugin_services.h"
#include "talkpane/util.h"

namespace qel::talkpane {

namespace {

namespace fs = std::filesystem;

// Separators as "/" and a trailing "/" on a non-empty folder.
std::wstring as_folder(std::wstring path) {
    for (auto& c : path)
        if (c == L'\\') c = L'/';
    if (!path.empty() && path.back() != L'/') path += L'/';
    return path;
}

// The folder itself. The part files of downloads into it that an earlier run left when it ended
// in the middle (a crash, a kill) go the first time this process asks for it; the parts of
// downloads under way, of this process or another, stay.
std::wstring without_abandoned_parts(const std::wstring& folder) {
    static std::mutex lock;
    static std::set<std::wstring> swept;
    if (folder.empty()) return folder;
    {
        std::lock_guard guard(lock);
        if (!swept.insert(folder).second) return folder;
    }
    const int removed = kx::utility::remove_abandoned_parts(to_narrow(folder));
    if (removed > 0) QEL_LOG_INFO(L"talkpane: %d part files of ended downloads removed", removed);
    return folder;
}

std::wstring host_folder(kx::path_index index) {
    auto* host = services().host;
    const wchar_t* path = host ? host->get_path(index) : nullptr;
    return without_abandoned_parts(as_folder(path ? path : L""));
}

std::atomic<size_t> existence_checks{0};

// The folder's real path (links resolved), resolved once per folder setting: every picture of a
// conversation is checked against the same folders. Empty when the folder does not exist (asked
// again next time: it may be made later).
fs::path real_folder(const std::wstring& folder) {
    constexpr size_t kMaxFolders = 16;
    static std::mutex guard;
    static std::map<std::wstring, fs::path> resolved;
    const std::lock_guard<std::mutex> lock(guard);
    if (const auto found = resolved.find(folder); found != resolved.end()) return found->second;
    std::error_code ec;
    fs::path root = fs::canonical(native_path(folder), ec);
    if (ec) return {};
    if (resolved.size() >= kMaxFolders) resolved.clear();
    resolved.emplace(folder, root);
    return root;
}

// The real path (links resolved) lies inside the real folder; a missing path lies nowhere.
bool real_path_inside(const fs::path& path, const std::wstring& folder) {
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec || folder.empty()) return false;
    const fs::path root = real_folder(folder);
    if (root.empty()) return false;
    const auto [in_root, in_real] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return in_root == root.end() && in_real != real.end();
}

// The account's media folders by kind (0 image, 1 video, 2 audio), read once per call.
using media_folders = std::array<std::wstring, 3>;

// Inside one of the account's media folders. A received message can name any path: only the
// user's own media are taken from the disk, so quoting a message never picks up another file.
bool inside_media_folders(const std::wstring& path, const media_folders& folders) {
    for (const std::wstring& folder : folders)
        if (real_path_inside(native_path(path), folder)) return true;
    return false;
}

// What an answer depends on besides the disk: its kind, the folders it was checked against
// (host paths: no NUL in them) and, last, the text.
std::wstring answer_key(const std::wstring& text, int32_t kind, const media_folders& folders) {
    std::wstring key = std::to_wstring(kind);
    for (const std::wstring& folder : folders) {
        key += L'\0';
        key += folder;
    }
    key += L'\0';
    key += text;
    return key;
}

bool starts_with_http(const std::wstring& text) {
    static const std::wstring scheme = L"http";
    if (text.size() < scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (static_cast<wchar_t>(std::towlower(text[i])) != scheme[i]) return false;
    return true;
}

}  // namespace

bool file_exists(const std::wstring& path) {
    if (path.empty()) return false;
    existence_checks.fetch_add(1, std::memory_order_relaxed);
    std::error_code ec;
    return fs::is_regular_file(native_path(path), ec);
}

size_t media_path_probes() {
    return existence_checks.load(std::memory_order_relaxed) + kept_media_probes();
}

config_manager& config_manager::instance() {
    static config_manager manager;
    return manager;
}

std::wstring config_manager::get_recv_folder() {
    auto* data = reads::global_data();
    if (!data || !data->cfg_mgr) return {};
    const std::wstring folder = as_folder(reads::under_lock(
        data->cfg_mgr.get(), [](glb::icfg_mgr& settings) { return reads::text_of(settings.file_trans_path); },
        std::wstring()));
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(native_path(folder), ec);
    return without_abandoned_parts(folder);
}

void remove_abandoned_downloads() {
    auto& folders = config_manager::instance();
    folders.get_recv_folder();
    folders.get_image_folder();
    folders.get_video_folder();
    folders.get_audio_folder();
}

std::wstring inside_receive_folder(const std::wstring& path) {
    const std::wstring folder = config_manager::instance().get_recv_folder();
    if (folder.empty() || path.empty()) return {};
    const std::string root = to_narrow(folder);
    const std::string joined = (fs::path(root) / to_narrow(path)).lexically_normal().string();
    return joined.size() > root.size() && joined.compare(0, root.size(), root) == 0 ? to_wide(joined)
                                                                                   : std::wstring();
}

// Read from the host's path table on every call: it is the one record of the account's folders.
std::wstring config_manager::get_image_folder() {
    return host_folder(kx::path_account_image);
}

std::wstring config_manager::get_video_folder() {
    return host_folder(kx::path_account_video);
}

std::wstring config_manager::get_audio_folder() {
    return host_folder(kx::path_account_audio);
}

std::wstring media_folder(int32_t kind) {
    switch (kind) {
        case 0:
            return config_manager::instance().get_image_folder();
        case 1:
            return config_manager::instance().get_video_folder();
        case 2:
            return config_manager::instance().get_audio_folder();
        default:
            return {};
    }
}

bool is_plain_file_name(const std::wstring& name) {
    return !name.empty() && kx::utility::received_file_name(name) == name;
}

std::wstring resolve_media_path(const std::wstring& text, int32_t kind) {
    if (kind < 0 || kind > 2) return {};
    const media_folders folders{media_folder(0), media_folder(1), media_folder(2)};
    const std::wstring& folder = folders[static_cast<size_t>(kind)];
    if (folder.empty()) return {};
    const bool remote = starts_with_http(text);
    // A plain name is a name inside the folder, never one where the process happens to stand.
    const bool plain = !remote && is_plain_file_name(text);
    const std::wstring key = answer_key(text, kind, folders);
    // A kept answer in the folder holds while the text itself names no file (which would be
    // checked first).
    if (std::wstring kept = kept_media_path(key);
        !kept.empty() && (remote || plain || kept == text || !file_exists(text)))
        return kept;
    std::wstring name = text;
    if (remote) {
        // The name the download stores the whole address under; a file named by the address's
        // last segment (as copies were once named) may have been written for another address.
        name = kx::utility::address_copy_name(text);
    } else if (!plain && file_exists(text) && inside_media_folders(text, folders)) {
        keep_media_path(key, text);
        return text;
    }
    if (!is_plain_file_name(name)) {
        QEL_LOG_ERROR(L"resolve_media_path refused a name that leaves the media folder, length=%d",
                      static_cast<int32_t>(name.size()));
        return {};
    }
    const std::wstring path = folder + name;
    if (!file_exists(path) || !inside_media_folders(path, folders)) return {};
    keep_media_path(key, path);
    return path;
}

}  // namespace qel::talkpane
