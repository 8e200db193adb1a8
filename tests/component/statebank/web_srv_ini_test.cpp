// Service settings: web_srv.ini at start-up, url_config.dat (masked UTF-8 INI text) on load and
// save, and the layered URL lookup.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>

#include "framework/text.h"
#include "statebank_fixture.h"

namespace {

constexpr uint8_t kMask = 0x5a;

class ServiceSettings : public StatebankTest {
protected:
    qel::glb::iweb_srv_ini_op* settings() { return manager<qel::glb::iweb_srv_ini_op>(L"iweb_srv_ini_op"); }
    std::string dat() const { return path("url_config.dat"); }

    std::string file_bytes() const {
        std::ifstream file(dat(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    void write_bytes(const std::string& bytes) const { std::ofstream(dat(), std::ios::binary) << bytes; }
    static std::string masked(std::string text) {
        for (char& byte : text) byte = static_cast<char>(static_cast<uint8_t>(byte) ^ kMask);
        return text;
    }
    std::wstring value(const wchar_t* section, const wchar_t* key) {
        qel::kx::str_impl out;
        return settings()->get_string(section, key, L"<none>", &out) ? out.c_str() : L"<none>";
    }
};

TEST_F(ServiceSettings, SavedTextIsMaskedUtf8AndLoadsBack) {
    auto* ini = settings();
    ini->clear();
    ini->set_string(L"DEFAULT", L"名字", L"你好 😀");
    ini->set_int(L"12", L"timeout", -5);
    ASSERT_TRUE(ini->save());
    EXPECT_EQ(file_bytes(), masked("[12]\r\ntimeout=-5\r\n[DEFAULT]\r\n名字=你好 😀\r\n"));
    ini->clear();
    EXPECT_EQ(value(L"DEFAULT", L"名字"), L"<none>");
    ASSERT_TRUE(ini->load());
    EXPECT_EQ(value(L"DEFAULT", L"名字"), L"你好 😀");
    int32_t number = 0;
    EXPECT_TRUE(ini->get_int(L"12", L"timeout", 0, &number));
    EXPECT_EQ(number, -5);
}

TEST_F(ServiceSettings, FilesAboveTheLimitAreRefusedAndEmptyOnesChangeNothing) {
    auto* ini = settings();
    ini->set_string(L"DEFAULT", L"k", L"v");
    write_bytes("");
    EXPECT_TRUE(ini->load());
    EXPECT_EQ(value(L"DEFAULT", L"k"), L"v");
    write_bytes(masked("[DEFAULT]\r\nk=w\r\n"));
    std::filesystem::resize_file(dat(), 104857601);
    EXPECT_FALSE(ini->load());
    EXPECT_EQ(value(L"DEFAULT", L"k"), L"v");
    std::filesystem::remove(dat());
    EXPECT_FALSE(ini->load());
}

TEST_F(ServiceSettings, AFailingSaveKeepsTheOldFile) {
    write_bytes(masked("[DEFAULT]\r\nk=old\r\n"));
    auto* ini = settings();
    ini->set_string(L"DEFAULT", L"k", std::wstring(4096, L'x').c_str());
    const auto entries = [this] {
        return std::distance(std::filesystem::directory_iterator(folder_.path()), {});
    };
    const auto entries_before = entries();
    // Writes beyond 64 bytes fail, as on a full disk.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit small = old_limit;
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = ini->save();
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    EXPECT_EQ(file_bytes(), masked("[DEFAULT]\r\nk=old\r\n"));
    EXPECT_EQ(entries(), entries_before) << "the temporary file stays behind";
}

TEST_F(ServiceSettings, ShutdownWritesOnlyWhatChanged) {
    stop_statebank();
    EXPECT_FALSE(std::filesystem::exists(dat()));  // nothing read, nothing changed: no file

    // Comments and LF endings would not survive a rewrite: an unchanged run keeps them.
    const std::string original = masked("; kept\n[DEFAULT]\nk=v\n");
    write_bytes(original);
    ASSERT_TRUE(start_statebank());
    ASSERT_TRUE(settings()->load());
    EXPECT_EQ(value(L"DEFAULT", L"k"), L"v");
    stop_statebank();
    EXPECT_EQ(file_bytes(), original);

    ASSERT_TRUE(start_statebank());
    ASSERT_TRUE(settings()->load());
    settings()->set_string(L"DEFAULT", L"k", L"new");
    stop_statebank();
    // The document always holds the section with the empty name, written first as "[]".
    EXPECT_EQ(file_bytes(), masked("[]\r\n[DEFAULT]\r\nk=new\r\n"));
}

TEST_F(ServiceSettings, StartUpReadsWebSrvIniAndTheProductId) {
    stop_statebank();
    std::ofstream(path("web_srv.ini")) << "[client_data_config]\ntimeout=45\nlgs_addr=lgs.example:8000\n";
    std::ofstream(path("Version.ini")) << "[VersionInfo]\nsid=CHANNEL7\n";
    ASSERT_TRUE(start_statebank());
    int32_t timeout = 0;
    EXPECT_TRUE(settings()->get_int(L"client_data_config", L"timeout", 0, &timeout));
    EXPECT_EQ(timeout, 45);
    EXPECT_EQ(value(L"client_data_config", L"lgs_addr"), L"lgs.example:8000");
    EXPECT_EQ(value(L"client_data_config", L"web_service"), L"");

    auto* ini = settings();
    ini->set_string(L"12", L"key", L"enterprise");
    ini->set_string(L"CHANNEL7", L"key", L"product");
    ini->set_string(L"DEFAULT", L"key", L"default");
    ini->set_string(L"DEFAULT", L"only", L"DEFAULT");
    const struct {
        int32_t ent_id;
        const wchar_t* key;
        bool found;
        const wchar_t* expected;
    } cases[] = {
        {12, L"key", true, L"enterprise"},
        {0, L"key", true, L"product"},
        {12, L"only", true, L"DEFAULT"},
        {12, L"absent", false, L"fallback"},
    };
    for (const auto& c : cases) {
        ini->set_ent_id(c.ent_id);
        qel::kx::str_impl out;
        EXPECT_EQ(ini->get_url(c.key, L"fallback", &out), c.found) << c.key;
        EXPECT_STREQ(out.c_str(), c.expected) << c.ent_id << " " << c.key;
    }
}

}  // namespace
