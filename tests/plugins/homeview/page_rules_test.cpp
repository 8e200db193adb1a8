// The rules of the department path and of the create-enterprise form, without other modules.
#include <gtest/gtest.h>
#include <map>

#include "homeview/dlg_create_ent.h"
#include "homeview/dlg_depart_abstract.h"

namespace {

using namespace qel::homeview;

// Departments by id: (name, parent id).
using tree = std::map<std::wstring, depart_step>;

// Runs depart_path on a map in place of the directory. An id the map lacks makes the lookup return
// false, which ends the walk with the names gathered so far. Every case that goes through here
// also has its number of lookups checked.
std::wstring path_in(const tree& departments, const std::wstring& name, const std::wstring& parent) {
    int asked = 0;
    std::wstring path = depart_path(name, parent, [&](const std::wstring& id, depart_step& step) {
        ++asked;
        const auto found = departments.find(id);
        if (found == departments.end()) return false;
        step = found->second;
        return true;
    });
    EXPECT_LE(asked, 64) << "the walk ends after 64 departments at the most";
    return path;
}

TEST(DepartmentPath, RunsFromTheTopDepartmentDownAndEndsOnACycle) {
    const tree departments = {
        {L"a", {L"总部", L"0"}},
        {L"b", {L"研发中心", L"a"}},
        {L"x", {L"甲", L"y"}},
        {L"y", {L"乙", L"x"}},
        {L"self", {L"自身", L"self"}},
    };
    // The walk goes upwards and puts each name in front. For parent "b" it finds 研发中心, then its
    // parent "a", 总部, whose parent "0" ends it: "总部 > 研发中心 > D". In the cycle, "x" gives 甲 and "y"
    // gives 乙, and "x" coming round again stops the walk, so each name appears once.
    const struct {
        const char* what;
        const wchar_t* name;
        const wchar_t* parent;
        const wchar_t* path;
    } cases[] = {
        {"under a top department", L"D", L"a", L"总部 > D"},
        {"two levels", L"D", L"b", L"总部 > 研发中心 > D"},
        {"the parent unknown", L"D", L"missing", L"D"},
        {"the top department itself", L"总部", L"0", L"总部"},
        {"a cycle of two", L"D", L"x", L"乙 > 甲 > D"},
        {"a department its own parent", L"D", L"self", L"自身 > D"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(path_in(departments, each.name, each.parent), each.path) << each.what;

    // A chain longer than the cap, without a top department.
    tree chain;
    for (int i = 0; i < 100; ++i) chain[std::to_wstring(i)] = {L"d", std::to_wstring(i + 1)};
    EXPECT_FALSE(path_in(chain, L"D", L"0").empty());
}

TEST(DepartmentPath, FitsWithDotsAndTheTailAndEndsOnALabelTooNarrow) {
    // One pixel per character.
    const auto width = [](const std::wstring& text) { return static_cast<int>(text.size()); };
    const std::wstring path = L"总部 > 研发中心 > 平台部 > 客户端组";  // 22 characters
    ASSERT_EQ(path.size(), 22u);
    // A path that fits stays whole. Otherwise six dots take 6 of the width and the tail gets the
    // rest: 21 leaves 15 characters, which is the path from index 7, and 7 leaves the last one.
    // From 6 down, even below zero, the dots alone remain, though they may be wider than the
    // label.
    const struct {
        int available;
        std::wstring fitted;
    } cases[] = {
        {22, path},
        {100, path},
        {21, L"......" + path.substr(7)},
        {12, L"......" + path.substr(16)},
        {7, L"......" + path.substr(21)},
        {6, L"......"},
        {0, L"......"},
        {-5, L"......"},
    };
    for (const auto& each : cases) EXPECT_EQ(fit_path(path, each.available, width), each.fitted) << each.available;
}

TEST(CreateEnterpriseForm, NamesCountTwoToFiftyCharactersAfterTrimming) {
    // The limits apply to the trimmed text: a tab, 50 characters and two blanks are 53 typed but
    // 50 counted, hence valid, while one character among blanks stays too short.
    const struct {
        std::wstring typed;
        bool valid;
    } cases[] = {
        {L"甲", false},
        {L"  甲\t", false},
        {L"甲乙", true},
        {L" 甲乙 ", true},
        {std::wstring(50, L'企'), true},
        {L"\t" + std::wstring(50, L'企') + L"  ", true},
        {std::wstring(51, L'企'), false},
        {L"   ", false},
        {L"", false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(valid_ent_name(trimmed_name(each.typed)), each.valid) << each.typed.size();
    // Only the ends are trimmed; the blank between the two words stays.
    EXPECT_EQ(trimmed_name(L" \t示例 科技\n"), L"示例 科技");
}

TEST(CreateEnterpriseForm, WebSitesAreLowerCaseHostsOrAddressesWithAnOptionalSchemePortPathAndQuery) {
    // An empty site passes, so the field may be left blank. The lower-case rule covers the path as
    // well as the host, a host name needs a dot, and a port of six digits is refused where 8080 is
    // accepted.
    const struct {
        const wchar_t* site;
        bool valid;
    } cases[] = {
        {L"", true},
        {L"example.cn", true},
        {L"www.example.cn", true},
        {L"http://example.cn", true},
        {L"https://www.example.com.cn/", true},
        {L"192.168.1.20:8080/portal/index.html?id=3&x=a%20b", true},
        {L"https://example.cn/a/b_c~d#top", true},
        {L"Example.cn", false},
        {L"https://www.Example.cn", false},
        {L"localhost", false},
        {L"ftp://example.cn", false},
        {L"javascript:alert(1)", false},
        {L"example.cn/Path", false},
        {L"example.cn:123456", false},
    };
    for (const auto& each : cases) EXPECT_EQ(valid_website(each.site), each.valid) << each.site;
    // The text has only lower-case letters and one dot, like the accepted hosts, so its 2004
    // characters are what sets it apart.
    EXPECT_FALSE(valid_website(L"a" + std::wstring(2000, L'b') + L".cn")) << "a very long text is refused at once";
}

}  // namespace
