// The plug-in's folders, its packet cache, the JSON texts of messages and the received-file
// records written from file packets.
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

#include "interface/data_interface.h"
#include "plugin_fixture.h"
#include "talkpane/data_manager.h"
#include "talkpane/media_folders.h"
#include "talkpane_packets.h"
#include "talkpane_test_support.h"

namespace {

using namespace qel::talkpane;
using namespace talkpane_test;

class Media : public PluginTest {
protected:
    void write(const std::filesystem::path& path) { std::ofstream(path) << "x"; }

    // The received-file records of a peer and file type, as (file_name|file_path|receive_id|
    // download_path|status|trans_flag|offline|msgid) lines.
    std::vector<std::wstring> records_of(const wchar_t* peer, int32_t file_type) {
        qel::kx::ivec_dll* found = nullptr;
        EXPECT_TRUE(services().recv_file_records->get_records_by_user_id(peer, file_type, &found));
        std::vector<std::wstring> lines;
        if (!found) return lines;
        auto text = [](qel::kx::istr* field) {
            return std::wstring(field && field->c_str() ? field->c_str() : L"");
        };
        for (auto* item : *found->data()) {
            auto* record = static_cast<qel::data::irecv_file_info*>(item);
            lines.push_back(text(record->file_name) + L"|" + text(record->file_path) + L"|" +
                            text(record->receive_id) + L"|" + text(record->download_path) + L"|" +
                            std::to_wstring(record->status) + L"|" + std::to_wstring(record->trans_flag) +
                            L"|" + std::to_wstring(record->offline) + L"|" + text(record->msgid));
        }
        found->release();
        return lines;
    }
};


TEST_F(Media, MediaTextsResolveOnlyToPlainNamesInsideTheFolder) {
    const std::wstring folder = folder_.wide("");
    write(folder_.path() / "b.png");
    for (const wchar_t* fetched : {L"http://host/图片.png", L"http://host/p/b.png", L"HTTP://host/b.png"})
        write(folder_.path() / media_copy_name(fetched));
    // A name beyond ASCII, found in the "C" locale the process may run in.
    write(folder_.path() / std::filesystem::u8path("图片.png"));
    std::filesystem::create_directories(folder_.path() / "inner");
    write(folder_.path() / "inner" / "c.png");
    const struct {
        const wchar_t* text;
        int32_t kind;
        std::wstring expected;
    } cases[] = {
        {L"b.png", 0, folder + L"b.png"},
        {L"图片.png", 0, folder + L"图片.png"},
        // An address is its own copy, never a file named like its last segment.
        {L"http://host/图片.png", 0, folder + qel::kx::utility::address_copy_name(L"http://host/图片.png")},
        {L"http://host/p/b.png", 1, folder + qel::kx::utility::address_copy_name(L"http://host/p/b.png")},
        {L"HTTP://host/b.png", 2, folder + qel::kx::utility::address_copy_name(L"HTTP://host/b.png")},
        {L"http://host/b.png", 0, L""},
        {L"http://elsewhere/p/b.png", 0, L""},
        {L"http://host/missing.png", 0, L""},
        {L"missing.png", 0, L""},
        {L"b.png", 3, L""},
        {L"inner/c.png", 0, L""},
        {L"inner\\c.png", 0, L""},
        {L"..", 0, L""},
        {L".", 0, L""},
        {L"", 0, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + wcslen(c.text)));
        EXPECT_EQ(resolve_media_path(c.text, c.kind), c.expected);
    }
    const std::wstring full = folder + L"inner/c.png";
    EXPECT_EQ(resolve_media_path(full, 0), full) << "an existing path inside the media folders is itself";
    EXPECT_TRUE(file_exists(folder + L"图片.png"));
    EXPECT_EQ(resolve_media_path(folder + L"图片.png", 0), folder + L"图片.png");
    EXPECT_GE(host_.log.count(L"resolve_media_path refused a name that leaves the media folder"), 4);
}

// A received message can name any path; only the user's own media may be taken from the disk,
// anything else is a remote file to fetch (empty answer), so quoting it never uploads a local file.
TEST_F(Media, LocalPathsOutsideTheMediaFoldersAreNotTaken) {
    TempFolder elsewhere;
    write(elsewhere.path() / "secret.txt");
    std::filesystem::create_symlink(elsewhere.path() / "secret.txt", folder_.path() / "link.png");
    std::filesystem::create_directory_symlink(elsewhere.path(), folder_.path() / "linked");
    const std::wstring outside[] = {
        elsewhere.wide("secret.txt"),
        folder_.wide("link.png"),
        L"link.png",
        folder_.wide("linked/secret.txt"),
        folder_.wide("inner/../../") + elsewhere.path().filename().wstring() + L"/secret.txt",
        L"/etc/passwd",
    };
    std::filesystem::create_directories(folder_.path() / "inner");
    for (const auto& text : outside) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        for (int32_t kind : {0, 1, 2}) EXPECT_EQ(resolve_media_path(text, kind), L"");
    }
}

// Answers are kept per text; one is given again only while its path names the same plain file,
// so a picture turned into a link out of the folder, or gone, is caught at the next ask.
TEST_F(Media, AKeptAnswerHoldsOnlyWhileItsPathNamesTheSameFile) {
    TempFolder elsewhere;
    write(elsewhere.path() / "secret.txt");
    // The copy of the address, also asked for by its plain name.
    const std::string name = media_copy_name(L"http://h/b.png");
    const auto picture = folder_.path() / name;
    const std::wstring answer = folder_.wide(name);
    const auto asked = [&] {
        return std::vector<std::wstring>{resolve_media_path(widen(name), 0), resolve_media_path(L"http://h/b.png", 1),
                                         resolve_media_path(answer, 2)};
    };
    const std::vector<std::wstring> found(3, answer), none(3, L"");
    write(picture);
    EXPECT_EQ(asked(), found);
    std::filesystem::remove(picture);
    std::filesystem::create_symlink(elsewhere.path() / "secret.txt", picture);
    EXPECT_EQ(asked(), none) << "a link out of the folder in the kept file's place";
    std::filesystem::remove(picture);
    EXPECT_EQ(asked(), none) << "the file gone";
    write(picture);
    EXPECT_EQ(asked(), found);
    write(elsewhere.path() / name);
    std::filesystem::rename(elsewhere.path() / name, picture);
    EXPECT_EQ(asked(), found) << "another plain file of the folder";

    // A plain name is the folder's file of that name, wherever the process stands.
    std::filesystem::create_directories(folder_.path() / "inner");
    write(folder_.path() / "inner" / name);
    const auto standing = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path() / "inner");
    EXPECT_EQ(resolve_media_path(widen(name), 0), answer);
    std::filesystem::current_path(standing);
    EXPECT_EQ(resolve_media_path(widen(name), 0), answer);
}

// Every picture of every row build asks for its local copy: once an answer is kept, asking again
// costs the one check of the kept file's identity, for a plain name, an address and a full path.
TEST_F(Media, AKeptAnswerCostsOneFileSystemCall) {
    const std::string name = media_copy_name(L"http://h/b.png");
    write(folder_.path() / name);
    const std::wstring answer = folder_.wide(name);
    for (const std::wstring& text : {widen(name), std::wstring(L"http://h/b.png"), answer}) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        ASSERT_EQ(resolve_media_path(text, 0), answer);
        for (int asks : {1, 10}) {
            const size_t before = media_path_probes();
            for (int i = 0; i < asks; ++i) EXPECT_EQ(resolve_media_path(text, 0), answer);
            EXPECT_EQ(media_path_probes() - before, static_cast<size_t>(asks));
        }
    }
}

TEST_F(Media, TheReceiveFolderIsTheSettingMadeAsAFolder) {
    auto* settings = services().global_data->cfg_mgr.get();
    ASSERT_NE(settings, nullptr);
    const std::wstring wanted = folder_.wide("recv\\files");
    settings->lock();
    settings->file_trans_path->assign(wanted.c_str());
    settings->unlock();
    EXPECT_EQ(config_manager::instance().get_recv_folder(), folder_.wide("recv/files/"));
    EXPECT_TRUE(std::filesystem::is_directory(folder_.path() / "recv" / "files"));
}

TEST_F(Media, JsonMembersAreSetAndTheirOldValuesHandedBack) {
    const struct {
        std::string text;
        bool value;
        std::string expected;
        bool old;
    } flags[] = {
        {R"({"IsRead":false})", true, R"({"IsRead":true})", false},
        {R"({"IsRead":true,"a":1})", false, R"({"IsRead":false,"a":1})", true},
        {"", true, R"({"IsRead":true})", false},
        {"not json", true, R"({"IsRead":true})", false},
        {R"({"IsRead":3})", true, R"({"IsRead":true})", false},
    };
    for (const auto& c : flags) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        bool value = c.value;
        data_manager::json_set_bool(text, L"IsRead", value);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(value, c.old);
    }
    std::string extension = R"({"w":10,"Status":0})";
    int32_t status = 2;
    data_manager::json_swap_status(extension, status);
    EXPECT_EQ(extension, R"({"w":10,"Status":2})");
    EXPECT_EQ(status, 0);
    std::string none;
    status = 2;
    data_manager::json_swap_status(none, status);
    EXPECT_EQ(none, R"({"Status":2})");
}

TEST_F(Media, ThePacketCacheKeepsTheLastPacketOfAnId) {
    data_manager::clear_packets();
    auto first = rich_text(L"7", {});
    auto second = rich_text(L"7", {});
    data_manager::insert_packet(first);
    data_manager::insert_packet(second);
    std::shared_ptr<packet_message> found;
    EXPECT_TRUE(data_manager::QueryCache(L"m-7", found));
    EXPECT_EQ(found, second);
    std::shared_ptr<packet_online_file> other;
    EXPECT_FALSE(data_manager::QueryCache(L"m-7", other));
    EXPECT_FALSE(data_manager::QueryCache(L"none", found));
    EXPECT_EQ(host_.log.count(L"failed, msgid=none"), 1);
    data_manager::clear_packets();
}

TEST_F(Media, FilePacketsBecomeReceivedFileRecords) {
    auto sent = from<packet_online_file>(L"1001");
    sent->SessionId = L"7";
    sent->OnlineState = 109;
    sent->Fid = L"fid-1";
    sent->SrcFileName = L"/home/u/docs/report.pdf";
    sent->MsgTime = 5;
    EXPECT_TRUE(data_manager::insert_file(sent));

    auto offline = std::static_pointer_cast<packet_offline_file>(offline_file(L"7", 2));
    offline->FileName = L"plan.txt";
    offline->FileUrl = L"group/abc";
    offline->MsgId = L"m-off";
    EXPECT_TRUE(data_manager::insert_file(offline));
    auto wrong = from<packet_online_file>(L"7");
    wrong->SessionType = 5;
    EXPECT_FALSE(data_manager::insert_file(wrong));
    EXPECT_FALSE(data_manager::insert_file(rich_text(L"7", {})));

    // Both are files between the user and user 7.
    auto stored = records_of(L"7", 0);
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::wstring>{L"plan.txt|group/abc|1001||2|1|1|m-off",
                                                 L"report.pdf|/home/u/docs/|7||109|1|0|m-1001"}));
    EXPECT_EQ(host_.log.count(L"data_manager::insert_file pPacket->SessionType=5"), 1);
    EXPECT_EQ(host_.log.count(L"data_manager::insert_file packet type = 1!"), 1);
}

}  // namespace
