#include <QString>
#include <gtest/gtest.h>

#include "interface/data_interface.h"
#include "plugin_fixture.h"
#include "talkpane/custom_bodies.h"
#include "talkpane/plugin_services.h"
#include "talkpane/session_pack_manager.h"
#include "talkpane/util.h"

namespace {

using namespace qel::talkpane;
using namespace parlo::types;

// File messages whose state the received-file records of the local data store decide.
class StoredFileStates : public PluginTest {
protected:
    // A record of the messages below (message "m" of user 2001) unless `sender` and `msgid` say
    // otherwise.
    void store(const wchar_t* file_id, int32_t status, const wchar_t* name, const wchar_t* file_path,
               const wchar_t* download_path, int32_t offline, const std::wstring& sender = L"2001",
               const wchar_t* msgid = L"m") {
        auto* records = services().recv_file_records;
        ASSERT_NE(records, nullptr);
        void* made = nullptr;
        ASSERT_TRUE(host_.query_interface_ex(&made, qel::kx::module_ids::recstore,
                                             qel::kx::recstore_names::irecv_file_info));
        qel::kx::iface_holder<qel::data::irecv_file_info> record(
            static_cast<qel::data::irecv_file_info*>(made));
        record->fileid->assign(file_id);
        record->status = status;
        record->offline = offline;
        record->file_name->assign(name);
        record->file_path->assign(file_path);
        record->download_path->assign(download_path);
        record->msgid->assign(msgid);
        record->sender_id->assign(sender.c_str());
        ASSERT_TRUE(records->replace(record.get()));
    }

    static packet_ptr offline_file(const wchar_t* file_id, int32_t operation) {
        auto content = std::make_shared<MessageOfflineFile>();
        content->fileId = file_id;
        content->fileName = L"sent.txt";
        content->offlineOp = operation;
        auto item = std::make_shared<MessageItem>(L"m", 2001, SessionType::User, 2001, 1,
                                                  MessageType::MSG_TYPE_OFFLINE_FILE);
        item->content = content;
        return session_pack_manager::ContentToPacket(item);
    }

    static packet_ptr online_file(const wchar_t* fid) {
        auto content = std::make_shared<MessageCustom>();
        content->customType = custom_online_file;
        content->data =
            std::string(R"({"op_code":0,"fid":")") + std::string(fid, fid + wcslen(fid)) + R"("})";
        auto item = std::make_shared<MessageItem>(L"m", 2001, SessionType::User, 2001, 1,
                                                  MessageType::MSG_TYPE_CUSTOM);
        item->content = content;
        return session_pack_manager::ContentToPacket(item);
    }
    // A peer's message that its online file was received (op code 256, or another end state's)
    // naming `source` (and `destination`).
    static packet_ptr received_online_file(const std::wstring& fid, const std::wstring& source, int op_code = 256,
                                           const std::wstring& destination = {}) {
        auto content = std::make_shared<MessageCustom>();
        content->customType = custom_online_file;
        content->data = QString::fromStdWString(LR"({"op_code":)" + std::to_wstring(op_code) + LR"(,"fid":")" + fid +
                                                LR"(","src_file_name":")" + source + LR"(","dst_file_name":")" +
                                                destination + LR"("})")
                            .toStdString();
        auto item = std::make_shared<MessageItem>(L"m", 2001, SessionType::User, 2001, 1,
                                                  MessageType::MSG_TYPE_CUSTOM);
        item->content = content;
        return session_pack_manager::ContentToPacket(item);
    }
};

// The path of a received online file is the sender's text: the card may act on it only as this
// computer stored the file, or inside the user's receive folder.
TEST_F(StoredFileStates, AReceivedOnlineFileLiesWhereItWasStoredOrInsideTheReceiveFolder) {
    const std::wstring folder = folder_.wide("received") + L"/";
    auto* settings = services().global_data->cfg_mgr.get();
    settings->lock();
    settings->file_trans_path->assign(folder.c_str());
    settings->unlock();
    store(L"S1", 107, L"saved.bin", L"/elsewhere/", L"", 0);
    const struct {
        const wchar_t* fid;
        std::wstring source;
        std::wstring path;  // the packet's, empty: none
    } cases[] = {
        {L"R1", L"sub/a.txt", folder + L"sub/a.txt"},
        {L"R2", folder + L"b.txt", folder + L"b.txt"},
        {L"R3", folder + L"./c/../d.txt", folder + L"d.txt"},
        {L"R4", L"/etc/hostname", L""},
        {L"R5", L"../../etc/hostname", L""},
        {L"R6", folder + L"../outside.txt", L""},
        {L"S1", L"/etc/hostname", L"/elsewhere/saved.bin"},
    };
    for (const auto& row : cases) {
        const packet_ptr packet = received_online_file(row.fid, row.source);
        const auto* file = dynamic_cast<const packet_online_file*>(packet.get());
        ASSERT_NE(file, nullptr) << row.fid;
        EXPECT_EQ(file->OnlineState, 107) << row.fid;
        EXPECT_EQ(file->SrcFileName, row.path) << row.fid;
    }
}

// Every end state of an online file (received, receive failed, sent, send failed) and every offline
// and group file name a message gives is confined as it is read: a path of the user's files, a
// way out of the folder or a full sender path names nothing outside the receive folder.
TEST_F(StoredFileStates, EveryFileMessageNamesNothingOutsideTheReceiveFolder) {
    const std::wstring folder = folder_.wide("received") + L"/";
    auto* settings = services().global_data->cfg_mgr.get();
    settings->lock();
    settings->file_trans_path->assign(folder.c_str());
    settings->unlock();
    const std::wstring users_file = folder_.wide("home/notes.txt");
    const struct {
        std::wstring given;
        std::wstring online;   // an end state's source path
        std::wstring offline;  // an offline or group file's name
    } names[] = {
        {users_file, folder + L"notes.txt", L"notes.txt"},
        {L"../../home/notes.txt", folder + L"notes.txt", L"notes.txt"},
        {L"plan.txt", folder + L"plan.txt", L"plan.txt"},
        {L"..", L"", L""},
    };
    for (const auto& name : names) {
        for (const int op_code : {257, 258, 259}) {
            const packet_ptr packet = received_online_file(L"N1", name.given, op_code, name.given);
            const auto& file = dynamic_cast<const packet_online_file&>(*packet);
            EXPECT_EQ(file.SrcFileName, name.online) << op_code;
            EXPECT_TRUE(file.DstFileName.empty() || file.DstFileName.starts_with(folder)) << op_code;
        }
        for (const SessionType kind : {SessionType::User, SessionType::Group}) {
            auto content = std::make_shared<MessageOfflineFile>();
            content->fileId = L"N2";
            content->fileName = name.given;
            auto item = std::make_shared<MessageItem>(L"m", 2001, kind, 2001, 1, MessageType::MSG_TYPE_OFFLINE_FILE);
            item->content = content;
            const packet_ptr packet = session_pack_manager::ContentToPacket(item);
            EXPECT_EQ(dynamic_cast<const packet_base_offline&>(*packet).FileName, name.offline);
        }
    }
}

TEST_F(StoredFileStates, TheStoredRecordWinsOverTheOperationValue) {
    store(L"F1", 2, L"stored.txt", L"", L"/downloads", 1);
    const packet_ptr stored = offline_file(L"F1", 3);
    const auto& file = dynamic_cast<const packet_offline_file&>(*stored);
    EXPECT_EQ(file.FileState, 2);
    EXPECT_EQ(file.FileName, L"stored.txt");
    EXPECT_EQ(file.LocalPath, L"/downloads/stored.txt");

    const packet_ptr unknown = offline_file(L"F2", 3);
    EXPECT_EQ(dynamic_cast<const packet_offline_file&>(*unknown).FileState, 4);
    EXPECT_TRUE(dynamic_cast<const packet_offline_file&>(*unknown).LocalPath.empty());
}

// A message's file id is its sender's text, and the user's own sends are stored under the id the
// peer received: a record gives a message its state and path only when the record is that
// message's file (its sender's, and this message's, or one this computer received from that
// sender), never another sender's file or the user's own.
TEST_F(StoredFileStates, AStoredRecordIsTakenOnlyByTheMessageWhoseFileItIs) {
    const std::wstring me = get_my_id();
    ASSERT_NE(me, L"2001");
    const struct {
        const wchar_t* why;
        std::wstring sender;
        const wchar_t* msgid;
        int32_t status;
        bool taken;
    } offline[] = {
        {L"this message's", L"2001", L"m", 2, true},
        {L"the user's own send", me, L"m", 2, false},
        {L"the user's own send, stored without its sender", L"", L"m", 2, false},
        {L"another message of the sender's, not received", L"2001", L"other", 2, false},
        {L"a file received from the sender", L"2001", L"other", 4, true},
        {L"a file received from someone else", L"3003", L"m", 4, false},
    };
    int serial = 0;
    for (const auto& row : offline) {
        const std::wstring id = L"B" + std::to_wstring(++serial);
        store(id.c_str(), row.status, L"kept.txt", L"", L"/kept", 1, row.sender, row.msgid);
        const packet_ptr packet = offline_file(id.c_str(), 3);
        const auto& file = dynamic_cast<const packet_offline_file&>(*packet);
        EXPECT_EQ(file.LocalPath, row.taken ? L"/kept/kept.txt" : L"") << row.why;
    }
    const struct {
        const wchar_t* why;
        std::wstring sender;
        int32_t status;
        bool taken;
    } online[] = {
        {L"received from the sender", L"2001", 107, true},
        {L"sent by the sender", L"2001", 109, true},
        {L"the user's own send", me, 109, false},
        {L"the user's own receive from someone else", L"3003", 107, false},
    };
    for (const auto& row : online) {
        const std::wstring id = L"B" + std::to_wstring(++serial);
        store(id.c_str(), row.status, L"kept.bin", L"/kept/", L"", 0, row.sender, L"");
        const packet_ptr ended = received_online_file(id, L"given.bin");
        EXPECT_EQ(dynamic_cast<const packet_online_file&>(*ended).SrcFileName == L"/kept/kept.bin", row.taken)
            << row.why;
        const packet_ptr offered = online_file(id.c_str());
        EXPECT_EQ(dynamic_cast<const packet_online_file&>(*offered).OnlineState == row.status, row.taken) << row.why;
    }
}

TEST_F(StoredFileStates, OnlineOffersTakeAStoredEndState) {
    store(L"P1", 109, L"n.bin", L"/peer", L"", 0);
    store(L"P2", 105, L"m.bin", L"/peer", L"", 0);
    const packet_ptr ended = online_file(L"P1");
    EXPECT_EQ(dynamic_cast<const packet_online_file&>(*ended).OnlineState, 109);
    EXPECT_EQ(dynamic_cast<const packet_online_file&>(*ended).DstFileName, L"/peer/n.bin");
    const packet_ptr open = online_file(L"P2");
    EXPECT_EQ(dynamic_cast<const packet_online_file&>(*open).OnlineState, 101);
    EXPECT_TRUE(dynamic_cast<const packet_online_file&>(*open).DstFileName.empty());
}

}  // namespace
