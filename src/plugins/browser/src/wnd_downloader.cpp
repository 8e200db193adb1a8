/*
 * Shows downloads as rows of a popup window and keeps their records in the history store. Events
 * from module_event_center drive it: a created task becomes a row and a record, progress moves its
 * bar and marks it as running, an update swaps the row's status layout and rewrites the record.
 * tasks_ maps create_time to the task behind each row, while running_ and callbacks_ go by taskid
 * and serve live tasks. Older records are read in pages as the user scrolls to the end. instance()
 * must have built the window before current() returns anything, and destroy() is what really
 * closes it.
 */
#include "browser/wnd_downloader.h"

#include <chrono>
#include <filesystem>
#include <uilib/container.h>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/slider.h>
#include <uilib/window_geometry.h>
#include <winport/desktop_shell.h>
#include <winport/utf8.h>

#include "browser/list_ex.h"
#include "browser/module_services.h"
#include "browser/page_urls.h"
#include "interface/containers.h"
#include "interface/event_ids.h"
#include "interface/history_tables_interface.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iim_im.h"

namespace qel::browser {

namespace {

using UiLib::Browser::CListContainerElementExUI;
using status = DownLoadTaskInfo::ItemStatus;

constexpr int32_t kStoreFailure = QEL_BUG | QEL_LM_ERROR;
constexpr int32_t kClockFailure = QEL_BUG | QEL_LM_BUG;
// Rows read from the store in one go, both when the window is set up and each time the wheel
// reaches the end of the list.
constexpr int kHistoryPage = 10;
// Later than every download: a moment in January 2050, in microseconds.
constexpr uint64_t kFarFuture = 2525415842521883ULL;
constexpr int32_t kSignedIn = 22230;

// Handed out by reference so that instance(), destroy() and the destructor can all write the one
// slot. It doubles as a flag: HandleMessage turns a close into a hide only while the slot still
// holds that window.
wnd_downloader*& single() {
    static wnd_downloader* manager = nullptr;
    return manager;
}

std::wstring text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"browser", key).GetData();
}

// Copies a store record into a plain task, so the result does not depend on the record's lifetime.
// The row pointer and the live flag are left for add_task to fill in.
DownLoadTaskInfo task_of(data::icef_downloader_info& record) {
    DownLoadTaskInfo task;
    task.taskid = record.taskid;
    task.filesize = record.filesize;
    task.taskstatus = static_cast<status>(record.taskstatus);
    // A download of an earlier run that never ended cannot go on.
    if (task.taskstatus == status::ItemDownloading) task.taskstatus = status::ItemCanceled;
    task.create_time = record.create_time;
    task.filename = kx::istr_text(record.filename);
    task.savepath = kx::istr_text(record.savepath);
    task.url = kx::istr_text(record.url);
    return task;
}

// The history rows older than `before`, newest first; none without the store.
std::vector<DownLoadTaskInfo> history_before(uint64_t before, int limit) {
    std::vector<DownLoadTaskInfo> rows;
    data::icef_recstore* store = services().downloads;
    kx::ivec_dll* found = nullptr;
    // A missing store, a failed query and a null result all give an empty list, which load_history
    // reports in the same way as the end of the history.
    if (!store || !store->get_by_create_time(static_cast<int64_t>(before), &found, limit) || !found) return rows;
    kx::iface_holder<kx::ivec_dll> held(found);
    for (found->move_first(); !found->is_end(); found->move_next()) {
        if (auto* record = dynamic_cast<data::icef_downloader_info*>(found->get())) rows.push_back(task_of(*record));
    }
    return rows;
}

std::vector<DownLoadTaskInfo> all_history() {
    std::vector<DownLoadTaskInfo> rows;
    data::icef_recstore* store = services().downloads;
    kx::ivec_dll* found = nullptr;
    if (!store || !store->get(&found) || !found) return rows;
    kx::iface_holder<kx::ivec_dll> held(found);
    for (found->move_first(); !found->is_end(); found->move_next()) {
        if (auto* record = dynamic_cast<data::icef_downloader_info*>(found->get())) rows.push_back(task_of(*record));
    }
    return rows;
}

// Climbs from the clicked control through its parents to the row that holds it. The result is null
// for a control outside the rows, and for a null control.
CListContainerElementExUI* row_of(UiLib::CControlUI* control) {
    for (; control; control = control->GetParent()) {
        if (auto* row = dynamic_cast<CListContainerElementExUI*>(control)) return row;
    }
    return nullptr;
}

// The error_code overload makes a failed check, such as a folder that may not be read, count as
// "does not exist" instead of throwing into the click handler.
bool exists(const std::wstring& path) {
    std::error_code ignored;
    return !path.empty() && std::filesystem::exists(std::filesystem::path(winport::detail::to_utf8(path)), ignored);
}

bool is_folder(const std::wstring& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(std::filesystem::path(winport::detail::to_utf8(path)), ignored);
}

// The desktop learns late (off the UI thread) that nothing took a path it had started to open:
// the user is told then, in a box of no window, as the row may be gone by that time.
winport::shell_failed say_when_nothing_opened() {
    // Both texts are fetched now and captured by value, so the callback needs neither the window
    // nor the row when it finally runs.
    return [said = text(L"message_nothing_opened"), caption = text(L"message_title")] {
        UiLib::MessageBoxW::ShowLater(said, caption);
    };
}

// The path shown in its folder (the folder alone once the file went); false when neither
// exists. Said so when nothing opens the folder.
bool show_folder(const std::wstring& path) {
    // For "/home/a/x.zip" the second test looks at "/home/a". Without a slash, find_last_of gives
    // npos and substr returns the whole path, so the second test merely repeats the first.
    if (!exists(path) && !exists(path.substr(0, path.find_last_of(L'/')))) return false;
    // Failure can come in two ways: false at once, or later through the callback. The result is
    // true in both cases, because the path was there and the row must not be marked as
    // ItemNotExist.
    if (!winport::show_in_folder(path, say_when_nothing_opened())) say_when_nothing_opened()();
    return true;
}

// The file opened by its handler, a folder shown; false when the path does not exist.
bool run_program(const std::wstring& path) {
    if (!exists(path)) return false;
    if (is_folder(path)) return show_folder(path);
    if (!winport::shell_open(path, say_when_nothing_opened())) say_when_nothing_opened()();
    return true;
}

// "a.tar.gz" gives "gz", and a name without a dot, such as "README", gives itself. The result only
// picks an icon file, and add_item falls back to other.png when there is no such picture.
std::wstring extension_of(const std::wstring& name) {
    const auto dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(dot + 1);
}

}  // namespace

// The handlers are members because RegisterEvent and RemoveEvent are both given their addresses:
// the same objects have to stay in place from InitWindow to the destructor.
wnd_downloader::wnd_downloader() {
    on_sign_in_ = [](UiLib::EventArgs&) {};
    on_updated_ = [this](UiLib::EventArgs& args) { on_task_updated(args); };
    on_created_ = [this](UiLib::EventArgs& args) { on_task_created(args); };
    on_progress_ = [this](UiLib::EventArgs& args) { on_task_progress(args); };
}

// Three of the handlers capture this, so they are taken out of the event centers before the object
// goes. The slot is cleared only if it holds this object, since a window that failed to create was
// not put there and destroy() has emptied it already.
wnd_downloader::~wnd_downloader() {
    if (single() == this) single() = nullptr;
    UiLib::EventCenter::GetInstance().RemoveEvent(kSignedIn, &on_sign_in_);
    module_event_center().RemoveEvent(DLEVT_TASK_UPDATED, &on_updated_);
    module_event_center().RemoveEvent(DLEVT_TASK_CREATED, &on_created_);
    module_event_center().RemoveEvent(DLEVT_TASK_PROGRESS, &on_progress_);
}

// Builds the window on first use, with no size until show_at gives it one. The slot is filled only
// after Create succeeds, so a failure returns null and the next call tries again.
wnd_downloader* wnd_downloader::instance() {
    if (!single()) {
        auto* manager = new wnd_downloader;
        if (!manager->Create(nullptr, L"", UiLib::WS_POPUP | UiLib::WS_CAPTION | UiLib::WS_SYSMENU,
                             UiLib::WS_EX_TOOLWINDOW, 0, 0, 0, 0)) {
            delete manager;
            return nullptr;
        }
        single() = manager;
    }
    return single();
}

// Unlike instance(), this does not create the window. Posted actions use it to find out whether
// there is still one to act on.
wnd_downloader* wnd_downloader::current() {
    return single();
}

void wnd_downloader::destroy() {
    wnd_downloader* manager = single();
    if (!manager) return;
    // The slot has to be emptied before Close: HandleMessage swallows WM_CLOSE while single() is
    // this window, and would merely hide it.
    single() = nullptr;
    manager->Close();
}

// Supplies the two custom controls that the layout files name by tag. Null means that this window
// has no control of its own for the tag.
UiLib::CControlUI* wnd_downloader::CreateControl(UiLib::LPCTSTR name) {
    const std::wstring tag = name ? name : L"";
    if (tag == L"ListEx") return new CListExUI;
    if (tag == L"ListContainerElementEx") return new CListContainerElementExUI;
    return nullptr;
}

void wnd_downloader::InitWindow() {
    UiLib::EventCenter::GetInstance().RegisterEvent(kSignedIn, &on_sign_in_);
    module_event_center().RegisterEvent(DLEVT_TASK_UPDATED, &on_updated_);
    module_event_center().RegisterEvent(DLEVT_TASK_CREATED, &on_created_);
    module_event_center().RegisterEvent(DLEVT_TASK_PROGRESS, &on_progress_);
    list_ = dynamic_cast<CListExUI*>(m_PaintManager.FindControl(L"list"));
    empty_view_ = m_PaintManager.FindControl(L"vlEmpty");
    no_more_ = m_PaintManager.FindControl(L"labNoMoreTask");
    list_view_ = m_PaintManager.FindControl(L"vlList");
    // Rows come newest first and are appended, which keeps the newest on top. They are already in
    // the store, so persist is false: nothing is inserted again and the tasks do not count as
    // live.
    for (DownLoadTaskInfo& task : history_before(kFarFuture, kHistoryPage)) add_task(std::move(task), false, false);
    update_empty_view();
}

void wnd_downloader::OnFinalMessage(UiLib::HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    // The window owns itself once Create has succeeded, so no caller deletes it, and no member may
    // be touched after this line.
    delete this;
}

UiLib::LRESULT wnd_downloader::HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) {
    // The user's close only hides the list: it lives as long as the downloads it follows.
    if (uMsg == UiLib::WM_CLOSE && single() == this) {
        hide();
        return 0;
    }
    // The base class handles the wheel first, so that page_at_end reads the scroll position after
    // the move and not before it.
    const UiLib::LRESULT handled = WindowImplBase::HandleMessage(uMsg, wParam, lParam);
    // The list scrolls on the wheel; at its end the next history rows are read.
    if (uMsg == UiLib::WM_MOUSEWHEEL) page_at_end();
    return handled;
}

void wnd_downloader::show_at(const UiLib::RECT& rc) {
    UiLib::MoveWindow(GetHWND(), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    ShowWindow(true, true);
}

void wnd_downloader::hide() {
    ShowWindow(false, false);
}

// Gives microseconds that strictly increase within a run, because create_time is the key of tasks_
// and two equal times would put two downloads into one entry. If the clock says 1000 twice, the
// results are 1000 and 1001. If it is set back from 5000 to 4000, the next result is 5001.
uint64_t wnd_downloader::now_time() {
    static uint64_t last = 0;
    uint64_t now = 0;
    if (auto im = ask_module<pub::IImIm>(kx::module_ids::svcbridge)) {
        now = static_cast<uint64_t>(im->GetNowTimeMicroseconds());
    } else {
        QEL_LOG(kClockFailure, L"wnd_downloader::now_time query_interface_ex IImIm failed");
    }
    // The system clock steps in both when the module is missing and when it reports 0.
    if (now == 0)
        now = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
    now = std::max(now, last + 1);
    last = now;
    return now;
}

// Asks each running download to stop through the callback from its latest progress report. Ids
// without a callback are passed over, and this method itself changes no row or record.
void wnd_downloader::cancel_all() {
    for (const uint32_t taskid : running_) {
        if (const auto found = callbacks_.find(taskid); found != callbacks_.end() && found->second)
            found->second->Cancel();
    }
}

// Paired with resume_all around the message boxes, so that downloads stand still while the user
// decides.
void wnd_downloader::pause_all() {
    for (const uint32_t taskid : running_) {
        if (const auto found = callbacks_.find(taskid); found != callbacks_.end() && found->second)
            found->second->Pause();
    }
}

void wnd_downloader::resume_all() {
    for (const uint32_t taskid : running_) {
        if (const auto found = callbacks_.find(taskid); found != callbacks_.end() && found->second)
            found->second->Resume();
    }
}

// Puts a task into the list and into tasks_; persist also writes a record and makes the task live.
// Without a window or a list it does nothing and still returns true, so false means that the row
// could not be built or added.
bool wnd_downloader::add_task(DownLoadTaskInfo task, bool at_top, bool persist) {
    if (!GetHWND() || !list_) return true;
    CListContainerElementExUI* item = add_item(task, at_top, persist);
    if (!item) {
        update_empty_view();
        return false;
    }
    // Live means created by an event in this run, not read from the history. live_task looks at
    // live entries alone, so an old row with the same taskid does not receive another download's
    // reports.
    task.live = persist;
    task.item = item;
    // add_item must have run by now, since it fills in a create_time of 0 and this is the key.
    // trim comes after the insertion because remove_task needs the entry to be in tasks_.
    tasks_[task.create_time] = task;
    trim();
    update_empty_view();
    return true;
}

// Builds a row from its layout file and fills it from the task, returning null with nothing left
// behind on failure. The task is taken by reference so that a create_time assigned here reaches
// the caller.
CListContainerElementExUI* wnd_downloader::add_item(DownLoadTaskInfo& task, bool at_top, bool persist) {
    UiLib::CDialogBuilder builder;
    UiLib::CControlUI* built = builder.Create(L"browser/listitem_downloader.xml", list_, &m_PaintManager);
    auto* item = dynamic_cast<CListContainerElementExUI*>(built);
    if (!item) {
        delete built;
        return nullptr;
    }
    if (auto* container = dynamic_cast<UiLib::CContainerUI*>(item->FindControl(L"item_container")))
        if (UiLib::CContainerUI* layout = list_->create_status_layout(task)) container->Add(layout);
    // A row the list did not accept still belongs to this method, hence the delete.
    if (!(at_top ? list_->AddAt(item, 0) : list_->Add(item))) {
        delete item;
        return nullptr;
    }
    if (task.create_time == 0) task.create_time = now_time();
    item->taskid = task.taskid;
    item->url = task.url;
    item->create_time = task.create_time;
    item->savepath = task.savepath;
    if (UiLib::CControlUI* name = item->FindControl(L"file_name")) name->SetText(task.filename.c_str());
    if (UiLib::CControlUI* icon = item->FindControl(L"ctl_icon"); icon && !task.filename.empty()) {
        // "report.pdf" looks for public/file_icon/pdf.png. When that picture cannot be loaded,
        // other.png is drawn in the same 34 by 34 area.
        const std::wstring picture = L"public/file_icon/" + extension_of(task.filename) + L".png";
        icon->SetBkImage(UiLib::CPaintManagerUI::AddImage(picture.c_str())
                             ? (L"res='" + picture + L"' dest='0,0,34,34'").c_str()
                             : L"res='public/file_icon/other.png' dest='0,0,34,34'");
        set_icon_mark(icon, task.taskstatus);
    }
    if (auto* progress = dynamic_cast<UiLib::CProgressUI*>(item->FindControl(L"progress")))
        progress->SetValue(0);
    if (persist) store(task, false);
    return item;
}

// The state's mark over the file icon: the icon button's normal image.
void wnd_downloader::set_icon_mark(UiLib::CControlUI* icon, DownLoadTaskInfo::ItemStatus kind) {
    if (icon) icon->SetAttribute(L"normalimage", list_->status_icon(kind).c_str());
}

// Writes the task as a new record, or over the one with the same taskid and create_time. Without a
// store or a data root it quietly does nothing. A failed write is logged and leaves the list as it
// is, so the window works on without its history.
void wnd_downloader::store(const DownLoadTaskInfo& task, bool update) {
    data::icef_recstore* store = services().downloads;
    const kx::statebank_wrapper* global_data = services().global_data;
    if (!store || !global_data || !global_data->root) return;
    data::icef_downloader_info* record = nullptr;
    if (!global_data->root->create_cef_downloader_info(&record) || !record) return;
    kx::iface_holder<data::icef_downloader_info> held(record);
    record->taskid = task.taskid;
    record->filesize = task.filesize;
    record->taskstatus = task.taskstatus;
    record->create_time = task.create_time;
    record->update_time = now_time();
    record->filename->assign(task.filename.c_str());
    record->savepath->assign(task.savepath.c_str());
    record->url->assign(task.url.c_str());
    if (update ? store->update_by_taskid_create_time(record) : store->insert(record)) return;
    QEL_LOG(kStoreFailure,
            update ? L"wnd_downloader::UpdateItem g_dll_obj->ptr_cef_data->update failed. taskid: %u, url=%ls"
                   : L"wnd_downloader::AddItem g_dll_obj->ptr_cef_data->insert failed. taskid: %u, url=%ls",
            task.taskid, loggable_url(task.url).c_str());
}

// Removes the record first and the row second, so a row does not disappear while its record
// remains. False does not mean that nothing happened: a record whose task is not in tasks_ is
// deleted from the store and the result is still false, as happens when on_clear_clicked reaches
// history that was not paged in.
bool wnd_downloader::remove_task(uint64_t create_time, uint32_t taskid) {
    // Off while on_cancel_clicked shows its question, so that neither trim nor a clear can take
    // the row away under it.
    if (!removal_enabled_) return false;
    const auto found = tasks_.find(create_time);
    // A running download keeps its row and its record: its updates still go there.
    if (found != tasks_.end() && found->second.taskstatus == status::ItemDownloading) {
        update_empty_view();
        return false;
    }
    if (data::icef_recstore* store = services().downloads;
        store && !store->delete_by_taskid_create_time(taskid, create_time)) {
        QEL_LOG(kStoreFailure, L"wnd_downloader::OnClick g_dll_obj->ptr_cef_data->del failed. nTaskId=%u, uCreateTime=%lld",
                taskid, static_cast<long long>(create_time));
        update_empty_view();
        return false;
    }
    if (found == tasks_.end()) {
        update_empty_view();
        return false;
    }
    // The entries in callbacks_ and running_ belong to live tasks. A history row that shares the
    // taskid must leave them alone, or the running download could no longer be paused or
    // cancelled.
    if (found->second.live) {
        callbacks_.erase(found->second.taskid);
        running_.erase(found->second.taskid);
    }
    if (found->second.item) list_->Remove(found->second.item);
    tasks_.erase(found);
    update_empty_view();
    return true;
}

// Drops the oldest rows, and their records with them, until the limit is met. Going backwards
// keeps the indexes still to be visited valid. With a limit of 10 and 12 rows, 11 and 10 go; if
// row 11 is downloading, remove_task refuses it and 10 and 9 go instead. The list may stay over
// the limit when too many rows are running.
void wnd_downloader::trim() {
    for (int index = list_->GetCount() - 1; index >= 0 && list_->GetCount() > CListExUI::kItemLimit; --index) {
        auto* row = dynamic_cast<CListContainerElementExUI*>(list_->GetItemAt(index));
        if (row) remove_task(row->create_time, row->taskid);
    }
}

void wnd_downloader::update_empty_view() {
    const bool any = list_ && list_->GetCount() > 0;
    if (list_view_) list_view_->SetVisible(any);
    if (empty_view_) empty_view_->SetVisible(!any);
}

// Reports carry a taskid while tasks_ is keyed by create_time, so this has to walk the entries.
DownLoadTaskInfo* wnd_downloader::live_task(uint32_t taskid) {
    for (auto& [key, task] : tasks_) {
        if (task.live && task.taskid == taskid) return &task;
    }
    return nullptr;
}

void wnd_downloader::on_task_created(UiLib::EventArgs& args) {
    // The cast is not checked at run time: whoever posts an event must put exactly the type its
    // handler expects into spParam1. The task is copied, so the event's own object stays
    // unchanged.
    if (auto task = std::static_pointer_cast<DownLoadTaskInfo>(args.spParam1)) add_task(*task, true, true);
}

void wnd_downloader::on_task_updated(UiLib::EventArgs& args) {
    if (auto task = std::static_pointer_cast<DownLoadTaskInfo>(args.spParam1)) update_item(*task);
}

void wnd_downloader::on_task_progress(UiLib::EventArgs& args) {
    auto progress = std::static_pointer_cast<download_progress>(args.spParam1);
    if (!progress) return;
    // Stored on each report, before the task is looked up, so the latest callback is kept even
    // when no live task matches.
    callbacks_[progress->taskid] = progress->callback;
    update_progress(*progress);
}

void wnd_downloader::update_progress(const download_progress& progress) {
    DownLoadTaskInfo* task = live_task(progress.taskid);
    if (!task) return;
    // The first progress report, not the creation, is what makes a task running, so pause_all,
    // resume_all and cancel_all reach it from here on.
    running_.insert(progress.taskid);
    module_event_center().PostEvent(DLEVT_INDICATOR_BUSY);
    if (GetHWND() && task->item) {
        auto* bar = dynamic_cast<UiLib::CProgressUI*>(task->item->FindControl(L"progress"));
        // A known percentage without a bar means that the row shows the layout of another state,
        // so the downloading layout is built in its place. A negative percentage leaves the layout
        // and the bar as they are.
        if (progress.percent >= 0 && !bar) {
            if (auto* container = dynamic_cast<UiLib::CContainerUI*>(task->item->FindControl(L"item_container"))) {
                // The status is forced on a copy, as it only selects the layout. The task itself
                // takes the reported status at the end, even when there is no window.
                DownLoadTaskInfo running = *task;
                running.taskstatus = status::ItemDownloading;
                container->RemoveAll();
                if (UiLib::CContainerUI* layout = list_->create_status_layout(running)) container->Add(layout);
                bar = dynamic_cast<UiLib::CProgressUI*>(container->FindControl(L"progress"));
            }
        }
        if (bar && progress.percent >= 0) bar->SetValue(progress.percent);
        set_icon_mark(task->item->FindControl(L"ctl_icon"), progress.status);
    }
    task->taskstatus = progress.status;
}

// Applies a report to the row, the record and the entry in tasks_. A nonzero create_time finds any
// task, history rows included, which is how set_status gets here; with 0 the taskid is looked up
// among live tasks. False means that there was no such task or no layout to show it in.
bool wnd_downloader::update_item(DownLoadTaskInfo incoming) {
    DownLoadTaskInfo* stored = nullptr;
    if (incoming.create_time != 0) {
        const auto found = tasks_.find(incoming.create_time);
        stored = found == tasks_.end() ? nullptr : &found->second;
    } else {
        stored = live_task(incoming.taskid);
    }
    if (!stored) return false;
    if (!GetHWND() || !stored->item) return true;
    auto* container = dynamic_cast<UiLib::CContainerUI*>(stored->item->FindControl(L"item_container"));
    if (!container) return false;
    // The name shown so far stays when the report has none.
    if (incoming.filename.empty()) incoming.filename = stored->filename;
    // Each layout is named after its status. Finding one means that only its texts need
    // refreshing; otherwise a layout is built and the record is rewritten below, so repeated
    // reports of one state do not write to the store.
    auto* layout = dynamic_cast<UiLib::CContainerUI*>(container->FindControl(CListExUI::layout_name(incoming.taskstatus)));
    const bool changed_state = layout == nullptr;
    if (changed_state) layout = list_->create_status_layout(incoming);
    if (!layout) return false;
    if (UiLib::CControlUI* name = layout->FindControl(L"file_name")) name->SetText(incoming.filename.c_str());
    if (UiLib::CControlUI* size = layout->FindControl(L"file_size"))
        size->SetText(download_size_text(incoming.filesize).c_str());
    // Runs before a new layout is added, so in that case every older layout is hidden, and the new
    // one then joins as the visible one.
    for (int i = 0; i < container->GetCount(); ++i) container->GetItemAt(i)->SetVisible(container->GetItemAt(i) == layout);
    if (changed_state) container->Add(layout);
    set_icon_mark(stored->item->FindControl(L"ctl_icon"), incoming.taskstatus);
    // A report may lack the time, row, live flag, address or path, so these come from the stored
    // task. This has to precede store(), which finds the record by taskid and create_time.
    incoming.create_time = stored->create_time;
    incoming.item = stored->item;
    incoming.live = stored->live;
    if (incoming.url.empty()) incoming.url = stored->url;
    if (incoming.savepath.empty()) incoming.savepath = stored->savepath;
    if (changed_state) store(incoming, true);
    const bool ended = incoming.taskstatus != status::ItemDownloading;
    // erase yields 1 only if the task was running, so a repeated end posts nothing. With tasks 5
    // and 7 running, the end of 5 is silent; the end of 7 posts DLEVT_INDICATOR_DONE if it is done
    // and DLEVT_INDICATOR_IDLE otherwise, whatever became of 5.
    if (ended && stored->live && running_.erase(incoming.taskid) && running_.empty())
        module_event_center().PostEvent(incoming.taskstatus == status::ItemDone ? DLEVT_INDICATOR_DONE
                                                                                : DLEVT_INDICATOR_IDLE);
    // OnClick opens the path held by the row, not the one in tasks_, so the final path has to be
    // copied there.
    if (incoming.taskstatus == status::ItemDone) stored->item->savepath = incoming.savepath;
    *stored = incoming;
    // A running download kept its row past the limit; once it ended it may go.
    if (ended) trim();
    // trim may have removed this very entry, so stored must not be used after it.
    return true;
}

void wnd_downloader::set_status(uint64_t create_time, DownLoadTaskInfo::ItemStatus kind) {
    const auto found = tasks_.find(create_time);
    if (found == tasks_.end()) return;
    DownLoadTaskInfo task = found->second;
    task.taskstatus = kind;
    update_item(task);
}

// Appends one page of rows older than `before`. The result tells whether the store had such rows,
// not whether they were added: at the limit it shows the label itself and still returns true.
bool wnd_downloader::load_history(uint64_t before) {
    const std::vector<DownLoadTaskInfo> rows = history_before(before, kHistoryPage);
    for (const DownLoadTaskInfo& task : rows) {
        if (list_->GetCount() >= CListExUI::kItemLimit) {
            show_no_more(true);
            break;
        }
        add_task(task, false, false);
    }
    return !rows.empty();
}

void wnd_downloader::page_at_end() {
    if (!list_ || !list_->GetList()) return;
    const UiLib::SIZE position = list_->GetList()->GetScrollPos();
    const UiLib::SIZE range = list_->GetList()->GetScrollRange();
    // Short of the end the label is hidden again. A list too short to scroll has both values at 0
    // and counts as being at its end.
    if (position.cy != range.cy) {
        show_no_more(false);
        return;
    }
    auto* last = list_->GetCount() > 0
                     ? dynamic_cast<CListContainerElementExUI*>(list_->GetItemAt(list_->GetCount() - 1))
                     : nullptr;
    // The last row is the oldest one shown, so its create_time marks where the next page begins.
    if (last && !load_history(last->create_time)) show_no_more(true);
}

// The window grows by the label's height when it appears and shrinks by as much when it goes: 500
// becomes 530 and then 500 again for a label of 30. The early return matters, as a second call
// with the same value would change the height again.
void wnd_downloader::show_no_more(bool show) {
    if (!no_more_ || no_more_->IsVisible() == show) return;
    UiLib::RECT frame{};
    if (UiLib::GetWindowRect(GetHWND(), &frame)) {
        const int height = no_more_->GetFixedHeight();
        UiLib::MoveWindow(GetHWND(), frame.left, frame.top, frame.right - frame.left,
                          frame.bottom - frame.top + (show ? height : -height));
    }
    no_more_->SetVisible(show);
}

void wnd_downloader::OnClick(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
    CListContainerElementExUI* row = row_of(msg.pSender);
    if (name == L"cancel_download" && row) {
        // The keys are copied out of the row because it may have been removed by the time the
        // posted action runs.
        later([create_time = row->create_time, taskid = row->taskid](wnd_downloader& shown) {
            shown.on_cancel_clicked(create_time, taskid);
        });
    } else if ((name == L"done_open" || name == L"done_open_folder") && row) {
        const bool opened = name == L"done_open" ? run_program(row->savepath) : show_folder(row->savepath);
        if (!opened) {
            // The row is marked at once, while the box is posted so that it opens after this click
            // has been handled.
            set_status(row->create_time, status::ItemNotExist);
            later([](wnd_downloader& shown) {
                UiLib::MessageBoxW::Show(shown.GetHWND(), text(L"message_file_noexist").c_str(),
                                         text(L"message_title").c_str());
            });
        }
    } else if (name == L"btn_clear_record") {
        later([](wnd_downloader& shown) { shown.on_clear_clicked(); });
    } else {
        WindowImplBase::OnClick(msg);
    }
}

// Posts the window handle instead of this. When the action's turn comes, the current window is
// looked up again, and the action is dropped if the window was destroyed or another has taken its
// place.
void wnd_downloader::later(std::function<void(wnd_downloader&)> action) {
    UiLib::Dispatcher::Post([window = GetHWND(), action = std::move(action)] {
        wnd_downloader* shown = current();
        if (shown && shown->GetHWND() == window) action(*shown);
    });
}

void wnd_downloader::on_cancel_clicked(uint64_t create_time, uint32_t taskid) {
    pause_all();
    removal_enabled_ = false;
    const int answer = UiLib::MessageBoxW::Show(GetHWND(), text(L"message_download_cancel").c_str(),
                                                text(L"message_title").c_str(), UiLib::MessageBoxW::MBB_OKCANCEL);
    // Looked up after the box has closed, not before: events can change tasks_ while the question
    // is open.
    const auto task = tasks_.find(create_time);
    if (answer == UiLib::MessageBoxW::MBR_FIRST && task != tasks_.end() && task->second.live) {
        if (const auto callback = callbacks_.find(taskid); callback != callbacks_.end() && callback->second)
            callback->second->Cancel();
        // Must come before resume_all: marking the task as cancelled takes its id out of running_,
        // so it is not resumed. The trim this sets off removes nothing, as removal is still
        // disabled.
        set_status(create_time, status::ItemCanceled);
    }
    resume_all();
    removal_enabled_ = true;
}

void wnd_downloader::on_clear_clicked() {
    pause_all();
    if (list_ && list_->GetCount() > 0 &&
        UiLib::MessageBoxW::Show(GetHWND(), text(L"message_clear_record").c_str(), text(L"message_title").c_str(),
                                 UiLib::MessageBoxW::MBB_OKCANCEL) == UiLib::MessageBoxW::MBR_FIRST) {
        // Walks the store and not tasks_, because the list holds only the pages read so far.
        // Running downloads keep both row and record.
        for (const DownLoadTaskInfo& row : all_history()) {
            if (!running_.count(row.taskid)) remove_task(row.create_time, row.taskid);
        }
        // Without a history the list itself is cleared.
        if (!services().downloads) {
            // The keys are copied first, since remove_task erases from tasks_ and would invalidate
            // the loop's iterator.
            std::vector<std::pair<uint64_t, uint32_t>> keys;
            for (const auto& [key, task] : tasks_) keys.emplace_back(key, task.taskid);
            for (const auto& [key, taskid] : keys) remove_task(key, taskid);
        }
        if (running_.empty()) module_event_center().PostEvent(DLEVT_INDICATOR_IDLE);
        update_empty_view();
    }
    resume_all();
}

}  // namespace qel::browser
