/*
 * Builds the environment in which a file-record panel can be tested end to end, from stored
 * records to rows on screen. The suite setup signs in, loads the transfer modules and fills the
 * popkit services once, and each test then gets its own file server, host window and temporary
 * folder. A test stores local rows or offline files first, calls open, which makes the panel load
 * and send its request, and then route_answer, which delivers the service's reply to the panel.
 * Local rows of the peer are cleared before each test, while offline files put in the shared
 * service store stay for later ones.
 */
#pragma once

// The file-record panel of a conversation over the real global data, data store, bridge and
// file transfer, signed in at the local service, whose store holds the conversation's offline
// files and whose file server hands them out.
#include <QString>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <peers/loopback/file_server.h>
#include <peers/loopback/im_replies.h>
#include <peers/loopback/message_service.h>
#include <peers/loopback/message_store.h>
#include <proto/MessageType.pb.h>
#include <proto/OfflineFileMessage.pb.h>
#include <temp_folder.h>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uilib/list.h>
#include <uilib/log.h>
#include <uilib/message_box.h>
#include <uilib/process_windows.h>
#include <uilib/virtual_window.h>
#include <uilib/window_impl_base.h>
#include <uitest/ui_driver.h>

#include "bridge_sign_in.h"
#include "filexfer/ifilexfer.h"
#include "interface/containers.h"
#include "interface/data_interface.h"
#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iim_im.h"
#include "popkit/listitem_file_record.h"
#include "popkit/panel_file_record_impl.h"
#include "popkit/plugin_services.h"
#include "test_folders.h"

namespace file_record_test {

namespace fs = std::filesystem;
using qel::popkit::listitem_file_record;
using qel::popkit::panel_file_record_impl;

constexpr uint32_t kPeer = 10010;
constexpr const wchar_t* kPeerText = L"10010";

class host_window : public UiLib::WindowImplBase, public UiLib::VirtualWindowBase {
public:
    // Bases are built in declaration order, so WindowImplBase has to stay first: its paint manager
    // is passed on to the second base here.
    host_window() : UiLib::VirtualWindowBase(&m_PaintManager, this) {}
    UiLib::LPCTSTR GetWindowClassName() const override { return L"file_record_host"; }

protected:
    // The skin is given inline as XML. Its one layout, file_records, is the container that open
    // names when it creates the panel, so the two names must stay the same.
    UiLib::CDuiString GetSkinFile() override {
        // The fonts of the windows the panel lives in (the chat window's and the main window's
        // first two): the panel's skin names fonts by the host's numbers.
        return L"<Window size=\"760,420\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"14\" default=\"true\"/>"
               L"<Font id=\"1\" name=\"WenQuanYi Micro Hei\" size=\"16\" bold=\"true\"/>"
               L"<Font id=\"2\" name=\"WenQuanYi Micro Hei\" size=\"12\"/>"
               L"<VerticalLayout name=\"file_records\"/></Window>";
    }
};

// Goes through QString to get UTF-8, so Chinese names and paths survive the conversion.
inline std::string narrow(const std::wstring& text) {
    return QString::fromStdWString(text).toStdString();
}

// A state a file of the conversation reached, as the client stores it.
struct file_state {
    // The defaults describe a record with no file id, status 0 and no download folder, which is
    // what store_local writes when a test gives no state.
    std::wstring file_id;
    int32_t status = 0;
    std::wstring download_folder;
};

class FileRecordPanel : public ::testing::Test {
protected:
    // Runs once per suite, but what it prepares is shared by the whole process, hence the static
    // guards below. The services must be filled in before a panel is created or stored_rows_op is
    // first called, since that helper reads the global data from them.
    static void SetUpTestSuite() {
        UiLib::Dispatcher::GetMainThreadId();
        bridge_test::SignedInBridge& signed_in = bridge_test::SignedIn();
        ASSERT_TRUE(signed_in.signedIn);
        bridge_test::RecordingHost& host = signed_in.bridge.host();
        static bool loaded = false;
        // Installing the handlers, binding the log and loading the modules happen once per
        // process. The service store belongs to the signed-in bridge, so the shared pointer made
        // for it has an empty deleter and does not free it.
        if (!loaded) {
            // Set before the assertions, so a failed module load is not tried again by a later
            // suite setup.
            loaded = true;
            // The service answers the offline-file list from its store.
            loopback::install_message_service(
                signed_in.lc, std::shared_ptr<loopback::ServiceStore>(&signed_in.bridge.store(), [](loopback::ServiceStore*) {}),
                std::make_shared<loopback::GroupStore>());
            log_interface::instance()->bind(&host, qel::kx::module_ids::popkit, L"popkit", QEL_WFILE, __LINE__);
            ASSERT_NE(host.load_dist_module("httpwrap.dll", qel::kx::module_ids::httpwrap), nullptr);
            ASSERT_NE(host.load_dist_module("filexfer.dll", qel::kx::module_ids::filexfer), nullptr);
        }
        // Static because the services keep a plain pointer to it, which must stay valid after this
        // function returns.
        static qel::kx::statebank_wrapper global_data;
        if (!global_data.root) {
            ASSERT_TRUE(global_data.init(&host));
        }
        qel::popkit::plugin_services& services = qel::popkit::services();
        services.host = &host;
        services.global_data = &global_data;
        services.im = signed_in.bridge.facade<qel::pub::IImIm>(qel::kx::interface_names::IImIm);
        void* transfer = nullptr;
        ASSERT_TRUE(host.query_interface_ex(&transfer, qel::kx::module_ids::filexfer, qel::kx::interface_names::ifilexfer));
        services.file_transfer = static_cast<qel::file_trans::ifilexfer*>(transfer);
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
        UiLib::CLanguageUI::SetLanguagePath(test_folders::dist(L"/language/"), L"2052");
    }
    void SetUp() override {
        ASSERT_NE(peer_.start(), 0);
        // The sink captures this fixture, so TearDown has to take it away before the object goes.
        UiLib::SetLogSink([this](const std::wstring& line) { ui_log_.push_back(line); });
        // Local rows outlive a test, so the conversation starts empty here. Only type 0 is
        // deleted, the type store_local writes, and offline files at the service are not touched.
        stored_rows_op()->delete_by_peer(kPeerText, 0);
        ASSERT_TRUE(window_.Create(nullptr, L"files", UiLib::WS_VISIBLE, 0, 0, 0, 760, 420));
    }
    void TearDown() override {
        // The panel is taken out of its host and released while the window still exists. A test
        // that releases the panel itself must set panel_ to null, or it would be released twice.
        if (panel_) {
            panel_->remove_panel(&window_);
            panel_->release();
        }
        window_.Close();
        // Closing finishes through the message loop, so events are pumped until the window handle
        // is no longer valid.
        EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(window_.GetHWND()); }));
        UiLib::SetLogSink({});
        // An answer preset by one test must not reply to a message box of the next.
        UiLib::MessageBoxW::SetUnattendedAnswer(-1);
    }

    static bridge_test::BridgeFixture& bridge() { return bridge_test::SignedIn().bridge; }
    // The store object is made on the first call and then shared by the tests, so the services
    // must already hold the global data by then.
    static qel::data::irecv_file_record_op* stored_rows_op() {
        static qel::data::irecv_file_record_op* op = [] {
            qel::data::irecv_file_record_op* made = nullptr;
            EXPECT_TRUE(qel::popkit::services().global_data->root->create_recv_file_record_op(&made));
            return made;
        }();
        return op;
    }
    // A local record of the conversation with the peer.
    static void store_local(const std::wstring& msg_id, const std::wstring& name, const std::wstring& folder,
                            int64_t date, int32_t is_folder = 0, const file_state& state = {}) {
        // The peer is the sender and the signed-in user the receiver, which places the row in the
        // conversation with kPeerText.
        qel::data::irecv_file_info* row = nullptr;
        ASSERT_TRUE(qel::popkit::services().global_data->root->create_recv_file_info(&row));
        row->msgid->assign(msg_id.c_str());
        row->file_name->assign(name.c_str());
        row->file_path->assign(folder.c_str());
        row->sender_id->assign(kPeerText);
        row->receive_id->assign(std::to_wstring(bridge_test::kUserId).c_str());
        // The date goes in exactly as given; tests pass seconds or milliseconds to check that the
        // panel brings both to the same unit.
        row->date_time = date;
        row->size = 2048;
        row->file_type = 0;
        row->trans_flag = 1;
        row->is_folder = is_folder;
        row->fileid->assign(state.file_id.c_str());
        row->status = state.status;
        row->download_path->assign(state.download_folder.c_str());
        EXPECT_TRUE(stored_rows_op()->replace(row));
        // The row is ours until here, and is released only once replace has used it.
        row->release();
    }
    // An offline file the peer sent the user, as the service keeps it.
    void store_offline(const std::string& msg_id, const std::string& name, const std::string& bytes,
                       uint64_t time) {
        // The file server stores the bytes under a digest, which is then used for both the
        // download address and the message's md5, so a later download finds these very bytes.
        const std::string md5 = files_.store().put("f-" + msg_id, bytes);
        proto::OfflineFileMessage body;
        body.set_file_id("F-" + msg_id);
        body.set_file_url(files_.stored_url(md5));
        body.set_file_name(name);
        body.set_file_size(bytes.size());
        body.set_file_md5(md5);
        proto::MsgPayload payload;
        payload.set_msg_id(msg_id);
        payload.mutable_from()->set_id(kPeer);
        payload.mutable_from()->set_session_type(1);
        auto* me = payload.add_to();
        me->set_id(bridge_test::kUserId);
        me->set_session_type(1);
        payload.set_msg_type(proto::MSG_TYPE_OFFLINE_FILE);
        // The file description is serialized into the payload's content, and the payload is
        // wrapped in a list item carrying the time. The tests pass that time in microseconds, for
        // example 1'700'000'000'000'000 for second 1'700'000'000.
        payload.set_content(body.SerializeAsString());
        ASSERT_TRUE(loopback::store_message(bridge().store(), loopback::message_list_item(time, payload),
                                            {kPeer, bridge_test::kUserId}));
    }
    // Creates the panel but does not wait for the service: on return the local rows are there and,
    // for a chat type with a service list, the request is still open. The layout is updated so
    // that controls have positions.
    panel_file_record_impl* open(int32_t chat_type, const std::wstring& session = kPeerText) {
        void* made = nullptr;
        panel_ = new panel_file_record_impl;
        EXPECT_TRUE(panel_->create_panel(chat_type, session.c_str(), L"file_records", &window_));
        window_.WindowImplBase::GetPaintManager().UpdateLayout();
        (void)made;
        return panel_;
    }
    // The service's answer to the panel's request, handed on as popkit hands on host events.
    bool route_answer() {
        // The panel's own request number picks the answer, so a late reply to an earlier panel is
        // not taken for this one. With no matching answer the result is false and nothing is sent
        // on.
        const uint32_t asked = panel_->request();
        const auto answer = bridge().host().wait_for_event(
            qel::kx::events::EVT_GET_FILE_RECORD_SUCCESS,
            [&](const bridge_test::HostEvent& event) { return static_cast<uint32_t>(event.wparam) == asked; });
        if (!answer) return false;
        qel::popkit::module_event_center().SendEvent(qel::kx::events::EVT_GET_FILE_RECORD_SUCCESS, answer->wparam,
                                                     answer->lparam);
        return true;
    }
    // Names in display order after filtering, so tests can check order and content in one
    // comparison.
    std::vector<std::wstring> shown_names() const {
        std::vector<std::wstring> names;
        for (listitem_file_record* row : panel_->rows()) names.push_back(row->record().file_name);
        return names;
    }
    // Gives the first row of that name, or null. Rows that may share a name with others have to be
    // looked up by message id instead.
    listitem_file_record* row_named(const std::wstring& name) const {
        for (listitem_file_record* row : panel_->rows())
            if (row->record().file_name == name) return row;
        return nullptr;
    }

    peers::loopback::http_peer peer_;
    // Built on peer_, so it must be declared after it; members are destroyed in reverse order,
    // which also takes the file server away first.
    peers::loopback::file_server files_{peer_};
    host_window window_;
    panel_file_record_impl* panel_ = nullptr;
    std::vector<std::wstring> ui_log_;
    TempFolder folder_;
};

}  // namespace file_record_test
