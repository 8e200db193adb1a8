// The plan the host's update window writes, as the updater loads it.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "framework/text.h"
#include "mirvo_update/update_plan_reader.h"
#include "update_files/update_files.h"
#include "updater_tree.h"

namespace fs = std::filesystem;
using qel::kx::utility::wide_to_utf16;

namespace {

bool has(const std::vector<std::wstring>& lines, const std::wstring& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool has_prefix(const std::vector<std::wstring>& lines, const std::wstring& prefix) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::wstring& line) { return line.starts_with(prefix); });
}

class UpdatePlan : public UpdaterTree {
protected:
    void SetUp() override {
        init();
        folder = fs::path(state.folders.update_folder);
        write_bytes(folder / "a.zip", "first");
        write_bytes(folder / "b.zip", "second");
        write_bytes(folder / "special", "program");
    }

    std::wstring in_folder(const std::string& name) const { return widen((folder / name).string()); }

    ferlo::update_plan two_patches() const {
        ferlo::update_plan plan;
        plan.target_version = L"9.1.2";
        plan.update_style = 1;
        plan.update_list = {{in_folder("a.zip"), L"", L"0123456789abcdef0123456789abcdef", 5},
                            {in_folder("b.zip"), L"", L"FEDCBA9876543210FEDCBA9876543210", 6}};
        plan.installation_url = L"https://example.org/download";
        return plan;
    }

    // A plan of style 0 with `entries` as its update_list and `more` members after it.
    static std::u16string plan_text(const std::wstring& entries, const std::wstring& more = L"") {
        return wide_to_utf16(L"{\"target_version\":\"1\",\"update_style\":0,\"update_list\":[" + entries +
                             L"]" + more + L"}");
    }
    static std::wstring entry(const std::wstring& path, const std::wstring& size = L"1.0") {
        return L"{\"file_path\":\"" + path + L"\",\"file_md5\":\"ab\",\"file_size\":" + size + L"}";
    }

    std::wstring plan_path() const { return in_folder("update_step_list.json"); }
    void save(const ferlo::update_plan& plan) const { save_text(ferlo::plan_json(plan)); }
    void save_text(const std::u16string& text) const {
        ASSERT_TRUE(ferlo::save_file_unicode(plan_path(), text));
    }

    // Loads into `fresh` (the tree's folders); `lines` gets the log lines the load added.
    bool load(mirvo_update::update_state& fresh, std::vector<std::wstring>& lines) const {
        const size_t before = log_lines().size();
        fresh.folders = state.folders;
        const bool loaded = mirvo_update::load_update_plan(fresh);
        const auto all = log_lines();
        lines.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        return loaded;
    }

    // Loads a plan that must fail; the lines that tell why.
    std::vector<std::wstring> refused() const {
        mirvo_update::update_state loaded;
        std::vector<std::wstring> lines;
        EXPECT_FALSE(load(loaded, lines));
        return lines;
    }

    fs::path folder;
};

TEST_F(UpdatePlan, LoadsTheHostsPlan) {
    ferlo::update_plan plan = two_patches();
    plan.update_special =
        ferlo::patch_info{in_folder("special"), L"", L"aaaabbbbccccddddeeeeffff00001111", 7};
    save(plan);
    mirvo_update::update_state loaded;
    std::vector<std::wstring> lines;
    ASSERT_TRUE(load(loaded, lines));
    EXPECT_EQ(loaded.target_version, L"9.1.2");
    EXPECT_EQ(loaded.installation_url, L"https://example.org/download");
    ASSERT_EQ(loaded.update_list.size(), 2u);
    EXPECT_EQ(loaded.update_list[0].file_path, in_folder("a.zip"));
    EXPECT_EQ(loaded.update_list[0].md5, L"0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(loaded.update_list[1].size, 6);
    EXPECT_EQ(loaded.total_bytes, 11);
    ASSERT_TRUE(loaded.special_item);
    EXPECT_EQ(loaded.special_item->md5, L"AAAABBBBCCCCDDDDEEEEFFFF00001111");
    EXPECT_TRUE(has(lines, L"dlg_main::read_file()"));
    EXPECT_TRUE(has(lines, L"dlg_main::check_update_file() file_path=" + in_folder("a.zip") +
                               L", file_md5=0123456789ABCDEF0123456789ABCDEF"));
}

TEST_F(UpdatePlan, SkipsWhatItCannotUse) {
    const std::wstring a = in_folder("a.zip");
    struct Case {
        const char* what;
        std::u16string text;
        size_t items;
        double total;
        bool special;
        bool skipped_line;
    };
    const Case cases[] = {
        {"an entry without file_md5", plan_text(entry(a, L"3.0") + L",{\"file_path\":\"x\"}"), 1, 3, false,
         true},
        {"every entry without file_path", plan_text(L"{\"file_md5\":\"AB\"}"), 0, 0, false, true},
        {"a size that is not a number", plan_text(entry(a, L"\"12\"")), 1, 0, false, false},
        {"sizes of every number form",
         plan_text(entry(a, L"2") + L"," + entry(a, L"-1") + L"," + entry(a, L"0.5")), 3, 1.5, false, false},
        {"a special of size 0 is ignored",
         plan_text(entry(a), L",\"update_special\":" + entry(L"/etc/passwd", L"0.0")), 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        save_text(c.text);
        mirvo_update::update_state loaded;
        std::vector<std::wstring> lines;
        ASSERT_TRUE(load(loaded, lines));
        EXPECT_EQ(loaded.update_list.size(), c.items);
        EXPECT_EQ(loaded.total_bytes, c.total);
        EXPECT_EQ(loaded.special_item.has_value(), c.special);
        EXPECT_EQ(has(lines, L"dlg_main::check_update_file() not found sub_array's child"), c.skipped_line);
    }
}

TEST_F(UpdatePlan, RefusesBrokenPlans) {
    const std::wstring a = in_folder("a.zip");
    const std::wstring outside = widen((top() / "elsewhere.zip").string());
    write_bytes(top() / "elsewhere.zip", "outside");
    fs::create_symlink(top() / "elsewhere.zip", folder / "link.zip");
    fs::create_directories(folder / "sub.zip");
    fs::create_directories(fs::path(state.folders.data_root) / "other");
    write_bytes(fs::path(state.folders.data_root) / "other" / "c.zip", "other folder");
    const std::wstring other_folder = widen((fs::path(state.folders.data_root) / "other" / "c.zip").string());
    const std::wstring leading_out = in_folder("../") + L"../other/c.zip";
    const std::wstring outside_line = L"dlg_main::check_update_file() file outside update folder, file_path=";
    struct Case {
        const char* what;
        std::u16string text;  // empty: no plan file
        std::wstring line;    // the log line that tells why (a prefix)
    };
    const Case cases[] = {
        {"no plan", u"", L"dlg_main::check_update_file() failed, path_local_config=" + plan_path()},
        {"not JSON", u"{\"target_version\":", L"dlg_main::check_update_file() HasParseError failed, text="},
        {"not an object", u"[1]", L"dlg_main::check_update_file() not found target_version"},
        {"target_version a number", u"{\"target_version\":9}",
         L"dlg_main::check_update_file() not found target_version"},
        {"update_style 2",
         wide_to_utf16(L"{\"target_version\":\"1\",\"update_style\":2,\"update_list\":[" + entry(a) + L"]}"),
         L"dlg_main::check_update_file() update_style = 2"},
        {"update_style 1.0",
         wide_to_utf16(L"{\"target_version\":\"1\",\"update_style\":1.0,\"update_list\":[" + entry(a) +
                       L"]}"),
         L"dlg_main::check_update_file() not found update_style"},
        {"update_style \"1\"",
         wide_to_utf16(L"{\"target_version\":\"1\",\"update_style\":\"1\",\"update_list\":[" + entry(a) +
                       L"]}"),
         L"dlg_main::check_update_file() not found update_style"},
        {"update_style past 32 bits",
         wide_to_utf16(L"{\"target_version\":\"1\",\"update_style\":4294967296,\"update_list\":[]}"),
         L"dlg_main::check_update_file() not found update_style"},
        {"empty update_list", plan_text(L""), L"dlg_main::check_update_file() sub_array size = 0"},
        {"no update_list", wide_to_utf16(L"{\"target_version\":\"1\",\"update_style\":0}"),
         L"dlg_main::check_update_file() sub_array size = 0"},
        {"a path leading out", plan_text(entry(leading_out)), outside_line + leading_out},
        {"a path in another folder", plan_text(entry(other_folder)), outside_line + other_folder},
        {"an absolute path outside", plan_text(entry(outside)), outside_line + outside},
        {"a link to outside", plan_text(entry(in_folder("link.zip"))), outside_line + in_folder("link.zip")},
        {"a folder, not a file", plan_text(entry(in_folder("sub.zip"))), outside_line + in_folder("sub.zip")},
        {"a missing file", plan_text(entry(in_folder("gone.zip"))), outside_line + in_folder("gone.zip")},
        {"a special outside", plan_text(entry(a), L",\"update_special\":" + entry(outside)),
         outside_line + outside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(fs::path(plan_path()));
        if (!c.text.empty()) save_text(c.text);
        const std::vector<std::wstring> lines = refused();
        EXPECT_TRUE(has_prefix(lines, c.line))
            << (lines.empty() ? "no line" : std::string(lines.back().begin(), lines.back().end()));
    }
}

TEST_F(UpdatePlan, ReadsUpTo39999BytesAfterTheMark) {
    // Plans padded with blanks after the object to 19,999 and 20,000 UTF-16 units.
    const std::u16string text = plan_text(entry(in_folder("a.zip")));
    const auto padded = [&](size_t units) {
        return text.substr(0, text.size() - 1) + std::u16string(units - text.size(), u' ') + u"}";
    };
    const fs::path file(plan_path());
    {
        save_text(padded(19999));
        std::ofstream(file, std::ios::binary | std::ios::app) << ' ';  // byte 39,999: half a unit
        ASSERT_EQ(fs::file_size(file), 2u + 39999u);
        mirvo_update::update_state loaded;
        std::vector<std::wstring> lines;
        EXPECT_TRUE(load(loaded, lines));
        EXPECT_EQ(loaded.update_list.size(), 1u);
    }
    {
        save_text(padded(20000));
        EXPECT_TRUE(has_prefix(refused(), L"dlg_main::check_update_file() HasParseError failed"));
    }
}

TEST_F(UpdatePlan, WithoutItsMarkLosesTheBrace) {
    const std::u16string text = ferlo::plan_json(two_patches());
    std::string bytes;
    for (char16_t unit : text) bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    write_bytes(fs::path(plan_path()), bytes);
    EXPECT_TRUE(has_prefix(refused(),
                           L"dlg_main::check_update_file() HasParseError failed, text=\"target_version\""));
}

TEST(UpdateProgress, ANothingToDoStepMovesNoPercent) {
    EXPECT_EQ(mirvo_update::step_percent(20, 5, 10, 30), 35);
    EXPECT_EQ(mirvo_update::step_percent(20, 10, 10, 30), 50);
    EXPECT_EQ(mirvo_update::step_percent(20, 1, 3, 45), 35);
    EXPECT_EQ(mirvo_update::step_percent(50, 0, 0, 45), 50);
    EXPECT_EQ(mirvo_update::step_percent(50, 3, -1, 45), 50);
}

}  // namespace
