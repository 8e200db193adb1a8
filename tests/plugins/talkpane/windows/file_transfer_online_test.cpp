// Peer-to-peer transfer of list items through the stand-in module loaded as
// "idll.peerfile.dll": offer, accept, progress and result on both sides, a broken reception that
// leaves a resume record and trailer, its continuation, and the plug-in without the module.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <uilib/language.h>
#include <uitest/ui_driver.h>

#include "fake_peerfile_control.h"
#include "framework/text.h"
#include "interface/data_interface.h"
#include "interface/ipeerfile.h"
#include "interface/module_exports.h"
#include "interface/talkpane_interface.h"
#include "plugin_fixture.h"
#include "talkpane/plugin_services.h"
#include "talkpane/resume_lookup.h"
#include "talkpane/worker_threads.h"
#include "talkpane_test_support.h"
#include "transfer_row.h"
#include "winport/module.h"
#include "test_folders.h"

namespace {

using namespace qel::talkpane;
namespace fs = std::filesystem;
using online_item = listitem_file_transfer;

std::string read_whole_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The online-file message as the other side receives it.
std::shared_ptr<packet_online_file> delivered(const packet_ptr& sent, const std::wstring& sender,
                                              const std::wstring& msg_id) {
    const auto& from = dynamic_cast<const packet_online_file&>(*sent);
    auto packet = std::make_shared<packet_online_file>();
    packet->SenderId = sender;
    packet->MsgId = msg_id;
    packet->OnlineState = from.OnlineState;
    packet->Fid = from.Fid;
    packet->IsFolder = from.IsFolder;
    packet->SrcFileName = from.SrcFileName;
    packet->IpAddress = from.IpAddress;
    packet->FileSize = from.FileSize;
    packet->FileTime = from.FileTime;
    packet->FileOffset = from.FileOffset;
    packet->Version = from.Version;
    return packet;
}

int32_t state_of(const packet_ptr& packet) {
    const auto* online = dynamic_cast<const packet_online_file*>(packet.get());
    return online ? online->OnlineState : -1;
}

class OnlineTransfer : public PluginTest {
protected:
    struct item_ptr_holder {
        std::shared_ptr<online_item> sending;
        std::shared_ptr<online_item> receiving;
    };

    void SetUp() override {
        PluginTest::SetUp();
        UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
        std::string error;
        library_ = winport::load_module(widen(test_folders::test_bin("/fake_peerfile/peerfile.dll")), &error);
        ASSERT_NE(library_, nullptr) << error;
        auto create =
            reinterpret_cast<qel::kx::f_create_obj_t>(winport::find_symbol(library_, "f_create_obj"));
        ASSERT_NE(create, nullptr);
        qel::kx::idll* module = create(0);
        void* found = nullptr;
        ASSERT_TRUE(module && module->query_interface(&found, ipeerfile::interface_name));
        services().peer_file = static_cast<ipeerfile*>(found);
        fail_after_ = reinterpret_cast<fake_peerfile_fail_after_t>(
            winport::find_symbol(library_, "fake_peerfile_fail_after"));
        ASSERT_NE(fail_after_, nullptr);
        fail_after_(-1);
        services().im = &im_;
        auto& status = services().global_data->user_status_mgr;
        status->set_status(7, qel::glb::presence_online);
        status->set_status_device(7, 1);
        fs::create_directories(folder_.path() / "recv");
        services().global_data->cfg_mgr->file_trans_path->assign(folder_.wide("recv").c_str());
        source_ = folder_.path() / "report.doc";
        std::ofstream(source_, std::ios::binary) << bytes_;
    }
    void TearDown() override {
        worker_threads().join_all();
        if (services().peer_file) services().peer_file->release();
        services().peer_file = nullptr;
        services().im = nullptr;
        if (library_) {
            if (auto release = reinterpret_cast<qel::kx::f_release_obj_t>(
                    winport::find_symbol(library_, "f_release_obj")))
                release(0, 0);
            winport::free_module(library_);
        }
        PluginTest::TearDown();
    }

    // The sender offers the file and the receiver lists the offer; the sender's 101.
    packet_ptr offer(transfer_row& sender, transfer_row& receiver, item_ptr_holder& held) {
        held.sending = sender.add_item();
        EXPECT_TRUE(held.sending->SendFile(source_.wstring()));
        EXPECT_EQ(held.sending->state(), online_item::kOnlineOffered);
        EXPECT_TRUE(uitest::pump_until([&] { return !sender.sent.empty(); }));
        if (sender.sent.empty()) return nullptr;
        EXPECT_EQ(state_of(sender.sent[0]), 101);
        held.receiving = receiver.add_item();
        return sender.sent[0];
    }

    // The receiver's 104 reaches the sender, and both ends finish.
    void accept_and_finish(transfer_row& sender, transfer_row& receiver, item_ptr_holder& held) {
        ASSERT_TRUE(uitest::pump_until([&] { return !receiver.sent.empty(); }));
        ASSERT_EQ(state_of(receiver.sent.back()), 104);
        held.sending->OnPeerAccepted(delivered(receiver.sent.back(), L"7", L"a-1"));
        held.sending.reset();
        held.receiving.reset();
        ASSERT_TRUE(
            uitest::pump_until([&] { return sender.items.empty() && receiver.items.empty(); }, 20000));
    }

    counting_im im_;
    void* library_ = nullptr;
    fake_peerfile_fail_after_t fail_after_ = nullptr;
    fs::path source_;
    const std::string bytes_ = std::string(150000, 'a') + std::string(150000, 'b');
};

TEST_F(OnlineTransfer, AnAcceptedOfferEndsWithResultPacketsAndARecordOnBothSides) {
    transfer_row sender(qel::e_single_chat, L"7");
    transfer_row receiver(qel::e_single_chat, L"1001");
    item_ptr_holder held;
    const packet_ptr sent = offer(sender, receiver, held);
    ASSERT_NE(sent, nullptr);
    ASSERT_TRUE(held.receiving->SetPacket({0, 0, -1, L"", delivered(sent, L"7", L"o-1")}));
    EXPECT_EQ(held.receiving->state(), online_item::kOnlineAsked);
    EXPECT_EQ(receiver.size, L"(292.97KB)");
    held.receiving->OnClick(L"btnReciv");
    EXPECT_EQ(held.receiving->state(), online_item::kOnlineRunning);
    accept_and_finish(sender, receiver, held);

    EXPECT_EQ(read_whole_file(folder_.path() / "recv" / "report.doc"), bytes_);
    ASSERT_EQ(receiver.shown.size(), 1u);
    EXPECT_EQ(state_of(receiver.shown[0]), 107);
    EXPECT_EQ(std::dynamic_pointer_cast<packet_online_file>(receiver.shown[0])->DstFileName,
              folder_.wide("recv") + L"/report.doc");
    ASSERT_EQ(sender.shown.size(), 1u);
    EXPECT_EQ(state_of(sender.shown[0]), 109);
    EXPECT_TRUE(receiver.tips.empty());

    worker_threads().join_all();
    qel::data::irecv_file_info* record = nullptr;
    ASSERT_TRUE(services().recv_file_records->get_by_fileid(
        dynamic_cast<const packet_online_file&>(*sent).Fid.c_str(), &record));
    ASSERT_NE(record, nullptr);
    record->release();
}

TEST_F(OnlineTransfer, ABrokenReceptionLeavesAResumeRecordAndALaterOfferContinuesIt) {
    fail_after_(100000);
    {
        transfer_row sender(qel::e_single_chat, L"7");
        transfer_row receiver(qel::e_single_chat, L"1001");
        item_ptr_holder held;
        const packet_ptr sent = offer(sender, receiver, held);
        ASSERT_NE(sent, nullptr);
        ASSERT_TRUE(held.receiving->SetPacket({0, 0, -1, L"", delivered(sent, L"7", L"o-2")}));
        held.receiving->OnClick(L"btnReciv");
        accept_and_finish(sender, receiver, held);
        ASSERT_EQ(receiver.tips.size(), 1u);
        EXPECT_EQ(receiver.tips[0], L"3 文件“report.doc”接收失败(97.66KB/292.97KB)");
        ASSERT_EQ(sender.tips.size(), 1u);
        EXPECT_EQ(sender.tips[0].substr(0, 2), L"3 ");
    }
    const int64_t time =
        std::chrono::duration_cast<std::chrono::seconds>(fs::last_write_time(source_).time_since_epoch())
            .count();
    const auto found = find_resumable_online_file(services().recv_file_records, L"7", L"report.doc", false,
                                                  static_cast<int64_t>(bytes_.size()), time);
    ASSERT_EQ(found.path, folder_.wide("recv") + L"/report.doc");
    EXPECT_EQ(found.offset, 100000);
    EXPECT_EQ(read_whole_file(folder_.path() / "recv" / "report.doc").substr(0, 100000),
              bytes_.substr(0, 100000));

    fail_after_(-1);
    transfer_row sender(qel::e_single_chat, L"7");
    transfer_row receiver(qel::e_single_chat, L"1001");
    item_ptr_holder held;
    const packet_ptr sent = offer(sender, receiver, held);
    ASSERT_NE(sent, nullptr);
    auto again = delivered(sent, L"7", L"o-3");
    again->FileOffset = found.offset;
    ASSERT_TRUE(held.receiving->SetPacket({0, 0, found.record_id, found.path, again}));
    EXPECT_EQ(receiver.accept_text, L"续传");
    EXPECT_EQ(receiver.progress, 33);
    held.receiving->OnClick(L"btnReciv");
    accept_and_finish(sender, receiver, held);
    EXPECT_EQ(read_whole_file(folder_.path() / "recv" / "report.doc"), bytes_)
        << "continued in place, trailer gone";
    EXPECT_FALSE(fs::exists(folder_.path() / "recv" / "report(1).doc"));
    ASSERT_EQ(receiver.shown.size(), 1u);
    EXPECT_EQ(state_of(receiver.shown[0]), 107);
}

TEST_F(OnlineTransfer, WithoutTheModuleFilesGoOfflineAndOffersAreRefused) {
    transfer_row sender(qel::e_single_chat, L"7");
    transfer_row receiver(qel::e_single_chat, L"1001");
    auto offered = std::make_shared<packet_online_file>();
    offered->SenderId = L"7";
    offered->Fid = L"fid-9";
    offered->SrcFileName = L"big.iso";
    offered->FileSize = 3221225472;
    services().peer_file->release();
    services().peer_file = nullptr;

    auto sending = sender.add_item();
    EXPECT_TRUE(sending->SendFile(source_.wstring()));
    EXPECT_EQ(sending->state(), online_item::kOfflineUpload);
    EXPECT_TRUE(sender.status.empty()) << "the peer is online: no tip says otherwise";
    services().global_data->user_status_mgr->set_status(7, qel::glb::presence_offline);
    EXPECT_TRUE(sender.add_item()->SendFile(source_.wstring()));
    ASSERT_EQ(sender.status.size(), 1u);
    EXPECT_EQ(sender.status[0], L"15 对方不在线，已转为发送离线文件");

    auto receiving = receiver.add_item();
    EXPECT_FALSE(receiving->SetPacket({0, 0, -1, L"", offered}));
    ASSERT_EQ(receiver.sent.size(), 1u);
    EXPECT_EQ(state_of(receiver.sent[0]), 105);
    EXPECT_EQ(dynamic_cast<const packet_online_file&>(*receiver.sent[0]).Fid, L"fid-9");
    ASSERT_EQ(receiver.tips.size(), 1u);
    EXPECT_EQ(receiver.tips[0], L"3 对方发送在线文件“big.iso”(3.00GB)，本机不支持在线传输，已拒绝");
}

}  // namespace
