// Downloads and TLS against Debian's nginx.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

#include "httpwrap_test_support.h"
#include "peers/nginx_peer.h"

namespace {

using namespace httpwrap_test;
namespace fs = std::filesystem;

std::string read_file(const fs::path& file) {
    std::stringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
}

class NginxDownloads : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        nginx_ = new peers::nginx_peer;
        std::mt19937 random(7);
        megabyte_.resize(1 << 20);
        for (char& byte : megabyte_) byte = static_cast<char>(random());
        nginx_->put_file("big.bin", megabyte_);
    }
    static void TearDownTestSuite() { delete nginx_; }
    void SetUp() override { ASSERT_TRUE(nginx_->running()) << nginx_->error(); }

    static std::wstring url(const std::string& text) { return wide(text); }
    static fs::path scratch(const std::string& name) { return fs::path(nginx_->scratch_folder()) / name; }

    static inline peers::nginx_peer* nginx_ = nullptr;
    static inline std::string megabyte_;
};

TEST_F(NginxDownloads, SaveToFileWritesTheAnswerAndTellsA404WithoutKeepingItsPage) {
    auto client = new_client();
    const fs::path file = scratch("saved.bin");
    EXPECT_TRUE(
        client->save_to_file(url(nginx_->http_url("/files/big.bin")).c_str(), file.wstring().c_str(), qel::curl::download_kind::file));
    EXPECT_EQ(read_file(file), megabyte_);

    EXPECT_TRUE(
        client->save_to_file(url(nginx_->http_url("/redirect/big.bin")).c_str(), file.wstring().c_str(), qel::curl::download_kind::file));
    EXPECT_EQ(read_file(file), megabyte_);

    EXPECT_FALSE(
        client->save_to_file(url(nginx_->http_url("/files/missing.bin")).c_str(), file.wstring().c_str(), qel::curl::download_kind::file));
    EXPECT_EQ(read_file(file), megabyte_) << "an error page replaces no file";
}

int stop_after_first_bytes(void*, double, double now, double, double) {
    return now > 0 ? 1 : 0;
}

TEST_F(NginxDownloads, AProgressFunctionAnsweringOneLeavesNoPartialFile) {
    auto client = new_client();
    const fs::path file = scratch("partial.bin");
    int data = 0;
    EXPECT_EQ(client->download_file(url(nginx_->http_url("/slow/big.bin")).c_str(), file.wstring().c_str(),
                                    stop_after_first_bytes, &data, qel::curl::download_kind::file),
              CURLE_ABORTED_BY_CALLBACK);
    EXPECT_FALSE(fs::exists(file));
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path().filename().string().find("partial.bin.part"), std::string::npos) << entry.path();
}

TEST_F(NginxDownloads, TlsNeedsTheTestAuthority) {
    ASSERT_TRUE(nginx_->put_file("small.txt", "hello"));
    const std::wstring https = url(nginx_->https_url("/files/small.txt"));
    std::string body;
    {
        auto client = new_client();
        EXPECT_EQ(client->get_text(https.c_str(), body), CURLE_PEER_FAILED_VERIFICATION);
    }
    qel::curl::transfer_settings settings;
    settings.ca_bundle = nginx_->ca_file();
    scoped_settings scoped(settings);
    auto client = new_client();
    EXPECT_EQ(client->get_text(https.c_str(), body), 0);
    EXPECT_EQ(body, "hello");
}

}  // namespace
