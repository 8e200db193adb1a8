#pragma once

// The chat window of the signed-in bridge fixture (user 10086) with httpwrap.dll and filexfer.dll,
// against the loopback service's routing (its clock ahead on demand) and a file server of the
// service's HTTP side, and a second client, user 7 "张晓明": the SDK client program in a process
// of its own, signed in afresh for each test.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <peers/loopback/file_server.h>
#include <peers/loopback/group_store.h>
#include <peers/loopback/http_peer.h>
#include <peers/loopback/message_service.h>
#include <temp_folder.h>
#include <uitest/ui_driver.h>

#include "chat_window_fixture.h"
#include "client_process.h"
#include "hex_text.h"
#include "interface/module_ids.h"
#include "interface/pub/chat_message.h"
#include "talkpane/panel_expand_file_transfer.h"
#include "talkpane/panel_expand_main.h"
#include "talkpane/plugin_services.h"
#include "test_folders.h"

namespace chat_routing {

namespace ev = qel::kx::events;

inline constexpr const wchar_t* kPeer = L"7";
struct PeerAccount {
    uint32_t id;
    const char* token;
    const char* key;
};
inline constexpr PeerAccount kPeerAccount{7, "token-of-7-abcdefghijkl", "privatekey-of-7!"};
inline const char* const kKeysFile = test_folders::source("/resources/data/service_keys.ini");

using sdk_client_test::words;

inline std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool is_message(const bridge_test::HostEvent& event, const std::wstring& msg_id, parlo::types::MessageType type) {
    const auto& message =
        static_cast<const qel::pub::ChatMessageImpl*>(static_cast<qel::pub::IChatMessage*>(event.obj1.get()))->message;
    return message->msgId == msg_id && message->messageType == type;
}

class ChatRouting : public ChatWindowTest {
protected:
    // Once per program: GoogleTest sets a suite up again on each pass of --gtest_repeat, and the
    // file service, the modules and the message service live until the signed-in bridge's exit.
    static void SetUpTestSuite() {
        if (files_) return;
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
        peer_ = std::make_unique<sdk_client_test::ClientProcess>(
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

    // The peer runs a command that sends: the words of its report (sent <id> <code> <time>).
    std::vector<std::string> peer_runs(const std::string& command) { return peer_->report(command, "sent "); }
    // The peer sends `text` to the signed-in user: its id and the service's time.
    std::pair<std::string, std::string> peer_sends(const std::string& text) {
        const auto sent =
            peer_runs("send " + std::to_string(bridge_test::kUserId) + " 1 " + sdk_client_test::hex(text));
        EXPECT_EQ(sent.size(), 4u);
        if (sent.size() != 4u) return {};
        EXPECT_EQ(sent[2], "200");
        return {sent[1], sent[3]};
    }

    // The peer names a file by its content's MD5: each file a case sends differs in its first
    // bytes from every file sent before in the process, so a case run again offers a new file
    // rather than one this computer already received.
    static std::string distinct(std::string bytes) {
        static std::atomic<uint32_t> sent{0};
        const std::string mark = std::to_string(++sent) + ":";
        bytes.replace(0, std::min(mark.size(), bytes.size()), mark);
        return bytes;
    }

    // Makes `into` the receive folder and has the other client send `bytes` as its offline file
    // `name` to the open conversation; `id` is the file's message, handed to the plug-in.
    void peer_sends_file(const std::filesystem::path& into, const std::string& name, const std::string& bytes,
                         std::wstring& id) {
        std::filesystem::create_directories(into);
        {
            auto* settings = qel::talkpane::services().global_data->cfg_mgr.get();
            settings->lock();
            settings->file_trans_path->assign(into.wstring().c_str());
            settings->unlock();
        }
        const std::string md5 = files_->server.store().put(name, bytes);
        ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
        auto conversation = frame(0, kPeer);
        ASSERT_NE(conversation, nullptr);
        ASSERT_TRUE(uitest::pump_until([&] { return conversation->GetMidToolbar() != nullptr; }));
        const auto sent = peer_runs("file " + std::to_string(bridge_test::kUserId) + " " +
                                    sdk_client_test::hex(files_->server.stored_url(md5)) + " " +
                                    sdk_client_test::hex(name) + " " + std::to_string(bytes.size()) + " " + md5);
        ASSERT_EQ(sent.size(), 4u);
        ASSERT_EQ(sent[2], "200");
        id = widen(sent[1]);
        deliver_message(id, parlo::types::MessageType::MSG_TYPE_OFFLINE_FILE);
    }

    // The conversation's file list, null while it is closed.
    std::shared_ptr<qel::talkpane::panel_expand_file_transfer> transfer_list() {
        auto conversation = frame(0, kPeer);
        const auto& area = conversation ? conversation->GetExpandPanel() : nullptr;
        return area ? area->GetTab(qel::talkpane::panel_expand_main::EXPAND_TAB_FILE_TRANSFER, false) : nullptr;
    }

    // The file sent so (`peer_sends_file`), received from the chat window's file list as the user
    // does, until the download ended.
    void receive_peers_file(const std::filesystem::path& into, const std::string& name, const std::string& bytes,
                            std::wstring& id) {
        ASSERT_NO_FATAL_FAILURE(peer_sends_file(into, name, bytes, id));
        ASSERT_TRUE(uitest::pump_until([&] { return transfer_list() && transfer_list()->item_count() == 1; }))
            << "the offer waits in the chat window's file list";
        window().WindowImplBase::GetPaintManager().UpdateLayout();
        UiLib::CControlUI* receive = transfer_list()->GetRoot()->FindControl(L"btnReciveAll");
        ASSERT_NE(receive, nullptr);
        const UiLib::RECT& at = receive->GetPos();
        ASSERT_TRUE(uitest::click_at(window(), UiLib::POINT{(at.left + at.right) / 2, (at.top + at.bottom) / 2}));
        ASSERT_TRUE(uitest::pump_until([&] { return !transfer_list(); }, 60000)) << "the download ended";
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
    std::unique_ptr<sdk_client_test::ClientProcess> peer_;
};

}  // namespace chat_routing
