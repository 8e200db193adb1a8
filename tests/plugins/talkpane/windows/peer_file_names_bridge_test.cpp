// Names and paths of files that peers' messages give, through the real bridge, SDK, filexfer and
// httpwrap against the loopback service: every kind and state lands only inside the receive
// folder, under a free name, and never writes to a file of the user's.
#include <filesystem>
#include <fstream>
#include <proto/CustomMessage.pb.h>
#include <proto/MessageType.pb.h>
#include <proto/OfflineFileMessage.pb.h>
#include <uilib/language.h>

#include "offline_files_fixture.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/info_card_items.h"
#include "talkpane/tracked_threads.h"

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
    // Read once, the message is among the conversation's stored ones when it opens again; the
    // view's page of them comes as the host's event.
    ASSERT_NE(open(qel::e_single_chat, L"7"), nullptr);
    close_chat_window();
    auto& host = bridge().bridge.host();
    size_t routed = host.events(ev::EVT_GET_MESSAGE_RECORD_SUCCESS).size();
    auto frame = open(qel::e_single_chat, L"7");
    ASSERT_NE(frame, nullptr);
    UiLib::RichUI::CFileRichItem* card = nullptr;
    ASSERT_TRUE(uitest::pump_until([&] {
        const auto pages = host.events(ev::EVT_GET_MESSAGE_RECORD_SUCCESS);
        for (; routed < pages.size(); ++routed)
            plugin_->on_event(ev::type_service, ev::EVT_GET_MESSAGE_RECORD_SUCCESS, pages[routed].wparam,
                              pages[routed].lparam, nullptr);
        card = dynamic_cast<UiLib::RichUI::CFileRichItem*>(
            UiLib::RichUI::FindMsgItem(*frame->GetBubbleView(), L"online-258"));
        return card != nullptr;
    }));
    EXPECT_EQ(card->m_sLocalPath, (into_ / "notes.txt").wstring())
        << "the card's file lies in the receive folder";
    UiLib::RichUI::CRichButton* again = nullptr;
    for (const auto& record : card->Buttons())
        if (auto* button = dynamic_cast<UiLib::RichUI::CRichButton*>(record->button);
            button && button->GetButtonKind() == 3)
            again = button;
    ASSERT_NE(again, nullptr) << "the card offers to receive again";

    // Where the button lies is the painting's business; the click is this test's.
    const UiLib::RECT at{0, 0, 24, 24};
    again->SetPos(at);
    UiLib::TEventUI press;
    press.ptMouse = UiLib::POINT{12, 12};
    press.pSender = again;
    press.Type = UiLib::UIEVENT_BUTTONDOWN;
    again->DoEvent(press);
    press.Type = UiLib::UIEVENT_BUTTONUP;
    again->DoEvent(press);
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

}  // namespace
