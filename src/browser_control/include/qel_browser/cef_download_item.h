#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "qel_browser/export.h"

namespace UiLib {

// One download of a page as the event handler hears of it.
struct CefDownloadItem {
    uint32_t id = 0;  // unique within one run
    std::wstring url;
    std::wstring suggestedFileName;
    std::wstring fullPath;  // empty before the save dialog
    int64_t totalBytes = -1;  // -1 while unknown (always when announced)
    int64_t receivedBytes = 0;
    int percentComplete = -1;  // -1 while the total is unknown
    bool isInProgress = true;
    bool isComplete = false;
    bool isCanceled = false;  // neither complete nor cancelled once ended: interrupted
    bool isPaused = false;
};

// Cancels, pauses or resumes the download it came with; nothing once that download ended.
class QEL_BROWSER_API CefDownloadItemCallback {
public:
    virtual ~CefDownloadItemCallback();
    virtual void Cancel() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
};
using CefDownloadItemCallbackRef = std::shared_ptr<CefDownloadItemCallback>;

// The file dialog's mode for a download's save dialog (OnFileDialog).
inline constexpr int FILE_DIALOG_SAVE = 3;

}  // namespace UiLib
