// The process-wide half of CPaintManagerUI: instance, resource folders and the UI loop.
#include <QApplication>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "file_watch.h"
#include "image_cache.h"
#include "resource_files.h"
#include "text_files.h"
#include "ui_thread.h"
#include "uilib/paint_manager.h"
#include "window_access.h"

namespace UiLib {

namespace {

namespace fs = std::filesystem;

// Guards the instance handle, both folder strings and the table of candidate paths. It is not
// recursive, so code that holds it must not call a function here that takes it again.
std::mutex g_mutex;
HINSTANCE g_instance = nullptr;
std::wstring g_resource_path;
std::wstring g_resource_dll;
// Raised under the mutex, yet atomic so that resource_folders_version() can read it without
// locking.
std::atomic<unsigned> g_folders_version{0};

// The paths a relative name stands for under the folders (looked at, and named as found), made
// once per name while the folders stay: a skin build looks for the same files again and again.
struct candidate {
    std::wstring looked_at;
    std::wstring named;
};
// When a new name arrives and this many are kept, the whole table is dropped and fills again on
// demand.
constexpr size_t kMaxKeptNames = 4096;
std::unordered_map<std::wstring, std::vector<candidate>> g_candidates;
// The folder version the table was built for; a mismatch empties the table at the next relative
// lookup.
unsigned g_candidates_version = 0;

// Ends a folder with a slash, so "res/skin" becomes "res/skin/". An empty path stays empty, which
// the lookup reads as no folder set.
std::wstring as_folder(LPCTSTR path) {
    std::wstring folder = detail::with_slashes(path);
    if (!folder.empty() && folder.back() != L'/') {
        folder += L'/';
    }
    return folder;
}

// The version rises even when the new path equals the old one, so setting the same folder again
// also drops the kept paths.
void set_folder(std::wstring& slot, LPCTSTR path) {
    std::lock_guard lock(g_mutex);
    slot = as_folder(path);
    ++g_folders_version;
}

// Takes the slot by reference and copies it under the lock, so a folder change on another thread
// cannot alter the string during the copy.
CDuiString folder_of(const std::wstring& slot) {
    std::lock_guard lock(g_mutex);
    return CDuiString(slot);
}

}  // namespace

namespace detail {

// An absolute name skips both the lock and the table. For a relative name the table keeps only
// paths, not whether a file is there: watched_stamp() is asked on each call.
std::wstring find_resource_file(const std::wstring& name, file_stamp& stamp) {
    const std::wstring wanted = with_slashes(name.c_str());
    if (wanted.empty()) {
        return std::wstring();
    }
    if (wanted.front() == L'/') {
        return watched_stamp(wanted, stamp) ? wanted : std::wstring();
    }
    std::lock_guard lock(g_mutex);
    if (g_candidates_version != g_folders_version) {
        g_candidates.clear();
        g_candidates_version = g_folders_version;
    }
    auto known = g_candidates.find(wanted);
    if (known == g_candidates.end()) {
        if (g_candidates.size() >= kMaxKeptNames) g_candidates.clear();
        const fs::path relative = to_path(wanted);
        std::vector<candidate> candidates;
        // The order here is the order of preference. With neither folder set, an empty list is
        // kept and the name is not found until a folder changes.
        for (const std::wstring& folder : {g_resource_path, g_resource_dll}) {
            if (folder.empty()) continue;
            const fs::path path = to_path(folder) / relative;
            // For the folder "/a/b/" and the name "../c.png", the disk is asked for
            // "/a/b/../c.png" and the caller is given "/a/c.png".
            candidates.push_back(candidate{from_path(path), from_path(path.lexically_normal())});
        }
        known = g_candidates.emplace(wanted, std::move(candidates)).first;
    }
    // The lock is still held here because `known` points into the table, which another thread
    // could otherwise clear.
    for (const candidate& c : known->second)
        if (watched_stamp(c.looked_at, stamp)) return c.named;
    return std::wstring();
}

unsigned resource_folders_version() {
    return g_folders_version.load();
}

}  // namespace detail

void CPaintManagerUI::SetInstance(HINSTANCE instance) {
    {
        std::lock_guard lock(g_mutex);
        g_instance = instance;
    }
    // Runs after the inner scope has released the mutex, so the UI thread is not brought up with
    // it held.
    detail::ensure_ui_thread();
}

HINSTANCE CPaintManagerUI::GetInstance() {
    std::lock_guard lock(g_mutex);
    return g_instance;
}

// Follows the kernel's link to the running binary, so the result does not depend on the working
// directory. A failed read gives an empty string.
CDuiString CPaintManagerUI::GetInstancePath() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return CDuiString(ec ? std::wstring() : as_folder(detail::from_path(exe.parent_path()).c_str()));
}

void CPaintManagerUI::SetResourcePath(LPCTSTR path) {
    set_folder(g_resource_path, path);
}

CDuiString CPaintManagerUI::GetResourcePath() {
    return folder_of(g_resource_path);
}

void CPaintManagerUI::SetResourceDll(LPCTSTR folder) {
    set_folder(g_resource_dll, folder);
}

CDuiString CPaintManagerUI::GetResourceDll() {
    return folder_of(g_resource_dll);
}

CDuiString CPaintManagerUI::FindResourceFile(LPCTSTR name) {
    detail::file_stamp stamp;
    return CDuiString(detail::find_resource_file(name ? name : L"", stamp));
}

// `info` may be null, and it is left untouched when the image cannot be loaded.
bool CPaintManagerUI::AddImage(LPCTSTR name, TImageInfo* info) {
    const QImage image = detail::load_image(name ? name : L"");
    if (image.isNull()) {
        return false;
    }
    if (info) {
        *info = TImageInfo{image.width(), image.height(), image.hasAlphaChannel()};
    }
    return true;
}

QImage CPaintManagerUI::GetImage(LPCTSTR name) {
    return detail::load_image(name ? name : L"");
}

bool CPaintManagerUI::RemoveImage(LPCTSTR name) {
    return detail::forget_image(name ? name : L"");
}

void CPaintManagerUI::RemoveAllImages() {
    detail::forget_all_images();
}

// Returns -1 without running a loop when there is no UI thread or the caller is on another one;
// otherwise it blocks until the application quits and returns its exit code.
int CPaintManagerUI::MessageLoop() {
    if (!detail::ensure_ui_thread() || !detail::on_ui_thread()) {
        return -1;
    }
    return QApplication::exec();
}

// The order matters: windows go first, then the deletions they may have deferred are carried out
// by hand, as no later loop is counted on to deliver them, and only then is the UI thread given
// up.
void CPaintManagerUI::Term() {
    if (!detail::on_ui_thread()) {
        return;
    }
    WindowAccess::destroy_all();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    detail::release_ui_thread();
}

}  // namespace UiLib
