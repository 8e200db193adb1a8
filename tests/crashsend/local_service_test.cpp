// The crash uploader against the local service: the address the service offers signed-in clients
// for crash reports takes a report, so `make run` can walk the whole road of a crash.
#include <gtest/gtest.h>
#include <rpc/ConfigService.h>

#include "crashsend/crash_reports.h"
#include "crashsend_fixture.h"
#include "peers/loopback/account_store.h"
#include "service_process.h"

namespace fs = std::filesystem;

namespace {

class LocalServiceReport : public CrashsendTest {};

// The configuration's crash-log address of a service started on `data`.
std::string offered_crash_log_url(const fs::path& data) {
    std::string error;
    const auto store = loopback::ServiceStore::open((data / "devservice.db").string(), error);
    EXPECT_TRUE(store) << error;
    if (!store) return {};
    std::string url;
    // The last matching entry wins; with none the result is empty, which the caller's check of the
    // prefix then reports.
    for (const auto& config : store->list<loopback::config_rpc::ConfigInfo>("config"))
        if (config.urlType == "pc_crash_log_url") url = config.url;
    return url;
}

TEST_F(LocalServiceReport, AReportReachesTheCrashLogServerTheServiceOffers) {
    write_file(work("service_keys.ini"), "[keys]\nlogin_certificate_key=testloginkey0001\n");
    const fs::path data = work("data");
    // FTP port 0 leaves the choice of a free port to the system, so the test needs no fixed one;
    // service.port tells which one it became.
    loopback_test::ServiceProcess service(
        {{"--data", data.string(), "--keys", work("service_keys.ini"), "--ftp-port", "0"},
         work("service.log")});
    ASSERT_TRUE(service.ready()) << service.output() << service.log();
    ASSERT_NE(service.port("ftp-port"), 0);
    const std::string url = offered_crash_log_url(data);
    // The offered address has to name the port this run got. The user name is fixed, while the
    // password between it and the host is left open.
    ASSERT_TRUE(url.starts_with("ftp://crashlog:") &&
                url.ends_with("@127.0.0.1:" + std::to_string(service.port("ftp-port"))))
        << url;
    write_setting(L"crashlog_upload", url);

    fs::create_directories(work("out"));
    fs::create_directories(work("report"));
    write_file(work("report/crash.log"), "report text");
    const std::string dump = pattern_bytes(20000);
    write_file(work("out/crashdump"), dump);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The call runs in the test process and reads the address just written to the settings. The
    // empty last argument means that there is no extra file.
    const int exit_code = crashsend::send_report({"crashdump", work("report") + "/", work("out"), ""});
    testing::internal::GetCapturedStdout();
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exit_code, 0) << logged;
    // Comparing the whole list also shows that no temporary upload name is left beside the
    // archive.
    EXPECT_EQ(names_in((data / "crashlog/root").string()), std::vector<std::string>{"crashdump.7z"});
    EXPECT_TRUE(names_in(work("out")).empty()) << "sent, the dump and its archive are gone";
    EXPECT_EQ(service.stop(), 0);
}

}  // namespace
