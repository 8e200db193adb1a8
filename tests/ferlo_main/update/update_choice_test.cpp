// The choice of files from the server's configuration and the update plan's file form.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "ferlo_host/update_config.h"
#include "framework/simple_file_log.h"
#include "framework/text.h"
#include "framework/version.h"
#include "temp_folder.h"
#include "update_files/update_files.h"
#include "update_log_reader.h"

using namespace ferlo;
namespace fs = std::filesystem;

namespace {

// A version entry of the configuration.
std::string entry(const std::string& version, int style, const std::string& name, int size,
                  const std::string& extra = "") {
    return "{\"version\":\"" + version + "\",\"update_style\":" + std::to_string(style) +
           ",\"patch_url\":\"https://u/p/" + name + "\",\"patch_md5\":\"ab" + name +
           "\",\"patch_size\":" + std::to_string(size) + extra + "}";
}

std::string config(int max_incr, const std::vector<std::string>& entries,
                   const std::string& extra =
                       ",\"full_patch_url\":\"https://u/full.zip\","
                       "\"full_patch_md5\":\"ff\",\"full_patch_size\":1000,"
                       "\"installation_url\":\"https://u/setup.run\","
                       "\"installation_md5\":\"ee\",\"installation_size\":5000") {
    std::string list;
    for (const std::string& each : entries) list += (list.empty() ? "" : ",") + each;
    return "{\"target_version\":\"9.0.7\",\"max_incr_patch\":" + std::to_string(max_incr) +
           ",\"version_list\":[" + list + "]" + extra + "}";
}

class UpdateChoice : public ::testing::Test {
protected:
    void SetUp() override {
        qel::kx::utility::simple_file_log::instance().set_location(
            qel::kx::utility::utf8_to_wide(folder.path().string() + "/"), L"download_update");
    }
    std::vector<std::wstring> logged() const { return update_log_lines(folder.path()); }
    bool logged_line(const std::wstring& text) const {
        for (const std::wstring& line : logged())
            if (line.find(text) != std::wstring::npos) return true;
        return false;
    }

    TempFolder folder;
};

struct choice_case {
    const char* what;
    std::wstring local_version;
    std::string config;
    std::vector<std::wstring> file_names;  // the chosen files in order
    int style;
    int self;
    double total;
};

TEST_F(UpdateChoice, ChoosesPatchesFullPatchOrInstallationByTheRules) {
    const choice_case cases[] = {
        {"two newer entries: both patches, the older version first",
         L"9.0.5",
         config(2, {entry("9.0.7", 0, "a_907.zip", 20), entry("9.0.6", 0, "b_906.zip", 10)}),
         {L"b_906.zip", L"a_907.zip"},
         0,
         0,
         30},
        {"patches by version as numbers, not by their names",
         L"9.0.8",
         config(3, {entry("9.0.9", 0, "patch_9.0.9.zip", 10), entry("9.0.10", 0, "patch_9.0.10.zip", 20),
                    entry("9.0.11", 0, "patch_9.0.11.zip", 30)}),
         {L"patch_9.0.9.zip", L"patch_9.0.10.zip", L"patch_9.0.11.zip"},
         0,
         0,
         60},
        {"more patches than allowed: the full patch",
         L"9.0.5",
         config(1, {entry("9.0.6", 0, "b_906.zip", 10), entry("9.0.7", 0, "a_907.zip", 20)}),
         {L"full.zip"},
         1,
         1,
         1000},
        {"an entry asking for the full patch",
         L"9.0.5",
         config(5, {entry("9.0.6", 1, "b_906.zip", 10), entry("9.0.7", 0, "a_907.zip", 20)}),
         {L"full.zip"},
         1,
         1,
         1000},
        {"an installation entry wins over a later full-patch entry",
         L"9.0.5",
         config(5, {entry("9.0.6", 2, "b_906.zip", 10), entry("9.0.7", 1, "a_907.zip", 20)}),
         {L"setup.run"},
         2,
         0,
         5000},
        {"an installation entry after patches",
         L"9.0.5",
         config(5, {entry("9.0.6", 0, "b_906.zip", 10), entry("9.0.7", 2, "a_907.zip", 20)}),
         {L"setup.run"},
         2,
         0,
         5000},
        {"versions compare as numbers: 9.0.10 is newer than 9.0.9",
         L"9.0.9",
         config(5, {entry("9.0.9", 0, "old.zip", 10), entry("9.0.10", 0, "new.zip", 20)}),
         {L"new.zip"},
         0,
         0,
         20},
        {"nothing newer: no file",
         L"9.0.7",
         config(5, {entry("9.0.6", 0, "b.zip", 10), entry("9.0.7", 0, "a.zip", 20)}),
         {},
         0,
         0,
         0},
        {"the first non-zero update_self wins",
         L"9.0.5",
         config(5, {entry("9.0.6", 0, "b.zip", 10, ",\"update_self\":3"),
                    entry("9.0.7", 0, "a.zip", 20, ",\"update_self\":4")}),
         {L"b.zip", L"a.zip"},
         0,
         3,
         30},
        {"an entry lacking patch_md5 is skipped",
         L"9.0.5",
         config(
             5,
             {"{\"version\":\"9.0.6\",\"update_style\":0,\"patch_url\":\"https://u/x.zip\",\"patch_size\":1}",
              entry("9.0.7", 0, "a.zip", 20)}),
         {L"a.zip"},
         0,
         0,
         20},
        {"a size above 32 bits skips the entry",
         L"9.0.5",
         config(5, {entry("9.0.6", 0, "b.zip", 10),
                    "{\"version\":\"9.0.7\",\"update_style\":0,\"patch_url\":\"https://u/"
                    "a.zip\",\"patch_md5\":\"1\",\"patch_size\":4294967296}"}),
         {L"b.zip"},
         0,
         0,
         10},
    };
    for (const choice_case& c : cases) {
        SCOPED_TRACE(c.what);
        update_choice choice;
        ASSERT_TRUE(choose_update_files(c.config, c.local_version, L"/upd/", choice));
        std::vector<std::wstring> names;
        for (const auto& [order, file] : choice.files) {
            names.push_back(qel::kx::utility::utf16_to_wide(order.name));
            EXPECT_EQ(file.file_path, L"/upd/" + names.back());
        }
        EXPECT_EQ(names, c.file_names);
        EXPECT_EQ(choice.update_style, c.style);
        EXPECT_EQ(choice.update_self, c.self);
        EXPECT_EQ(choice.total_size, c.total);
        EXPECT_EQ(choice.target_version, L"9.0.7");
    }
    EXPECT_TRUE(logged_line(L"dlg_download_patch::parse_update_config patch info lack!"));
}

TEST_F(UpdateChoice, PatchRecordsCarryTheirUrlUpperCaseDigestAndSize) {
    update_choice choice;
    ASSERT_TRUE(
        choose_update_files(config(5, {entry("9.0.6", 0, "p.zip?v=1", 12, ",\"update_special\":1")},
                                   ",\"special_op_url\":\"https://u/s\\\\op.sh\",\"special_op_md5\":\"cd\","
                                   "\"special_op_size\":7"),
                            L"9.0.5", L"/upd/", choice));
    ASSERT_EQ(choice.files.size(), 1u);
    const patch_info& patch = choice.files.begin()->second;
    EXPECT_EQ(patch.url, L"https://u/p/p.zip?v=1");
    EXPECT_EQ(patch.file_path, L"/upd/p.zip?v=1");
    EXPECT_EQ(patch.md5, L"ABP.ZIP?V=1");
    EXPECT_EQ(patch.size, 12);
    ASSERT_TRUE(choice.special);
    EXPECT_EQ(choice.special->file_path, L"/upd/op.sh");
    EXPECT_EQ(choice.special->md5, L"CD");
    EXPECT_EQ(choice.total_size, 19);
}

TEST_F(UpdateChoice, MissingOrMistypedKeysFailTheRunWithTheirLine) {
    const std::pair<std::string, const wchar_t*> cases[] = {
        {"not json", L"parse_update_config parse failed!"},
        {"\xEF\xBB\xBF{\"target_version\":\"1\"}", L"parse_update_config parse failed!"},
        {"{\"max_incr_patch\":1}", L"config have not target_version!"},
        {"{\"target_version\":\"1\",\"max_incr_patch\":\"1\"}", L"config have not max_incr_patch!"},
        {"{\"target_version\":\"1\",\"max_incr_patch\":1}", L"config have not version_list!"},
        {"{\"target_version\":\"1\",\"max_incr_patch\":1,\"version_list\":[]}",
         L"size of version_list is 0!"},
        {config(5, {entry("9.0.6", 1, "b.zip", 10)}, ""), L"config have not full_patch_url!"},
        {config(5, {entry("9.0.6", 2, "b.zip", 10)},
                ",\"installation_url\":\"https://u/i\",\"installation_md5\":\"1\""),
         L"config have not installation_size!"},
        {config(5, {entry("9.0.6", 0, "b.zip", 10, ",\"update_special\":1")}, ""),
         L"parse_update_config() config have not special_op_url!"},
    };
    for (const auto& [text, line] : cases) {
        SCOPED_TRACE(text);
        update_choice choice;
        EXPECT_FALSE(choose_update_files(text, L"9.0.5", L"/upd/", choice));
        EXPECT_TRUE(logged_line(line));
    }
}

// The configuration is downloaded: nesting as deep as a file may hold fails the run like any
// text that is no JSON object, without a recursion per level.
TEST_F(UpdateChoice, AConfigurationNestedAMillionLevelsDeepFailsTheParse) {
    update_choice choice;
    EXPECT_FALSE(choose_update_files(std::string(1'000'000, '['), L"9.0.5", L"/upd/", choice));
    EXPECT_TRUE(logged_line(L"parse_update_config parse failed!"));
}

TEST(UpdateFiles, PathIdsMutexNamesAndVersions) {
    EXPECT_EQ(encode_path_id("\xff\xff\xff"), L"....");
    EXPECT_EQ(encode_path_id("ab?"), L"YWI.");
    EXPECT_EQ(encode_path_id("a"), L"YQ==");
    EXPECT_EQ(install_id(L"/Opt/Mirvo/"), encode_path_id("/Opt/Mirvo/"));
    EXPECT_NE(install_id(L"/Opt/Mirvo/"), install_id(L"/opt/mirvo/"));
    EXPECT_EQ(update_mutex_name(L"/Opt/Mirvo/").size(), 32u);
    EXPECT_NE(update_mutex_name(L"/Opt/Mirvo/"), update_mutex_name(L"/opt/mirvo/"));
    const std::tuple<const wchar_t*, const wchar_t*, bool> versions[] = {
        {L"9.0.9", L"9.0.10", true}, {L"9.0.10", L"9.0.9", false}, {L"9.0.5", L"9.0.5", false},
        {L"9.0", L"9.0.0.1", true},  {L"", L"0.0.0.1", true},      {L"10.0.0.0", L"9.9.9.9", false}};
    for (const auto& [lower, higher, below] : versions)
        EXPECT_EQ(qel::kx::utility::version_below(lower, higher), below)
            << qel::kx::utility::wide_to_utf8(lower);
}

TEST(UpdateFiles, PlanIsCompactJsonInUtf16WithAByteOrderMark) {
    update_plan plan{
        L"9.0.7",
        0,
        0,
        {{L"/d/u/a.zip", L"https://u/a.zip", L"AA", 10}, {L"/d/u/b \"q\"\\.zip", L"x", L"BB", 1048576}},
        L"",
        std::nullopt};
    const std::u16string expected =
        u"{\"target_version\":\"9.0.7\",\"update_style\":0,\"update_self\":0,\"update_list\":["
        u"{\"file_path\":\"/d/u/a.zip\",\"file_md5\":\"AA\",\"file_size\":10.0},"
        u"{\"file_path\":\"/d/u/b \\\"q\\\"\\\\.zip\",\"file_md5\":\"BB\",\"file_size\":1048576.0}],"
        u"\"installation_url\":\"\"}";
    EXPECT_EQ(plan_json(plan), expected);
    plan.update_special = patch_info{L"/d/u/s\n\u00e9", L"", L"CC", 7};
    EXPECT_NE(
        plan_json(plan).find(u",\"update_special\":{\"file_path\":\"/d/u/s\\n\u00e9\",\"file_md5\":\"CC\","
                             u"\"file_size\":7.0}}"),
        std::u16string::npos);

    TempFolder folder;
    const std::wstring file = qel::kx::utility::utf8_to_wide(folder.path().string() + "/plan.json");
    ASSERT_TRUE(save_file_unicode(file, expected));
    std::ifstream in(folder.path() / "plan.json", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    ASSERT_EQ(bytes.str().size(), 2 + expected.size() * 2);
    EXPECT_EQ(bytes.str().substr(0, 4), std::string("\xFF\xFE{\0", 4));
    std::u16string read;
    ASSERT_TRUE(read_file_unicode(file, read));
    EXPECT_EQ(read, expected);
    EXPECT_FALSE(save_file_unicode(file, u""));
    EXPECT_FALSE(read_file_unicode(file + L".missing", read));
}

TEST(UpdateFiles, PathInsideRefusesEscapes) {
    TempFolder folder;
    const std::string base = folder.path().string();
    fs::create_directories(folder.path() / "upd");
    const std::wstring upd = qel::kx::utility::utf8_to_wide(base + "/upd/");
    EXPECT_TRUE(path_inside(upd + L"a.zip", upd));
    EXPECT_FALSE(path_inside(upd + L"../a.zip", upd));
    EXPECT_FALSE(path_inside(upd, upd));
    EXPECT_FALSE(path_inside(L"/etc/passwd", upd));
    fs::create_symlink("/etc", folder.path() / "upd" / "link");
    EXPECT_FALSE(path_inside(upd + L"link/passwd", upd));
}

}  // namespace
