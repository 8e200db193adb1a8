// Uploads and verified downloads through the engine against the local service's file server:
// pictures of messages in-process, and the program itself killed in the middle of an upload.
#include <gtest/gtest.h>
#include <winport/clock.h>

#include "filexfer_impl.h"
#include "filexfer_test_support.h"
#include "peers/loopback/avatar_painter.h"
#include "peers/loopback/file_server.h"
#include "peers/loopback/http_peer.h"
#include "service_process.h"
#include "temp_folder.h"

namespace {

using namespace filexfer_test;
using peers::loopback::md5_hex;
using qel::file_trans::type_download_checked;
using qel::file_trans::type_upload_checked;

class ServiceFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(modules_.loaded()); }

    std::string path(const std::string& name) const { return (folder_.path() / name).string(); }

    TempFolder folder_;
    loaded_modules modules_;
    captured_log log_;
    qel::file_trans::filexfer_impl component_{modules_.host(), modules_.users()};
};

// The picture address answers the picture's URL, which the engine hands on unchanged; that URL
// downloads the same bytes.
TEST_F(ServiceFiles, APictureUploadIsAnsweredByThePicturesURL) {
    peers::loopback::http_peer peer;
    ASSERT_NE(peer.start(), 0);
    peers::loopback::file_server server(peer);
    const std::string picture = peers::loopback::avatar_painter().png("图", 7);
    write_file(path("photo.png"), picture);
    session_ptr upload =
        new_session(component_, type_upload_checked, server.picture_upload_url(), path("photo.png"));
    ASSERT_EQ(component_.transfer(upload.get()), 0);
    const std::string url = narrow(upload->get_server_file());
    EXPECT_EQ(url, server.picture_url(md5_hex(picture), "png"));

    session_ptr download = new_session(component_, type_download_checked, url, path("fetched.png"));
    download->set_md5(widen(md5_hex(picture)).c_str());
    EXPECT_EQ(component_.transfer(download.get()), 0);
    EXPECT_EQ(read_file(path("fetched.png")), picture);
}

// Hooks the progress events of the asynchronous upload below, on the transfer's thread.
std::function<void(qel::file_trans::isession*)> progress_hook;

int32_t hooked_callback(int32_t event, qel::file_trans::isession* session) {
    if (event == qel::file_trans::event_progress && progress_hook) progress_hook(session);
    return event_record::callback(event, session);
}

// The service dies after taking the first chunk: the upload fails. Started again on the same data
// folder and port, the client's second upload of the file completes; the stored file and a verified
// download give the file's MD5, and nothing of the broken upload is left.
TEST_F(ServiceFiles, AnUploadBrokenOffByAKilledServiceCompletesWhenTheClientTriesAgain) {
    std::ofstream(path("service_keys.ini")) << "[keys]\nlogin_certificate_key=testloginkey0001\n";
    const std::string data = path("data");
    const auto options = [&](const std::string& port, const char* log) {
        return loopback_test::ServiceProcess::Options{
            {"--data", data, "--keys", path("service_keys.ini"), "--http-port", port},
            folder_.path() / log,
            false};
    };
    auto service = std::make_unique<loopback_test::ServiceProcess>(options("0", "first.log"));
    ASSERT_TRUE(service->ready()) << service->output() << service->log();
    const std::string port = std::to_string(service->port("http-port"));
    const std::string start = "http://127.0.0.1:" + port + "/fileop/upload";

    const std::string bytes = pattern_bytes(3 * 65536 + 100);
    const std::string md5 = md5_hex(bytes);
    write_file(path("report.pdf"), bytes);

    // The first chunk always reports; the clock then moves on so that the second reports too, just
    // before it is sent, when the service already holds the first.
    winport::ManualClock clock;
    winport::ScopedClock installed(clock);
    int reports = 0;
    progress_hook = [&](qel::file_trans::isession*) {
        if (++reports == 1) clock.advance(std::chrono::milliseconds(301));
        if (reports == 2) service->kill_now();
    };
    session_ptr broken = new_session(component_, type_upload_checked, start, path("report.pdf"));
    broken->set_callback(&hooked_callback);
    ASSERT_TRUE(component_.transfer_async(broken.get()));
    ASSERT_TRUE(event_record::instance().wait_finished(broken->get_id()));
    progress_hook = nullptr;
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(broken->get_result(), -1);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(data) / "files" / "objects" / md5));

    service = std::make_unique<loopback_test::ServiceProcess>(options(port, "second.log"));
    ASSERT_TRUE(service->ready()) << service->output() << service->log();
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(data) / "files" / "partial"))
        << "the broken upload's bytes are gone";
    session_ptr retry = new_session(component_, type_upload_checked, start, path("report.pdf"));
    ASSERT_EQ(component_.transfer(retry.get()), 0);
    const std::string reference = narrow(retry->get_server_file());
    const std::string stored_url = "http://127.0.0.1:" + port + "/stored/" + md5;
    EXPECT_TRUE(reference.ends_with("|" + stored_url + "|report.pdf@##md5:" + md5)) << reference;
    EXPECT_EQ(md5_hex(read_file((std::filesystem::path(data) / "files" / "objects" / md5).string())), md5);

    session_ptr download = new_session(component_, type_download_checked, stored_url, path("received.pdf"));
    download->set_md5(widen(md5).c_str());
    EXPECT_EQ(component_.transfer(download.get()), 0);
    EXPECT_EQ(read_file(path("received.pdf")), bytes);
    EXPECT_EQ(service->stop(), 0);
}

}  // namespace
