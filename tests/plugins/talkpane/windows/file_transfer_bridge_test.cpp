// Offline files of a conversation of the chat window through the real bridge, SDK, filexfer and
// httpwrap against the loopback service and its file server: chosen with the file button,
// uploaded, sent to the service, and offered to and received by a receiving conversation.
#include <QApplication>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <peers/loopback/received_requests.h>
#include <proto/MessageType.pb.h>
#include <proto/OfflineFileMessage.pb.h>
#include <uilib/file_dialog.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>
#include <uilib/window_geometry.h>
#include <utility>
#include <uitest/file_dialog_answer.h>
#include <winport/known_folders.h>

#include "close_chat_window.h"
#include "framework/text.h"
#include "interface/pub/chat_message.h"
#include "interface/talkpane_interface.h"
#include "offline_files_fixture.h"
#include "send_bridge_fixture.h"
#include "talkpane/chat_controls.h"
#include "talkpane/file_upload_utils.h"
#include "talkpane/frame_chat.h"
#include "talkpane/panel_base.h"
#include "talkpane/panel_expand_file_transfer.h"
#include "talkpane/panel_expand_main.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/info_card_items.h"
#include <uilib/language.h>
#include "talkpane/worker_threads.h"
#include "talkpane/window_chat_main.h"

namespace {

using namespace talkpane_bridge;
namespace fs = std::filesystem;

constexpr const wchar_t* kGroup = L"30001";

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the chat window takes a drag of the file.
bool drag_taken(const fs::path& file) {
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    QWidget* widget = window_chat_main::instance().GetWidget();
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDragLeaveEvent leave;
    QApplication::sendEvent(widget, &leave);
    return enter.isAccepted();
}

using uitest::file_dialog_answer;

TEST_F(OfflineFilesThroughBridge, TheFileButtonUploadsTheChosenFilesAndTheServiceGetsAMessageForEach) {
    const struct {
        std::string name;
        std::string bytes;
    } files[] = {{"a_plan.bin", pattern(2097152, 1)}, {"b_备注.txt", pattern(1000, 2)}};
    for (const auto& file : files) write(file.name, file.bytes);
    add_tribe(30001, L"项目组");
    auto frame = open(qel::e_tribe_chat, kGroup);
    ASSERT_NE(frame, nullptr);
    const size_t before = received_chats(bridge().lc).size();

    // The process's first dialog starts in the user's documents (the test's own, named in its
    // user-dirs.dirs), not in the program's folder.
    const fs::path documents = bridge().bridge.tree() / "documents";
    fs::create_directories(documents);
    {
        std::ofstream dirs(fs::path(std::getenv("XDG_CONFIG_HOME")) / "user-dirs.dirs");
        dirs << "XDG_DOCUMENTS_DIR=\"" << documents.string() << "\"\n";
    }
    ASSERT_EQ(fs::path(winport::documents_folder()), documents);
    // No folder of an earlier case is remembered.
    UiLib::SetFileDialogFolderStore({});
    {
        bool drag_taken_while_shown = true;
        file_dialog_answer cancelled(folder_, {}, [&] { drag_taken_while_shown = drag_taken(folder_ / "dropped.pdf"); });
        ASSERT_TRUE(click(*frame->GetMidToolbar(), L"btnFile"));
        ASSERT_TRUE(uitest::pump_until([&] { return cancelled.shown; }));
        EXPECT_EQ(cancelled.seen.folder, fs::canonical(documents));
        EXPECT_TRUE(cancelled.seen.buttons.join(' ').contains(QStringLiteral("打开"))) << "in the interface's language";
        EXPECT_EQ(cancelled.seen.mode, QFileDialog::ExistingFiles) << "several files at once";
        for (const QString& filter : cancelled.seen.filters)
            EXPECT_FALSE(filter.contains(QStringLiteral("*.*"))) << "every file, not only names with a dot";
        EXPECT_FALSE(drag_taken_while_shown) << "no drops while the dialog is open";
    }
    EXPECT_TRUE(drag_taken(folder_ / "dropped.pdf")) << "drops again once it closed";
    // The click's later steps are posted: all of them ran before this marker.
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_EQ(frame->GetExpandPanel(), nullptr) << "a cancelled dialog sends nothing";

    file_dialog_answer chosen(folder_, {files[0].name, files[1].name});
    ASSERT_TRUE(click(*frame->GetMidToolbar(), L"btnFile"));
    ASSERT_TRUE(chosen.shown);
    ASSERT_NE(transfer_list(*frame), nullptr);
    EXPECT_TRUE(expand_area_shown(*frame));
    ASSERT_TRUE(
        uitest::pump_until([&] { return received_chats(bridge().lc).size() == before + 2; }, upload_limit_ms));
    ASSERT_TRUE(uitest::pump_until([&] { return !transfer_list(*frame); }, 10000))
        << "each item leaves once its message is sent, and the empty tab closes";
    EXPECT_FALSE(expand_area_shown(*frame));

    // Each message goes when its upload ends: the smaller file may come first.
    const auto chats = received_chats(bridge().lc);
    std::map<std::string, proto::OfflineFileMessage> bodies;
    for (size_t i = before; i < chats.size(); ++i) {
        const auto& payload = chats[i].payload();
        EXPECT_EQ(payload.msg_type(), proto::MSG_TYPE_OFFLINE_FILE);
        EXPECT_EQ(std::to_string(payload.to(0).id()), qel::kx::utility::wide_to_utf8(kGroup));
        proto::OfflineFileMessage body;
        ASSERT_TRUE(body.ParseFromString(payload.content()));
        bodies[body.file_name()] = body;
    }
    for (const auto& file : files) {
        ASSERT_EQ(bodies.count(file.name), 1u) << file.name;
        const auto& body = bodies[file.name];
        EXPECT_EQ(body.file_md5(), peers::loopback::md5_hex(file.bytes)) << file.name;
        EXPECT_EQ(body.file_size(), file.bytes.size()) << file.name;
        const auto stored = server_.store().find(body.file_md5());
        ASSERT_TRUE(stored) << file.name;
        EXPECT_EQ(stored->bytes, file.bytes);
        EXPECT_EQ(stored->reference, body.file_url() + "|" + file.name)
            << "the message names the stored file";
    }

    // The next dialog starts in the folder the files were chosen from.
    file_dialog_answer again(folder_, {});
    ASSERT_TRUE(click(*frame->GetMidToolbar(), L"btnFile"));
    ASSERT_TRUE(uitest::pump_until([&] { return again.shown; }));
    EXPECT_EQ(again.seen.folder, fs::canonical(folder_));
}

// A conversation removed while its file dialog is up (its group removed, closed by another
// plug-in, the whole window closed): the file picked afterwards is not sent, and the frame is
// released once the dialog returned.
TEST_F(OfflineFilesThroughBridge, AConversationRemovedWhileItsFileDialogIsUpSendsNothing) {
    const std::string bytes = pattern(1000, 4);
    write("picked.bin", bytes);
    const std::string later_bytes = pattern(1000, 5);
    write("later.bin", later_bytes);
    add_tribe(30001, L"项目组");
    const struct {
        const char* how;
        std::function<void()> remove;
    } cases[] = {
        {"group removed",
         [] {
             plugin_->on_event(qel::kx::events::type_data, qel::kx::events::EVT_GROUP_REMOVED, 30001, 0,
                               nullptr);
         }},
        {"closed by another plug-in",
         [] {
             void* found = nullptr;
             ASSERT_TRUE(plugin_->query_interface(&found, L"talkpane_interface"));
             static_cast<qel::talkpane::talkpane_interface*>(found)->CloseChat(qel::e_tribe_chat, kGroup);
         }},
        {"window closed", [] { window_chat_main::instance().close_all(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const size_t before = received_chats(bridge().lc).size();
        std::weak_ptr<frame_chat> weak;
        panel_base* toolbar = nullptr;
        {
            auto frame = open(qel::e_tribe_chat, kGroup);
            ASSERT_NE(frame, nullptr);
            weak = frame;
            toolbar = frame->GetMidToolbar().get();
        }
        file_dialog_answer picked(folder_, {"picked.bin"}, c.remove,
                                  [] { return !window_chat_main::is_open(qel::e_tribe_chat, kGroup); });
        ASSERT_TRUE(click(*toolbar, L"btnFile"));
        EXPECT_TRUE(picked.shown);
        ASSERT_TRUE(uitest::pump_until([&] { return weak.expired(); })) << "released after the dialog";
        // A file sent from the conversation opened again: its upload and its message go out
        // behind whatever the removed one could have sent.
        {
            auto again = open(qel::e_tribe_chat, kGroup);
            ASSERT_NE(again, nullptr);
            file_dialog_answer later(folder_, {"later.bin"});
            ASSERT_TRUE(click(*again->GetMidToolbar(), L"btnFile"));
            ASSERT_TRUE(later.shown);
            ASSERT_TRUE(uitest::pump_until([&] { return received_chats(bridge().lc).size() > before; },
                                           upload_limit_ms));
            ASSERT_TRUE(uitest::pump_until([&] { return !transfer_list(*again); }, 10000));
        }
        const auto chats = received_chats(bridge().lc);
        ASSERT_EQ(chats.size(), before + 1) << "only the later file's message";
        proto::OfflineFileMessage body;
        ASSERT_TRUE(body.ParseFromString(chats.back().payload().content()));
        EXPECT_EQ(body.file_md5(), peers::loopback::md5_hex(later_bytes));
        EXPECT_FALSE(server_.store().find(peers::loopback::md5_hex(bytes))) << "nothing was uploaded";
    }
}

TEST_F(OfflineFilesThroughBridge, AGroupFilePushedByTheServiceIsOfferedAndReceivedBesideAFileOfTheSameName) {
    add_tribe(30001, L"项目组");
    const fs::path into = folder_ / "received";
    fs::create_directories(into);
    std::ofstream(into / "plan.bin") << "older";
    {
        auto* settings = services().global_data->cfg_mgr.get();
        settings->lock();
        settings->file_trans_path->assign(into.wstring().c_str());
        settings->unlock();
    }
    const std::string bytes = pattern(1048576 + 4096, 3);
    auto frame = open(qel::e_tribe_chat, kGroup);
    ASSERT_NE(frame, nullptr);

    ASSERT_TRUE(push_group_file("file-push-1", "plan.bin", bytes));

    ASSERT_TRUE(uitest::pump_until([&] {
        const auto list = transfer_list(*frame);
        return list && list->item_count() == 1;
    }));
    const auto list = transfer_list(*frame);
    UiLib::CControlUI* bar = list->GetRoot()->FindControl(L"layout_recv_command");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVisible()) << "the offer waits for the user";
    EXPECT_TRUE(expand_area_shown(*frame));

    event_watch downloaded(get_event_center(), {events::EVT_OFFLINE_FILE_DOWNLOADED});
    ASSERT_TRUE(click(*list, L"btnReciveAll"));
    ASSERT_TRUE(uitest::pump_until([&] { return !transfer_list(*frame); }, 20000));
    EXPECT_FALSE(expand_area_shown(*frame));
    EXPECT_EQ(read_all(into / "plan(1).bin"), bytes);
    EXPECT_EQ(read_all(into / "plan.bin"), "older");
    const auto seen = downloaded.seen();
    ASSERT_EQ(seen.size(), 1u);
    const auto received = std::static_pointer_cast<packet_group_send_file>(seen[0].spParam1);
    EXPECT_EQ(received->MsgId, L"file-push-1");
    EXPECT_EQ(received->FileState, 4);
    EXPECT_EQ(fs::path(received->LocalPath), into / "plan(1).bin");

    worker_threads().join_all();
    qel::data::irecv_file_info* record = nullptr;
    ASSERT_TRUE(services().recv_file_records->get_by_fileid(L"F-file-push-1", &record));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::wstring(record->msgid->c_str()), L"file-push-1");
    record->release();
}

TEST_F(OfflineFilesThroughBridge, ADeclinedPushedOfferLeavesTheListAndMarksItsBubbleDeclinedAndTheWindowItsWidth) {
    add_tribe(30001, L"项目组");
    auto frame = open(qel::e_tribe_chat, kGroup);
    ASSERT_NE(frame, nullptr);
    const auto width = [&] {
        UiLib::RECT place{};
        UiLib::GetWindowRect(frame->GetChatWindow()->GetHWND(), &place);
        return place.right - place.left;
    };
    const int before = width();
    ASSERT_TRUE(push_group_file("file-push-2", "notes.txt", "not wanted"));
    ASSERT_TRUE(uitest::pump_until([&] { return transfer_list(*frame) != nullptr; }));
    // The list widens the window as far as the (small, offscreen) screen lets it.
    EXPECT_GT(width(), before);
    ASSERT_TRUE(click(*transfer_list(*frame), L"btnOfflineRecivCancel"));
    ASSERT_TRUE(uitest::pump_until([&] { return !transfer_list(*frame); }));
    EXPECT_EQ(width(), before) << "closing the list takes back only what it added";
    auto* bubble = dynamic_cast<UiLib::RichUI::CFileRichItem*>(
        UiLib::RichUI::FindMsgItem(*frame->GetBubbleView(), L"file-push-2"));
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->Description(),
              std::wstring(UiLib::CLanguageUI::GetString(L"message_cef_ctrl", L"me_cancel_recv_offline")))
        << "the card shows the declined state";
    EXPECT_EQ(bubble->m_sFileName, L"notes.txt");
}

TEST_F(OfflineFilesThroughBridge, ARecalledOfferLeavesTheListAndTheOthersStay) {
    add_tribe(30001, L"项目组");
    auto frame = open(qel::e_tribe_chat, kGroup);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(push_group_file("file-push-3", "draft.txt", "first thoughts"));
    ASSERT_TRUE(push_group_file("file-push-4", "final.txt", "settled"));
    ASSERT_TRUE(uitest::pump_until([&] {
        const auto list = transfer_list(*frame);
        return list && list->item_count() == 2;
    }));

    ASSERT_TRUE(push_group_recall("file-push-3"));
    const auto list = transfer_list(*frame);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->item_count(), 1u);
    EXPECT_FALSE(list->IsExistFileId(L"F-file-push-3"));
    EXPECT_TRUE(list->IsExistFileId(L"F-file-push-4"));

    ASSERT_TRUE(push_group_recall("file-push-4"));
    EXPECT_EQ(transfer_list(*frame), nullptr) << "the empty list's tab closes";
    EXPECT_FALSE(expand_area_shown(*frame));
}

TEST_F(OfflineFilesThroughBridge, AClosedListLetsGoOfTheWindowAtOnceThoughItIsFreedLater) {
    add_tribe(30001, L"项目组");
    auto frame = open(qel::e_tribe_chat, kGroup);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(push_group_file("file-push-5", "kept.txt", "still offered"));
    ASSERT_TRUE(uitest::pump_until([&] { return transfer_list(*frame) != nullptr; }));
    window_chat_main* window = frame->GetChatWindow();
    ASSERT_NE(window, nullptr);
    std::weak_ptr<panel_expand_file_transfer> closed = transfer_list(*frame);
    ASSERT_TRUE(frame->GetExpandPanel()->RemoveTab(closed.lock().get()));

    int32_t counted = 0;
    window->SendEvent(window_events::EVT_WND_COUNT_FILE_TRANSFERS, 0, 0, &counted);
    EXPECT_EQ(counted, 0) << "the closed list answers no window event";
    EXPECT_FALSE(closed.expired()) << "it is freed on the next turn of the loop";
    // The frame goes first, as when its window closes in a dialog's own loop.
    std::weak_ptr<frame_chat> gone = frame;
    frame_chat* raw = frame.get();
    frame.reset();
    ASSERT_TRUE(window->remove_frame(raw));
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(uitest::pump_until([&] { return closed.expired(); }));
}

TEST_F(OfflineFilesThroughBridge, APictureAndAPdfDroppedOnTheChatWindowFillTheInputBoxAndSendTheFile) {
    add_tribe(30001, L"项目组");
    auto frame = open(qel::e_tribe_chat, kGroup);
    ASSERT_NE(frame, nullptr);
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString((folder_ / "shot.png").string()), "PNG"));
    const std::string pdf = "%PDF-1.4\n" + pattern(5000, 4);
    write("report.pdf", pdf);
    const size_t before = received_chats(bridge().lc).size();
    event_watch drags(get_event_center(), {events::EVT_DRAG_OVER, events::EVT_DROP_FILES});
    QWidget* widget = window_chat_main::instance().GetWidget();

    QMimeData text;
    text.setText("just words");
    QDragEnterEvent text_enter(QPoint(40, 300), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &text_enter);
    EXPECT_FALSE(text_enter.isAccepted());

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString((folder_ / "shot.png").string())),
                   QUrl::fromLocalFile(QString::fromStdString((folder_ / "report.pdf").string()))});
    QDragEnterEvent enter(QPoint(40, 300), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDropEvent drop(QPointF(40, 300), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_TRUE(uitest::pump_until([&] { return drags.count(events::EVT_DROP_FILES) == 1; }));
    EXPECT_EQ(drags.count(events::EVT_DRAG_OVER), 1) << "the file drag only, not the text";

    EXPECT_EQ(frame->GetInputEdit()->GetObjectCount(), 1) << "the picture waits in the input box";
    ASSERT_TRUE(
        uitest::pump_until([&] { return received_chats(bridge().lc).size() == before + 1; }, upload_limit_ms));
    proto::OfflineFileMessage body;
    ASSERT_TRUE(body.ParseFromString(received_chats(bridge().lc).back().payload().content()));
    EXPECT_EQ(body.file_name(), "report.pdf");
    EXPECT_EQ(body.file_md5(), peers::loopback::md5_hex(pdf));
}

}  // namespace
