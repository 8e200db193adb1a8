#pragma once

#include <string>

#include "text_files.h"

namespace UiLib::detail {

// The stamp of the file at `path` (false: no regular file there), as one look at the disk finds
// it, but kept from the path's second look on: then an absolute path's file and every folder above
// it are watched (inotify), and the disk is looked at again only after one of them reported a
// change (written, touched, created, removed, renamed), or where no watch can be had. Changes are taken before each answer, or once
// at the start of a paint (`watch_pass`). Not seen: writes through a shared memory mapping and
// changes made on another machine of a network file system.
bool watched_stamp(const std::wstring& path, file_stamp& stamp);

// While one lives (one paint of a window), the changes reported are taken once, when the first
// begins, not at every answer of the thread that made it (other threads still take them).
class watch_pass {
public:
    watch_pass();
    ~watch_pass();
    watch_pass(const watch_pass&) = delete;
    watch_pass& operator=(const watch_pass&) = delete;
};

}  // namespace UiLib::detail
