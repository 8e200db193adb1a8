// Downloads of a page against nginx on 127.0.0.1: the announcement, the refusal before the save
// dialog, the dialog's choice, progress to the end, and the controls (pause, resume, cancel).
#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <peers/nginx_peer.h>
#include <temp_folder.h>
#include <uitest/ui_driver.h>

#include "browser_fixture.h"
#include "download_files.h"
#include "qelcef/download.h"

namespace {

namespace fs = std::filesystem;

// Adds the download events to the recorded ones. Items are copied as they arrive, so a test can
// compare the announcement with the last update after the download has ended.
class DownloadingHandler : public RecordingHandler {
public:
    // True refuses the download before the save dialog is asked; false lets it go on to the
    // dialog.
    bool OnFileDialog(UiLib::CCefBrowserUI*, int mode, const std::wstring&, const std::wstring& path,
                      const std::vector<std::wstring>&) override {
        dialogs.emplace_back(mode, path);
        return refuse;
    }
    void OnBeforeDownload(UiLib::CCefBrowserUI*, const UiLib::CefDownloadItem& item,
                          const std::wstring& name) override {
        announced.push_back(item);
        names.push_back(name);
    }
    // Keeps the newest callback for the test to pause, resume or cancel with later. It is empty
    // until the first update, so wait for one before using it.
    void OnDownloadUpdated(UiLib::CCefBrowserUI*, const UiLib::CefDownloadItem& item,
                           UiLib::CefDownloadItemCallbackRef callback) override {
        updates.push_back(item);
        last_callback = std::move(callback);
    }
    // Looks only at the newest update. After one download has ended this stays true until
    // `updates` is cleared or the next download reports progress, so clear the list before waiting
    // for another end.
    bool ended() const {
        return !updates.empty() && !updates.back().isInProgress;
    }

    bool refuse = false;
    std::vector<std::pair<int, std::wstring>> dialogs;
    std::vector<UiLib::CefDownloadItem> announced;
    std::vector<std::wstring> names;
    std::vector<UiLib::CefDownloadItem> updates;
    UiLib::CefDownloadItemCallbackRef last_callback;
};

// Runs downloads from an nginx server into a temporary folder, with the save dialog replaced by a
// function that notes the suggested path and answers with `chosen_`.
class PageDownloads : public BrowserTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(nginx_.running()) << nginx_.error();
        // `chosen_` is read when the dialog would open, so a test sets it before starting the
        // download. An empty path stands for a dialog the user cancelled.
        qelcef::set_save_dialog([this](QWidget*, const std::wstring& suggested) {
            asked_.push_back(suggested);
            return chosen_;
        });
        window_ = open_page();
        // Replaces the handler open_page attached. Events now go to `downloads_`, so wait_title,
        // which reads the fixture's `handler`, sees nothing in these tests.
        window_->web()->SetEventHandler(&downloads_);
    }
    // The window goes first, while the dialog function is still in place; that function holds
    // `this`, so it is removed before the fixture is destroyed.
    void TearDown() override {
        window_.reset();
        qelcef::set_save_dialog({});
    }
    // The page shows about:blank again: loaded, not only asked for, so that the next download's
    // navigation never overtakes one still pending.
    void load_blank() {
        // Counted before the call, so a load end from an earlier page cannot satisfy the wait.
        const size_t ends = downloads_.load_ends.size();
        window_->web()->LoadUrl(L"about:blank");
        ASSERT_TRUE(uitest::pump_until([&] { return downloads_.load_ends.size() > ends; }, 15000));
    }
    // Starts a download by navigating to the file. The path goes into the address as given, so
    // special characters must already be percent-encoded.
    void download(const std::string& path) {
        window_->web()->LoadUrl(QString::fromStdString(nginx_.http_url(path)).toStdWString().c_str());
    }

    peers::nginx_peer nginx_;
    TempFolder folder_;
    DownloadingHandler downloads_;
    std::wstring chosen_;
    std::vector<std::wstring> asked_;
    std::unique_ptr<BrowserWindow> window_;
};

// Follows one download of 150 * 1024 = 153600 bytes from the announcement, through the dialog, to
// the bytes on disk.
TEST_F(PageDownloads, TheChosenFileIsWrittenAndEachChangeReportedUntilItIsComplete) {
    const std::string bytes = random_bytes(150 * 1024);
    ASSERT_TRUE(nginx_.put_file("report 1.bin", bytes));
    chosen_ = (folder_.path() / "saved.bin").wstring();
    // The address carries %20 where the file on the server has a space; the names reported below
    // must have the space back.
    download("/files/report%201.bin");
    ASSERT_TRUE(uitest::pump_until([&] { return downloads_.ended(); }, 15000));

    ASSERT_EQ(downloads_.announced.size(), 1u);
    const UiLib::CefDownloadItem& first = downloads_.announced[0];
    EXPECT_EQ(downloads_.names[0], L"report 1.bin");
    EXPECT_EQ(first.suggestedFileName, L"report 1.bin");
    EXPECT_EQ(first.url, QString::fromStdString(nginx_.http_url("/files/report%201.bin")).toStdWString());
    EXPECT_EQ(first.totalBytes, -1) << "unknown before the response";
    EXPECT_TRUE(first.fullPath.empty()) << "before the dialog";
    ASSERT_EQ(downloads_.dialogs.size(), 1u);
    EXPECT_EQ(downloads_.dialogs[0].first, UiLib::FILE_DIALOG_SAVE);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0], downloads_.dialogs[0].second) << "the embedder is asked before the dialog, same path";
    EXPECT_EQ(fs::path(asked_[0]).filename(), "report 1.bin");

    const UiLib::CefDownloadItem& last = downloads_.updates.back();
    EXPECT_TRUE(last.isComplete);
    EXPECT_FALSE(last.isCanceled);
    // The id is what ties the updates to the announcement.
    EXPECT_EQ(last.id, first.id);
    EXPECT_EQ(last.fullPath, chosen_);
    EXPECT_EQ(last.percentComplete, 100);
    EXPECT_EQ(last.receivedBytes, static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(last.totalBytes, static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(file_bytes(folder_.path() / "saved.bin"), bytes);
}

// Downloads the same file three times: refused by the handler, cancelled in the dialog, then
// refused again to show that the second gets no late report.
TEST_F(PageDownloads, ARefusalOrACancelledDialogEndsTheDownloadCancelledOnce) {
    ASSERT_TRUE(nginx_.put_file("a.bin", random_bytes(4096)));
    downloads_.refuse = true;
    // A usable path is set although the refusal should keep it from being read; the last check of
    // the test looks for this file.
    chosen_ = (folder_.path() / "never.bin").wstring();
    download("/files/a.bin");
    ASSERT_TRUE(uitest::pump_until([&] { return downloads_.ended(); }, 15000));
    EXPECT_TRUE(asked_.empty()) << "no dialog after a refusal";
    ASSERT_EQ(downloads_.updates.size(), 1u);
    EXPECT_TRUE(downloads_.updates[0].isCanceled);

    downloads_.refuse = false;
    // Without this, ended() would be true at once from the refused download.
    downloads_.updates.clear();
    chosen_.clear();
    load_blank();
    download("/files/a.bin");
    ASSERT_TRUE(uitest::pump_until([&] { return downloads_.ended(); }, 15000));
    // One in total: the refused download added none, the cancelled dialog added this one.
    EXPECT_EQ(asked_.size(), 1u);
    ASSERT_EQ(downloads_.updates.size(), 1u);
    EXPECT_TRUE(downloads_.updates[0].isCanceled);
    // A later download's end is the sentinel: a second report of this one would come before it.
    const uint32_t cancelled = downloads_.updates[0].id;
    downloads_.refuse = true;
    load_blank();
    download("/files/a.bin");
    // Counts the updates whose id satisfies the condition, which serves both for the cancelled
    // download and for any other.
    const auto reports_of = [&](auto which) {
        return std::count_if(downloads_.updates.begin(), downloads_.updates.end(),
                             [&](const UiLib::CefDownloadItem& item) { return which(item.id); });
    };
    // The updates are kept this time, since the cancelled download's reports are to be counted, so
    // ended() is already true and the wait looks for another id instead.
    ASSERT_TRUE(uitest::pump_until(
        [&] { return reports_of([&](uint32_t id) { return id != cancelled; }) > 0; }, 15000));
    EXPECT_EQ(reports_of([&](uint32_t id) { return id == cancelled; }), 1) << "reported once";
    EXPECT_FALSE(fs::exists(folder_.path() / "never.bin"));
}

TEST_F(PageDownloads, ADownloadPausesResumesIntoTheSameFileAndAnotherIsCancelled) {
    const std::string bytes = random_bytes(192 * 1024);
    ASSERT_TRUE(nginx_.put_file("slow.bin", bytes));
    chosen_ = (folder_.path() / "slow.bin").wstring();
    download("/slow/slow.bin");
    // Bytes must have arrived before the pause, so that it falls inside the transfer and there is
    // a callback to pause with.
    ASSERT_TRUE(uitest::pump_until(
        [&] { return !downloads_.updates.empty() && downloads_.updates.back().receivedBytes > 0; }, 15000));
    downloads_.last_callback->Pause();
    ASSERT_TRUE(uitest::pump_until([&] { return downloads_.updates.back().isPaused; }));
    const int64_t paused_at = downloads_.updates.back().receivedBytes;
    // Less than the full 196608 bytes had come, so the resume really has a remainder to fetch.
    EXPECT_LT(paused_at, static_cast<int64_t>(bytes.size()));
    downloads_.last_callback->Resume();
    ASSERT_TRUE(uitest::pump_until([&] { return downloads_.ended(); }, 20000));
    EXPECT_TRUE(downloads_.updates.back().isComplete);
    // Equal contents show that the resumed part was joined on without a gap or a repeat.
    EXPECT_EQ(file_bytes(folder_.path() / "slow.bin"), bytes);
    // The controls of an ended download do nothing.
    downloads_.last_callback->Cancel();
    downloads_.last_callback->Resume();

    // The one to cancel is a file of its own: the engine's cache would hand slow.bin over at once,
    // and at the slow rate this one lasts far longer than the cancel takes to arrive.
    ASSERT_TRUE(nginx_.put_file("cut.bin", random_bytes(1024 * 1024)));
    // Makes both waits below speak of cut.bin and not of the finished slow.bin.
    downloads_.updates.clear();
    chosen_ = (folder_.path() / "cut.bin").wstring();
    load_blank();
    download("/slow/cut.bin");
    // Until the first update arrives `last_callback` still belongs to slow.bin, and cancelling
    // through it would leave cut.bin running.
    ASSERT_TRUE(uitest::pump_until([&] { return !downloads_.updates.empty(); }, 15000));
    downloads_.last_callback->Cancel();
    ASSERT_TRUE(uitest::pump_until([&] { return downloads_.ended(); }));
    EXPECT_TRUE(downloads_.updates.back().isCanceled);
    EXPECT_FALSE(downloads_.updates.back().isComplete);
}

}  // namespace
