// Uploads and downloads through the real httpwrap.dll and filexfer.dll against the loopback
// service's HTTP side and file server.
#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <peers/loopback/file_server.h>
#include <peers/loopback/http_peer.h>
#include <thread>
#include <uitest/ui_driver.h>
#include <unistd.h>

#include "event_watch.h"
#include "filexfer/ifilexfer.h"
#include "hang_guard.h"
#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "plugin_fixture.h"
#include "talkpane/event_router.h"
#include "talkpane/face_downloader.h"
#include "talkpane/file_upload_utils.h"
#include "talkpane/local_events.h"
#include "talkpane/media_folders.h"
#include "talkpane/worker_threads.h"
#include "talkpane_test_support.h"

namespace {

using namespace qel::talkpane;
namespace fu = qel::talkpane::file_upload_utils;

namespace ui = qel::kx::ui_events;

// Encodes a 4 by 3 red picture as PNG in memory. The downloads need real picture bytes, since a
// body that is no picture is not kept as an avatar and a broken cached copy is fetched again.
// Tests compare files on disk with a fresh call, which relies on the encoding giving the same
// bytes each time.
std::string png_bytes() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Reads in binary so that the bytes compare exactly. A path that cannot be opened gives an empty
// string, so a comparison with real content fails instead of throwing.
std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives a test the two transfer modules, the file transfer interface placed in the plug-in's
// services, and a local HTTP peer with a file server on it. Tests script the peer's answers, call
// the plug-in's functions and then look at the files, events and log lines that result.
class Transfers : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // A failed assertion in SetUp keeps the test body from running, so the tests can take both
        // modules and the peer as present.
        ASSERT_TRUE(stores_->load("httpwrap.dll", qel::kx::module_ids::httpwrap));
        ASSERT_TRUE(stores_->load("filexfer.dll", qel::kx::module_ids::filexfer));
        // The interface comes back through an untyped pointer, so the cast below has to name the
        // same interface that was asked for.
        void* found = nullptr;
        ASSERT_TRUE(host_.query_interface_ex(&found, qel::kx::module_ids::filexfer,
                                             qel::kx::interface_names::ifilexfer));
        services().file_transfer = static_cast<qel::file_trans::ifilexfer*>(found);
        ASSERT_NE(start_upload_peer(peer_), 0);
    }
    // Undoes SetUp in order: the services let go of the interface first, then the file server
    // goes, as it was built on the peer, then the peer stops, and the base fixture ends last.
    void TearDown() override {
        services().file_transfer = nullptr;
        server_.reset();
        peer_.stop();
        PluginTest::TearDown();
    }
    // The full address of a path at the peer, in the wide form the plug-in's functions take.
    std::wstring url(const std::string& path) { return widen(peer_.url(path)); }

    // Declared before server_ because members are initialised in order and server_ is built from
    // this object.
    peers::loopback::http_peer peer_;
    std::unique_ptr<peers::loopback::file_server> server_ =
        std::make_unique<peers::loopback::file_server>(peer_);
};

// A message's picture at a server that trickles (20 bytes a second) holds neither its download nor
// the callers waiting for the same address: the picture floor's window, made short here through
// the [http] settings the HTTP module reads, ends both, failed, and leaves no copy.
class TrickledTransfers : public PluginTest {
protected:
    void SetUp() override {
        // Set before the base SetUp and before the HTTP module is loaded, so that the short window
        // is in place whenever the module reads its settings.
        host_.set_ui_config_int(L"http", L"picture_min_speed_time", 1);
        PluginTest::SetUp();
        ASSERT_TRUE(stores_->load("httpwrap.dll", qel::kx::module_ids::httpwrap));
        ASSERT_NE(peer_.start(), 0);
    }
    void TearDown() override {
        peer_.stop();
        PluginTest::TearDown();
    }

    peers::loopback::http_peer peer_;
};

TEST_F(TrickledTransfers, APictureServerThatTricklesEndsTheDownloadAndItsWaiters) {
    peers::loopback::scripted_answer trickle;
    // Two bytes every 100 ms make 20 bytes a second, so the whole body would take 5000 seconds. A
    // return within the 10 seconds allowed below therefore cannot come from a finished download.
    trickle.body = std::string(100000, 'x');
    trickle.piece_size = 2;
    trickle.piece_pause = std::chrono::milliseconds(100);
    peer_.script("/img/slow.png", trickle);
    const std::wstring address = widen(peer_.url("/img/slow.png"));
    std::atomic<int> ended{0};
    std::atomic<int> fetched{0};
    // Run on two threads for the same address. The result is added before ended is raised, so once
    // ended is 2 the value of fetched is final.
    auto fetch = [&] {
        std::wstring path;
        fetched += fu::download_url_file(address, path, 0, L"t", 0) ? 1 : 0;
        ++ended;
    };
    std::thread first(fetch);
    // The second caller starts once the peer has seen the first one's request, so it meets a
    // download already under way and has to wait for it.
    ASSERT_TRUE(peer_.wait_for_requests(1, hang_guard::limit(std::chrono::seconds(5))));
    std::thread waiter(fetch);
    // The end of each download is sent to the UI thread, which this one serves meanwhile.
    const bool bounded = uitest::pump_until([&] { return ended == 2; }, 10000);
    // If the window did not end the downloads, stopping the peer does, so that both threads can be
    // joined. A std::thread destroyed while joinable would terminate the whole test program.
    if (!bounded) {
        peer_.stop();
        uitest::pump_until([&] { return ended == 2; });
    }
    first.join();
    waiter.join();
    // Judged after the joins, so a timeout is reported as a failure of this test with no thread
    // left running.
    EXPECT_TRUE(bounded) << "the trickle held a download or its waiter";
    EXPECT_EQ(fetched, 0);
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / media_copy_name(address)));
}

// The reply has the form number|reference|md5. Two bars give all three values, and text that is no
// number reads as 0. One bar gives result -1 with the reference and md5 empty, though the number
// before the bar is still read: "1234567890|abc" keeps 1234567890. Without a bar the values are
// empty and the result stays 0.
TEST(UploadReply, EveryCutIsBoundedByTheReply) {
    const std::wstring md5 = L"0123456789abcdef0123456789abcdef";
    // In the rows with two bars and a short last part, the expected md5 is the whole reply:
    // "12|r|x" gives "12|r|x", not "x".
    const struct {
        std::wstring reply;
        int64_t number;
        std::wstring reference;
        std::wstring md5;
        int32_t result;
    } cases[] = {
        {L"1234567890|abc|" + md5, 1234567890, L"abc", md5, 0},
        {L"12|r|x", 12, L"r", L"12|r|x", 0},
        {L"1234567890|abc", 1234567890, L"", L"", -1},
        {L"|", 0, L"", L"", -1},
        {L"no bar", 0, L"", L"", 0},
        {L"", 0, L"", L"", 0},
        {L"x|y|", 0, L"y", L"x|y|", 0},
    };
    for (const auto& c : cases) {
        // Narrows the reply character by character, which is enough because the replies here are
        // plain ASCII.
        SCOPED_TRACE(std::string(c.reply.begin(), c.reply.end()));
        const auto read = fu::read_upload_reply(c.reply);
        EXPECT_EQ(read.number, c.number);
        EXPECT_EQ(read.reference, c.reference);
        EXPECT_EQ(read.md5, c.md5);
        EXPECT_EQ(read.result, c.result);
    }
}

TEST_F(Transfers, APictureIsUploadedAndCopiedUnderTheNameOfItsServiceAddress) {
    // The plug-in takes the upload address from the web settings, so it has to be set before the
    // first upload.
    services().global_data->web_srv_ini_op->set_string(L"DEFAULT", L"pc_upload_pic_etc_url",
                                                       widen(server_->picture_upload_url()).c_str());
    // The picked picture lies in a subfolder, so the copy expected directly in the media folder
    // cannot be mistaken for the source.
    std::filesystem::create_directories(folder_.path() / "pick");
    const auto picture = folder_.path() / "pick" / "mine.png";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the upload reads it.
    std::ofstream(picture, std::ios::binary) << png_bytes();
    std::wstring copy;
    std::wstring address;
    ASSERT_TRUE(fu::upload_image(picture.wstring(), copy, address));
    EXPECT_FALSE(address.empty());
    // The copy's name comes from the address the service returned, not from "mine.png". That lets
    // a later lookup by address, as on the next line, find the local file.
    EXPECT_EQ(copy, folder_.wide(media_copy_name(address)));
    EXPECT_EQ(resolve_media_path(address, 0), copy) << "the sent message's picture is the copy";
    EXPECT_EQ(read_all(copy), png_bytes());

    // From here on the server answers each chunk with return code 1, which the upload has to
    // report as a failure.
    peers::loopback::file_server_faults refused;
    refused.chunk_ret_code = "1";
    server_->set_faults(refused);
    // The added byte makes the content differ from the picture already uploaded, so this is a new
    // file to the server.
    std::ofstream(folder_.path() / "pick" / "other.png", std::ios::binary) << png_bytes() << "x";
    EXPECT_FALSE(fu::upload_image((folder_.path() / "pick" / "other.png").wstring(), copy, address));
    // Exactly one line: the refused upload wrote it and the successful one before it did not.
    EXPECT_EQ(host_.log.count(L"file_upload_utils::upload_image syn_process failed"), 1);
}

TEST_F(Transfers, OfflineTransfersReportTheirEndWithTheSessionSerial) {
    services().global_data->web_srv_ini_op->set_string(L"DEFAULT", L"upload_offline_files_url",
                                                       widen(server_->upload_url()).c_str());
    // The watch is set up before either transfer starts, so an end that comes quickly is not
    // missed.
    event_watch local(get_event_center(),
                      {events::EVT_FILE_UPLOAD_FINISHED, events::EVT_FILE_DOWNLOAD_FINISHED});
    const auto file = folder_.path() / "plan.txt";
    std::ofstream(file) << "offline bytes";
    // The call returns at once with a session; the end arrives later as an event. The session
    // stays usable after that event, until the caller releases it.
    qel::file_trans::isession* upload = fu::upload_offline_asyn(file.wstring());
    ASSERT_NE(upload, nullptr);
    ASSERT_TRUE(uitest::pump_until([&] { return local.count(events::EVT_FILE_UPLOAD_FINISHED) == 1; }));
    const auto ended = local.payloads<fu::upload_result>(events::EVT_FILE_UPLOAD_FINISHED)[0];
    // The serial ties the event to its session, which is how a receiver with several transfers
    // running tells them apart. It is compared before the release below, after which the session
    // must not be touched.
    EXPECT_EQ(ended.serial, upload->get_id());
    EXPECT_EQ(ended.result, upload->get_result());
    upload->release();

    // The store returns the md5 of the content, and that md5 then addresses the stored file.
    const std::string md5 = server_->store().put("stored.bin", "stored bytes");
    const auto target = folder_.path() / "got.bin";
    qel::file_trans::isession* download =
        fu::download_offline_asyn(widen(server_->stored_url(md5)), target.wstring(), 12);
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(uitest::pump_until([&] { return local.count(events::EVT_FILE_DOWNLOAD_FINISHED) == 1; }));
    const auto seen = local.seen();
    // The two ends are reported differently: an upload carries an upload_result object, while a
    // download puts the session's id in lParam and its result in wParam, 0 for success.
    EXPECT_EQ(static_cast<uint64_t>(seen.back().lParam), download->get_id());
    EXPECT_EQ(static_cast<intptr_t>(seen.back().wParam), 0);
    EXPECT_EQ(read_all(target), "stored bytes");
    // Cancelling a session that has already ended, or no session at all, answers true, so a caller
    // need not check first.
    EXPECT_TRUE(fu::cancel_file_session(download));
    EXPECT_TRUE(fu::cancel_file_session(nullptr));
}

TEST_F(Transfers, AUrlIsFetchedOnceWhileTwoCallersWantIt) {
    peers::loopback::scripted_answer held;
    held.body = png_bytes();
    // The peer keeps this answer back until release_held, which keeps the first download open
    // while the second caller arrives.
    held.held = true;
    peer_.script("/img/b.png", held);
    event_watch global(UiLib::EventCenter::GetInstance(), {ui::EVT_URL_FILE_DOWNLOADED});
    std::atomic<int> answered{0};
    std::atomic<int> fetched{0};
    auto fetch = [&](const wchar_t* text) {
        std::wstring path;
        // The peer scripts the path alone and still answers the request with its query, while the
        // local copy is named after the full address, query included.
        fetched += fu::download_url_file(url("/img/b.png?x=1"), path, 0, text, 2) ? 1 : 0;
        ++answered;
    };
    std::thread first(fetch, L"first");
    // The second caller must not start before the first request is out, or it would be open which
    // of the two fetched the file.
    ASSERT_TRUE(peer_.wait_for_requests(1, hang_guard::limit(std::chrono::seconds(5))));
    std::thread second(fetch, L"second");
    peer_.release_held();
    ASSERT_TRUE(uitest::pump_until([&] { return answered == 2; }));
    first.join();
    second.join();
    EXPECT_EQ(fetched, 2);
    // Two callers succeeded on one request: the second took the result of the first one's
    // download.
    EXPECT_EQ(peer_.requests().size(), 1u);
    const auto seen = global.seen();
    // The download is shared but the announcement is not: each caller gets its own event. Asserted
    // so that the loop below cannot pass on an empty list.
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& event : seen) {
        EXPECT_EQ(event.wParam, fu::url_file_downloaded_tag);
        // The callers' last argument, 2, travels in the high half and 1 in the low half: 2 * 65536
        // + 1 = 131073.
        EXPECT_EQ(event.lParam, (2 << 16) | 1);
        EXPECT_EQ(std::static_pointer_cast<fu::url_file_downloaded>(event.spParam1)->path,
                  folder_.wide(media_copy_name(url("/img/b.png?x=1"))));
    }
    EXPECT_EQ(read_all(folder_.path() / media_copy_name(url("/img/b.png?x=1"))), png_bytes());
}

// The plug-in's unregistration cancels its workers' transfers: a picture whose server sent its
// first bytes and holds the rest holds neither the module's end nor leaves a file.
TEST_F(Transfers, UnregisteringCancelsAWorkersHeldDownloadAndLeavesNoFile) {
    peers::loopback::scripted_answer held;
    // Six bytes are less than the eight-byte PNG signature, so what has arrived when the cancel
    // comes can never pass for a picture.
    held.body = png_bytes().substr(0, 6);
    held.held = true;
    peer_.script("/img/held.png", held);
    // Starts as true, so the check below holds only if the worker really came back with a failure.
    std::atomic<bool> fetched{true};
    std::atomic<bool> returned{false};
    // Started through the plug-in's own worker threads, since those are the ones that
    // unregistering cancels and waits for. The lambda refers to locals of this test, so it has to
    // end before they do.
    worker_threads().start([&] {
        std::wstring path;
        fetched = fu::download_url_file(url("/img/held.png"), path, 0, L"t", 0);
        returned = true;
    });
    // Makes sure that the download is in progress, not merely about to start, when the module
    // ends.
    ASSERT_TRUE(peer_.wait_for_requests(1, hang_guard::limit(std::chrono::seconds(5))));
    plugin_->on_unregist();
    // Read with no waiting in between: on_unregist itself must not return before the worker has.
    EXPECT_TRUE(returned) << "the end waited for the worker, which its cancel ended";
    EXPECT_FALSE(fetched);
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / media_copy_name(url("/img/held.png"))));
    // Released only after the checks, so the held answer cannot have been what ended the worker.
    peer_.release_held();
}

TEST_F(Transfers, BadKindsFetchNothingAndABrokenCachedPictureIsFetchedAgain) {
    peers::loopback::scripted_answer picture;
    picture.body = png_bytes();
    peer_.script("/img/c.png", picture);
    event_watch global(UiLib::EventCenter::GetInstance(), {ui::EVT_URL_FILE_DOWNLOADED});
    std::wstring path;
    // Kind 3 is turned down before anything happens: no request goes out and no event is raised.
    EXPECT_FALSE(fu::download_url_file(url("/img/c.png"), path, 3, L"t", 0));
    EXPECT_TRUE(peer_.requests().empty());
    EXPECT_EQ(global.count(ui::EVT_URL_FILE_DOWNLOADED), 0);
    // Addresses that end in no file name get copies of their own names, inside the folder.
    for (const char* odd : {"/img/", "/img/.", "/img/..", "/img/..?x=1"}) {
        SCOPED_TRACE(odd);
        EXPECT_FALSE(fu::download_url_file(url(odd), path, 0, L"t", 0)) << "answered 404";
        // The path is filled in even though the fetch fails, so a caller has to go by the return
        // value and not by a non-empty path. For "/img/.." it still names a file inside the
        // folder, not the folder above.
        EXPECT_EQ(path, folder_.wide(media_copy_name(url(odd))));
        EXPECT_FALSE(std::filesystem::exists(folder_.path() / media_copy_name(url(odd))));
    }

    // The copy written for this address, broken, is fetched again over; a file named by the
    // address's last segment is none of the client's copies and stays.
    const std::string copy = media_copy_name(url("/img/c.png"));
    std::ofstream(folder_.path() / copy) << "not a picture";
    std::ofstream(folder_.path() / "c.png") << "not a picture";
    // The odd addresses above have already reached the peer, so the checks compare with the count
    // from here instead of a fixed number.
    const size_t asked = peer_.requests().size();
    EXPECT_TRUE(fu::download_url_file(url("/img/c.png"), path, 0, L"t", 0));
    EXPECT_EQ(peer_.requests().size(), asked + 1);
    EXPECT_EQ(read_all(folder_.path() / copy), png_bytes());
    // The copy is looked up by its derived name alone, so a user's file that happens to be called
    // like the picture is neither used nor overwritten.
    EXPECT_EQ(read_all(folder_.path() / "c.png"), "not a picture");
    EXPECT_TRUE(fu::download_url_file(url("/img/c.png"), path, 0, L"t", 0));
    EXPECT_EQ(peer_.requests().size(), asked + 1) << "a good cached picture is not fetched again";

    counting_im im;
    // The services keep a plain pointer to a local object, which is why it is taken back at the
    // end of the test.
    services().im = &im;
    std::wstring temp;
    EXPECT_TRUE(fu::download_to_temp(url("/img/c.png?v=2"), temp));
    // The address ends in "?v=2", yet the temporary file keeps the extension of the path, without
    // the query.
    EXPECT_EQ(temp.substr(temp.size() - 4), L".png");
    EXPECT_EQ(read_all(temp), png_bytes());
    const auto folder = std::filesystem::path(temp).parent_path();
    // Downloaded pictures may be private, so the folder has to be open to its owner alone: read,
    // write and search for the owner, nothing for group and others.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    std::filesystem::remove(temp);
    services().im = nullptr;
}

}  // namespace

namespace {

// Avatar requests as the global data raises them, and the avatar events the host receives.
class Avatars : public Transfers {
protected:
    // Replaces the host's event sink with one that writes each avatar event down as a line of text
    // and can hold one announcement back. The downloader is a single shared instance, so it is
    // stopped before the sink changes.
    void SetUp() override {
        Transfers::SetUp();
        // The module started the downloader; each test starts it when its requests are queued.
        FaceDownloader::instance().stop();
        host_.set_event_sink(
            [this](int32_t type, int32_t id, intptr_t wparam, intptr_t lparam, qel::kx::event_param* param) {
                // The picture's path travels as a string pointer inside lparam; a null one is
                // written as an empty path.
                auto* path = reinterpret_cast<qel::kx::istr*>(lparam);
                {
                    // The sink runs on the downloader's thread while the test reads from its own,
                    // so the record is kept under lock_.
                    std::unique_lock guard(lock_);
                    announced_.push_back(std::to_wstring(type) + L" " + std::to_wstring(id) + L" " +
                                         std::to_wstring(wparam) + L" " + (path ? path->c_str() : L""));
                    // Held after the line was recorded, so the announcement counts as seen while
                    // its thread is still blocked. Waiting gives up the lock, which lets the test
                    // read and release meanwhile.
                    if (wparam == held_owner_) {
                        held_thread_ = gettid();
                        released_.wait(guard, [this] { return held_owner_ == 0; });
                    }
                }
                // The receiver releases the object that came with the event. It does so outside
                // the locked block, so the release cannot run into lock_.
                if (param && param->obj1) param->obj1->release();
            });
    }
    void TearDown() override {
        // The module's on_unregist ends the downloader before the sink and the peer go.
        Transfers::TearDown();
        host_.set_event_sink({});
    }
    // Queues a request in the order the downloader expects: id, address, target file. The file is
    // named after the id, so two ids with the same address still get a picture each.
    void request(intptr_t flag, const std::wstring& id, const std::string& path) {
        qel::kx::ivec_str_impl texts;
        texts.push_back(id.c_str());
        texts.push_back(url(path).c_str());
        texts.push_back((folder_.wide("") + id + L".png").c_str());
        FaceDownloader::instance().add_request(flag, &texts);
    }
    // Returns a copy taken under the lock, so callers can sort or walk it while more events
    // arrive.
    std::vector<std::wstring> announced() {
        std::lock_guard guard(lock_);
        return announced_;
    }
    // Builds the expected line in the format the sink writes, so the two have to change together.
    std::wstring line(int32_t id, const std::wstring& who) {
        return L"3 " + std::to_wstring(id) + L" " + who + L" " + folder_.wide("") + who + L".png";
    }

    // The host's handler holds the announcement of `owner` on the announcing thread until released.
    void hold_announcement(intptr_t owner) {
        std::lock_guard guard(lock_);
        held_owner_ = owner;
    }
    void release_announcement() {
        {
            // Cleared under the lock so that a handler just about to wait cannot miss it; the
            // wake-up follows once the lock is free.
            std::lock_guard guard(lock_);
            held_owner_ = 0;
        }
        released_.notify_all();
    }
    // The thread the held announcement came on (0 before it came).
    pid_t held_thread() {
        std::lock_guard guard(lock_);
        return held_thread_;
    }
    // The spaces on both sides make the id match as a whole word: "6" is not found in a line for
    // "60".
    bool announced_for(const std::wstring& who) {
        const auto seen = announced();
        return std::any_of(seen.begin(), seen.end(), [&](const std::wstring& one) {
            return one.find(L" " + who + L" ") != std::wstring::npos;
        });
    }

    std::mutex lock_;
    std::condition_variable released_;
    std::vector<std::wstring> announced_;
    // 0 means that no announcement is held, so 0 cannot be used as an owner to hold.
    intptr_t held_owner_ = 0;
    pid_t held_thread_ = 0;
};

TEST_F(Avatars, EachPictureIsFetchedOnceAtATimeAndAnnouncedToItsOwner) {
    peers::loopback::scripted_answer picture;
    picture.body = png_bytes();
    peer_.script("/face/a.png", picture);
    peers::loopback::scripted_answer junk;
    junk.body = "<html>not found</html>";
    peer_.script("/face/junk", junk);
    // Already on disk before its request: this picture is announced without being fetched.
    std::ofstream(folder_.path() / "44.png", std::ios::binary) << png_bytes();

    request(0, L"1001", "/face/a.png");
    // The same request again while the first is still queued, as the downloader is not started
    // yet; it must lead to no second fetch.
    request(0, L"1001", "/face/a.png");
    request(0, L"42", "/face/a.png");
    request(1, L"300", "/face/a.png");
    request(0, L"44", "/face/none");
    request(0, L"45", "/face/junk");
    FaceDownloader::instance().start();
    // Both counts are needed, as they cover different ids: 1001, 42, 300 and 44 are announced,
    // while 1001, 42, 300 and 45 are fetched. Waiting for the announcements alone could stop the
    // downloader before the junk was asked for.
    ASSERT_TRUE(uitest::pump_until([&] { return announced().size() == 4 && peer_.requests().size() == 4; }));
    FaceDownloader::instance().stop();

    auto seen = announced();
    // Sorted because the order of arrival is not what is checked here. The event id depends on the
    // owner: 21200 for flag 1, 21235 for 1001, and 21236 for the other ids with flag 0.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::wstring>{line(21200, L"300"), line(21235, L"1001"), line(21236, L"42"),
                                               line(21236, L"44")}));
    EXPECT_EQ(peer_.requests().size(), 4u) << "the repeat was dropped, the picture on disk not fetched";
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "45.png")) << "no picture, no file";
    EXPECT_EQ(read_all(folder_.path() / "42.png"), png_bytes());

    // A handled request left the queue: a changed avatar is fetched again.
    std::filesystem::remove(folder_.path() / "42.png");
    // A stopped downloader can be started again, and a request made after the start is taken as
    // well as one queued before it.
    FaceDownloader::instance().start();
    request(0, L"42", "/face/a.png");
    ASSERT_TRUE(uitest::pump_until([&] { return announced().size() == 5; }));
    EXPECT_EQ(peer_.requests().size(), 5u);
}

// An avatar's address may carry a token in its query: the line of a failed fetch shows the
// address without it.
TEST_F(Avatars, AFailedFetchIsLoggedWithoutTheAddresssQuery) {
    peers::loopback::scripted_answer picture;
    picture.body = png_bytes();
    peer_.script("/face/b.png", picture);
    // The peer has no answer scripted for this path, so the fetch fails and writes the log line
    // checked below.
    request(0, L"46", "/face/gone.png?token=SECRET-9");
    request(0, L"47", "/face/b.png");
    FaceDownloader::instance().start();
    // The requests are fetched in turn: once the second is announced, the first has ended.
    ASSERT_TRUE(uitest::pump_until([&] { return announced().size() == 1; }));
    FaceDownloader::instance().stop();
    // "filename=" follows directly on the address, so nothing of the query can stand between them.
    EXPECT_EQ(host_.log.count(L"url=" + url("/face/gone.png") + L", filename="), 1);
    EXPECT_EQ(host_.log.count(L"SECRET-9"), 0);
}

// Stopping the downloader, and unregistering the module (the host unloads the HTTP, data and log
// modules right after), end a held download and join its thread before they return.
TEST_F(Avatars, StoppingOrUnregisteringEndsAHeldDownload) {
    peers::loopback::scripted_answer held;
    held.body = png_bytes();
    held.held = true;
    peer_.script("/face/held.png", held);
    // Both ways to end run through the same checks. Unregistering comes last because it ends the
    // module, while a stop can be followed by the next round's start.
    const struct {
        const char* how;
        const wchar_t* id;
        std::function<void()> end;
    } cases[] = {
        {"stop", L"50", [] { FaceDownloader::instance().stop(); }},
        {"on_unregist", L"51", [this] { plugin_->on_unregist(); }},
    };
    int ended = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        FaceDownloader::instance().start();
        request(0, c.id, "/face/held.png");
        // The peer counts requests over both rounds, so the first round waits for 1 and the second
        // for 2.
        ASSERT_TRUE(peer_.wait_for_requests(static_cast<size_t>(ended + 1), hang_guard::limit(std::chrono::seconds(5))));
        c.end();
        // The failure line is counted right after the call, without waiting, so it must have been
        // written before the call returned. The count adds up over the rounds, which is why ended
        // is raised here.
        EXPECT_EQ(
            host_.log.count(L"FaceDownloader::StartDownload(shared_ptr<DownloadParam> ptrParam): failed"),
            ++ended)
            << "the held fetch was ended and its thread joined";
        const std::wstring picture = std::wstring(c.id) + L".png";
        // Neither the partial file nor the finished one may stay behind: a leftover picture would
        // later be taken as already on disk.
        EXPECT_FALSE(std::filesystem::exists(folder_.path() / (picture + L".tmp")));
        EXPECT_FALSE(std::filesystem::exists(folder_.path() / picture));
    }
    EXPECT_TRUE(announced().empty());
}

// A stop whose bound ran out while the worker was announcing a picture (the host's handler held
// it) returns without waiting for the announcement; the next start's worker takes the queue, and
// the worker that stop left ends once the announcement is back instead of working beside it.
TEST_F(Avatars, AWorkerAStopLeftEndsOnceBackWhileTheNextStartsWorkerTakesTheQueue) {
    using namespace std::chrono_literals;
    // Both pictures are already on disk, so the worker goes straight to the announcement and no
    // peer is involved.
    for (const char* who : {"60", "61"})
        std::ofstream(folder_.path() / (std::string(who) + ".png"), std::ios::binary) << png_bytes();
    FaceDownloader& downloader = FaceDownloader::instance();
    // Set before the start, or the worker could get through the announcement before the hold is in
    // place.
    hold_announcement(60);
    request(0, L"60", "/face/60.png");
    // With no time allowed for the worker to end, the stop gives up on it at once instead of after
    // the default limit.
    downloader.set_end_limit(0ms);
    downloader.start();
    ASSERT_TRUE(hang_guard::poll_until([&] { return held_thread() != 0; }, 5s));
    std::atomic<bool> stopped{false};
    // Stopping on a thread of its own lets a stop that blocks show up as a failed check instead of
    // a hanging test.
    std::thread stopper([&] {
        downloader.stop();
        stopped = true;
    });
    const bool stop_returned = hang_guard::poll_until([&] { return stopped.load(); }, 5s);
    // Only in the failing case: lets a blocked stop finish so that the join below returns.
    if (!stop_returned) release_announcement();
    stopper.join();
    // The downloader is shared by the tests of this program, so the normal limit has to be back
    // before any assertion can leave this one.
    downloader.set_end_limit(qel::kx::utility::module_threads::default_end_limit);
    ASSERT_TRUE(stop_returned) << "the stop waited for an announcement the host held";

    downloader.start();
    request(0, L"61", "/face/61.png");
    EXPECT_TRUE(hang_guard::poll_until([&] { return announced_for(L"61"); }, 5s)) << "the new worker took the queue";
    // Linux lists each living thread of the process under this folder. The id is still that of the
    // first worker, because the announcement for 61 is not held and so does not overwrite it.
    const std::string left_thread = "/proc/self/task/" + std::to_string(held_thread());
    release_announcement();
    // The entry disappears once the thread has ended, which proves that the old worker left
    // instead of returning to the queue.
    EXPECT_TRUE(hang_guard::poll_until([&] { return !std::filesystem::exists(left_thread); }, 5s))
        << "the worker the stop left works on beside the new one";
}

}  // namespace
