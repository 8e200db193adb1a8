// The client versions the service reports, compared with the installed one.
#include <fstream>
#include <gtest/gtest.h>

#include "statebank/common_data_mgr_impl.h"
#include "temp_folder.h"

namespace {

struct VersionCase {
    const char* local;  // null: no Version.ini
    const wchar_t* kept;
    bool below;  // local below kept
};

// Each kept text is tried both as the minimum (needs_forced_update) and as the latest version
// (has_newer_version): the two compare alike.
TEST(CommonDataVersions, LocalVersionIsComparedNumberByNumberWithTheKeptOne) {
    const VersionCase cases[] = {
        {"9.1.0.5", L"9.1.0.6", true},  {"9.1.0.5", L"9.1.0.5", false},  {"9.1.0.5", L"9.1.0.4", false},
        {"9.0.0.1", L"10.0.0.0", true}, {"10.0.0.0", L"9.9.9.9", false}, {"9.1.0.5", L"9.1", false},
        {"9.1.0.5", L"9.2.x", true},    {"9.1.0.5", L"", false},         {"9.1.0.5", L"garbage", false},
        {nullptr, L"0.0.0.1", true},    {nullptr, L"", false},           {"9.1.0.5", L"65535.0.0.0", true},
    };
    for (const auto& c : cases) {
        TempFolder program;
        if (c.local) std::ofstream(program / "Version.ini") << "[VersionInfo]\nver=" << c.local << "\n";
        statebank::common_data_mgr_impl data(widen(program.path().string()) + L"/");
        const std::string which = std::string(c.local ? c.local : "<none>") + " vs kept";
        data.set_min_version(c.kept);
        EXPECT_EQ(data.needs_forced_update(), c.below) << which;
        data.set_latest_version(c.kept);
        EXPECT_EQ(data.has_newer_version(), c.below) << which;
    }
}

TEST(CommonDataVersions, NothingKeptDemandsNoUpdateAndOffersNone) {
    TempFolder program;
    std::ofstream(program / "Version.ini") << "[VersionInfo]\nver=0.0.0.1\n";
    statebank::common_data_mgr_impl data(widen(program.path().string()) + L"/");
    EXPECT_EQ(data.get_local_version(), L"0.0.0.1");
    EXPECT_FALSE(data.needs_forced_update());
    EXPECT_FALSE(data.has_newer_version());
    data.set_min_version(nullptr);
    EXPECT_FALSE(data.needs_forced_update());
}

}  // namespace
