// A signed-in copy of the installed program runs its hidden update (the service knows a newer,
// not mandatory version; the update waits at most one minute, so it starts at once) against an
// update server of this process that holds the patch. This process, as another client of the
// same install, calls the client's own `show_update`: the copy's hidden run becomes a visible one
// that asks, hands over to the (stand-in) updater and leaves.
#include <chrono>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <peers/loopback/account_services.h>
#include <thread>

#include "dist_copy.h"
#include "ferlo_host/dlg_download_patch.h"
#include "ferlo_host/dll_manager.h"
#include "framework/md5.h"
#include "framework/text.h"
#include "winport/profile.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// An update server on 127.0.0.1 (plain http): the configuration, and one patch whose second half
// waits until the test releases it.
class held_update_server {
public:
    explicit held_update_server(std::string patch) : patch_(std::move(patch)) {
        char hex[33] = {};
        CMD5 digest;
        digest.md5_buffer(patch_.data(), patch_.size(), hex);
        md5_ = hex;
        http_.Get("/update_config.json", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(configuration(), "application/json");
        });
        http_.Get("/patch_9.0.0.3.zip", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(patch_.size(), "application/octet-stream",
                                          [this](size_t offset, size_t, httplib::DataSink& sink) {
                                              const size_t half = patch_.size() / 2;
                                              if (offset < half) {
                                                  sink.write(patch_.data() + offset, half - offset);
                                                  std::unique_lock lock(lock_);
                                                  requested_ = true;
                                                  changed_.notify_all();
                                                  changed_.wait(lock, [this] { return released_; });
                                                  return true;
                                              }
                                              sink.write(patch_.data() + offset, patch_.size() - offset);
                                              return true;
                                          });
        });
        port_ = http_.bind_to_any_port("127.0.0.1");
        if (port_ > 0) listener_ = std::thread([this] { http_.listen_after_bind(); });
    }
    ~held_update_server() {
        release();
        http_.stop();
        if (listener_.joinable()) listener_.join();
    }

    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    bool wait_requested(std::chrono::milliseconds limit) {
        std::unique_lock lock(lock_);
        return changed_.wait_for(lock, limit, [this] { return requested_; });
    }
    void release() {
        std::lock_guard lock(lock_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::string configuration() const {
        return "{\"target_version\":\"9.0.0.3\",\"max_incr_patch\":5,\"version_list\":[{\"version\":\"9.0.0.3\","
               "\"update_style\":0,\"patch_url\":\"" +
               address() + "patch_9.0.0.3.zip\",\"patch_md5\":\"" + md5_ +
               "\",\"patch_size\":" + std::to_string(patch_.size()) + "}]}";
    }

    std::string patch_;
    std::string md5_;
    httplib::Server http_;
    std::thread listener_;
    int port_ = 0;
    std::mutex lock_;
    std::condition_variable changed_;
    bool requested_ = false;
    bool released_ = false;
};

class DistUpdate : public DistSignIn {
protected:
    void SetUp() override {
        DistSignIn::SetUp();
        if (HasFatalFailure()) return;
        loopback::config_rpc::VersionInfo version;
        version.sid = "FERLO_TELVORANE";
        version.deviceType = 1;
        version.__set_latestVersion("9.0.0.3");
        version.__set_minimumVersion("9.0.0.0");
        loopback::store_version(*services.store, version);
        loopback::config_rpc::ConfigInfo wait;
        wait.sid = "DEFAULT";
        wait.urlType = "pc_update_maxtime";
        wait.__set_url("1");
        loopback::store_config(*services.store, wait);
        const std::wstring data = widen((copy_ / "data").string() + "/");
        winport::write_profile_string(L"client_data_config", L"update_addr",
                                      qel::kx::utility::utf8_to_wide(server.address()),
                                      data + L"web_srv.ini");
        winport::write_profile_string(L"update", L"allow_http", L"1", data + L"ui_config.ini");
        // The stub stands in for the installed updater the copied tree holds.
        fs::copy_file(UPDATER_STUB, copy_ / "bin/mirvo_update", fs::copy_options::overwrite_existing);
    }

    held_update_server server{std::string(256 * 1024, 'p')};
};

}  // namespace

TEST_F(DistUpdate, TheClientsOwnShowUpdateTurnsAnotherCopysHiddenRunIntoAVisibleOne) {
    running_copy first(program(), {});
    ASSERT_TRUE(first.wait_for("dlg_login::show_main_wnd() close", 30s)) << first.output();
    ASSERT_TRUE(server.wait_requested(60s)) << "the hidden run downloads\n" << first.output();
    EXPECT_EQ(first.output().find("message box ["), std::string::npos) << first.output();

    // This process as another client of the same install: the client's own request.
    ferlo::dll_manager::create_instance(widen((copy_ / "bin").string() + "/"));
    ferlo::dlg_download_patch::instance().show_update();
    ferlo::dll_manager::destroy_instance();
    server.release();

    EXPECT_TRUE(first.wait_for("message box [", 120s)) << "the visible run asks\n" << first.output();
    EXPECT_EQ(first.wait_exit(120s), 0) << first.output();
    const std::vector<std::string> updater = tree.record_starting("updater: arg ");
    ASSERT_EQ(updater.size(), 2u) << first.output();
    EXPECT_EQ(updater[0], "updater: arg " + (copy_ / "bin").string() + "/");
}
