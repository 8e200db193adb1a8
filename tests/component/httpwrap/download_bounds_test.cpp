// Every kind of download has a floor of speed and bounds of time and size of its own: a server
// that trickles below the floor, one that never ends and one that sends too much each end the
// download with the documented code (28, 28, 63) and leave no file. The windows are the test's
// own, of a second, so nothing waits the shipped ones.
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "fake_host.h"
#include "hang_guard.h"
#include "httpwrap_test_support.h"
#include "peers/loopback/http_peer.h"
#include "temp_folder.h"

namespace {

using namespace httpwrap_test;
using qel::curl::download_kind;
using qel::curl::download_limits;
using peers::loopback::scripted_answer;
namespace fs = std::filesystem;

constexpr std::array<download_kind, qel::curl::download_kind_count> kinds = {
    download_kind::picture, download_kind::voice, download_kind::video,
    download_kind::avatar,  download_kind::patch, download_kind::file};

// The three ways a download is made, each with its kind; the libcurl code it ended with.
enum class way { save_to_file, download_file, ihttpwrap };

int download(way how, const std::wstring& url, const fs::path& target, download_kind kind) {
    const std::wstring file = target.wstring();
    switch (how) {
        case way::save_to_file:
            return new_client()->save_to_file(url.c_str(), file.c_str(), kind) ? 0 : -1;
        case way::download_file:
            return new_client()->download_file(url.c_str(), file.c_str(), nullptr, nullptr, kind);
        case way::ihttpwrap: {
            wrap_ptr wrap(new qel::curl::httpwrap_impl);
            wrap->init();
            wrap->set_url(url.c_str());
            wrap->set_mode(1);
            wrap->set_download_kind(kind);
            wrap->set_file_path(file.c_str());
            return wrap->perform();
        }
    }
    return -1;
}

class DownloadBounds : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(peer_.start(), 0); }
    void TearDown() override { peer_.stop(); }

    std::wstring url(const std::string& path) { return wide(peer_.url(path)); }

    // `count` bytes in pieces of `piece` bytes every `pause`: a server that paces its answer.
    void script_paced(const std::string& path, size_t count, size_t piece, std::chrono::milliseconds pause) {
        scripted_answer paced;
        paced.body = std::string(count, 'x');
        paced.piece_size = piece;
        paced.piece_pause = pause;
        peer_.script(path, paced);
    }

    // Runs one download of every kind at once, each on a thread of its own, and gives their codes
    // once all ended. Should a bound not hold, the server's end lets them go past the tests'
    // floor, and the failure shows.
    std::vector<int> download_every_kind(way how, const std::string& path) {
        std::vector<std::atomic<int>> codes(kinds.size());
        std::atomic<size_t> ended_count{0};
        std::vector<std::thread> threads;
        const std::wstring address = url(path);
        for (size_t at = 0; at < kinds.size(); ++at)
            threads.emplace_back([&, at] {
                codes[at] = download(how, address, folder_.path() / ("t" + std::to_string(at)), kinds[at]);
                ++ended_count;
            });
        const bool bounded =
            hang_guard::poll_until([&] { return ended_count == kinds.size(); }, std::chrono::seconds(10));
        if (!bounded) peer_.stop();
        for (std::thread& thread : threads) thread.join();
        EXPECT_TRUE(bounded) << "a download outlived its bounds";
        std::vector<int> ended;
        for (const auto& code : codes) ended.push_back(code.load());
        return ended;
    }

    peers::loopback::http_peer peer_;
    TempFolder folder_;
};

// Each kind's floor is kilobytes a second: a server sending 20 bytes a second, which passed the
// old floor of a byte, ends every kind's download once its (here short) window has passed.
TEST_F(DownloadBounds, ATrickleBelowTheFloorEndsEveryKindOfDownloadWithCode28) {
    qel::curl::transfer_settings settings;
    for (download_limits& limits : settings.downloads) {
        EXPECT_GE(limits.min_speed, 1024) << "a floor a real server meets";
        limits.min_speed_time = 1;
    }
    scoped_settings scoped(settings);
    script_paced("/trickle.png", 100000, 2, std::chrono::milliseconds(100));
    for (way how : {way::save_to_file, way::download_file, way::ihttpwrap}) {
        SCOPED_TRACE(static_cast<int>(how));
        const std::vector<int> codes = download_every_kind(how, "/trickle.png");
        // save_to_file answers false, an ihttpwrap failure -1.
        const int expected = how == way::download_file ? CURLE_OPERATION_TIMEDOUT : -1;
        EXPECT_EQ(codes, std::vector<int>(kinds.size(), expected));
        for (size_t at = 0; at < kinds.size(); ++at)
            EXPECT_FALSE(fs::exists(folder_.path() / ("t" + std::to_string(at)))) << at;
    }
}

// A server fast enough for the floor that never ends: the kind's whole time ends it (code 28);
// one that sends more than the kind's size ends with code 63, with its length announced (the
// header alone) or not (counted as it comes).
TEST_F(DownloadBounds, TheWholeTimeAndTheSizeOfAKindEndItsDownload) {
    script_paced("/endless.bin", 5000000, 200, std::chrono::milliseconds(10));
    {
        qel::curl::transfer_settings timed;
        for (download_limits& limits : timed.downloads) {
            limits.min_speed = 100;
            limits.max_time = 1;
        }
        scoped_settings scoped(timed);
        EXPECT_EQ(download_every_kind(way::download_file, "/endless.bin"),
                  std::vector<int>(kinds.size(), CURLE_OPERATION_TIMEDOUT));
    }
    qel::curl::transfer_settings sized;
    for (download_limits& limits : sized.downloads) limits.max_size = 1000;
    scoped_settings scoped(sized);
    scripted_answer large;
    large.body = std::string(5000, 'y');
    peer_.script("/large.bin", large);
    scripted_answer unannounced;
    unannounced.body = std::string(5000, 'z');
    unannounced.held = true;  // chunked, without a length
    peer_.script("/unannounced.bin", unannounced);

    const std::vector<int> too_large(kinds.size(), CURLE_FILESIZE_EXCEEDED);
    EXPECT_EQ(download_every_kind(way::download_file, "/large.bin"), too_large);
    EXPECT_EQ(download_every_kind(way::download_file, "/unannounced.bin"), too_large);
    EXPECT_EQ(download_every_kind(way::ihttpwrap, "/unannounced.bin"), std::vector<int>(kinds.size(), -1))
        << "past the size is a failure, not the progress function's end";
    for (const auto& entry : fs::directory_iterator(folder_.path())) ADD_FAILURE() << entry.path();

    // Within its bounds the same kind of download is whole.
    scripted_answer small;
    small.body = std::string(900, 's');
    peer_.script("/small.bin", small);
    EXPECT_EQ(download_every_kind(way::download_file, "/small.bin"), std::vector<int>(kinds.size(), 0));
}

TEST_F(DownloadBounds, AnIhttpwrapDownloadWithoutItsKindIsRefused) {
    captured_log log;
    scripted_answer ok;
    ok.body = "bytes";
    peer_.script("/ok", ok);
    wrap_ptr wrap(new qel::curl::httpwrap_impl);
    wrap->init();
    wrap->set_url(url("/ok").c_str());
    wrap->set_mode(1);
    wrap->set_file_path((folder_.path() / "no-kind").wstring().c_str());
    EXPECT_EQ(wrap->perform(), -1);
    EXPECT_TRUE(peer_.requests().empty());
    EXPECT_FALSE(fs::exists(folder_.path() / "no-kind"));
    EXPECT_EQ(log->count(L"httpwrap_impl::perform() refused a download without its kind"), 1);
}

// The [http] numbers of each kind, as the module reads them: "<kind>_min_speed",
// "<kind>_min_speed_time", "<kind>_max_time" (seconds) and "<kind>_max_size_mb"; a value below 1
// is 1, so no setting turns a bound off.
TEST(DownloadSettings, EachKindReadsItsOwnNumbersAndNoneTurnsABoundOff) {
    fake_host host;
    host.set_ui_config_int(L"http", L"voice_min_speed", 5000);
    host.set_ui_config_int(L"http", L"voice_min_speed_time", 3);
    host.set_ui_config_int(L"http", L"voice_max_time", 40);
    host.set_ui_config_int(L"http", L"voice_max_size_mb", 2);
    for (const wchar_t* key : {L"video_min_speed", L"video_min_speed_time", L"video_max_time", L"video_max_size_mb"})
        host.set_ui_config_int(L"http", key, 0);
    const qel::curl::transfer_settings read = qel::curl::read_transfer_settings(&host);
    const download_limits& voice = read.limits_of(download_kind::voice);
    EXPECT_EQ(voice.min_speed, 5000);
    EXPECT_EQ(voice.min_speed_time, 3);
    EXPECT_EQ(voice.max_time, 40);
    EXPECT_EQ(voice.max_size, 2 * 1024 * 1024);
    const download_limits& video = read.limits_of(download_kind::video);
    EXPECT_EQ(video.min_speed, 1);
    EXPECT_EQ(video.min_speed_time, 1);
    EXPECT_EQ(video.max_time, 1);
    EXPECT_EQ(video.max_size, 1024 * 1024);
    // The other kinds keep their defaults.
    const auto defaults = qel::curl::default_download_limits();
    for (download_kind kind : {download_kind::picture, download_kind::avatar, download_kind::patch, download_kind::file}) {
        const download_limits& limits = read.limits_of(kind);
        const download_limits& shipped = defaults[static_cast<size_t>(kind)];
        EXPECT_EQ(limits.min_speed, shipped.min_speed);
        EXPECT_EQ(limits.min_speed_time, shipped.min_speed_time);
        EXPECT_EQ(limits.max_time, shipped.max_time);
        EXPECT_EQ(limits.max_size, shipped.max_size);
    }
}

}  // namespace
