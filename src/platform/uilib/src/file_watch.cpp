#include "file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace UiLib::detail {

namespace {

constexpr uint32_t kMask = IN_ATTRIB | IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                           IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
// Looks kept at most, and paths remembered as looked at; then they are taken again (the watches
// stay).
constexpr size_t kMaxKnown = 16384;

struct Known {
    bool exists = false;
    file_stamp stamp;
};

// The folders above `path` ("/", "/a", "/a/b" for "/a/b/f"), none when it is not an absolute
// path of plain parts ("." and ".." would make the watched folders other than the file's).
bool folders_above(const std::wstring& path, std::vector<std::wstring>& folders) {
    if (path.size() < 2 || path.front() != L'/' || path.back() == L'/') return false;
    folders.assign(1, L"/");
    for (size_t from = 1; from < path.size();) {
        size_t end = path.find(L'/', from);
        if (end == std::wstring::npos) end = path.size();
        const std::wstring_view part(path.data() + from, end - from);
        if (part == L"." || part == L"..") return false;
        if (end < path.size() && !part.empty()) folders.push_back(path.substr(0, end));
        from = end + 1;
    }
    return true;
}

// Files and folders watched by one inotify descriptor of the process; what was seen at a path is
// kept until a watch above it or on it reports a change there.
struct Watches {
    std::mutex mutex;
    int fd = -2;  // -2: not opened yet; -1: none to be had
    std::unordered_map<std::wstring, int> wd_of;
    std::unordered_map<int, std::vector<std::wstring>> paths_of;  // a file under several names: several
    std::map<std::wstring, Known> known;
    // Paths looked at before. A path is watched from its second look on: a watch spares only the
    // looks after it, and the end of a process holding watches waits for the kernel to tear them
    // down (a grace period of its notifications, milliseconds), so a file looked at once is not
    // worth one.
    std::unordered_set<std::wstring> looked_at;
    // The thread painting (passes are the UI thread's): other threads still take the changes at
    // each look, their own writes included.
    int pass_depth = 0;
    std::thread::id pass_thread;

    bool open() {
        if (fd == -2) fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        return fd >= 0;
    }

    bool first_look(const std::wstring& path) {
        if (looked_at.size() >= kMaxKnown) looked_at.clear();
        return looked_at.insert(path).second;
    }

    // Events of the whole machine's folders above ("/", "/tmp") come too: only the looks at or
    // below the path are visited.
    void forget_under(const std::wstring& path) {
        known.erase(path);
        const std::wstring below = path == L"/" ? path : path + L'/';
        auto it = known.lower_bound(below);
        while (it != known.end() && it->first.compare(0, below.size(), below) == 0) it = known.erase(it);
    }

    void drop_watch(int wd) {
        const auto it = paths_of.find(wd);
        if (it == paths_of.end()) return;
        for (const std::wstring& path : it->second) {
            wd_of.erase(path);
            forget_under(path);
        }
        paths_of.erase(it);
    }

    void handle(const inotify_event& event) {
        if (event.mask & IN_Q_OVERFLOW) {
            known.clear();
            return;
        }
        if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
            // The watch no longer stands for its path: it is set again at the next look.
            if (!(event.mask & IN_IGNORED)) inotify_rm_watch(fd, event.wd);
            drop_watch(event.wd);
            return;
        }
        const auto it = paths_of.find(event.wd);
        if (it == paths_of.end()) return;
        if (event.len == 0 || event.name[0] == '\0') {
            for (const std::wstring& path : it->second) forget_under(path);
            return;
        }
        const std::wstring name = from_utf8(event.name);
        for (const std::wstring& folder : it->second) forget_under((folder == L"/" ? folder : folder + L'/') + name);
    }

    void take_changes() {
        if (fd < 0) return;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0) return;
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                handle(*event);
            }
        }
    }

    bool watch(const std::wstring& path) {
        if (wd_of.count(path)) return true;
        const int wd = inotify_add_watch(fd, to_utf8(path).c_str(), kMask);
        if (wd < 0) return false;
        wd_of[path] = wd;
        std::vector<std::wstring>& paths = paths_of[wd];
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
        return true;
    }
};

Watches& watches() {
    static Watches instance;
    return instance;
}

}  // namespace

bool watched_stamp(const std::wstring& path, file_stamp& stamp) {
    Watches& w = watches();
    std::lock_guard lock(w.mutex);
    if (w.fd == -1) return stamp_of(path, stamp);
    if (w.pass_depth == 0 || w.pass_thread != std::this_thread::get_id()) w.take_changes();
    // Only paths of plain parts are kept.
    if (const auto it = w.known.find(path); it != w.known.end()) {
        if (it->second.exists) stamp = it->second.stamp;
        return it->second.exists;
    }
    std::vector<std::wstring> folders;
    if (!folders_above(path, folders) || w.first_look(path) || !w.open()) return stamp_of(path, stamp);
    // The watches first, then the look: a change made after the look is reported.
    bool watched = std::all_of(folders.begin(), folders.end(), [&](const std::wstring& f) { return w.watch(f); });
    const bool exists = stamp_of(path, stamp);
    // The file itself too: a write through another name of it is reported only there.
    if (exists && watched) watched = w.watch(path);
    if (watched) {
        if (w.known.size() >= kMaxKnown) w.known.clear();
        w.known[path] = Known{exists, exists ? stamp : file_stamp{}};
    }
    return exists;
}

watch_pass::watch_pass() {
    Watches& w = watches();
    std::lock_guard lock(w.mutex);
    if (w.pass_depth++ > 0) return;
    w.pass_thread = std::this_thread::get_id();
    w.take_changes();
}

watch_pass::~watch_pass() {
    Watches& w = watches();
    std::lock_guard lock(w.mutex);
    --w.pass_depth;
}

}  // namespace UiLib::detail
