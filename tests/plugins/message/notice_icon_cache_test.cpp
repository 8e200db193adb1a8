// The notice-icon cache against the loopback HTTP service through the real httpwrap.dll: which
// cache file an address names, when a download starts, what each answer leaves in the folder and
// which event announces it.
#include "message/notice_icon_cache.h"

#include <QBuffer>
#include <QImage>
#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>

#include "fake_host.h"
#include "framework/text.h"
#include "hang_guard.h"
#include "stuck_step_guard.h"
#include "interface/idll.h"
#include "interface/istr.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "peers/loopback/http_peer.h"
#include "temp_folder.h"
#include "test_folders.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qel::message::notice_icon_cache;

// The two event ids these tests expect from the cache: this one when a usable picture lies at the
// announced path, the next one when the download ended without one.
constexpr int32_t icon_ready = 21272;
constexpr int32_t icon_failed = 21273;

// One event as the sink saw it, with both texts held as own strings so that a record outlives the
// objects that came with the event.
struct announced {
    int32_t type = 0;
    int32_t id = 0;
    std::wstring code;
    std::wstring path;
};

// Builds the picture in memory, so a test can choose its size. The fill matters because a new
// QImage has uninitialised pixels, and the encoded bytes would otherwise differ from run to run.
std::string png_bytes(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The stream is a temporary that closes at the end of the statement, so the bytes are on file when
// this returns. Binary mode keeps them unchanged.
void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A host whose business-image folder is a fresh folder, which finds the real httpwrap.dll and
// records every announced event with its two texts.
class IconCacheTest : public ::testing::Test {
protected:
    class folder_host : public fake_host {
    public:
        // The pointer leads into folder and holds only until that string changes. Clearing folder
        // makes the answer null, which is how a test takes the user's folder away.
        const wchar_t* get_path(int32_t index) override {
            return index == qel::kx::path_account_busi_image && !folder.empty() ? folder.c_str() : nullptr;
        }
        std::wstring folder;
    };

    // Finder and sink are set before the cache is attached, so it never meets a host without them.
    // A failed assertion skips the rest of the set-up but TearDown still runs, hence its null
    // checks.
    void SetUp() override {
        library_ = dlopen(test_folders::dist("/bin/httpwrap.dll"), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        auto create = reinterpret_cast<qel::kx::f_create_obj_t>(dlsym(library_, "f_create_obj"));
        ASSERT_NE(create, nullptr);
        httpwrap_ = create(0);
        // The slash at the end is needed: the cache file's path is expected to be this text with
        // the file name put straight behind it.
        host_.folder = qel::kx::utility::utf8_to_wide(temp_.path().string() + "/");
        host_.set_finder([this](void** out, const std::wstring& id, const std::wstring& name) {
            return id == qel::kx::module_ids::httpwrap && httpwrap_->query_interface(out, name.c_str());
        });
        // May run on the test's own thread or on a download's, so the list is locked. The texts
        // are taken before the event's two objects are released, and the sink gives up those
        // references itself.
        host_.set_event_sink(
            [this](int32_t type, int32_t id, intptr_t wparam, intptr_t lparam, qel::kx::event_param* param) {
                std::lock_guard guard(lock_);
                events_.push_back({type, id, qel::kx::istr_text(wparam), qel::kx::istr_text(lparam)});
                if (param && param->obj1) param->obj1->release();
                if (param && param->obj2) param->obj2->release();
                changed_.notify_all();
            });
        cache_.attach(&host_);
        ASSERT_NE(peer_.start(), 0);
    }

    // The order counts: the cache stops while the peer and the HTTP module still exist, and the
    // module object is released before the library holding its code is unloaded.
    void TearDown() override {
        cache_.stop();
        peer_.stop();
        if (httpwrap_) httpwrap_->release();
        if (library_) dlclose(library_);
    }

    // Also returns when the time runs out, with whatever has arrived, so callers must check the
    // size. The predicate covers events that came before the wait began.
    std::vector<announced> wait_for_events(size_t count) {
        std::unique_lock hold(lock_);
        changed_.wait_for(hold, hang_guard::limit(10s), [&] { return events_.size() >= count; });
        return events_;
    }

    // A snapshot without waiting, for events that must already have been announced when the
    // preceding call returned.
    std::vector<announced> events() {
        std::lock_guard guard(lock_);
        return events_;
    }

    std::vector<std::string> folder_files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temp_.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::wstring wide_url(const std::string& path) const {
        return qel::kx::utility::utf8_to_wide(peer_.url(path));
    }

    // The result of icon_path is dropped on purpose: it is false while no icon is there, yet the
    // path is filled in.
    std::wstring cache_file_of(const std::wstring& url) const {
        std::wstring path;
        cache_.icon_path(url.c_str(), path);
        return path;
    }

    TempFolder temp_;
    folder_host host_;
    void* library_ = nullptr;
    qel::kx::idll* httpwrap_ = nullptr;
    peers::loopback::http_peer peer_;
    notice_icon_cache cache_;
    // Declared after the cache and so destroyed before it, as are the two members below. The sink
    // uses all three, so announcing must have ended by the stop in TearDown.
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<announced> events_;
};

TEST_F(IconCacheTest, TheCacheFileIsTheMd5OfTheUtf8AddressInTheBusinessImageFolder) {
    std::wstring path = L"untouched";
    EXPECT_FALSE(cache_.icon_path(nullptr, path));
    EXPECT_EQ(path, L"untouched");

    // The characters outside ASCII make the encoding count: hashing the wide characters instead of
    // the UTF-8 bytes would give another name.
    const std::wstring url = L"https://example.invalid/图标.png";
    EXPECT_FALSE(cache_.icon_path(url.c_str(), path));
    EXPECT_EQ(path, host_.folder + L"846f829e315e9ffeaa22e93878ea5b6b.png");

    // An existing but empty file names the path and is no icon; a picture is.
    write_file(qel::kx::utility::wide_to_utf8(path), "");
    EXPECT_FALSE(cache_.icon_path(url.c_str(), path));
    write_file(qel::kx::utility::wide_to_utf8(path), png_bytes(3, 2));
    EXPECT_TRUE(cache_.icon_path(url.c_str(), path));
}

TEST_F(IconCacheTest, AUsableCachedIconIsAnnouncedAtOnceWithoutAFetch) {
    const std::wstring url = wide_url("/icons/a.png");
    const std::wstring path = cache_file_of(url);
    write_file(qel::kx::utility::wide_to_utf8(path), png_bytes(4, 4));
    cache_.download(L"biz_a", url.c_str());
    // Announced before download returned, on this thread.
    const auto seen = events();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, 3);
    EXPECT_EQ(seen[0].id, icon_ready);
    EXPECT_EQ(seen[0].code, L"biz_a");
    EXPECT_EQ(seen[0].path, path);
    cache_.stop();
    EXPECT_TRUE(peer_.requests().empty());
}

TEST_F(IconCacheTest, EachAnswerLeavesThePictureOrNothingAndIsAnnounced) {
    struct row {
        const char* name;
        bool broken_file_first;  // a cached 0 x 0 file (a saved error page) lies there before
        int status;
        std::string body;
        int32_t event;
        bool file_after;
    };
    const row rows[] = {
        {"a picture", false, 200, png_bytes(8, 8), icon_ready, true},
        {"a broken cache file is fetched again", true, 200, png_bytes(8, 8), icon_ready, true},
        {"404", false, 404, "not here", icon_failed, false},
        {"200 without a picture", false, 200, "<html>error</html>", icon_failed, false},
        {"a broken cache file and a 404", true, 404, "", icon_failed, false},
    };
    int index = 0;
    for (const row& each : rows) {
        SCOPED_TRACE(each.name);
        // Each row gets its own address and thus its own cache file, /icons/0.png for the first.
        const std::string path = "/icons/" + std::to_string(index++) + ".png";
        peers::loopback::scripted_answer answer;
        answer.status = each.status;
        answer.body = each.body;
        peer_.script(path, answer);
        const std::wstring url = wide_url(path);
        const std::wstring file = cache_file_of(url);
        if (each.broken_file_first) write_file(qel::kx::utility::wide_to_utf8(file), "");
        // Events and requests add up over the rows, so each row counts from where the last one
        // ended: the third starts with 2 events and waits for 3.
        const size_t before = events().size();
        const size_t requests_before = peer_.requests().size();
        cache_.download(L"biz", url.c_str());
        const auto seen = wait_for_events(before + 1);
        ASSERT_EQ(seen.size(), before + 1);
        EXPECT_EQ(seen.back().id, each.event);
        // The path is announced after a failure too.
        EXPECT_EQ(seen.back().path, file);
        EXPECT_EQ(peer_.requests().size(), requests_before + 1);
        // Stopped before the folder is looked at, so no download is still working there. The next
        // row downloads with the same cache, so a stop must not be final.
        cache_.stop();
        EXPECT_EQ(fs::exists(qel::kx::utility::wide_to_utf8(file)), each.file_after);
        // No temporary file stays behind.
        EXPECT_EQ(folder_files().size(), static_cast<size_t>(each.file_after ? 1 : 0));
        for (const auto& name : folder_files()) fs::remove(temp_.path() / name);
    }
}

TEST_F(IconCacheTest, OnlyWebAddressesAreFetched) {
    // The upper-case scheme and the leading space show that case does not matter for refusal and
    // that the address is not trimmed into a valid one.
    for (const wchar_t* url : {L"file:///etc/hostname", L"FILE:///etc/hostname", L"ftp://127.0.0.1/a.png",
                               L"/etc/hostname", L" http://127.0.0.1/a.png"}) {
        SCOPED_TRACE(qel::kx::utility::wide_to_utf8(url));
        const size_t before = events().size();
        cache_.download(L"biz", url);
        // Read without waiting: a refusal is announced before download returns.
        const auto seen = events();
        ASSERT_EQ(seen.size(), before + 1);
        EXPECT_EQ(seen.back().id, icon_failed);
    }
    cache_.stop();
    EXPECT_TRUE(folder_files().empty());
    EXPECT_TRUE(peer_.requests().empty());
}

TEST_F(IconCacheTest, WithoutTheUsersFolderNothingIsFetched) {
    host_.folder.clear();
    std::wstring path = L"untouched";
    EXPECT_FALSE(cache_.icon_path(wide_url("/icons/a.png").c_str(), path));
    // Without a folder the path is emptied, whereas a null address leaves it as it was.
    EXPECT_TRUE(path.empty());
    cache_.download(L"biz", wide_url("/icons/a.png").c_str());
    const auto seen = events();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, icon_failed);
    cache_.stop();
    EXPECT_TRUE(peer_.requests().empty());
}

TEST_F(IconCacheTest, TwoDownloadsOfOneIconLeaveOneGoodFile) {
    peers::loopback::scripted_answer answer;
    answer.body = png_bytes(64, 64);
    // A slow answer keeps both downloads writing at the same time.
    answer.piece_size = 256;
    answer.piece_pause = 2ms;
    peer_.script("/icons/same.png", answer);
    const std::wstring url = wide_url("/icons/same.png");
    cache_.download(L"biz", url.c_str());
    cache_.download(L"biz", url.c_str());
    const auto seen = wait_for_events(2);
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& each : seen) EXPECT_EQ(each.id, icon_ready);
    cache_.stop();
    // Both downloads name the same file, so a second entry could only be a leftover temporary.
    EXPECT_EQ(folder_files().size(), 1u);
    std::wstring path;
    EXPECT_TRUE(cache_.icon_path(url.c_str(), path));
}

TEST_F(IconCacheTest, StoppingDuringAHeldDownloadReturnsAtOnce) {
    peers::loopback::scripted_answer held;
    held.body = "\x89PNG";
    held.held = true;
    peer_.script("/icons/held.png", held);
    cache_.download(L"biz", wide_url("/icons/held.png").c_str());
    // Makes sure the request is under way; otherwise the stop could come before there was anything
    // to interrupt.
    ASSERT_TRUE(peer_.wait_for_requests(1, hang_guard::limit(10s)));
    // Only so that a cache that does wait for the answer ends in the end.
    stuck_step_guard guard([&] { peer_.release_held(); });
    cache_.stop();
    EXPECT_TRUE(guard.step_ended()) << "the stop waited for the held answer";
    // No wait here: the interrupted download must have announced its failure by the time stop
    // returned.
    const auto seen = events();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, icon_failed);
    EXPECT_TRUE(folder_files().empty());
}

}  // namespace
