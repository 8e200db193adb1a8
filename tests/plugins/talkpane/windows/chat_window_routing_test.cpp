// The chat window of one client against the local service's real routing and file server, with
// a second client (an SDK of its own in another process, user 7) at the other end: what the other
// client sends and recalls reaches the open conversation, a recall the service finds too late
// changes nothing on either side, its picture shows in the conversation and its 20-MiB offline
// file lands whole in the receive folder.
#include <QBuffer>
#include <QImage>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <peers/loopback/file_server.h>
#include <peers/loopback/file_store.h>
#include <peers/loopback/group_store.h>
#include <peers/loopback/http_peer.h>
#include <peers/loopback/message_service.h>
#include <uilib/window_geometry.h>
#include <uitest/ui_driver.h>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <sstream>
#include <temp_folder.h>

#include "chat_window_fixture.h"
#include "client_process.h"
#include "hex_text.h"
#include "interface/pub/chat_message.h"
#include "interface/pub/iim_im.h"
#include "interface/module_ids.h"
#include "talkpane/panel_expand_file_transfer.h"
#include "talkpane/panel_expand_main.h"
#include "talkpane/richtext/inline_objects.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/richtext/notice_items.h"
#include "talkpane/richtext/text_item.h"
#include "talkpane/plugin_services.h"
#include "talkpane/send_pipeline.h"
#include "view_rows.h"

namespace {

using namespace std::chrono_literals;
using sdk_client_test::ClientProcess;
namespace ev = qel::kx::events;

constexpr const wchar_t* kPeer = L"7";
struct PeerAccount {
    uint32_t id;
    const char* token;
    const char* key;
};
constexpr PeerAccount kPeerAccount{7, "token-of-7-abcdefghijkl", "privatekey-of-7!"};
constexpr const char* kKeysFile = QEL_SOURCE_DIR "/resources/data/service_keys.ini";

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> found;
    for (std::string word; in >> word;) found.push_back(word);
    return found;
}

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A picture of one colour, as PNG.
std::string png_of(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

bool is_message(const bridge_test::HostEvent& event, const std::wstring& msg_id, parlo::types::MessageType type) {
    const auto& message =
        static_cast<const qel::pub::ChatMessageImpl*>(static_cast<qel::pub::IChatMessage*>(event.obj1.get()))->message;
    return message->msgId == msg_id && message->messageType == type;
}

class ChatRouting : public ChatWindowTest {
protected:
    static void SetUpTestSuite() {
        auto& signed_in = bridge_test::SignedIn();
        ASSERT_TRUE(signed_in.signedIn);
        // Pictures and files come over HTTP: the plug-in finds both modules at its registration.
        ASSERT_NE(signed_in.bridge.host().load_dist_module("httpwrap.dll", qel::kx::module_ids::httpwrap), nullptr);
        ASSERT_NE(signed_in.bridge.host().load_dist_module("filexfer.dll", qel::kx::module_ids::filexfer), nullptr);
        ChatWindowTest::SetUpTestSuite();
        files_ = new file_service;
        signed_in.bridge.at_exit([] { delete files_; });
        // The service's clock runs `ahead_` in front of the system's, so a test can make a
        // message too old to recall without waiting.
        loopback::MessageServiceOptions options;
        options.clock = [] {
            const auto now = std::chrono::system_clock::now().time_since_epoch() + ahead_.load();
            return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
        };
        loopback::install_message_service(
            signed_in.lc,
            std::shared_ptr<loopback::ServiceStore>(&signed_in.bridge.store(), [](loopback::ServiceStore*) {}),
            std::make_shared<loopback::GroupStore>(), options);
        signed_in.bridge.accounts().add({kPeerAccount.id, kPeerAccount.token, kPeerAccount.key});
    }

    void SetUp() override {
        ChatWindowTest::SetUp();
        peer_ = std::make_unique<ClientProcess>(
            std::vector<std::string>{"--keys", kKeysFile, "--home", folder_ / "home-7", "--lc-port",
                                     std::to_string(bridge().lc.port()), "--rpc-port",
                                     std::to_string(bridge().bridge.rpc().port()), "--user", "7", "--token",
                                     kPeerAccount.token, "--key", kPeerAccount.key},
            folder_ / "client.txt");
        ASSERT_EQ(peer_->wait_prefix("login "), "login 200");
    }

    void TearDown() override {
        peer_.reset();
        ChatWindowTest::TearDown();
    }

    // The peer sends `text` to the signed-in user: its id and the service's time.
    std::pair<std::string, std::string> peer_sends(const std::string& text) {
        const std::size_t before = peer_->lines().size();
        peer_->command("send " + std::to_string(bridge_test::kUserId) + " 1 " + sdk_client_test::hex(text));
        const auto sent = words(peer_->wait_line([](const std::string& line) { return line.rfind("sent ", 0) == 0; },
                                                 before));
        EXPECT_EQ(sent.size(), 4u);
        if (sent.size() != 4u) return {};
        EXPECT_EQ(sent[2], "200");
        return {sent[1], sent[3]};
    }

    // The message `msg_id` of kind `type` that the bridge posted as received, handed over.
    void deliver_message(const std::wstring& msg_id, parlo::types::MessageType type) {
        deliver(ev::EVT_RECV_MESSAGE,
                [&](const bridge_test::HostEvent& event) { return is_message(event, msg_id, type); });
    }

    // The service's HTTP side with its file server.
    struct file_service {
        file_service() { EXPECT_NE(peer.start(), 0); }
        peers::loopback::http_peer peer;
        peers::loopback::file_server server{peer};
    };

    static inline std::atomic<std::chrono::microseconds> ahead_{std::chrono::microseconds(0)};
    static inline file_service* files_ = nullptr;
    TempFolder folder_;
    std::unique_ptr<ClientProcess> peer_;
};

TEST_F(ChatRouting, TheOtherClientsMessageAndItsRecallReachTheOpenConversation) {
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    const auto [id, time] = peer_sends("你好，世界");
    ASSERT_FALSE(id.empty());
    deliver_message(widen(id), parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    auto& peer_view = view(0, kPeer);
    auto* bubble = dynamic_cast<UiLib::RichUI::CTextItem*>(UiLib::RichUI::FindMsgItem(peer_view, widen(id)));
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->TextUnits(), QString::fromStdWString(L"你好，世界"));
    EXPECT_EQ(view_rows::message_ids(peer_view), std::vector<std::wstring>{widen(id)});

    const std::size_t before = peer_->lines().size();
    peer_->command("recall " + id);
    EXPECT_EQ(peer_->wait_line([&](const std::string& line) { return line.rfind("recalled " + id, 0) == 0; }, before),
              "recalled " + id + " 200");
    deliver_message(widen(id), parlo::types::MessageType::MSG_TYPE_RECALL);
    EXPECT_NE(dynamic_cast<UiLib::RichUI::CRevokeMsgItem*>(UiLib::RichUI::FindMsgItem(peer_view, widen(id))), nullptr)
        << "the recall line took the bubble's place";
    EXPECT_EQ(view_rows::notice_texts(peer_view), std::vector<std::wstring>{L"张晓明 撤回了一条消息"});
}

TEST_F(ChatRouting, ARecallPastTheServicesLimitLeavesTheBubbleOnBothSides) {
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    const size_t records_before = bridge().lc.records().size();
    frame(0, kPeer)->SetInputText(L"晚了");
    ASSERT_TRUE(frame(0, kPeer)->DoSendMessage());
    const auto sent = received_after(records_before, proto::CID_SendMsg);
    proto::SendMsgRequest request;
    ASSERT_TRUE(sent && sent->read(request));
    const std::string id = request.payload().msg_id();
    ASSERT_NE(peer_->wait_prefix("received " + id), "") << "the peer got the message";

    ahead_ = ahead_.load() + std::chrono::microseconds(std::chrono::minutes(11));
    qel::talkpane::session_pack_manager::revoke_message(widen(id), qel::e_single_chat, kPeer, 9);
    int32_t code = 0;
    deliver(ev::EVT_RECALL_MESSAGE_RESULT, [&](const bridge_test::HostEvent& event) {
        const auto* result =
            event.obj2 ? static_cast<qel::pub::RevokeMessageImpl*>(static_cast<qel::pub::IRevokeMessage*>(event.obj2.get()))
                       : nullptr;
        if (!result || result->msgId != widen(id)) return false;
        code = result->code;
        return true;
    });
    EXPECT_EQ(code, static_cast<int32_t>(loopback::kRecallTooLate));
    EXPECT_NE(dynamic_cast<UiLib::RichUI::CTextItem*>(UiLib::RichUI::FindMsgItem(view(0, kPeer), widen(id))), nullptr);
    EXPECT_TRUE(view_rows::notice_texts(view(0, kPeer)).empty());
    peer_->command("stored " + id);
    const auto stored = words(peer_->wait_prefix("stored " + id));
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored[2], "1") << "the peer keeps the message, not a recall";
}

TEST_F(ChatRouting, TheOtherClientsPictureShowsInTheOpenConversation) {
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    UiLib::MoveWindow(window().GetHWND(), 0, 0, 700, 560);
    const QColor colour(30, 120, 200);
    const std::string png = png_of(48, 32, colour);
    const std::string url = files_->server.picture_url(files_->server.store().put("blue.png", png), "png");
    const std::size_t before = peer_->lines().size();
    peer_->command("picture " + std::to_string(bridge_test::kUserId) + " " + sdk_client_test::hex(url) + " 48 32");
    const auto sent = words(peer_->wait_line([](const std::string& line) { return line.rfind("sent ", 0) == 0; }, before));
    ASSERT_EQ(sent.size(), 4u);
    ASSERT_EQ(sent[2], "200");
    const std::wstring id = widen(sent[1]);
    deliver_message(id, parlo::types::MessageType::MSG_TYPE_RICH_TEXT);

    auto& peer_view = view(0, kPeer);
    UiLib::RichUI::CImageOLEImpl* shown = nullptr;
    ASSERT_TRUE(uitest::pump_until(
        [&] {
            shown = nullptr;
            if (auto* bubble = dynamic_cast<UiLib::RichUI::CTextItem*>(UiLib::RichUI::FindMsgItem(peer_view, id)))
                for (const auto& [position, piece] : bubble->Pieces())
                    if (auto* picture = dynamic_cast<UiLib::RichUI::CImageOLEImpl*>(piece.get())) shown = picture;
            return shown && shown->load_state() == UiLib::RichUI::picture_loaded &&
                   read_all(std::filesystem::path(shown->text())) == png;
        },
        20000))
        << "the picture was fetched from the service";
    uitest::pump_for(50);
    const QImage grab = uitest::grab(window()).convertToFormat(QImage::Format_ARGB32);
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/routed_picture.png"), "PNG");
    int painted = 0;
    for (int y = 0; y < grab.height(); ++y)
        for (int x = 0; x < grab.width(); ++x) {
            const QColor seen(grab.pixel(x, y));
            painted += std::abs(seen.red() - colour.red()) + std::abs(seen.green() - colour.green()) +
                           std::abs(seen.blue() - colour.blue()) <
                       12;
        }
    EXPECT_GE(painted, 48 * 32 * 9 / 10) << "the picture is drawn in the conversation";
}

TEST_F(ChatRouting, TheOtherClientsTwentyMebibyteOfflineFileIsReceivedWhole) {
    const std::filesystem::path into = folder_.path() / "received";
    std::filesystem::create_directories(into);
    {
        auto* settings = qel::talkpane::services().global_data->cfg_mgr.get();
        settings->lock();
        settings->file_trans_path->assign(into.wstring().c_str());
        settings->unlock();
    }
    std::string bytes(20u << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    const std::string md5 = files_->server.store().put("report.bin", bytes);
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    auto conversation = frame(0, kPeer);
    ASSERT_NE(conversation, nullptr);
    ASSERT_TRUE(uitest::pump_until([&] { return conversation->GetMidToolbar() != nullptr; }));
    const std::size_t before = peer_->lines().size();
    peer_->command("file " + std::to_string(bridge_test::kUserId) + " " +
                   sdk_client_test::hex(files_->server.stored_url(md5)) + " " + sdk_client_test::hex("report.bin") +
                   " " + std::to_string(bytes.size()) + " " + md5);
    const auto sent = words(peer_->wait_line([](const std::string& line) { return line.rfind("sent ", 0) == 0; }, before));
    ASSERT_EQ(sent.size(), 4u);
    ASSERT_EQ(sent[2], "200");
    deliver_message(widen(sent[1]), parlo::types::MessageType::MSG_TYPE_OFFLINE_FILE);
    const auto transfer_list = [&] {
        const auto& area = conversation->GetExpandPanel();
        return area ? area->GetTab(qel::talkpane::panel_expand_main::EXPAND_TAB_FILE_TRANSFER, false) : nullptr;
    };
    ASSERT_TRUE(uitest::pump_until([&] { return transfer_list() && transfer_list()->item_count() == 1; }))
        << "the offer waits in the chat window's file list";
    window().WindowImplBase::GetPaintManager().UpdateLayout();
    UiLib::CControlUI* receive = transfer_list()->GetRoot()->FindControl(L"btnReciveAll");
    ASSERT_NE(receive, nullptr);
    const UiLib::RECT& at = receive->GetPos();
    ASSERT_TRUE(uitest::click_at(window(), UiLib::POINT{(at.left + at.right) / 2, (at.top + at.bottom) / 2}));
    ASSERT_TRUE(uitest::pump_until([&] { return !transfer_list(); }, 60000)) << "the download ended";
    EXPECT_EQ(peers::loopback::md5_hex(read_all(into / "report.bin")), md5);
}

}  // namespace
