// Offline and group file transfer of a list item through the real filexfer.dll and httpwrap.dll
// against the loopback file server: uploads, offers, downloads, declines, recalls, and where
// offered names may land.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <peers/loopback/file_server.h>
#include <peers/loopback/http_peer.h>
#include <uilib/language.h>
#include <uitest/ui_driver.h>

#include "event_watch.h"
#include "filexfer/ifilexfer.h"
#include "framework/text.h"
#include "interface/data_interface.h"
#include "interface/event_ids.h"
#include "interface/pub/chat_message.h"
#include "interface/talkpane_interface.h"
#include "plugin_fixture.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/plugin_services.h"
#include "talkpane/worker_threads.h"
#include "talkpane_test_support.h"
#include "transfer_row.h"
#include "test_folders.h"

namespace {

using namespace qel::talkpane;
namespace fs = std::filesystem;
using item = listitem_file_transfer;

std::string read_transferred_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

// Every regular file below the folder, as sorted relative paths.
std::vector<std::string> files_below(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) found.push_back(fs::relative(entry.path(), folder).string());
    std::sort(found.begin(), found.end());
    return found;
}

class OfflineTransfer : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
        ASSERT_TRUE(stores_->load("httpwrap.dll", qel::kx::module_ids::httpwrap));
        ASSERT_TRUE(stores_->load("filexfer.dll", qel::kx::module_ids::filexfer));
        void* found = nullptr;
        ASSERT_TRUE(host_.query_interface_ex(&found, qel::kx::module_ids::filexfer,
                                             qel::kx::interface_names::ifilexfer));
        services().file_transfer = static_cast<qel::file_trans::ifilexfer*>(found);
        services().im = &im_;
        ASSERT_NE(start_upload_peer(peer_), 0);
        services().global_data->web_srv_ini_op->set_string(L"DEFAULT", L"upload_offline_files_url",
                                                           widen(server_->upload_url()).c_str());
        fs::create_directories(folder_.path() / "recv");
        services().global_data->cfg_mgr->file_trans_path->assign(folder_.wide("recv").c_str());
    }
    void TearDown() override {
        worker_threads().join_all();
        services().file_transfer = nullptr;
        services().im = nullptr;
        server_.reset();
        peer_.stop();
        PluginTest::TearDown();
    }

    // An offline file as the service delivers it: stored on the file server under its MD5.
    std::shared_ptr<packet_base_offline> offered(bool group, const std::wstring& name,
                                                 const std::string& bytes, const std::wstring& msg_id) {
        const std::string md5 = server_->store().put(qel::kx::utility::wide_to_utf8(name), bytes);
        std::shared_ptr<packet_base_offline> packet;
        if (group) {
            packet = std::make_shared<packet_group_send_file>();
        } else {
            packet = std::make_shared<packet_offline_file>();
        }
        packet->SenderId = L"7";
        packet->MsgId = msg_id;
        packet->FileName = name;
        packet->FileSize = static_cast<int64_t>(bytes.size());
        packet->FileUrl = widen(server_->stored_url(md5));
        packet->FileMd5 = widen(md5);
        packet->FileId = L"F-" + msg_id;
        packet->FileState = 2;
        return packet;
    }

    counting_im im_;
    peers::loopback::http_peer peer_;
    std::unique_ptr<peers::loopback::file_server> server_ =
        std::make_unique<peers::loopback::file_server>(peer_);
};

TEST_F(OfflineTransfer, AGroupFileIsUploadedOfferedAndReceivedBesideAFileOfTheSameName) {
    const std::string bytes = pattern(2097152);
    const fs::path source = folder_.path() / "plan.bin";
    std::ofstream(source, std::ios::binary) << bytes;

    transfer_row sender(qel::e_tribe_chat, L"500");
    auto upload = sender.add_item();
    ASSERT_TRUE(upload->SendFile(source.wstring()));
    EXPECT_EQ(upload->state(), item::kGroupUpload);
    EXPECT_EQ(sender.page, item::kGroupUpload);
    EXPECT_EQ(sender.size, L"(2.00MB)");
    EXPECT_EQ(sender.name, L"plan.bin");
    EXPECT_EQ(sender.icon, L"bin");
    EXPECT_EQ(sender.tip, L"正在连接…");
    upload.reset();
    ASSERT_TRUE(uitest::pump_until([&] { return sender.items.empty(); }, 20000))
        << "the item leaves when done";

    ASSERT_EQ(sender.sent.size(), 1u);
    const auto message = sender.last_sent<packet_group_send_file>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->FileState, 2);
    EXPECT_EQ(message->FileName, L"plan.bin");
    EXPECT_EQ(message->FileSize, 2097152);
    EXPECT_EQ(message->SessionType, 2);
    EXPECT_EQ(message->SessionId, L"500");
    EXPECT_EQ(message->LocalPath, source.wstring());
    EXPECT_FALSE(message->FileId.empty());
    ASSERT_EQ(sender.shown.size(), 1u);
    EXPECT_TRUE(sender.own_shown[0]);

    // The receiver's side: the offer waits, then goes into a folder that holds the name.
    fs::create_directories(folder_.path() / "into");
    std::ofstream(folder_.path() / "into" / "plan.bin") << "older";
    auto packet = offered(true, L"plan.bin", bytes, L"m-1");
    transfer_row receiver(qel::e_tribe_chat, L"500");
    auto offer = receiver.add_item();
    ASSERT_TRUE(offer->SetPacket({0, 0, -1, L"", packet}));
    EXPECT_EQ(offer->state(), item::kOfflineAsked);
    EXPECT_EQ(receiver.size, L"(2.00MB)");
    int32_t waiting = 0;
    offer->OnCountTransfers(1, &receiver, &waiting);
    offer->OnCountTransfers(1, &sender, &waiting);
    EXPECT_EQ(waiting, 1) << "only the item's own frame counts it";

    event_watch downloaded(get_event_center(), {events::EVT_OFFLINE_FILE_DOWNLOADED});
    offer->OnSaveAllTo(&receiver, folder_.wide("into"));
    EXPECT_EQ(offer->state(), item::kOfflineDownload);
    offer.reset();
    ASSERT_TRUE(uitest::pump_until([&] { return receiver.items.empty(); }, 20000));
    EXPECT_EQ(read_transferred_file(folder_.path() / "into" / "plan(1).bin"), bytes);
    EXPECT_EQ(read_transferred_file(folder_.path() / "into" / "plan.bin"), "older");
    const auto seen = downloaded.seen();
    ASSERT_EQ(seen.size(), 1u);
    const auto received = std::static_pointer_cast<packet_group_send_file>(seen[0].spParam1);
    EXPECT_EQ(received->MsgId, L"m-1");
    EXPECT_EQ(received->FileState, 4);
    EXPECT_EQ(received->LocalPath, folder_.wide("into/plan(1).bin"));

    worker_threads().join_all();
    qel::data::irecv_file_info* record = nullptr;
    ASSERT_TRUE(services().recv_file_records->get_by_fileid(L"F-m-1", &record));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::wstring(record->msgid->c_str()), L"m-1");
    record->release();
}

// Without the peer-to-peer module a file to a person goes offline and its row offers no 发在线.
TEST_F(OfflineTransfer, WithoutThePeerModuleAnUploadOffersNoDirectTransfer) {
    ASSERT_EQ(services().peer_file, nullptr);
    const fs::path source = folder_.path() / "note.txt";
    std::ofstream(source, std::ios::binary) << "a note";
    transfer_row sender(qel::e_single_chat, L"7");
    sender.confirmed = true;
    auto upload = sender.add_item();
    ASSERT_TRUE(upload->SendFile(source.wstring()));
    EXPECT_EQ(sender.page, item::kOfflineUpload);
    EXPECT_EQ(sender.hidden, std::set<std::wstring>{L"btnSendOnline"});
    upload.reset();
    ASSERT_TRUE(uitest::pump_until([&] { return sender.items.empty(); }, 20000)) << "the item leaves when done";
}

TEST_F(OfflineTransfer, ADeclinedOfferMarksItsBubbleAndARecallRemovesItsItem) {
    transfer_row receiver(qel::e_single_chat, L"7");
    auto declined = receiver.add_item();
    ASSERT_TRUE(declined->SetPacket({0, 0, -1, L"", offered(false, L"a.txt", "aaa", L"m-2")}));
    declined->OnClick(L"btnOfflineRecivCancel");
    declined.reset();
    EXPECT_TRUE(receiver.items.empty());
    ASSERT_EQ(receiver.shown.size(), 1u);
    const auto bubble = std::dynamic_pointer_cast<packet_offline_file>(receiver.shown[0]);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->FileState, 3);
    EXPECT_EQ(bubble->MsgId, L"m-2");
    EXPECT_TRUE(receiver.sent.empty()) << "the sender is not told";

    auto recalled = receiver.add_item();
    auto kept = receiver.add_item();
    ASSERT_TRUE(recalled->SetPacket({0, 0, -1, L"", offered(false, L"b.txt", "bbb", L"m-gone")}));
    ASSERT_TRUE(kept->SetPacket({0, 0, -1, L"", offered(false, L"c.txt", "ccc", L"m-kept")}));
    recalled.reset();
    get_event_center().SendEvent(qel::kx::events::EVT_MESSAGE_RECALLED, 0);
    EXPECT_EQ(receiver.items.size(), 2u) << "a recall without its message changes nothing";
    qel::pub::ChatMessageImpl recall;
    recall.message = std::make_shared<parlo::types::MessageItem>(
        L"m-gone", 7, parlo::types::SessionType::User, 7, 1, parlo::types::MessageType::MSG_TYPE_RECALL);
    qel::kx::event_param payload;
    payload.obj1 = &recall;
    get_event_center().SendEvent(qel::kx::events::EVT_MESSAGE_RECALLED, 0, 0, &payload);
    ASSERT_EQ(receiver.items.size(), 1u);
    EXPECT_EQ(receiver.items[0]->msg_id(), L"m-kept");
}

TEST_F(OfflineTransfer, OfferedNamesReceivedAutomaticallyStayInTheReceiveFolder) {
    services().global_data->cfg_mgr->recv_file_all = 1;
    const fs::path outside = folder_.path() / "outside";
    fs::create_directories(outside);
    // "../../x" from the receive folder would be beside the test's folder.
    const fs::path escaped = folder_.path().parent_path() / "x";
    std::error_code error;
    const auto escaped_before = fs::last_write_time(escaped, error);
    const bool escaped_existed = !error;
    const struct {
        const wchar_t* offered;
        const char* lands;  // empty: refused
    } cases[] = {
        {L"../../x", "recv/x"}, {L"a\\..\\..\\y", "recv/y"}, {L"/x/z", "recv/z"}, {L"..", ""}, {L"", ""},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(qel::kx::utility::wide_to_utf8(c.offered));
        transfer_row receiver(qel::e_single_chat, L"7");
        auto offer = receiver.add_item();
        const std::string bytes = "bytes " + std::to_string(++number);
        ASSERT_TRUE(offer->SetPacket(
            {0, 0, -1, L"", offered(false, c.offered, bytes, L"n-" + std::to_wstring(number))}));
        offer.reset();
        if (*c.lands) {
            ASSERT_TRUE(uitest::pump_until([&] { return receiver.items.empty(); }, 20000));
            EXPECT_EQ(read_transferred_file(folder_.path() / c.lands), bytes);
            ASSERT_FALSE(receiver.tips.empty());
            EXPECT_EQ(receiver.tips.back().substr(0, 10), L"2 已自动接收文件“");
        } else {
            ASSERT_EQ(receiver.items.size(), 1u) << "a refused name waits to be declined";
            EXPECT_EQ(receiver.items[0]->state(), item::kOfflineAsked);
            ASSERT_FALSE(receiver.tips.empty());
            EXPECT_EQ(receiver.tips[0], std::wstring(L"3 文件名“") + c.offered + L"”不安全，已拒绝接收");
        }
    }
    EXPECT_EQ(files_below(folder_.path() / "recv"), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_TRUE(files_below(outside).empty());
    EXPECT_EQ(fs::exists(escaped), escaped_existed);
    if (escaped_existed) {
        EXPECT_EQ(fs::last_write_time(escaped), escaped_before);
    }
    EXPECT_FALSE(fs::exists("/x/z"));
}

}  // namespace
