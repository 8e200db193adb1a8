// Names and paths of files that peers' messages give, through the real bridge, SDK, filexfer and
// httpwrap against the loopback service: every kind and state lands only inside the receive
// folder, under a free name, and never writes to a file of the user's.
#include <filesystem>
#include <fstream>
#include <peers/loopback/http_peer.h>
#include <proto/CustomMessage.pb.h>
#include <sys/stat.h>
#include <proto/MessageType.pb.h>
#include <proto/OfflineFileMessage.pb.h>
#include <uilib/language.h>
#include <uitest/file_dialog_answer.h>

#include "framework/partial_file.h"
#include "offline_files_fixture.h"
#include "talkpane/data_manager.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/info_card_items.h"
#include "talkpane/worker_threads.h"
#include "talkpane/util.h"

namespace {

using namespace talkpane_bridge;
namespace fs = std::filesystem;

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> entries_of(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PeerFileNames : public OfflineFilesThroughBridge {
protected:
    void SetUp() override {
        OfflineFilesThroughBridge::SetUp();
        into_ = folder_ / "received";
        home_ = folder_ / "home";
        fs::create_directories(into_);
        fs::create_directories(home_);
        std::ofstream(into_ / "plan.txt") << "older";
        std::ofstream(home_ / "notes.txt") << users_bytes;
        auto* settings = services().global_data->cfg_mgr.get();
        settings->lock();
        settings->file_trans_path->assign(into_.wstring().c_str());
        settings->unlock();
    }
    void TearDown() override {
        OfflineFilesThroughBridge::TearDown();
        std::error_code ignored;
        fs::remove_all(into_, ignored);
        fs::remove_all(home_, ignored);
    }
    // The user's own file, which no message may reach.
    void expect_users_file_untouched() {
        EXPECT_EQ(bytes_of(home_ / "notes.txt"), users_bytes);
        EXPECT_EQ(entries_of(home_), std::vector<std::string>{"notes.txt"});
        EXPECT_EQ(bytes_of(into_ / "plan.txt"), "older");
    }

    // The conversation's view page that holds `msg_id`, read back from the store: the message is
    // read once (a conversation opened and closed), then the conversation opens again.
    UiLib::RichUI::CFileRichItem* stored_card(int32_t chat, const wchar_t* session, const wchar_t* msg_id,
                                              std::shared_ptr<frame_chat>& frame) {
        EXPECT_NE(open(chat, session), nullptr);
        close_chat_window();
        auto& host = bridge().bridge.host();
        size_t routed = host.events(ev::EVT_GET_MESSAGE_RECORD_SUCCESS).size();
        frame = open(chat, session);
        if (!frame) return nullptr;
        UiLib::RichUI::CFileRichItem* card = nullptr;
        EXPECT_TRUE(uitest::pump_until([&] {
            const auto pages = host.events(ev::EVT_GET_MESSAGE_RECORD_SUCCESS);
            for (; routed < pages.size(); ++routed)
                plugin_->on_event(ev::type_service, ev::EVT_GET_MESSAGE_RECORD_SUCCESS, pages[routed].wparam,
                                  pages[routed].lparam, nullptr);
            card = dynamic_cast<UiLib::RichUI::CFileRichItem*>(
                UiLib::RichUI::FindMsgItem(*frame->GetBubbleView(), msg_id));
            return card != nullptr;
        }));
        return card;
    }
    // The card's buttons of `kind`s (1 open, 2 open folder, 3 receive again, 4 save as, 5
    // download, 9 copy), first one first.
    static UiLib::RichUI::CRichButton* button_of(UiLib::RichUI::CFileRichItem& card, std::initializer_list<int> kinds) {
        for (const auto& record : card.Buttons())
            if (auto* button = dynamic_cast<UiLib::RichUI::CRichButton*>(record->button))
                for (const int kind : kinds)
                    if (button->GetButtonKind() == kind) return button;
        return nullptr;
    }
    // Where the button lies is the painting's business; the click is this test's.
    static void press(UiLib::RichUI::CRichButton& button) {
        button.SetPos(UiLib::RECT{0, 0, 24, 24});
        UiLib::TEventUI press;
        press.ptMouse = UiLib::POINT{12, 12};
        press.pSender = &button;
        press.Type = UiLib::UIEVENT_BUTTONDOWN;
        button.DoEvent(press);
        press.Type = UiLib::UIEVENT_BUTTONUP;
        button.DoEvent(press);
    }

    static constexpr const char* users_bytes = "thirty bytes of the user's own";
    fs::path into_;
    fs::path home_;
};

// A peer's online-file message in the "sent" state (op code 258) naming a file of the user's:
// its card offers 重新接收, and the click writes nothing but inside the receive folder.
TEST_F(PeerFileNames, ASentOnlineFileNamingAFileOfTheUsersWritesNothingOutsideTheReceiveFolder) {
    const std::string users_file = (home_ / "notes.txt").string();
    proto::CustomMessage body;
    body.set_custom_type(1);
    body.set_data(R"({"op_code":258,"fid":"F-258","is_folder":0,"src_file_name":")" + users_file +
                  R"(","dst_file_name":")" + users_file + R"(","file_size":30})");
    ASSERT_TRUE(push_to_group("online-258", proto::MSG_TYPE_CUSTOM, body.SerializeAsString(),
                              {ev::EVT_RECV_MESSAGE}, 0));
    std::shared_ptr<frame_chat> frame;
    UiLib::RichUI::CFileRichItem* card = stored_card(qel::e_single_chat, L"7", L"online-258", frame);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->m_sLocalPath, (into_ / "notes.txt").wstring())
        << "the card's file lies in the receive folder";
    UiLib::RichUI::CRichButton* again = button_of(*card, {3});
    ASSERT_NE(again, nullptr) << "the card offers to receive again";
    press(*again);
    // The card has no download address: the receive is listed, fails, and leaves the list.
    ASSERT_NE(transfer_list(*frame), nullptr) << "the click started a receive";
    ASSERT_TRUE(uitest::pump_until([&] { return !transfer_list(*frame); }, 20000));
    worker_threads().join_all();
    expect_users_file_untouched();
    EXPECT_EQ(entries_of(into_), std::vector<std::string>{"plan.txt"}) << "a failed receive leaves nothing";
}

// Offline files of a peer and of a group member, named by a full path of the user's file, a way
// out of the folder and the name of a file the receive folder holds: each is received into the
// receive folder under a free name of its own.
TEST_F(PeerFileNames, OfflineAndGroupFilesLandInTheReceiveFolderUnderAFreeName) {
    add_tribe(30001, L"项目组");
    const struct {
        const char* name;
        std::string given;
        std::string lands_as;
    } names[] = {
        {"a full path", (home_ / "notes.txt").string(), "notes.txt"},
        {"a way out", "../home/notes.txt", "notes(1).txt"},
        {"an existing name", "plan.txt", "plan(1).txt"},
    };
    const struct {
        const char* name;
        int32_t chat;
        const wchar_t* session;
        uint32_t group;
    } kinds[] = {{"peer", qel::e_single_chat, L"7", 0}, {"group", qel::e_tribe_chat, L"30001", 30001}};
    int serial = 0;
    for (const auto& kind : kinds) {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(into_))
            if (entry.path().filename() != "plan.txt") fs::remove(entry.path(), ignored);
        auto frame = open(kind.chat, kind.session);
        ASSERT_NE(frame, nullptr);
        for (const auto& name : names) {
            const std::string msg_id = std::string("peer-file-") + std::to_string(++serial);
            const std::string bytes = pattern(4096, serial);
            const std::string md5 = server_.store().put("stored-" + msg_id, bytes);
            proto::OfflineFileMessage body;
            body.set_file_id("F-" + msg_id);
            body.set_file_url(server_.stored_url(md5));
            body.set_file_name(name.given);
            body.set_file_size(bytes.size());
            body.set_offline_op(proto::OfflineFileOp_1);
            body.set_file_md5(md5);
            ASSERT_TRUE(push_to_group(msg_id, proto::MSG_TYPE_OFFLINE_FILE, body.SerializeAsString(),
                                      {ev::EVT_RECV_MESSAGE}, kind.group))
                << kind.name << ", " << name.name;
            ASSERT_TRUE(uitest::pump_until([&] { return transfer_list(*frame) != nullptr; }))
                << kind.name << ", " << name.name;
            ASSERT_TRUE(click(*transfer_list(*frame), L"btnReciveAll"));
            ASSERT_TRUE(uitest::pump_until([&] { return !transfer_list(*frame); }, 20000));
            worker_threads().join_all();
            EXPECT_EQ(bytes_of(into_ / name.lands_as), bytes) << kind.name << ", " << name.name;
            expect_users_file_untouched();
        }
    }
}

// The user's own file sent to a group is stored under the file id its members received. A
// member's file message naming that id is the member's file, not the user's: its card names no
// file of the user's and opens, shows or copies none, and its receive (the file still there, or
// moved away so that the card would offer to fetch it again) writes into the receive folder only.
TEST_F(PeerFileNames, AMembersFileUnderTheIdOfTheUsersOwnSendNamesNoneOfTheUsersFiles) {
    add_tribe(30001, L"项目组");
    const struct {
        const char* name;
        bool moved_away;
    } cases[] = {{"the user's file in place", false}, {"the user's file moved away", true}};
    int serial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++serial;
        const std::string own_name = "report" + std::to_string(serial) + ".bin";
        const std::string own_bytes = pattern(3000, 40 + serial);
        std::ofstream(home_ / own_name, std::ios::binary) << own_bytes;
        std::shared_ptr<frame_chat> frame = open(qel::e_tribe_chat, L"30001");
        ASSERT_NE(frame, nullptr);
        const size_t before = received_chats(bridge().lc).size();
        {
            uitest::file_dialog_answer chosen(home_, {own_name});
            ASSERT_TRUE(click(*frame->GetMidToolbar(), L"btnFile"));
            ASSERT_TRUE(chosen.shown);
        }
        ASSERT_TRUE(uitest::pump_until([&] { return received_chats(bridge().lc).size() == before + 1; },
                                       upload_limit_ms));
        ASSERT_TRUE(uitest::pump_until([&] { return !transfer_list(*frame); }, 10000));
        worker_threads().join_all();
        proto::OfflineFileMessage own;
        ASSERT_TRUE(own.ParseFromString(received_chats(bridge().lc).back().payload().content()));
        ASSERT_FALSE(own.file_id().empty());
        if (c.moved_away) fs::rename(home_ / own_name, folder_ / own_name);

        const std::string msg_id = "same-id-" + std::to_string(serial);
        const std::string members_bytes = pattern(5000, 60 + serial);
        const std::string md5 = server_.store().put(own_name, members_bytes);
        proto::OfflineFileMessage body;
        body.set_file_id(own.file_id());
        body.set_file_url(server_.stored_url(md5));
        body.set_file_name(own_name);
        body.set_file_size(members_bytes.size());
        body.set_offline_op(proto::OfflineFileOp_1);
        body.set_file_md5(md5);
        frame.reset();
        close_chat_window();
        ASSERT_TRUE(push_to_group(msg_id, proto::MSG_TYPE_OFFLINE_FILE, body.SerializeAsString(),
                                  {ev::EVT_RECV_MESSAGE}));
        {
            // What the received message left in the store, which its card is read back from.
            qel::data::irecv_file_info* stored = nullptr;
            EXPECT_TRUE(services().recv_file_records->get_by_fileid(widen(own.file_id()).c_str(), &stored));
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(std::wstring(stored->msgid->c_str()), widen(msg_id));
            EXPECT_EQ(std::wstring(stored->download_path->c_str()).find(home_.wstring()), std::wstring::npos)
                << "the member's file is stored as the user's";
            stored->release();
        }
        UiLib::RichUI::CFileRichItem* card = stored_card(qel::e_tribe_chat, L"30001", widen(msg_id).c_str(), frame);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->m_sLocalPath.find(home_.wstring()), std::wstring::npos)
            << "the card names the user's file: " << qel::kx::utility::wide_to_utf8(card->m_sLocalPath);
        EXPECT_EQ(button_of(*card, {1, 2, 9}), nullptr) << "open, open folder or copy of the user's file";
        UiLib::RichUI::CRichButton* receive = button_of(*card, {3, 5});
        ASSERT_NE(receive, nullptr) << "the card offers to receive the member's file";
        press(*receive);
        ASSERT_TRUE(uitest::pump_until([&] { return fs::exists(into_ / own_name) && !transfer_list(*frame); }, 20000));
        worker_threads().join_all();
        EXPECT_EQ(bytes_of(into_ / own_name), members_bytes) << "received into the receive folder";
        if (c.moved_away) {
            EXPECT_FALSE(fs::exists(home_ / own_name)) << "nothing written where the user's file was";
        } else {
            EXPECT_EQ(bytes_of(home_ / own_name), own_bytes);
            fs::remove(home_ / own_name);
        }
        expect_users_file_untouched();
        frame.reset();
        close_chat_window();
    }
}

// The user's own online file is stored as sent (109) under the file id the peer was offered. The
// peer's online-file messages naming that id in an end state (received 256, sent 258) name the
// peer's file: their cards lie inside the receive folder, not on the user's file.
TEST_F(PeerFileNames, APeersOnlineFileUnderTheIdOfTheUsersOwnSendNamesNoneOfTheUsersFiles) {
    const std::wstring users_file = (home_ / "notes.txt").wstring();
    auto sent = std::make_shared<packet_online_file>();
    sent->SenderId = get_my_id();
    sent->Fid = L"own-online-1";
    sent->OnlineState = 109;
    sent->SrcFileName = users_file;
    sent->DstFileName = users_file;
    sent->SessionId = L"7";
    sent->SessionType = 1;
    ASSERT_TRUE(data_manager::insert_file(sent)) << "stored as the transfer list stores a sent file";
    for (const int op_code : {256, 258}) {
        SCOPED_TRACE(op_code);
        const std::string msg_id = "online-same-id-" + std::to_string(op_code);
        proto::CustomMessage body;
        body.set_custom_type(1);
        body.set_data(R"({"op_code":)" + std::to_string(op_code) +
                      R"(,"fid":"own-online-1","is_folder":0,"src_file_name":"notes.txt","dst_file_name":"notes.txt","file_size":30})");
        ASSERT_TRUE(push_to_group(msg_id, proto::MSG_TYPE_CUSTOM, body.SerializeAsString(), {ev::EVT_RECV_MESSAGE}, 0));
        std::shared_ptr<frame_chat> frame;
        UiLib::RichUI::CFileRichItem* card = stored_card(qel::e_single_chat, L"7", widen(msg_id).c_str(), frame);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->m_sLocalPath, (into_ / "notes.txt").wstring()) << "the card's file lies in the receive folder";
        frame.reset();
        close_chat_window();
    }
    expect_users_file_untouched();
}

// The hidden part files of `folder`.
std::vector<std::string> parts_in(const fs::path& folder) {
    std::vector<std::string> parts;
    for (const std::string& name : entries_of(folder))
        if (name.starts_with(".") && name.find(".part-") != std::string::npos) parts.push_back(name);
    return parts;
}

// A member's file received while the service holds its answer part-way, as a crash then would
// leave it: nothing lies under the file's name, the download has one part file, and a part a run
// that ended left in the receive folder went when the receive began, while another download's
// stays. Once whole the file is there, and its part is not.
TEST_F(PeerFileNames, AReceiveUnderWayLeavesNoFileUnderItsNameAndOnePart) {
    add_tribe(30001, L"项目组");
    // Each folder is looked through once per process: a fresh one each pass.
    static int pass = 0;
    const fs::path into = folder_ / ("receive_" + std::to_string(++pass));
    fs::create_directories(into);
    std::ofstream(into / "big100.bin") << "first";
    std::ofstream(into / "big100(1).bin") << "second";
    const std::string ended_part = ".big100(2).bin.part-Ab12Cd";
    std::ofstream(into / ended_part) << "bytes of a run that ended";
    ASSERT_EQ(::chmod((into / ended_part).c_str(), 0600), 0);
    qel::kx::utility::partial_file other((into / "other.bin").string());
    ASSERT_NE(other.open(), nullptr);
    const std::string other_part = fs::path(other.temporary_path()).filename().string();
    {
        auto* settings = services().global_data->cfg_mgr.get();
        settings->lock();
        settings->file_trans_path->assign(into.wstring().c_str());
        settings->unlock();
    }
    const std::string bytes = pattern(256 * 1024, 77);
    constexpr size_t held_after = 64 * 1024;
    peers::loopback::scripted_answer answer;
    answer.body = bytes;
    peer_.script("/held/big100.bin", answer);
    peer_.hold_path("/held/big100.bin", held_after);
    auto frame = open(qel::e_tribe_chat, L"30001");
    ASSERT_NE(frame, nullptr);
    proto::OfflineFileMessage body;
    body.set_file_id("F-held-1");
    body.set_file_url(peer_.url("/held/big100.bin"));
    body.set_file_name("big100.bin");
    body.set_file_size(bytes.size());
    body.set_offline_op(proto::OfflineFileOp_1);
    ASSERT_TRUE(push_to_group("held-1", proto::MSG_TYPE_OFFLINE_FILE, body.SerializeAsString(), {ev::EVT_RECV_MESSAGE}));
    ASSERT_TRUE(uitest::pump_until([&] { return transfer_list(*frame) != nullptr; }));
    ASSERT_TRUE(click(*transfer_list(*frame), L"btnReciveAll"));

    // The bytes before the hold reach the part (all but what the stream still buffers).
    const auto written = [&] {
        for (const std::string& name : parts_in(into)) {
            std::error_code ignored;
            if (name.find("big100(2).bin.part-") != std::string::npos &&
                fs::file_size(into / name, ignored) >= held_after / 2)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(uitest::pump_until(written, 20000));
    EXPECT_FALSE(fs::exists(into / "big100(2).bin")) << "a file under the final name before it is whole";
    const auto parts = parts_in(into);
    EXPECT_EQ(std::count_if(parts.begin(), parts.end(),
                            [](const std::string& name) { return name.find("big100(2).bin.part-") != std::string::npos; }),
              1)
        << "the download's part files: " << ::testing::PrintToString(parts);
    EXPECT_EQ(std::count(parts.begin(), parts.end(), ended_part), 0) << "the ended run's part is left";
    EXPECT_EQ(std::count(parts.begin(), parts.end(), other_part), 1) << "a live download's part went";

    peer_.release_path("/held/big100.bin");
    ASSERT_TRUE(uitest::pump_until([&] { return !transfer_list(*frame); }, 20000));
    worker_threads().join_all();
    EXPECT_EQ(bytes_of(into / "big100(2).bin"), bytes);
    EXPECT_EQ(parts_in(into), std::vector<std::string>{other_part});
    frame.reset();
    close_chat_window();
}

}  // namespace
