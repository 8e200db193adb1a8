// The client versions the service reports, compared with the installed one.
#include <fstream>
#include <gtest/gtest.h>

#include "statebank/common_data_mgr_impl.h"
#include "temp_folder.h"

namespace {

// One comparison, with a single expected answer for both checks.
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
        // The version checks work without a state bank, hence the null. The folder is passed with
        // a trailing slash here and without one in LocalVersion, and both forms must find
        // Version.ini.
        statebank::common_data_mgr_impl data(nullptr, widen(program.path().string()) + L"/");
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
    statebank::common_data_mgr_impl data(nullptr, widen(program.path().string()) + L"/");
    EXPECT_EQ(data.get_local_version(), L"0.0.0.1");
    EXPECT_FALSE(data.needs_forced_update());
    EXPECT_FALSE(data.has_newer_version());
    // A null minimum is accepted and demands no update, just like one that was never set.
    data.set_min_version(nullptr);
    EXPECT_FALSE(data.needs_forced_update());
}

// A manager over a program folder whose Version.ini says `local`.
struct LocalVersion {
    // The file is written after `data` has been constructed, so these tests rely on the manager
    // reading Version.ini later than in its constructor.
    explicit LocalVersion(const char* local) {
        std::ofstream(program / "Version.ini") << "[VersionInfo]\nver=" << local << "\n";
    }
    // Must stay declared before `data`, which takes its path when it is initialised. Destruction
    // runs the other way, so the manager goes before its folder.
    TempFolder program;
    statebank::common_data_mgr_impl data{nullptr, widen(program.path().string())};
};

TEST(CommonDataVersions, TheLatestVersionZeroIsNeverNewer) {
    for (const char* local : {"0.0.0.0", "1.2.3.4", ""}) {
        LocalVersion installed(local);
        // With nothing set the latest version reads "0", not an empty text.
        EXPECT_EQ(installed.data.get_latest_version(), L"0");
        EXPECT_FALSE(installed.data.has_newer_version()) << local;
        EXPECT_EQ(installed.data.get_update_state(), 0) << local;
    }
}

// The state compares numbers like the update checks: as texts "9.0.0.1" would sort after
// "10.0.0.0" and a forced update would go unseen.
TEST(CommonDataVersions, TheUpdateStateAgreesWithTheNumericChecks) {
    const struct {
        const char* local;
        const wchar_t* minimum;
        const wchar_t* latest;
        int32_t state;
    } cases[] = {
        {"9.0.0.1", L"10.0.0.0", L"10.0.0.0", 1}, {"9.0.0.1", L"9.0.0.0", L"10.0.0.0", 2},
        {"10.0.0.0", L"9.0.0.1", L"9.10.0.0", 0}, {"9.10.0.0", L"9.9.0.0", L"9.10.0.0", 0},
        {"9.9.0.0", L"", L"9.10.0.0", 2},
    };
    for (const auto& c : cases) {
        LocalVersion installed(c.local);
        installed.data.set_min_version(c.minimum);
        installed.data.set_latest_version(c.latest);
        EXPECT_EQ(installed.data.get_update_state(), c.state)
            << c.local << " " << c.minimum << " " << c.latest;
        EXPECT_EQ(installed.data.needs_forced_update(), c.state == 1) << c.local;
        EXPECT_EQ(installed.data.get_min_version(), c.minimum);
        EXPECT_EQ(installed.data.get_latest_version(), c.latest);
    }
}

TEST(CommonDataVersions, ATargetBelowTheLatestVersionCannotBeUpdatedTo) {
    LocalVersion installed("1.0.0.0");
    installed.data.set_latest_version(L"9.10.0.0");
    // A null target names no version to compare and is accepted.
    EXPECT_TRUE(installed.data.can_update_new_ver(nullptr));
    EXPECT_TRUE(installed.data.can_update_new_ver(L"9.10.0.0"));
    EXPECT_TRUE(installed.data.can_update_new_ver(L"10.0.0.0"));
    // As text "9.9" would sort after "9.10". As numbers it is older, so it is refused.
    EXPECT_FALSE(installed.data.can_update_new_ver(L"9.9.0.0"));
}

TEST(CommonDataVersions, UpdateContentIsKeptPerVersionAndEmptyTextsAreIgnored) {
    LocalVersion installed("1.0.0.0");
    installed.data.set_update_content(L"9.1", L"first");
    installed.data.set_update_content(L"9.1", L"second");
    // An empty content reads back the same as one never set, while the second text for 9.1
    // replaces the first.
    installed.data.set_update_content(L"9.2", L"");
    installed.data.set_update_content(nullptr, L"lost");
    installed.data.set_update_content(L"", L"lost");
    EXPECT_EQ(installed.data.get_update_content(L"9.1"), L"second");
    EXPECT_EQ(installed.data.get_update_content(L"9.2"), L"");
    EXPECT_EQ(installed.data.get_update_content(L""), L"");
    EXPECT_EQ(installed.data.get_update_content(nullptr), L"");
}

TEST(CommonDataKeptValues, TextsAndTheNumberAreKeptForCallers) {
    LocalVersion installed("1.0.0.0");
    EXPECT_EQ(installed.data.get_narrow_a(), "");
    EXPECT_EQ(installed.data.get_int_a(), 0);
    installed.data.set_narrow_a("a");
    installed.data.set_narrow_b("b");
    // Null is taken as an empty text and reads back as one.
    installed.data.set_narrow_c(nullptr);
    installed.data.set_int_a(-3);
    EXPECT_EQ(installed.data.get_narrow_a(), "a");
    EXPECT_EQ(installed.data.get_narrow_b(), "b");
    EXPECT_EQ(installed.data.get_narrow_c(), "");
    EXPECT_EQ(installed.data.get_int_a(), -3);
}

}  // namespace
