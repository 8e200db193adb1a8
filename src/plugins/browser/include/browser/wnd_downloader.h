#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <uilib/event_center.h>
#include <uilib/window_impl_base.h>

#include "browser/download_task.h"

namespace qel::browser {

class CListExUI;

// The download list of the tabbed window: the pages' downloads of this run and the history
// (newest first, ten loaded at a time, at most 50 shown), the running downloads' controls and
// their count. One per process; UI thread only.
class wnd_downloader : public UiLib::WindowImplBase {
public:
    // The manager, made with its (hidden) window on first use.
    static wnd_downloader* instance();
    // The manager, or null before its first use.
    static wnd_downloader* current();
    // Closes the window and forgets the manager: the next instance() reads the history anew.
    static void destroy();

    // Shown and activated at the screen rectangle.
    void show_at(const UiLib::RECT& rc);
    void hide();

    // Downloads that reported progress and have not ended.
    size_t running_count() const { return running_.size(); }
    void cancel_all();
    void pause_all();
    void resume_all();

    // Adds the task's row (at the top or the end) and, with `persist`, its history record;
    // false when no row could be made.
    bool add_task(DownLoadTaskInfo task, bool at_top, bool persist);
    // Takes the task of `create_time` out of the list and the history; false while removal is
    // off, when the history refuses, for an unknown task, and for a running download, which
    // keeps its row and its record until it ends.
    bool remove_task(uint64_t create_time, uint32_t taskid);

    // The tasks of the list by create_time.
    const std::map<uint64_t, DownLoadTaskInfo>& tasks() const { return tasks_; }
    CListExUI* list() const { return list_; }
    // Microseconds of the bridge's clock, else the system's; never 0, and each call later than
    // the one before, so no two tasks share a key.
    static uint64_t now_time();

    UiLib::LPCTSTR GetWindowClassName() const override { return L"wnd_downloader"; }
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"browser/wnd_downloader.xml"; }
    void InitWindow() override;
    void OnClick(UiLib::TNotifyUI& msg) override;
    UiLib::LRESULT HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) override;
    void OnFinalMessage(UiLib::HWND hWnd) override;

private:
    wnd_downloader();
    ~wnd_downloader() override;

    void on_task_created(UiLib::EventArgs& args);
    void on_task_updated(UiLib::EventArgs& args);
    void on_task_progress(UiLib::EventArgs& args);
    UiLib::Browser::CListContainerElementExUI* add_item(DownLoadTaskInfo& task, bool at_top, bool persist);
    bool update_item(DownLoadTaskInfo task);
    void update_progress(const download_progress& progress);
    // Gives the task of the row the status and updates its row.
    void set_status(uint64_t create_time, DownLoadTaskInfo::ItemStatus status);
    // Drops rows from the end while the list holds more than it shows; running ones stay.
    void trim();
    void update_empty_view();
    // Up to ten history rows older than `before`, appended; true when any came back.
    bool load_history(uint64_t before);
    // At the end of the list: the next ten history rows, else the end label.
    void page_at_end();
    void show_no_more(bool show);
    DownLoadTaskInfo* live_task(uint32_t taskid);
    void store(const DownLoadTaskInfo& task, bool update);
    void set_icon_mark(UiLib::CControlUI* item, DownLoadTaskInfo::ItemStatus status);
    // A box asked for by a click runs once the click has returned (its own loop must not run
    // while the clicked row or button is on the stack), and only while this window still shows.
    void later(std::function<void(wnd_downloader&)> action);
    // The row of `create_time` (download `taskid`) cancelled once the user confirms.
    void on_cancel_clicked(uint64_t create_time, uint32_t taskid);
    void on_clear_clicked();

    UiLib::EventHandler on_sign_in_;
    UiLib::EventHandler on_updated_;
    UiLib::EventHandler on_created_;
    UiLib::EventHandler on_progress_;
    CListExUI* list_ = nullptr;
    UiLib::CControlUI* empty_view_ = nullptr;
    UiLib::CControlUI* list_view_ = nullptr;
    UiLib::CControlUI* no_more_ = nullptr;
    std::unordered_map<uint32_t, UiLib::CefDownloadItemCallbackRef> callbacks_;
    std::map<uint64_t, DownLoadTaskInfo> tasks_;
    std::set<uint32_t> running_;
    bool removal_enabled_ = true;
};

}  // namespace qel::browser
