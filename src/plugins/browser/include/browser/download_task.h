#pragma once

#include <cstdint>
#include <qel_browser/cef_download_item.h>
#include <string>

namespace UiLib::Browser {
class CListContainerElementExUI;
}

namespace qel::browser {

// One download of the pages, shared between the pages' event handlers and the download
// manager; the manager keeps copies keyed by create_time.
struct DownLoadTaskInfo {
    enum ItemStatus : int32_t {
        ItemCanceled = 0,
        ItemNotExist = 1,
        ItemFailed = 2,
        ItemDone = 3,
        ItemDownloading = 4,
        ItemNew = 5,
    };

    uint32_t taskid = 0;  // the engine's id, unique within one run only
    int64_t filesize = 0;
    std::wstring filename;
    std::wstring savepath;
    std::wstring url;
    ItemStatus taskstatus = ItemCanceled;
    // Microseconds when the task entered the list; 0 until then. The task's key.
    uint64_t create_time = 0;
    // A download of this run, not a history entry.
    bool live = false;
    UiLib::Browser::CListContainerElementExUI* item = nullptr;
};

// What a running download reports (DLEVT_TASK_PROGRESS).
struct download_progress {
    uint32_t taskid = 0;
    int percent = -1;
    UiLib::CefDownloadItemCallbackRef callback;
    DownLoadTaskInfo::ItemStatus status = DownLoadTaskInfo::ItemDownloading;
};

// A byte count as the list shows it: "%.2lf %s" with B, then KB, MB and GB while it is at least
// 1024 (at most three steps: a terabyte shows in GB).
std::wstring download_size_text(int64_t bytes);

}  // namespace qel::browser
