/*
 * Checks how the web API rates an installed client against the wanted version, which names it
 * accepts as path parts, and how it applies a password rule from task data. The version and name
 * tests call the helpers directly. The lookup test goes through the registry store and a file on
 * disk, and both it and the password test change one JSON task step by step, so the order of their
 * statements matters.
 */
#include "client_check.h"

#include <fstream>
#include <gtest/gtest.h>

#include "crypto_helpers.h"
#include "temp_folder.h"
#include "webapi/result_codes.h"
#include "winport/registry.h"

namespace {

TEST(WebApiClientCheck, VersionTable) {
    struct Case {
        const char* installed;
        const char* version;
        const char* min_version;
        int state;
    };
    const Case cases[] = {
        {"4.2.0.15", "4.2.0.15", "4.1.0.0", 3},  {"4.2.0.15", "4.2.0.16", "4.1.0.0", 1},
        {"4.2.0.15", "4.2.0.9", "4.1.0.0", 2},   {"4.2.0.15", "4.2.0.12", "4.1.0.0", 2},
        {"4.3.0.1", "4.2.0.9", "4.1.0.0", 1},    {"4.2.0.15", "4.3.0.15", "4.1.0.0", 2},
        {"4.2.0.15", "4.2.0.15x", "4.3.0.0", 2}, {"4.2.0.15", "4.2.0.015", "4.1.0.0", 3},
        {"4.2.0.15", "4.2.0.16", "4.1.0.20", 2}, {"", "4.2.0.15", "4.1.0.0", 2},
        {"4.2.1.1", "4.2", "4.1.0.0", 3},        {"4.1.1.0", "4.2", "4.1.0.0", 1},
        // Parts too large for a number compare as the largest, never wrapped round.
        {"4.2.0.15", "99999999999999999999.0.0.15", "4.1.0.0", 2},
        {"4.2.0.15", "4.99999999999999999999.0.15", "4.1.0.0", 2},
        {"99999999999999999999.0.0.1", "4.2.0.9", "4.1.0.0", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(webapi::CompareClientVersion(c.installed, c.version, c.min_version), c.state)
            << c.installed << " / " << c.version << " / " << c.min_version;
}

TEST(WebApiClientCheck, PlainNamesOnly) {
    // Two dots are refused only as the whole name, so a..b passes.
    for (const char* name : {"Client", "web meet.bin", "a..b"})
        EXPECT_TRUE(webapi::IsPlainName(name)) << name;
    for (const char* name : {"", ".", "..", "../sh", "a/b", "a\\b", "line\nbreak"})
        EXPECT_FALSE(webapi::IsPlainName(name)) << name;
}

// A complete entry, from which a test removes or adds single members to reach one rule at a time.
Json::Value j02(const char* version) {
    Json::Value value;
    value["Company"] = "TestCo";
    value["Product"] = "TestMeet";
    value["Exe"] = "ZClient";
    value["Version"] = version;
    value["Min_Version"] = "1.0.0.0";
    return value;
}

class WebApiClientLookup : public ::testing::Test {
protected:
    // Records the folder in the registry and writes the client file there. A failed ASSERT_TRUE
    // leaves only this helper, not the calling test.
    void install(const std::string& bytes) {
        const auto root = winport::RegistryKey::root(winport::RegistryRoot::current_user);
        ASSERT_TRUE(root->create_subkey(L"SOFTWARE\\TestCo\\TestMeet")
                        ->set_string(L"Install Path", widen(folder_.path().string())));
        std::ofstream(folder_ / "ZClient") << bytes;
    }
    TempFolder config_{"XDG_CONFIG_HOME"};
    TempFolder folder_;
};

TEST_F(WebApiClientLookup, StatesFromTheRegistryStoreAndTheTaskData) {
    Json::Value task;
    // Starting from -1 proves that a refused call still writes 0.
    int state = -1;
    EXPECT_EQ(webapi::CheckClient(task, state), webapi::WEBAPI_BAD_TASK_DATA);
    EXPECT_EQ(state, 0);
    task["J02"] = j02("9.0.0.1");
    task["J02"].removeMember("Min_Version");
    EXPECT_EQ(webapi::CheckClient(task, state), webapi::WEBAPI_BAD_TASK_DATA);
    EXPECT_EQ(state, 0);

    task["J02"] = j02("9.0.0.1");
    EXPECT_EQ(webapi::CheckClient(task, state), webapi::WEBAPI_NOT_INSTALLED);  // no registry entry
    EXPECT_EQ(state, 2);
    // With this member the same missing client is no longer an error: the result becomes OK and
    // the state 4 instead of 2.
    task["J02"]["ManualSetup"] = 1;
    EXPECT_EQ(webapi::CheckClient(task, state), webapi::WEBAPI_OK);
    EXPECT_EQ(state, 4);

    // ManualSetup is still set, hence state 4 again.
    install("no version note");  // a file without a version reads as not installed
    EXPECT_EQ(webapi::CheckClient(task, state), webapi::WEBAPI_OK);
    EXPECT_EQ(state, 4);
    std::wstring path;
    // The path is found although the file carries no version.
    ASSERT_TRUE(webapi::GetClientPath("TestCo", "TestMeet", "ZClient", path));
    EXPECT_EQ(path, widen((folder_.path() / "ZClient").string()));
    EXPECT_FALSE(webapi::GetClientPath("TestCo", "TestMeet", "../ZClient", path));
    EXPECT_FALSE(webapi::GetClientPath("..", "TestMeet", "ZClient", path));
}

TEST(WebApiPassword, TheRuleAndTheDigest) {
    const std::string digest =
        webapi::Brindel::Cryption::MD5Str::Digest(reinterpret_cast<const std::uint8_t*>("pa55"), 4);
    // The rule holds the digest in upper case, so the checks below also prove that letter case is
    // ignored.
    std::string upper = digest;
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    Json::Value task;
    EXPECT_EQ(webapi::CheckPassword(task), webapi::WEBAPI_BAD_TASK_DATA);
    // With Check at 0 the stored password is not enforced, and no entered text counts as wrong.
    task["J09"]["CheckPassword"]["Check"] = 0;
    task["J09"]["CheckPassword"]["Password"] = upper;
    EXPECT_EQ(webapi::CheckPassword(task), webapi::WEBAPI_OK);
    EXPECT_FALSE(webapi::IsWrongPassword(task["J09"], L"anything"));

    task["J09"]["CheckPassword"]["Check"] = 1;
    EXPECT_EQ(webapi::CheckPassword(task), webapi::WEBAPI_PASSWORD_REQUIRED);
    EXPECT_FALSE(webapi::IsWrongPassword(task["J09"], L"pa55"));
    EXPECT_TRUE(webapi::IsWrongPassword(task["J09"], L"pa56"));
    EXPECT_TRUE(webapi::IsWrongPassword(task["J09"], nullptr));
    task["J09"]["CheckPassword"]["Password"] = 5;  // an incomplete rule asks for nothing
    EXPECT_EQ(webapi::CheckPassword(task), webapi::WEBAPI_OK);
}

}  // namespace
