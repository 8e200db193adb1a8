// The rules of file transfer that need no window: where an offered name may be written, the
// checks before a file or folder is listed for sending, and the elision of a long name.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/received_names.h"
#include "talkpane/file_helpers.h"
#include "talkpane/file_name_elision.h"
#include "talkpane/file_send_checks.h"
#include "temp_folder.h"

using namespace qel::talkpane;
namespace fs = std::filesystem;

namespace {

// resize_file needs an existing file, so an empty one is created and closed first. The length is
// then set without writing data, which keeps files of several GiB cheap where the file system
// supports holes.
void sparse_file(const fs::path& path, uint64_t size) {
    std::ofstream(path).close();
    fs::resize_file(path, size);
}

// Every regular file below the folder, as relative paths.
std::vector<std::string> files_below(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) found.push_back(fs::relative(entry.path(), folder).string());
    // Directory iteration has no defined order; without the sort a comparison with a fixed list
    // would depend on the file system.
    std::sort(found.begin(), found.end());
    return found;
}

// An offered name is cut to its last part, with both slash and backslash as separators, and is
// then numbered if that name is taken. An empty result means refusal, which is what remains when
// the last part is empty, a dot or two dots.
TEST(ReceivedNames, OfferedNamesLandAsFreePlainNamesInsideTheFolderOrAreRefused) {
    TempFolder root;
    fs::create_directories(root.path() / "recv");
    // This file occupies the name, so an offered report.doc has to become report(1).doc.
    std::ofstream(root.path() / "recv" / "report.doc") << "old";
    const std::wstring folder = root.wide("recv");
    const std::pair<const wchar_t*, std::wstring> cases[] = {
        {L"../../x", folder + L"/x"},
        {L"a\\..\\..\\y", folder + L"/y"},
        {L"x\\..\\..\\evil", folder + L"/evil"},
        {L"report.doc", folder + L"/report(1).doc"},
        // A sender's full path names the file by its last part only.
        {L"/x/z", folder + L"/z"},
        {L"\\x\\z", folder + L"/z"},
        {L"C:\\Windows\\z", folder + L"/z"},
        {L"/x/report.doc", folder + L"/report(1).doc"},
        {L"..", L""},
        {L".", L""},
        {L"", L""},
        {L"dir/", L""},
        {L"a/..", L""},
    };
    for (const auto& [offered, expected] : cases) {
        EXPECT_EQ(qel::kx::utility::received_file_target(folder, offered, false), expected) << offered;
        // With a trailing slash on the folder just the decision to accept or refuse is compared,
        // not the exact text of the path.
        EXPECT_EQ(qel::kx::utility::received_file_target(folder + L"/", offered, false).empty(), expected.empty()) << offered;
    }
    // The walk starts at the root, one level above recv, so a file created beside the folder would
    // show up too.
    EXPECT_EQ(files_below(root.path()), std::vector<std::string>{"recv/report.doc"}) << "nothing is written";
}

TEST(ReceivedNames, ALinkInThePlaceOfTheNameIsRefused) {
    TempFolder root;
    fs::create_directories(root.path() / "recv");
    fs::create_directories(root.path() / "outside");
    // The target is not created, which leaves the link dangling. A plain existence check follows
    // the link and reports the name as free, so the link itself has to be noticed.
    fs::create_symlink(root.path() / "outside" / "target", root.path() / "recv" / "dangling");
    EXPECT_EQ(qel::kx::utility::received_file_target(root.wide("recv"), L"dangling", false), L"")
        << "a dangling link does not exist, yet writing to it would leave the folder";
    EXPECT_EQ(qel::kx::utility::received_file_target(root.wide("recv"), L"plain", false), root.wide("recv") + L"/plain");
}

// Gives each test a fresh tree with one file or folder for each outcome: sizes around the limits,
// empty content, and a file without permissions.
class SendChecks : public ::testing::Test {
protected:
    void SetUp() override {
        // The pair sits on both sides of the group limit: exactly the limit is accepted, one byte
        // more is refused.
        sparse_file(root_.path() / "limit.bin", file_sending::kGroupFileLimit);
        sparse_file(root_.path() / "over.bin", file_sending::kGroupFileLimit + 1);
        // 2684354560 is above 2147483647, so a size held in a signed 32-bit integer would turn
        // negative and slip under a limit.
        sparse_file(root_.path() / "big.bin", 2684354560ull);  // 2.5 GiB
        std::ofstream(root_.path() / "empty.txt").close();
        // This folder has one byte of data two levels down and counts as filled; hollow below has
        // just a zero-length file and counts as empty.
        fs::create_directories(root_.path() / "folder" / "sub");
        std::ofstream(root_.path() / "folder" / "sub" / "a.txt") << "x";
        fs::create_directories(root_.path() / "hollow" / "sub");
        std::ofstream(root_.path() / "hollow" / "zero.txt").close();
        std::ofstream(root_.path() / "secret.txt") << "x";
        fs::permissions(root_.path() / "secret.txt", fs::perms::none);
    }
    std::wstring path(const char* name) { return root_.wide(name); }

    TempFolder root_;
};

TEST_F(SendChecks, EachPathIsCheckedByItsKindSizeAndChat) {
    using file_sending::shown_in;
    // The values are positional: chat type, whether the peer can be reached directly, the offline
    // limit in MiB, whether to ask before sending, and the name shown in group texts.
    const file_sending::conversation group{qel::e_tribe_chat, false, 100, false, L"Team"};
    const file_sending::conversation device{qel::e_d2d_chat, false, 100, false, L""};
    const file_sending::conversation away{qel::e_single_chat, false, 100, false, L""};
    const file_sending::conversation away_3000{qel::e_single_chat, false, 3000, false, L""};
    const file_sending::conversation near{qel::e_single_chat, true, 100, false, L""};
    // Online, in a build without the peer-to-peer module.
    const file_sending::conversation online_without_module{qel::e_single_chat, false, 100, false, L"", false, false};
    // The superuser reads a file without permissions.
    const bool readable_secret = geteuid() == 0;
    // The chat decides which limit applies. big.bin has 2684354560 bytes and passes the offline
    // limit of 3000 MiB, which is 3145728000 bytes. It also passes for the reachable peer, whose
    // limit of 100 is not applied. Folders pass for that peer alone, and then just when they hold
    // data.
    const struct {
        const char* file;
        file_sending::conversation chat;
        bool accepted;
        shown_in place;
        const wchar_t* key;
        std::vector<std::wstring> args;
    } cases[] = {
        {"limit.bin", group, true, shown_in::nothing, L"", {}},
        {"over.bin",
         group,
         false,
         shown_in::tip_line,
         L"send_group_file_size_too_big",
         {L"over.bin", L"100.00MB"}},
        {"over.bin", device, false, shown_in::tip_line, L"send_device_file_size_too_big", {}},
        {"over.bin", away, false, shown_in::tip_line, L"offline_size_limit", {L"over.bin", L"100"}},
        {"big.bin", away_3000, true, shown_in::nothing, L"", {}},
        {"big.bin", near, true, shown_in::nothing, L"", {}},
        {"empty.txt", near, false, shown_in::tip_bar, L"file_null", {L"empty.txt"}},
        {"folder", group, false, shown_in::tip_line, L"not_support_send_group_folder", {}},
        {"folder", device, false, shown_in::tip_line, L"not_support_send_device_offline_folder", {}},
        {"folder", away, false, shown_in::tip_line, L"not_support_send_offline_folder", {}},
        {"folder", near, true, shown_in::nothing, L"", {}},
        {"folder", online_without_module, false, shown_in::tip_line, L"not_support_send_folder_here", {}},
        {"hollow", near, false, shown_in::tip_bar, L"file_null_folder", {L"hollow"}},
        {"missing.bin", near, false, shown_in::tip_line, L"file_unreadable", {L"missing.bin"}},
    };
    for (const auto& c : cases) {
        // The verdict carries a text key and its arguments instead of finished text, so the rows
        // do not depend on a language file.
        const auto verdict = file_sending::check_path(path(c.file), c.chat);
        EXPECT_EQ(verdict.accepted, c.accepted) << c.file;
        EXPECT_EQ(verdict.place, c.place) << c.file;
        EXPECT_EQ(verdict.key, c.key) << c.file;
        EXPECT_EQ(verdict.args, c.args) << c.file;
    }
    // Permission bits do not stop the superuser, so the refusal can be observed just under an
    // ordinary account.
    if (!readable_secret) {
        const auto verdict = file_sending::check_path(path("secret.txt"), near);
        EXPECT_FALSE(verdict.accepted) << "a file that cannot be read is not sent";
        EXPECT_EQ(verdict.key, L"file_unreadable");
    }
    EXPECT_FALSE(file_sending::check_path(L"", near).accepted);
}

TEST_F(SendChecks, TheOfflineLimitIsWideEnoughForGibibytes) {
    // 2048 MiB is 2147483648 bytes, one more than a signed 32-bit integer can hold, so the
    // multiplication has to be done in 64 bits.
    const std::pair<int32_t, int64_t> cases[] = {
        {100, 104857600},
        {2048, 2147483648ll},
        {3000, 3145728000ll},
        {0, 0},
    };
    for (const auto& [mib, bytes] : cases) EXPECT_EQ(file_sending::offline_limit_bytes(mib), bytes) << mib;
}

TEST_F(SendChecks, TheListAsksOnceAndRefusesMoreThanTenPaths) {
    const file_sending::conversation group{qel::e_tribe_chat, false, 100, true, L"Team"};
    const file_sending::conversation away{qel::e_single_chat, false, 100, true, L""};
    const file_sending::conversation near{qel::e_single_chat, true, 100, true, L""};
    // A copy of the group chat that differs in the switch alone, so the missing question in its
    // row comes from the switch.
    auto quiet = group;
    quiet.confirm_offline = false;
    const std::vector<std::wstring> one{path("limit.bin")};
    const std::vector<std::wstring> folders{path("folder"), path("hollow")};
    // The folder comes first on purpose. The question names limit.bin, the first path that is a
    // file, while the count of 3 includes the folder.
    const std::vector<std::wstring> mixed{path("folder"), path("limit.bin"), path("big.bin")};
    // Ten is the largest list accepted. At eleven the plan reports too_many and leaves the key
    // empty, even for the group chat that would otherwise ask.
    const std::vector<std::wstring> ten(10, path("limit.bin"));
    const std::vector<std::wstring> eleven(11, path("limit.bin"));
    const struct {
        const char* label;
        std::vector<std::wstring> paths;
        file_sending::conversation chat;
        bool too_many;
        const wchar_t* key;
        std::vector<std::wstring> args;
    } cases[] = {
        {"group file", one, group, false, L"msgbox_text_send_group_file", {L"limit.bin", L"Team"}},
        {"offline file", one, away, false, L"msgbox_text_send_offline_file", {L"limit.bin"}},
        {"reachable peer", one, near, false, L"", {}},
        {"switch off", one, quiet, false, L"", {}},
        {"folders only", folders, group, false, L"", {}},
        {"group list",
         mixed,
         group,
         false,
         L"msgbox_text_send_group_multi_file",
         {L"limit.bin", L"3", L"Team"}},
        {"offline list", mixed, away, false, L"msgbox_text_send_offile_multi_file", {L"limit.bin", L"3"}},
        {"ten", ten, near, false, L"", {}},
        {"eleven", eleven, near, true, L"", {}},
        {"eleven unasked", eleven, group, true, L"", {}},
    };
    for (const auto& c : cases) {
        const auto plan = file_sending::plan_list(c.paths, c.chat);
        EXPECT_EQ(plan.too_many, c.too_many) << c.label;
        EXPECT_EQ(plan.key, c.key) << c.label;
        EXPECT_EQ(plan.args, c.args) << c.label;
    }
}

TEST(LanguageTexts, PlacesAreFilledInOrderAndNothingElseIsRead) {
    // Both %s and %d take the next argument as text. A place without an argument stays as written,
    // and so does any other percent sequence. Inserted text is not scanned again, so an argument
    // of %s%d comes out unchanged.
    const struct {
        const wchar_t* format;
        std::vector<std::wstring> args;
        const wchar_t* text;
    } cases[] = {
        {L"%s (%s) to %s", {L"a.txt", L"1.00MB", L"Team"}, L"a.txt (1.00MB) to Team"},
        {L"limit %dMB for %s", {L"3000", L"b"}, L"limit 3000MB for b"},
        {L"%s and %s", {L"only"}, L"only and %s"},
        {L"%n %x %ls 100%", {L"z"}, L"%n %x %ls 100%"},
        {L"%s", {L"%s%d"}, L"%s%d"},
    };
    for (const auto& c : cases) EXPECT_EQ(file_sending::fill_text(c.format, c.args), c.text) << c.format;
}

TEST(FileNameElision, LongNamesKeepTheirBeginningAndLastSixCharacters) {
    // One pixel per character keeps the expected texts readable.
    const auto width_of = [](const std::wstring& text) { return static_cast<int>(text.size()); };
    // The long name has 27 characters. At 20 it keeps its first 7, three dots and the last 6,
    // which makes 16. A width of 0 leaves the name whole, while 2 and -5 leave the dots and the
    // tail, although that is wider than the space. abc is shorter than the tail, so all of it
    // follows the dots.
    const struct {
        const wchar_t* name;
        int available;
        const wchar_t* shown;
    } cases[] = {
        {L"report.docx", 20, L"report.docx"},
        {L"report.docx", 11, L"report.docx"},
        {L"quarterly-report-final.docx", 20, L"quarter...l.docx"},
        {L"quarterly-report-final.docx", 0, L"quarterly-report-final.docx"},
        {L"quarterly-report-final.docx", 2, L"...l.docx"},
        {L"quarterly-report-final.docx", -5, L"...l.docx"},
        {L"abc", 1, L"...abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(elide_file_name(c.name, c.available, width_of), c.shown) << c.name << c.available;
}

}  // namespace
