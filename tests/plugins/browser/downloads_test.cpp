// Downloads of the tabbed window's pages end to end (nginx on 127.0.0.1 serves the files, the
// real download history of the signed-in user keeps them), and the download manager's history:
// restart, the 50-row limit, paging, clearing.
#include <QFile>
#include <fstream>
#include <QRandomGenerator>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <peers/nginx_peer.h>
#include <temp_folder.h>
#include <uilib/container.h>
#include <uilib/language.h>
#include <uilib/log.h>
#include <uilib/message_box.h>
#include <uilib/process_windows.h>
#include <uilib/slider.h>
#include <uilib/window_geometry.h>
#include <uitest/ui_driver.h>

#include "browser/browser_tab.h"
#include "browser/list_ex.h"
#include "browser/module_services.h"
#include "browser/window_browser.h"
#include "browser/wnd_downloader.h"
#include "interface/containers.h"
#include "interface/history_tables_interface.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "download_files.h"
#include "page_bridge_fixture.h"
#include "qelcef/download.h"
#include "winport/desktop_shell.h"
#include "test_folders.h"

namespace browser_test {

namespace {

namespace fs = std::filesystem;
using qel::browser::DownLoadTaskInfo;
using qel::browser::window_browser;
using qel::browser::wnd_downloader;
using status = DownLoadTaskInfo::ItemStatus;

// A download's controls that only count what they were asked.
struct counted_controls : UiLib::CefDownloadItemCallback {
    void Cancel() override { ++cancels; }
    void Pause() override { ++pauses; }
    void Resume() override { ++resumes; }
    int cancels = 0;
    int pauses = 0;
    int resumes = 0;
};

// Looked up at each call and not kept. SetUp stops a case at once when there is no store;
// stored_rows() gives an empty list then.
qel::data::icef_recstore* history() {
    return qel::browser::services().downloads;
}

// The values of one history record copied out of it, so that they stay usable after the store's
// result has been released.
struct stored_row {
    uint32_t taskid;
    int32_t status;
    uint64_t create_time;
    std::wstring filename;
    int64_t filesize;
    std::wstring savepath;
    std::wstring url;
};

// Reads the store itself and not the manager's list, so a case can tell what was saved from what
// is merely shown. The rows come back oldest first by create_time, whatever order the store gives,
// and the cases index them on that basis.
std::vector<stored_row> stored_rows() {
    std::vector<stored_row> rows;
    qel::kx::ivec_dll* found = nullptr;
    if (!history() || !history()->get(&found) || !found) return rows;
    for (found->move_first(); !found->is_end(); found->move_next()) {
        auto* record = dynamic_cast<qel::data::icef_downloader_info*>(found->get());
        if (record)
            rows.push_back({record->taskid, record->taskstatus, record->create_time,
                            qel::kx::istr_text(record->filename), record->filesize,
                            qel::kx::istr_text(record->savepath), qel::kx::istr_text(record->url)});
    }
    // Released only after the loop: the strings of each record were copied into the rows by then.
    found->release();
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.create_time < b.create_time; });
    return rows;
}

// Puts a record straight into the history, past the manager, as an earlier run would have left it.
// The cases call it before wnd_downloader::instance(), which reads the stored rows when it builds
// its list. The create_time decides the place in that list.
void store_row(uint32_t taskid, int32_t state, uint64_t create_time, const std::wstring& name) {
    qel::data::icef_downloader_info* record = nullptr;
    ASSERT_TRUE(qel::browser::services().global_data->root->create_cef_downloader_info(&record));
    record->taskid = taskid;
    record->taskstatus = state;
    record->create_time = create_time;
    record->update_time = create_time;
    record->filesize = 2048;
    record->filename->assign(name.c_str());
    record->savepath->assign((L"/tmp/" + name).c_str());
    record->url->assign((L"http://127.0.0.1/" + name).c_str());
    EXPECT_TRUE(history()->insert(record));
    record->release();
}

// Each case starts with an empty history and no manager, and the fixture takes the place of the
// user: it answers the save dialog, records the module's events and collects the log lines in
// which message boxes appear. Downloads come either from real pages with nginx behind them or from
// announce(), which needs no page at all.
class BrowserDownloads : public PageBridge {
protected:
    static void SetUpTestSuite() {
        PageBridge::SetUpTestSuite();
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::source(L"/resources/data/skins/"));
        UiLib::CLanguageUI::SetLanguagePath(test_folders::dist(L"/language/"), L"2052");
    }
    void SetUp() override {
        ASSERT_NE(history(), nullptr) << "the signed-in user's download history";
        // The history is emptied before the manager goes, so that the next manager a case creates
        // finds no rows but those the case stored itself.
        history()->delete_all();
        wnd_downloader::destroy();
        // Stands in for the save dialog: it notes the suggested name and accepts it inside the
        // temporary folder. Only the last path component is used, so a suggestion with folders in
        // it still lands there. The size of dialogs_ tells how often the user would have been
        // asked.
        qelcef::set_save_dialog([this](QWidget*, const std::wstring& suggested) {
            dialogs_.push_back(suggested);
            return (folder_.path() / fs::path(suggested).filename()).wstring();
        });
        // One recorder per event id, from 0 up to and including DLEVT_TASK_PROGRESS, each with its
        // id captured. events_ thus holds the order of arrival across all of them; progress also
        // leaves its task id in progressed_.
        for (UiLib::UINT id = 0; id <= qel::browser::DLEVT_TASK_PROGRESS; ++id) {
            recorders_.emplace_back([this, id](UiLib::EventArgs& args) {
                events_.push_back(static_cast<int>(id));
                if (id == qel::browser::DLEVT_TASK_PROGRESS)
                    progressed_.push_back(
                        static_cast<qel::browser::download_progress*>(args.spParam1.get())->taskid);
            });
        }
        // The event centre is given the addresses of the handlers. A deque keeps its elements in
        // place while it grows at the end, and TearDown needs the same addresses to remove them.
        for (UiLib::UINT id = 0; id < recorders_.size(); ++id)
            qel::browser::module_event_center().RegisterEvent(id, &recorders_[id]);
        UiLib::SetLogSink([this](const std::wstring& line) { ui_log_.push_back(line); });
    }
    void TearDown() override {
        UiLib::MessageBoxW::SetUnattendedAnswer(-1);
        // The engine's pages report each download they cancel: the next case must not get them.
        // (Downloads a case announced itself have no engine behind them.)
        if (wnd_downloader* manager = wnd_downloader::current()) {
            // Cancelled before the window is closed, since closing with downloads still running
            // would ask a question first. The wait for a count of zero is made only while a window
            // exists, because an announced download would never report its end.
            manager->cancel_all();
            if (window_browser::current()) {
                EXPECT_TRUE(pump_until([manager] { return manager->running_count() == 0; }));
            }
        }
        if (window_browser* window = window_browser::current()) window->Close();
        EXPECT_TRUE(pump_until([] { return window_browser::current() == nullptr; }));
        wnd_downloader::destroy();
        // Delivers what is still queued while the recorders are registered. They capture the
        // fixture, so they are removed before it is destroyed.
        EXPECT_TRUE(uitest::pump_posted());
        for (UiLib::UINT id = 0; id < recorders_.size(); ++id)
            qel::browser::module_event_center().RemoveEvent(id, &recorders_[id]);
        qelcef::set_save_dialog({});
        UiLib::SetLogSink({});
        history()->delete_all();
    }

    std::wstring file_url(const std::string& path) const {
        return QString::fromStdString(nginx_.http_url(path)).toStdWString();
    }
    // The tabbed window's current page downloads `path` of nginx.
    void download(const std::string& path) {
        // Loading the address of a served file makes the engine start a download, just as
        // following a link would. The call does not wait for it; the callers pump until the state
        // they need is reached.
        window_browser* window = window_browser::current();
        ASSERT_NE(window, nullptr);
        window->current_browser()->LoadUrl(file_url(path).c_str());
    }
    void open_window() {
        ASSERT_TRUE(window_browser::instance()->open_url(serve("/blank.html", ""), 0, -1, -1, nullptr, 0));
    }
    // `count` slow downloads of nginx's big.bin, one after the other, each running.
    void start_running(int count) {
        // Expects that nothing runs at the start, since after download i the running count must be
        // exactly i + 1. The query gives every download an address of its own although all of them
        // fetch the same file. Waiting in each round keeps the order of the tasks certain.
        for (int i = 0; i < count; ++i) {
            ASSERT_NO_FATAL_FAILURE(download("/slow/big.bin?n=" + std::to_string(i)));
            ASSERT_TRUE(pump_until([&] {
                return wnd_downloader::current() && wnd_downloader::current()->running_count() == static_cast<size_t>(i + 1);
            }));
        }
    }
    // In the order of the manager's map, whose key is the create time: the front is the oldest
    // task. Empty while no manager exists, which lets a case pump on it before the first download
    // has been announced.
    static std::vector<status> statuses() {
        std::vector<status> found;
        if (wnd_downloader* manager = wnd_downloader::current())
            for (const auto& [key, task] : manager->tasks()) found.push_back(task.taskstatus);
        return found;
    }
    static size_t count_of(status wanted) {
        const auto all = statuses();
        return static_cast<size_t>(std::count(all.begin(), all.end(), wanted));
    }
    // The message boxes shown so far whose text holds `text`.
    long boxes(const wchar_t* text) const {
        // Counts over the whole case, not since the last look. A second box with the same text is
        // therefore waited for as 2.
        return std::count_if(ui_log_.begin(), ui_log_.end(),
                             [text](const std::wstring& line) { return line.find(text) != std::wstring::npos; });
    }
    // Null when the task has no row or the row has no control of that name. The layout depends on
    // the status, so a case may have to pump until the control it wants is there.
    static UiLib::CControlUI* in_row(const DownLoadTaskInfo& task, const wchar_t* name) {
        return task.item ? task.item->FindControl(name) : nullptr;
    }
    std::vector<std::wstring> toasts() const {
        std::vector<std::wstring> texts;
        for (auto handle : UiLib::FindWindows(L"ToastWnd")) {
            auto* toast = dynamic_cast<UiLib::WindowImplBase*>(UiLib::CWindowWnd::FromHandle(handle));
            // Other windows of the process may show toasts of the same class; those not owned by
            // the current tabbed window are left out.
            if (!toast || !window_browser::current() || toast->GetOwner() != window_browser::current()->GetHWND())
                continue;
            auto* label = toast->GetPaintManager().GetRoot();
            texts.push_back(label ? label->GetText().GetData() : L"");
        }
        return texts;
    }
    // A live download as the pages report it: announced, then progress with `controls`.
    static void announce(uint32_t taskid, const std::wstring& name, std::shared_ptr<counted_controls> controls) {
        // Both events are posted, so nothing has changed when this returns: the caller pumps until
        // running_count() shows the task. The first event brings the entry, the second makes it a
        // running one and hands over the controls. The two belong together by the task id alone.
        auto task = std::make_shared<DownLoadTaskInfo>();
        task->taskid = taskid;
        task->filename = name;
        task->url = L"http://127.0.0.1/" + name;
        task->taskstatus = status::ItemNew;
        qel::browser::module_event_center().PostEvent(qel::browser::DLEVT_TASK_CREATED, 0, 0, task);
        auto progress = std::make_shared<qel::browser::download_progress>();
        progress->taskid = taskid;
        progress->percent = 30;
        progress->callback = std::move(controls);
        qel::browser::module_event_center().PostEvent(qel::browser::DLEVT_TASK_PROGRESS, 0, 0, progress);
    }

    peers::nginx_peer nginx_;
    TempFolder folder_;
    std::vector<std::wstring> dialogs_;
    std::deque<UiLib::EventHandler> recorders_;
    std::vector<int> events_;
    // The engine's ids of the downloads in the order their progress came.
    std::vector<uint32_t> progressed_;
    std::vector<std::wstring> ui_log_;
};

TEST_F(BrowserDownloads, APageLinkGoesThroughTheSaveDialogIntoAListedStoredTask) {
    ASSERT_TRUE(nginx_.running()) << nginx_.error();
    // Random bytes make the comparison with the saved file tell of any lost or swapped part; the
    // size of exactly 1024 * 1024 is what the row later shows as "1.00 MB".
    const std::string bytes = random_bytes(1024 * 1024);
    ASSERT_TRUE(nginx_.put_file("report.bin", bytes));
    const std::string link = nginx_.http_url("/files/report.bin");
    ASSERT_TRUE(window_browser::instance()->open_url(
        serve("/link.html", "var a = document.createElement('a'); a.href = '" + link +
                                "'; a.textContent = 'report'; document.body.appendChild(a); a.click();"),
        0, -1, -1, nullptr, 0));
    // The file is read only after the task is done, because until then it may be incomplete. The
    // list is checked for being empty first, as front() of an empty vector is undefined.
    ASSERT_TRUE(pump_until([] { return !statuses().empty() && statuses().front() == status::ItemDone; }, 20000));

    EXPECT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(file_bytes(folder_.path() / "report.bin"), bytes);
    // Announced (5), progress with the busy indicator (6, 0), ended as the last running one (4, 1).
    const auto first = [&](int id) { return std::find(events_.begin(), events_.end(), id) - events_.begin(); };
    // first() gives events_.size() for an id that never came. A strict "less than" thus also
    // proves that the left event did arrive, and the last check, which compares with the size
    // itself, asks for nothing more than that.
    EXPECT_LT(first(qel::browser::DLEVT_TASK_CREATED), first(qel::browser::DLEVT_TASK_PROGRESS));
    EXPECT_LT(first(qel::browser::DLEVT_INDICATOR_BUSY), first(qel::browser::DLEVT_INDICATOR_DONE));
    EXPECT_LT(first(qel::browser::DLEVT_TASK_UPDATED), static_cast<long>(events_.size()));

    wnd_downloader* manager = wnd_downloader::current();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->tasks().size(), 1u);
    const DownLoadTaskInfo& task = manager->tasks().begin()->second;
    EXPECT_EQ(task.filename, L"report.bin");
    EXPECT_EQ(task.savepath, (folder_.path() / "report.bin").wstring());
    EXPECT_EQ(manager->running_count(), 0u);
    // In the finished layout (an earlier state's stays hidden beside it).
    auto* done = dynamic_cast<UiLib::CContainerUI*>(in_row(task, L"status_done"));
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(done->IsVisible());
    UiLib::CControlUI* size = done->FindControl(L"file_size");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(std::wstring(size->GetText().GetData()), L"1.00 MB");
    EXPECT_NE(in_row(task, L"done_open"), nullptr) << "the finished layout";

    const std::vector<stored_row> rows = stored_rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].status, status::ItemDone);
    // The create time is the key that ties the row in the list to its stored record, so both must
    // carry the same value.
    EXPECT_EQ(rows[0].create_time, task.create_time);
    EXPECT_EQ(rows[0].filename, L"report.bin");
    EXPECT_EQ(rows[0].filesize, static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(rows[0].savepath, task.savepath);
    EXPECT_EQ(rows[0].url, QString::fromStdString(link).toStdWString());

    // The indicator went busy, then finished; the download button clears it and shows the list.
    window_browser* window = window_browser::current();
    // State 1 is the finished indicator and comes through the event queue, hence the wait. The
    // click changes it to 2 before it returns, while the list's window may become visible later.
    EXPECT_TRUE(pump_until([&] { return window->download_state() == 1; }));
    ASSERT_TRUE(uitest::click(*window, window->WindowImplBase::GetPaintManager(), L"btnDownloader"));
    EXPECT_EQ(window->download_state(), 2);
    EXPECT_TRUE(pump_until([&] { return manager->GetWidget()->isVisible(); }));
}

TEST_F(BrowserDownloads, ASixthConcurrentDownloadShowsTheToastAndNoDialog) {
    ASSERT_TRUE(nginx_.running()) << nginx_.error();
    // The /slow/ address serves this file slowly, so that the five downloads are still under way
    // when the sixth is asked for.
    ASSERT_TRUE(nginx_.put_file("big.bin", random_bytes(2 * 1024 * 1024)));
    ASSERT_NO_FATAL_FAILURE(open_window());
    ASSERT_NO_FATAL_FAILURE(start_running(5));
    ASSERT_NO_FATAL_FAILURE(download("/slow/big.bin?n=6"));
    // The sixth is not dropped without trace: it gets an entry that is cancelled. Only once that
    // is there do the counts mean something: five dialogs, five running tasks.
    ASSERT_TRUE(pump_until([] { return count_of(status::ItemCanceled) == 1; }));
    EXPECT_EQ(dialogs_.size(), 5u) << "no dialog for the sixth";
    EXPECT_EQ(wnd_downloader::current()->running_count(), 5u);
    EXPECT_TRUE(pump_until([&] { return toasts() == std::vector<std::wstring>{L"同时下载的任务已达上限"}; }));
}

TEST_F(BrowserDownloads, ClosingWithDownloadsRunningAsksCancellingOneLeavesTheOthers) {
    ASSERT_TRUE(nginx_.running()) << nginx_.error();
    ASSERT_TRUE(nginx_.put_file("big.bin", random_bytes(2 * 1024 * 1024)));
    ASSERT_NO_FATAL_FAILURE(open_window());
    ASSERT_NO_FATAL_FAILURE(start_running(3));
    wnd_downloader* manager = wnd_downloader::current();
    window_browser* window = window_browser::current();

    // "Wait for the downloads": they go on and the window stays. The question comes once the
    // click has returned (its box's loop never runs under the clicked button).
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_SECOND);
    ASSERT_TRUE(uitest::click(*window, window->WindowImplBase::GetPaintManager(), L"btnSysClose"));
    EXPECT_EQ(boxes(L"还有3个文件正在下载"), 0) << "asked inside the click";
    // Nobody answers the box by hand: the answer set above is given as it opens, and its log line
    // is the sign that it was shown.
    ASSERT_TRUE(pump_until([&] { return boxes(L"还有3个文件正在下载") == 1; }));
    EXPECT_EQ(window_browser::current(), window);
    EXPECT_EQ(manager->running_count(), 3u);

    // One cancelled from its row: the other two still run.
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
    // The oldest of the three, as the map is ordered by create time. Its cancel button belongs to
    // the layout of a running task and may take a moment to appear.
    const DownLoadTaskInfo& first = manager->tasks().begin()->second;
    ASSERT_TRUE(pump_until([&] { return in_row(first, L"cancel_download") != nullptr; }));
    UiLib::CControlUI* cancel = in_row(first, L"cancel_download");
    manager->GetPaintManager().SendNotify(cancel, L"click");
    EXPECT_EQ(boxes(L"确定要取消下载吗"), 0) << "asked inside the click";
    ASSERT_TRUE(pump_until([&] { return count_of(status::ItemCanceled) == 1; }));
    EXPECT_EQ(manager->running_count(), 2u);
    // Each of the others reports progress after the cancel, which a cancelled one never does.
    std::vector<uint32_t> others;
    for (const auto& [key, task] : manager->tasks())
        if (task.taskstatus == status::ItemDownloading) others.push_back(task.taskid);
    ASSERT_EQ(others.size(), 2u);
    // Marks the end of the progress seen so far. With 12 entries recorded by now, say, the search
    // below starts at index 12, so a report from before the cancel cannot pass for a sign of life.
    const size_t cancelled_at = progressed_.size();
    ASSERT_TRUE(pump_until(
        [&] {
            return std::all_of(others.begin(), others.end(), [&](uint32_t id) {
                return std::find(progressed_.begin() + cancelled_at, progressed_.end(), id) !=
                       progressed_.end();
            });
        },
        20000))
        << "the others still run";
    EXPECT_EQ(count_of(status::ItemDownloading), 2u) << "the others still run";

    // "Close all the same": the rest are cancelled and the window closes once they reported.
    ASSERT_TRUE(uitest::click(*window, window->WindowImplBase::GetPaintManager(), L"btnSysClose"));
    EXPECT_TRUE(pump_until([] { return window_browser::current() == nullptr; }));
    // The manager outlives the window, so its tasks can still be counted: the one cancelled by
    // hand and the two cancelled by closing make three.
    EXPECT_EQ(manager->running_count(), 0u);
    EXPECT_EQ(count_of(status::ItemCanceled), 3u);
}

TEST_F(BrowserDownloads, ADownloadStoredAsRunningShowsCancelledAfterARestart) {
    // Stored before the manager exists, one create time apart: task 7 is the older, so it comes
    // first in the map and last in the list.
    store_row(7, status::ItemDownloading, 1'700'000'000'000'000ULL, L"cut.zip");
    store_row(8, status::ItemDone, 1'700'000'000'000'001ULL, L"whole.zip");
    wnd_downloader* manager = wnd_downloader::instance();
    ASSERT_EQ(manager->tasks().size(), 2u);
    // No engine stands behind a download of an earlier run, so the one stored as running is shown
    // as cancelled; the finished one keeps its status.
    EXPECT_EQ(statuses(), (std::vector<status>{status::ItemCanceled, status::ItemDone}));
    const DownLoadTaskInfo& cut = manager->tasks().begin()->second;
    ASSERT_NE(in_row(cut, L"tip_text"), nullptr);
    EXPECT_EQ(std::wstring(in_row(cut, L"tip_text")->GetText().GetData()), L"已取消");
    EXPECT_EQ(manager->list()->GetItemAt(0), manager->tasks().rbegin()->second.item) << "newest first";
}

TEST_F(BrowserDownloads, TheFiftyFirstEntryDropsTheOldestThatDoesNotRun) {
    wnd_downloader* manager = wnd_downloader::instance();
    auto controls = std::make_shared<counted_controls>();
    // The first entry is the oldest and keeps running, which makes it the one that a plain "drop
    // the oldest" would wrongly take.
    announce(1, L"oldest.bin", controls);
    ASSERT_TRUE(pump_until([&] { return manager->running_count() == 1; }));
    // Adds a finished task that is also stored, which the last argument asks for. No create time
    // is set here; the order of the rows below follows the order of the calls.
    const auto add = [&](uint32_t taskid) {
        DownLoadTaskInfo task;
        task.taskid = taskid;
        task.filename = L"file" + std::to_wstring(taskid) + L".txt";
        task.taskstatus = status::ItemDone;
        return manager->add_task(task, true, true);
    };
    // Tasks 2 to 50 are 49 entries, which with the running one fill the list to 50. Task 51 then
    // pushes out task 2, as task 1 still runs, and leaves the rows 1, 3, 4 up to 51.
    for (uint32_t taskid = 2; taskid <= 50; ++taskid) ASSERT_TRUE(add(taskid));
    ASSERT_EQ(manager->list()->GetCount(), 50);
    ASSERT_TRUE(add(51));
    EXPECT_EQ(manager->list()->GetCount(), 50);
    std::vector<stored_row> rows = stored_rows();
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows[0].taskid, 1u) << "the running download keeps its row and its record";
    EXPECT_EQ(rows[1].taskid, 3u) << "the oldest finished one went";
    EXPECT_EQ(count_of(status::ItemDownloading), 1u);

    // Once it ended it is the oldest that may go.
    auto ended = std::make_shared<DownLoadTaskInfo>();
    ended->taskid = 1;
    ended->taskstatus = status::ItemCanceled;
    qel::browser::module_event_center().PostEvent(qel::browser::DLEVT_TASK_UPDATED, 0, 0, ended);
    ASSERT_TRUE(pump_until([&] { return count_of(status::ItemCanceled) == 1; }));
    // Task 1 has ended and is still the oldest, so now it goes: tasks 3 to 52 remain, again 50
    // rows.
    ASSERT_TRUE(add(52));
    EXPECT_EQ(manager->list()->GetCount(), 50);
    rows = stored_rows();
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows.front().taskid, 3u);
    EXPECT_EQ(rows.back().taskid, 52u);
}

TEST_F(BrowserDownloads, ScrollingToTheEndReadsOlderRowsUpToFiftyThenShowsTheEndLabel) {
    // Ten more than the list may hold, so that it is the limit and not the end of the history that
    // stops the paging.
    for (uint32_t i = 0; i < 60; ++i) store_row(i, status::ItemDone, 1'000'000 + i, L"f" + std::to_wstring(i) + L".txt");
    wnd_downloader* manager = wnd_downloader::instance();
    manager->show_at({100, 100, 450, 500});
    ASSERT_EQ(manager->list()->GetCount(), 10);
    UiLib::CControlUI* no_more = manager->GetPaintManager().FindControl(L"labNoMoreTask");
    ASSERT_NE(no_more, nullptr);
    // Scrolls to the very end, then turns the wheel one notch down (-120 in the high word), which
    // asks for the next page. The layout is brought up to date first, because the scroll range
    // must count the rows added by the previous turn.
    const auto wheel_at_end = [&] {
        manager->GetPaintManager().UpdateLayout();
        UiLib::CVerticalLayoutUI* rows = manager->list()->GetList();
        rows->SetScrollPos(rows->GetScrollRange());
        manager->SendMessage(UiLib::WM_MOUSEWHEEL, UiLib::MAKEWPARAM(0, static_cast<UiLib::UINT>(-120)),
                             UiLib::MAKELPARAM(150, 200));
    };
    // Each turn at the end adds a page of 10 to the 10 rows shown at first.
    for (int shown : {20, 30, 40}) {
        wheel_at_end();
        EXPECT_EQ(manager->list()->GetCount(), shown);
    }
    // Live entries count towards the limit too: 40 read rows and 5 new ones make 45, so the next
    // page may bring only 5 of its 10. They are added without being stored, which keeps the
    // history at 60.
    for (uint32_t i = 0; i < 5; ++i) {
        DownLoadTaskInfo live;
        live.taskid = 100 + i;
        live.filename = L"new.txt";
        ASSERT_TRUE(manager->add_task(live, true, false));
    }
    ASSERT_EQ(manager->list()->GetCount(), 45);
    UiLib::RECT before{};
    UiLib::GetWindowRect(manager->GetHWND(), &before);
    wheel_at_end();
    EXPECT_EQ(manager->list()->GetCount(), 50);
    EXPECT_TRUE(no_more->IsVisible());
    UiLib::RECT after{};
    UiLib::GetWindowRect(manager->GetHWND(), &after);
    // The label gets its room by making the window taller, not by taking it from the rows.
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + no_more->GetFixedHeight());
    EXPECT_EQ(stored_rows().size(), 60u) << "paging reads; it stores and removes nothing";
}

TEST_F(BrowserDownloads, ClearingTheListKeepsARunningDownload) {
    // Two ended tasks of different outcome, finished and failed: clearing must remove both, from
    // the list and from the store.
    store_row(1, status::ItemDone, 1'000'001, L"a.txt");
    store_row(2, status::ItemFailed, 1'000'002, L"b.txt");
    wnd_downloader* manager = wnd_downloader::instance();
    auto controls = std::make_shared<counted_controls>();
    announce(3, L"running.bin", controls);
    ASSERT_TRUE(pump_until([&] { return manager->running_count() == 1; }));
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
    UiLib::CControlUI* clear = manager->GetPaintManager().FindControl(L"btn_clear_record");
    ASSERT_NE(clear, nullptr);
    manager->GetPaintManager().SendNotify(clear, L"click");
    EXPECT_EQ(boxes(L"确定要清空下载记录吗"), 0) << "asked inside the click";
    ASSERT_TRUE(pump_until([&] { return boxes(L"确定要清空下载记录吗") == 1; }));
    EXPECT_EQ(statuses(), std::vector<status>{status::ItemDownloading});
    const std::vector<stored_row> rows = stored_rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].taskid, 3u);
    // The counters belong to the announced task alone. One pause and one resume show that it was
    // held during the question and then let go on; no cancel shows that clearing did not touch it.
    EXPECT_EQ(controls->pauses, 1) << "paused while the question is open";
    EXPECT_EQ(controls->resumes, 1);
    EXPECT_EQ(controls->cancels, 0);
}

TEST_F(BrowserDownloads, AFinishedFileOpensItsFolderShowsItAndAMissingOneIsMarked) {
    std::vector<std::pair<std::wstring, std::vector<std::wstring>>> started;
    // Replaces the starting of programs, so nothing is opened on the desktop; the calls are
    // collected and reported as successful.
    winport::set_shell_starter([&](const std::wstring& program, const std::vector<std::wstring>& arguments, bool) {
        started.emplace_back(program, arguments);
        return true;
    });
    const fs::path present = folder_.path() / "present.txt";
    std::ofstream(present) << "x";
    wnd_downloader* manager = wnd_downloader::instance();
    // Both tasks have the id 5 and still become two entries, since the map is keyed by create
    // time. The first added is the older: begin() is the file that exists, rbegin() the one that
    // was never written.
    for (const fs::path& path : {present, folder_.path() / "gone.txt"}) {
        DownLoadTaskInfo task;
        task.taskid = 5;
        task.filename = path.filename().wstring();
        task.savepath = path.wstring();
        task.taskstatus = status::ItemDone;
        ASSERT_TRUE(manager->add_task(task, true, true));
    }
    const DownLoadTaskInfo& kept = manager->tasks().begin()->second;
    const DownLoadTaskInfo& gone = manager->tasks().rbegin()->second;
    const uint64_t gone_key = gone.create_time;
    manager->GetPaintManager().SendNotify(in_row(kept, L"done_open"), L"click");
    manager->GetPaintManager().SendNotify(in_row(kept, L"done_open_folder"), L"click");
    // No pumping is needed here: the programs are started while the click is being handled, unlike
    // the message boxes, which come later.
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0], (std::pair<std::wstring, std::vector<std::wstring>>{L"/usr/bin/xdg-open", {present.wstring()}}));
    EXPECT_EQ(started[1].first, L"/usr/bin/dbus-send");

    manager->GetPaintManager().SendNotify(in_row(gone, L"done_open"), L"click");
    // Still two: the missing file is noticed before any program is started, and its task changes
    // status inside the click.
    EXPECT_EQ(started.size(), 2u);
    EXPECT_EQ(manager->tasks().at(gone_key).taskstatus, status::ItemNotExist);
    EXPECT_NE(in_row(manager->tasks().at(gone_key), L"tip_text"), nullptr);
    EXPECT_EQ(boxes(L"文件不存在"), 0) << "said inside the click";
    EXPECT_TRUE(pump_until([&] { return boxes(L"文件不存在") == 1; }));
    const std::vector<stored_row> rows = stored_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].status, status::ItemNotExist) << "stored";

    // A desktop where nothing opens a file or a folder: the buttons say so.
    winport::set_shell_starter([](const std::wstring&, const std::vector<std::wstring>&, bool) { return false; });
    manager->GetPaintManager().SendNotify(in_row(kept, L"done_open_folder"), L"click");
    EXPECT_TRUE(pump_until([&] { return boxes(L"没有可以打开它的程序") == 1; }));
    manager->GetPaintManager().SendNotify(in_row(kept, L"done_open"), L"click");
    EXPECT_TRUE(pump_until([&] { return boxes(L"没有可以打开它的程序") == 2; }));
    // A failed start must not be taken for a missing file, which would mark the task for good.
    EXPECT_EQ(manager->tasks().at(kept.create_time).taskstatus, status::ItemDone) << "the file is there";
    winport::set_shell_starter({});
}

}  // namespace

}  // namespace browser_test
