// Sending a list of files and folders from a conversation: the count, the one question, and
// what each path shows or hands to the transfer list (sparse files of the sizes that matter).
#include "talkpane/file_sender.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <uilib/language.h>
#include <uilib/message_box.h>

#include "temp_folder.h"
#include "test_folders.h"

using namespace qel::talkpane;
namespace fs = std::filesystem;

namespace {

// Plays the conversation for the sender: the flags and chat are what it is told, the lists and
// counters what it did. Everything shown goes into one list with its kind and number in front, so
// a test checks text, kind and order together. listed keeps bare file names, which makes
// expectations independent of the temporary folder.
class recording_target : public file_sending::send_target {
public:
    bool is_muted() const override { return muted; }
    bool me_offline() const override { return offline; }
    file_sending::conversation facts() const override { return chat; }
    void set_file_confirmed(bool confirmed) override { this->confirmed = confirmed; }
    void show_status_tip(const std::wstring& text, int32_t seconds) override {
        shown.push_back(L"status " + std::to_wstring(seconds) + L" " + text);
    }
    void show_tip_bar(const std::wstring& text) override { shown.push_back(L"bar " + text); }
    void insert_tip_line(const std::wstring& text, int32_t kind) override {
        shown.push_back(L"line " + std::to_wstring(kind) + L" " + text);
    }
    void bring_to_front() override { ++fronted; }
    // Reports success for each path, so these tests do not cover a transfer list that refuses one.
    bool add_send_item(const std::wstring& path) override {
        listed.push_back(fs::path(path).filename().wstring());
        return true;
    }
    UiLib::HWND box_owner() const override { return nullptr; }
    bool is_open() const override { return open; }

    bool open = true;
    bool muted = false;
    bool offline = false;
    // Starts true so that a test can see the sender clear it; starting at false, an untouched flag
    // would look the same.
    bool confirmed = true;
    int fronted = 0;
    file_sending::conversation chat;
    std::vector<std::wstring> shown;
    std::vector<std::wstring> listed;
};

class SendFiles : public ::testing::Test {
protected:
    void SetUp() override {
        UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
        // Message boxes answer themselves with the first button, so a question cannot block the
        // run. The setting is shared by the whole process, and a test that wants Cancel sets
        // MBR_SECOND itself.
        UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
        sparse("limit.bin", file_sending::kGroupFileLimit);
        sparse("over.bin", file_sending::kGroupFileLimit + 1);
        // 2.5 GiB is 2560 MiB, between the 100 and 3000 MiB limits used below. In bytes it is also
        // above 2147483647, so a size squeezed into a signed 32-bit number would go wrong.
        sparse("big.iso", 2684354560ull);
        fs::create_directories(root_.path() / "docs");
        std::ofstream(root_.path() / "docs" / "a.txt") << "a";
        for (int i = 0; i < 11; ++i) sparse(("f" + std::to_string(i) + ".txt").c_str(), 10);
    }
    void TearDown() override {
        // Both settings outlive the fixture, and the work set by one test captures its this
        // pointer, so it must be cleared before the fixture is destroyed.
        UiLib::MessageBoxW::SetUnattendedWork(nullptr);
        UiLib::MessageBoxW::SetUnattendedAnswer(-1);
    }
    // Creates an empty file and then stretches it, so no content is written; on a file system with
    // holes even the 2.5 GiB file takes next to no space.
    void sparse(const char* name, uint64_t size) {
        std::ofstream(root_.path() / name).close();
        fs::resize_file(root_.path() / name, size);
    }
    std::vector<std::wstring> paths(std::initializer_list<const char*> names) {
        std::vector<std::wstring> made;
        for (const char* name : names) made.push_back(root_.wide(name));
        return made;
    }
    std::vector<std::wstring> numbered(int count) {
        std::vector<std::wstring> made;
        for (int i = 0; i < count; ++i) made.push_back(root_.wide("f" + std::to_string(i) + ".txt"));
        return made;
    }

    TempFolder root_;
    recording_target target_;
};

TEST_F(SendFiles, TenPathsPassAndElevenSendNone) {
    // The values are positional: the kind of chat, whether the peer can be reached directly, the
    // offline limit in MiB, whether to ask first, and the name.
    target_.chat = {qel::e_single_chat, true, 100, false, L""};
    file_sending::SendFiles(numbered(10), target_);
    EXPECT_EQ(target_.listed.size(), 10u);
    target_.listed.clear();
    // The list is cleared above because the target is reused. Eleven paths are refused as a whole,
    // not cut down to ten.
    file_sending::SendFiles(numbered(11), target_);
    EXPECT_TRUE(target_.listed.empty()) << "not even the first ten";
    EXPECT_TRUE(target_.shown.empty()) << "only the box, which the unattended run answered";
}

TEST_F(SendFiles, SizesFoldersAndChatsDecideWhatIsListed) {
    const struct {
        const char* label;
        file_sending::conversation chat;
        std::vector<std::wstring> paths;
        std::vector<std::wstring> listed;
        std::vector<std::wstring> shown;
    } cases[] = {
        {"group at the limit",
         {qel::e_tribe_chat, false, 100, false, L"Team"},
         paths({"limit.bin"}),
         {L"limit.bin"},
         {}},
        {"group one byte over",
         {qel::e_tribe_chat, false, 100, false, L"Team"},
         paths({"over.bin"}),
         {},
         {L"line 3 文件“over.bin”(100.00MB)超过100MB，无法发送到群"}},
        {"2.5 GiB offline with a 3000 MiB limit",
         {qel::e_single_chat, false, 3000, false, L""},
         paths({"big.iso"}),
         {L"big.iso"},
         {}},
        {"2.5 GiB offline with the default limit",
         {qel::e_single_chat, false, 100, false, L""},
         paths({"big.iso"}),
         {},
         {L"line 3 文件“big.iso”超过离线文件大小上限100MB，无法发送"}},
        {"a folder to a group",
         {qel::e_tribe_chat, false, 100, false, L"Team"},
         paths({"docs"}),
         {},
         {L"line 3 暂不支持向群发送文件夹"}},
        {"a folder to a reachable peer",
         {qel::e_single_chat, true, 100, false, L""},
         paths({"docs"}),
         {L"docs"},
         {}},
        {"a missing file",
         {qel::e_single_chat, true, 100, false, L""},
         paths({"gone.txt"}),
         {},
         {L"line 3 文件“gone.txt”无法读取，未发送"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh target for each case, so nothing listed or shown carries over to the next.
        recording_target target;
        target.chat = c.chat;
        file_sending::SendFiles(c.paths, target);
        EXPECT_EQ(target.listed, c.listed);
        EXPECT_EQ(target.shown, c.shown);
    }
}

TEST_F(SendFiles, TheConfirmationSwitchAsksFirstAndCancelSendsNothing) {
    target_.chat = {qel::e_tribe_chat, false, 100, true, L"Team"};
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_SECOND);
    file_sending::SendFiles(paths({"limit.bin"}), target_);
    EXPECT_TRUE(target_.listed.empty());
    EXPECT_FALSE(target_.confirmed) << "cleared at the start, not set by Cancel";

    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
    // After OK each path is still judged by itself: the folder gets its refusal line while
    // limit.bin is listed.
    file_sending::SendFiles(paths({"limit.bin", "docs"}), target_);
    EXPECT_TRUE(target_.confirmed);
    EXPECT_EQ(target_.listed, std::vector<std::wstring>{L"limit.bin"});
    EXPECT_EQ(target_.shown, std::vector<std::wstring>{L"line 3 暂不支持向群发送文件夹"});
}

// A colleague who is online, where no direct transfer is possible: the file goes offline without
// the question that says he is not online; one who is away is asked about.
TEST_F(SendFiles, OnlyAPeerWhoIsAwayIsAskedAboutAnOfflineFile) {
    // Cancel serves as the detector: had a question been asked, nothing would be listed. So a
    // listed file proves that none was asked, and after peer_away is set an empty list proves that
    // one was.
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_SECOND);
    target_.chat = {qel::e_single_chat, false, 100, true, L"王芳", false};
    file_sending::SendFiles(paths({"limit.bin"}), target_);
    EXPECT_EQ(target_.listed, std::vector<std::wstring>{L"limit.bin"}) << "sent unasked";
    EXPECT_FALSE(target_.confirmed);

    target_.listed.clear();
    target_.chat.peer_away = true;
    file_sending::SendFiles(paths({"limit.bin"}), target_);
    EXPECT_TRUE(target_.listed.empty()) << "asked, and Cancel sends nothing";
}

// The conversation was removed while its question was up (its group dissolved): an OK sends
// nothing into it.
TEST_F(SendFiles, AConversationRemovedWhileItsQuestionIsUpGetsNothing) {
    target_.chat = {qel::e_tribe_chat, false, 100, true, L"Team"};
    // The work runs while the question is up, and the answer is still OK from SetUp. The sender
    // therefore has to ask is_open again after the box returns, not rely on what held before it.
    UiLib::MessageBoxW::SetUnattendedWork([this] { target_.open = false; });
    file_sending::SendFiles(paths({"limit.bin"}), target_);
    EXPECT_TRUE(target_.listed.empty());
    EXPECT_EQ(target_.fronted, 0);
    EXPECT_FALSE(target_.confirmed);
}

TEST_F(SendFiles, MutedOrOfflineUsersSendNothing) {
    target_.chat = {qel::e_tribe_chat, false, 100, false, L"Team"};
    target_.muted = true;
    file_sending::SendFiles(paths({"limit.bin"}), target_);
    // A muted user gets no message at all, while an offline one gets the status tip. The empty
    // list checked further down covers both attempts.
    EXPECT_TRUE(target_.shown.empty());
    target_.muted = false;
    target_.offline = true;
    file_sending::SendFiles(paths({"limit.bin"}), target_);
    EXPECT_TRUE(target_.listed.empty());
    EXPECT_EQ(target_.shown, std::vector<std::wstring>{L"status 15 您已离线，文件发送已取消"});
    // The result says whether the path was dealt with, not whether it was sent: offline gives true
    // with nothing listed, and only the empty path gives false here.
    EXPECT_TRUE(file_sending::SendFile(root_.wide("limit.bin"), target_)) << "offline counts as handled";
    EXPECT_FALSE(file_sending::SendFile(L"", target_));
}

}  // namespace
