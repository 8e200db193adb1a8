#include "window_registry.h"

#include <map>
#include <mutex>

namespace UiLib::detail {

namespace {

struct Entry {
    CWindowWnd* window;
    std::wstring class_name;
    std::wstring title;
};

std::mutex g_mutex;
std::map<uintptr_t, Entry> g_windows;
uintptr_t g_next = 0x100;

}  // namespace

HWND register_window(CWindowWnd* window, const std::wstring& className, const std::wstring& title) {
    std::lock_guard lock(g_mutex);
    uintptr_t id = g_next++;
    g_windows.emplace(id, Entry{window, className, title});
    return reinterpret_cast<HWND>(id);
}

void unregister_window(HWND hWnd) {
    std::lock_guard lock(g_mutex);
    g_windows.erase(reinterpret_cast<uintptr_t>(hWnd));
}

CWindowWnd* find_window(HWND hWnd) {
    std::lock_guard lock(g_mutex);
    auto it = g_windows.find(reinterpret_cast<uintptr_t>(hWnd));
    return it == g_windows.end() ? nullptr : it->second.window;
}

std::vector<HWND> windows_of_class(const std::wstring& className) {
    std::lock_guard lock(g_mutex);
    std::vector<HWND> result;
    for (const auto& [id, entry] : g_windows) {
        if (className.empty() || entry.class_name == className) {
            result.push_back(reinterpret_cast<HWND>(id));
        }
    }
    return result;
}

std::wstring window_title(HWND hWnd) {
    std::lock_guard lock(g_mutex);
    auto it = g_windows.find(reinterpret_cast<uintptr_t>(hWnd));
    return it == g_windows.end() ? std::wstring() : it->second.title;
}

}  // namespace UiLib::detail
