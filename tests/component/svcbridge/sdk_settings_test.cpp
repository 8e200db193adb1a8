// The SDK's settings as the bridge reads them from web_srv.ini and Version.ini.
#include <fstream>
#include <gtest/gtest.h>

#include "fake_host.h"
#include "svcbridge/sdk_runtime.h"
#include "temp_folder.h"

namespace {

// A host whose program folder holds Version.ini and whose data directory holds web_srv.ini.
class folder_host : public fake_host {
public:
    // The paths end in a slash, and the program folder, data directory and data root are three
    // different folders, so a setting read from the wrong one shows up.
    explicit folder_host(const std::filesystem::path& root)
        : exe_(widen((root / "bin").string()) + L"/"),
          data_(widen((root / "data").string()) + L"/"),
          data_root_(widen(root.string()) + L"/") {}
    const wchar_t* get_path(int32_t index) override {
        // The pointers returned lead into the host's own strings, so they hold for as long as the
        // host lives.
        switch (index) {
            case qel::kx::path_exe:
                return exe_.c_str();
            case qel::kx::path_data:
                return data_.c_str();
            case qel::kx::path_data_root:
                return data_root_.c_str();
            default:
                return nullptr;
        }
    }

private:
    std::wstring exe_, data_, data_root_;
};

void write_file(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the settings are read.
    std::ofstream(file) << text;
}

TEST(SdkSettings, ReadsTheLoginServerWithItsDefaultsAndTruncatesThePort) {
    struct Case {
        const char* web_srv;  // null: no file
        const wchar_t* host;
        uint16_t port;
    };
    // Each key falls back on its own: a file with only the address keeps port 10088, and one with
    // only the port keeps 127.0.0.1. A port too large for 16 bits wraps, so 70000 becomes 70000 -
    // 65536 = 4464.
    const Case cases[] = {
        {nullptr, L"127.0.0.1", 10088},
        {"[client_data_config]\nlgs_addr=10.1.2.3\n", L"10.1.2.3", 10088},
        {"[client_data_config]\nlgs_addr=lgs.example\nlgs_port=70000\n", L"lgs.example", 4464},
        {"[client_data_config]\nlgs_port=9000\n", L"127.0.0.1", 9000},
    };
    for (const Case& c : cases) {
        TempFolder root;
        if (c.web_srv) write_file(root.path() / "data" / "web_srv.ini", c.web_srv);
        folder_host host(root.path());
        std::wstring version;
        const SDKSettings settings = qel::pub::SDKRuntime::ReadSettings(&host, version);
        EXPECT_EQ(settings.server_host, c.host) << (c.web_srv ? c.web_srv : "no file");
        EXPECT_EQ(settings.server_port, c.port) << (c.web_srv ? c.web_srv : "no file");
    }
}

TEST(SdkSettings, TakesSidAndVersionFromTheProgramFolderAndDataRootForUserData) {
    TempFolder root;
    write_file(root.path() / "bin" / "Version.ini", "[VersionInfo]\nver=3.2.1.0\nsid=FERLO_TELVORANE\n");
    folder_host host(root.path());
    std::wstring version;
    const SDKSettings settings = qel::pub::SDKRuntime::ReadSettings(&host, version);
    EXPECT_EQ(settings.sid, L"FERLO_TELVORANE");
    EXPECT_EQ(version, L"3.2.1.0");
    // The user data path is the data root itself, not the "data" folder below it.
    EXPECT_EQ(settings.user_data_path, widen(root.path().string()) + L"/");
    EXPECT_EQ(settings.sdk_log_path, L"");
    EXPECT_EQ(settings.log_keep_days, 3);

    TempFolder empty;
    folder_host bare(empty.path());
    EXPECT_EQ(qel::pub::SDKRuntime::ReadSettings(&bare, version).sid, L"");
    EXPECT_EQ(version, L"");
}

}  // namespace
