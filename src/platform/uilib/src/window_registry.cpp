/*
 * Keeps the process's table of windows and a second table of aliases, both behind one mutex.
 * Lookups of a window, title or class first turn an alias into the window's own handle, while
 * registering, unregistering and the alias calls work on the handle as given.
 */
#include "window_registry.h"

#include <map>
#include <mutex>

namespace UiLib::detail {

namespace {

// The pointer is not owned: erasing an entry destroys no window. Class name and title are copies
// taken at registration.
struct Entry {
    CWindowWnd* window;
    std::wstring class_name;
    std::wstring title;
};

// Guards both maps and the counter. It is not recursive, so own_handle takes no lock and relies on
// its caller holding it.
std::mutex g_registry_mutex;
std::map<uintptr_t, Entry> g_windows;
// Handles that other processes know a window by, to the window's own handle.
std::map<uintptr_t, uintptr_t> g_aliases;
// Starting above zero keeps null from being a handle: the first window gets 0x100, the next 0x101.
uintptr_t g_next = 0x100;

// The window's own handle for a handle or an alias of it.
uintptr_t own_handle(HWND hWnd) {
    const auto id = reinterpret_cast<uintptr_t>(hWnd);
    // One step is enough, since add_alias stores only own handles as targets. An unknown handle
    // comes back unchanged.
    auto alias = g_aliases.find(id);
    return alias == g_aliases.end() ? id : alias->second;
}

}  // namespace

HWND register_window(CWindowWnd* window, const std::wstring& className, const std::wstring& title) {
    std::lock_guard lock(g_registry_mutex);
    uintptr_t id = g_next++;
    g_windows.emplace(id, Entry{window, className, title});
    return reinterpret_cast<HWND>(id);
}

void unregister_window(HWND hWnd) {
    std::lock_guard lock(g_registry_mutex);
    const auto id = reinterpret_cast<uintptr_t>(hWnd);
    g_windows.erase(id);
    // Without this sweep a gone window's alias would stay taken.
    std::erase_if(g_aliases, [id](const auto& alias) { return alias.second == id; });
}

bool add_alias(HWND hWnd, HWND alias) {
    std::lock_guard lock(g_registry_mutex);
    const auto id = reinterpret_cast<uintptr_t>(hWnd);
    // Aliases are looked up first, so one equal to a live window's handle would hide that window.
    if (!g_windows.count(id) || g_windows.count(reinterpret_cast<uintptr_t>(alias))) return false;
    return g_aliases.emplace(reinterpret_cast<uintptr_t>(alias), id).second;
}

void remove_alias(HWND alias) {
    std::lock_guard lock(g_registry_mutex);
    g_aliases.erase(reinterpret_cast<uintptr_t>(alias));
}

HWND alias_of(HWND hWnd) {
    std::lock_guard lock(g_registry_mutex);
    const auto id = reinterpret_cast<uintptr_t>(hWnd);
    for (const auto& [alias, own] : g_aliases) {
        if (own == id) return reinterpret_cast<HWND>(alias);
    }
    return nullptr;
}

CWindowWnd* find_window(HWND hWnd) {
    std::lock_guard lock(g_registry_mutex);
    auto it = g_windows.find(own_handle(hWnd));
    return it == g_windows.end() ? nullptr : it->second.window;
}

std::vector<HWND> windows_of_class(const std::wstring& className) {
    std::lock_guard lock(g_registry_mutex);
    std::vector<HWND> result;
    // The map is sorted by handle and handles rise, which gives oldest first.
    for (const auto& [id, entry] : g_windows) {
        if (className.empty() || entry.class_name == className) {
            result.push_back(reinterpret_cast<HWND>(id));
        }
    }
    return result;
}

std::wstring window_title(HWND hWnd) {
    std::lock_guard lock(g_registry_mutex);
    auto it = g_windows.find(own_handle(hWnd));
    // Empty for an unknown handle as well as for an untitled window.
    return it == g_windows.end() ? std::wstring() : it->second.title;
}

std::wstring window_class(HWND hWnd) {
    std::lock_guard lock(g_registry_mutex);
    auto it = g_windows.find(own_handle(hWnd));
    return it == g_windows.end() ? std::wstring() : it->second.class_name;
}

}  // namespace UiLib::detail
