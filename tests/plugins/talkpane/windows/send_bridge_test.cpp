// The send side through the real bridge and SDK against the loopback service, with the real
// global data and the real transfer modules: the plug-in's module object registered with the
// bridge fixture's host, its result events routed from what the host recorded.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <cstdlib>
#include <fstream>
#include <uilib/button.h>
#include <uilib/clipboard.h>
#include <uilib/file_dialog.h>
#include <uilib/menu.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>
#include <uilib/window.h>
#include <uitest/file_dialog_answer.h>

#include "box_content.h"
#include "close_chat_window.h"
#include "fake_picview_in_host.h"
#include "hang_guard.h"
#include "interface/directory_interface.h"
#include "interface/history_tables_interface.h"
#include "interface/ipemo_op.h"
#include "interface/picview_interface.h"
#include "interface/talkpane_interface.h"
#include "send_bridge_fixture.h"
#include "talkpane/at_user_ctrl.h"
#include "talkpane/chat_controls.h"
#include "talkpane/composer_send.h"
#include "talkpane/data_manager.h"
#include "talkpane/face_manager.h"
#include "talkpane/file_upload_utils.h"
#include "talkpane/frame_chat.h"
#include "talkpane/media_folders.h"
#include "talkpane/panel_toolbar_mid.h"
#include "talkpane/panel_tribe_right.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/inline_objects.h"
#include "talkpane/richtext/message_placement.h"
#include "talkpane/richtext/rich_button.h"
#include "talkpane/richtext/text_item.h"
#include "talkpane/window_chat_main.h"
#include "view_rows.h"
#include "test_folders.h"

namespace {

using namespace talkpane_bridge;

// Encodes a small blue image in memory, so the tests have real PNG bytes without a picture file of
// their own. QByteArray::toStdString copies by length, so zero bytes inside the PNG survive.
// Callers append extra bytes behind the result to get files that still begin as a PNG but differ
// in content.
std::string png_bytes() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Follows one text from send() to the service and back. The packet is announced locally first,
// then the request reaches the loopback service, and only after route_result has handed over the
// recorded result does the success event appear and the packet change.
TEST_F(SendThroughBridge, ATextReachesTheServiceAndItsSuccessMarksThePacket) {
    auto& lc = bridge().lc;
    lc.on_request(proto::CID_SendMsg, loopback::replies_in_turn({loopback::base_response_message(200)}));
    // The record of the service may already hold chats, so the cases compare with a count taken
    // before the send and do not expect an absolute number.
    const size_t before = sent_chats(lc);
    auto text = rich_text(L"1001", {text_item(L"hello")});
    text->SessionId = L"20001";
    const auto packet = send(text);
    ASSERT_TRUE(uitest::pump_until([&] { return sent_chats(lc) == before + 1; }, 10000));
    route_result(ev::EVT_SEND_MESSAGE_SUCCESS, packet->MsgId);
    ASSERT_TRUE(uitest::pump_until([&] { return local_.count(events::EVT_CHAT_SEND_SUCCEEDED) == 1; }));
    EXPECT_TRUE(packet->IsSendOk);
    // Direction is seen from the service: a sent record of this command is its reply, while the
    // client's own message is a received one. The reply is needed for its timestamp, which the
    // packet must have taken over as MsgTime in place of its local time.
    const auto reply = lc.wait_for(
        [](const LcRecord& record) {
            return record.direction == LcRecord::Direction::sent && record.command == proto::CID_SendMsg;
        },
        hang_guard::limit(std::chrono::seconds(1)));
    ASSERT_TRUE(reply);
    EXPECT_EQ(static_cast<uint64_t>(packet->MsgTime), reply->timestamp);
    const auto seen = local_.seen();
    // The insert event has to be the very first one, so that a window can show the message before
    // it hears a result for it. Its spParam1 is a shared wide string holding the message id, and
    // the cast must name exactly that type.
    EXPECT_EQ(seen.front().id, events::EVT_CHAT_PACKET_INSERT);
    EXPECT_EQ(*std::static_pointer_cast<std::wstring>(seen.front().spParam1), packet->MsgId);
    // The table of pending sends must be empty again, since a successful result takes its entry
    // out.
    EXPECT_EQ(spm::pending_sends(), 0u);
}

// Two identical shares get the answers 200 and 30409 in turn. Each result is told twice, first as
// a link result whose lParam is 1 or 0 and then as the general chat event. The refusal must also
// remove the stored file record that belongs to the refused message.
TEST_F(SendThroughBridge, ASharedLinkHearsItsResultFirstAndAMutedRefusalDropsTheFileRecord) {
    auto& lc = bridge().lc;
    lc.on_request(proto::CID_SendMsg,
                  loopback::replies_in_turn({loopback::base_response_message(200),
                                             loopback::base_response_message(30409, "muted")}));
    // Builds a new packet on each call, so the two shares have the same content but are told apart
    // by their message ids when the results are routed.
    auto share = [&] {
        auto link = from<packet_link_share>(L"1001");
        link->SessionId = L"20002";
        link->Title = L"t";
        link->LinkUrl = L"http://example.invalid/a";
        return send(link);
    };
    // The first share is carried through to its success event before the second one is sent. This
    // ties the 200 to the first and the 30409 to the second, and it fixes the order of the four
    // result events compared below.
    const auto accepted = share();
    route_result(ev::EVT_SEND_MESSAGE_SUCCESS, accepted->MsgId);
    ASSERT_TRUE(uitest::pump_until([&] { return local_.count(events::EVT_CHAT_SEND_SUCCEEDED) == 1; }));

    const auto refused = share();
    // The module hands the object out as an untyped pointer, so the cast below has to match the
    // interface name asked for here.
    void* made = nullptr;
    ASSERT_TRUE(bridge().bridge.host().query_interface_ex(&made, qel::kx::module_ids::recstore,
                                                          qel::kx::recstore_names::irecv_file_info));
    qel::kx::iface_holder<qel::data::irecv_file_info> file(static_cast<qel::data::irecv_file_info*>(made));
    file->fileid->assign(L"F-muted");
    // The message id is what links this file record to the refused share. The sender id equals the
    // session 20002, which is the peer the records are counted by at the end.
    file->msgid->assign(refused->MsgId.c_str());
    file->sender_id->assign(L"20002");
    file->file_name->assign(L"a.txt");
    file->trans_flag = 1;
    ASSERT_TRUE(services().recv_file_records->replace(file.get()));
    route_result(ev::EVT_SEND_MESSAGE_FAILED, refused->MsgId);
    ASSERT_TRUE(uitest::pump_until([&] { return local_.count(events::EVT_CHAT_SEND_FAILED_30409) == 1; }));

    // Each share also announces its packet, and those insert events are left out here. What
    // remains is two events for each result: link result 1, succeeded, link result 0, failed with
    // 30409.
    std::vector<std::pair<uint32_t, intptr_t>> order;
    for (const auto& seen : local_.seen())
        if (seen.id != events::EVT_CHAT_PACKET_INSERT) order.push_back({seen.id, seen.lParam});
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], (std::pair<uint32_t, intptr_t>{events::EVT_SHARE_LINK_RESULT, 1}));
    EXPECT_EQ(order[1].first, events::EVT_CHAT_SEND_SUCCEEDED);
    EXPECT_EQ(order[2], (std::pair<uint32_t, intptr_t>{events::EVT_SHARE_LINK_RESULT, 0}));
    EXPECT_EQ(order[3].first, events::EVT_CHAT_SEND_FAILED_30409);
    // The code 30409 has an event of its own that takes the place of the general failure event, so
    // a listener that only knows the general one hears nothing of this refusal.
    EXPECT_EQ(local_.count(events::EVT_CHAT_SEND_FAILED), 0);
    EXPECT_FALSE(refused->IsSendOk);
    // Starts at -1 so that the expected 0 can only come from the query having written it.
    int32_t count = -1;
    ASSERT_TRUE(services().recv_file_records->count_by_peer(L"20002", 0, &count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(spm::pending_sends(), 0u) << "a failed send leaves the table";
}

// Sends two messages with pictures. In the first, one local path appears twice beside a web
// address, and the path must be uploaded once. In the second the upload is refused, and the
// message must go out all the same with the picture marked as failed.
TEST_F(SendThroughBridge, PicturesAreUploadedOncePerPathAndAFailedOneIsStillSent) {
    auto& lc = bridge().lc;
    lc.on_request(proto::CID_SendMsg, loopback::replies_in_turn({loopback::base_response_message(200)}));
    peers::loopback::http_peer peer;
    // The peer is started before the upload address is read from the server, and that address is
    // then stored in the web service settings, so uploads go to the loopback peer.
    ASSERT_NE(peer.start(), 0);
    peers::loopback::file_server server(peer);
    auto* data = services().global_data;
    data->web_srv_ini_op->set_string(L"DEFAULT", L"pc_upload_pic_etc_url",
                                     widen(server.upload_url()).c_str());
    const auto folder = bridge().bridge.tree() / "pictures";
    std::filesystem::create_directories(folder);
    const auto picture = (folder / "one.png").wstring();
    std::ofstream(folder / "one.png", std::ios::binary) << png_bytes();

    auto message =
        rich_text(L"1001", {image_item(picture), image_item(picture), image_item(L"HTTP://x/y.png")});
    message->SessionId = L"20003";
    const size_t before = sent_chats(lc);
    // The record is made before the asynchronous send and handed to it. The send writes the
    // uploaded addresses into the content of this same record, which is why the test can read the
    // result from it afterwards.
    const auto record = spm::create_message_item(message);
    ASSERT_NE(record, nullptr);
    spm::send_message_async(0, message, record);
    ASSERT_TRUE(
        uitest::pump_until([&] { return local_.count(events::EVT_CHAT_PICTURES_UPLOADED) == 1; }, 10000));
    ASSERT_TRUE(uitest::pump_until([&] { return sent_chats(lc) == before + 1; }, 10000));
    // An upload begins with one request that has no data-offset header, and the requests that
    // carry the header are its pieces. Counting the ones without it therefore counts uploads: two
    // items with the same path still give 1.
    size_t checks = 0;
    for (const auto& request : peer.requests()) checks += request.header("data-offset").empty();
    EXPECT_EQ(checks, 1u) << "one upload of the path";
    auto* rich = dynamic_cast<parlo::types::MessageRichText*>(record->content.get());
    ASSERT_NE(rich, nullptr);
    std::vector<std::wstring> urls;
    for (const auto& item : rich->items) urls.push_back(item.image->url);
    // Both items of the shared path must end up with the same uploaded address. The third item
    // keeps its text unchanged, and its capital HTTP shows that a web address is recognised
    // whatever the case of its scheme.
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_NE(urls[0], picture);
    EXPECT_EQ(urls[1], urls[0]);
    EXPECT_EQ(urls[2], L"HTTP://x/y.png");

    // The server now answers a piece of the upload with the return code 1, which the sending side
    // must take as a failed upload.
    peers::loopback::file_server_faults refused;
    refused.chunk_ret_code.assign(1, '1');
    server.set_faults(refused);
    // The extra byte gives this file content of its own, so it cannot be taken for the picture
    // uploaded before.
    std::ofstream(folder / "two.png", std::ios::binary) << png_bytes() << "2";
    const auto second = (folder / "two.png").wstring();
    auto failing = rich_text(L"1001", {image_item(second)});
    failing->SessionId = L"20003";
    const auto failing_record = spm::create_message_item(failing);
    ASSERT_NE(failing_record, nullptr);
    spm::send_message_async(0, failing, failing_record);
    ASSERT_TRUE(
        uitest::pump_until([&] { return local_.count(events::EVT_CHAT_PICTURE_UPLOAD_FAILED) == 1; }, 10000));
    ASSERT_TRUE(uitest::pump_until([&] { return sent_chats(lc) == before + 2; }, 10000));
    // The failure event names the message in spParam1 and lists the local paths that could not be
    // uploaded in spParam2. Here that is the single second picture.
    for (const auto& seen : local_.seen()) {
        if (seen.id != events::EVT_CHAT_PICTURE_UPLOAD_FAILED) continue;
        EXPECT_EQ(*std::static_pointer_cast<std::wstring>(seen.spParam1), failing->MsgId);
        EXPECT_EQ(*std::static_pointer_cast<std::list<std::wstring>>(seen.spParam2),
                  std::list<std::wstring>{second});
    }
    auto* failed_rich = dynamic_cast<parlo::types::MessageRichText*>(failing_record->content.get());
    ASSERT_NE(failed_rich, nullptr);
    // A failed picture keeps its local path as its address, and the status 2 in extData is what
    // marks it. The message has been sent with this element still in it.
    EXPECT_EQ(failed_rich->items.front().image->extData, R"({"Status":2})");
    EXPECT_EQ(failed_rich->items.front().image->url, second);
}

// Sending from a conversation frame of the chat window: the composer's checks, then the same
// road to the service.
namespace composer_frames {

using namespace qel::talkpane;
using composer_test::box_content;

// Opens frames of the real chat window over the bridge fixture, with a loopback file server for
// pictures. SetUp points the uploads at that server before a frame is opened, and the helpers
// create pictures, count uploads, read notice lines, build a group and watch the mention picker.
class FrameSend : public SendThroughBridge {
protected:
    void SetUp() override {
        // The skin folder has to be known before the chat window is first created, because the
        // window loads its layout from there.
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::source(L"/resources/data/skins/"));
        // Message boxes take their first answer by themselves, since nobody is there to press a
        // button and an open box would hold up the case.
        UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
        UiLib::MessageCheckBox::SetUnattendedAnswer(UiLib::MessageCheckBox::MCR_FIRST);
        // The order matters: the peer must be listening before server_ is asked for its address,
        // which is then written to the settings.
        ASSERT_NE(peer_.start(), 0);
        services().global_data->web_srv_ini_op->set_string(L"DEFAULT", L"pc_upload_pic_etc_url",
                                                           widen(server_.upload_url()).c_str());
        // Each case starts a peer of its own. An upload address remembered from the case before
        // would lead to a peer that no longer exists, so it is dropped here and read again from
        // the settings.
        qel::talkpane::file_upload_utils::forget_service_addresses();
        folder_ = bridge().bridge.tree() / "composer";
        std::filesystem::create_directories(folder_);
        bridge().lc.on_request(proto::CID_SendMsg,
                               loopback::replies_in_turn({loopback::base_response_message(200)}));
    }
    // TearDown runs before the members are destroyed, so the window and its frames are closed
    // while the peer and the file server still exist.
    void TearDown() override { close_chat_window(); }

    // The chat window's emoticon option (null when missing), its picker opened by selecting it.
    static UiLib::COptionUI* open_face_picker() {
        auto* option = dynamic_cast<UiLib::COptionUI*>(
            window_chat_main::instance().UiLib::WindowImplBase::GetPaintManager().FindControl(L"optFace"));
        if (option) option->Selected(true);
        return option;
    }
    // Returns null when no frame was made, so callers assert on the result; ASSERT cannot be used
    // here because the function returns a value. The input box may appear only after some events
    // have run, hence the wait before the frame is handed out.
    std::shared_ptr<frame_chat> open(const std::wstring& session, int32_t chat_type = qel::e_single_chat) {
        auto frame = window_chat_main::instance().OpenChat(chat_type, session, 0, L"", L"");
        EXPECT_NE(frame, nullptr);
        if (frame) {
            EXPECT_TRUE(uitest::pump_until([&] { return frame->GetInputEdit() != nullptr; }));
        }
        return frame;
    }
    // A picture file of its own (each a separate upload).
    std::wstring picture(int n) {
        // Appends n bytes behind the PNG data, so picture(3) is the image followed by xxx.
        // Different numbers give files that differ in name, length and content, and no two of them
        // can share an upload.
        const auto path = folder_ / ("p" + std::to_string(n) + ".png");
        std::ofstream(path, std::ios::binary) << png_bytes() << std::string(static_cast<size_t>(n), 'x');
        return path.wstring();
    }
    // Counts the requests without a data-offset header, one for each upload, since the peer was
    // started. Cases that need the uploads of one send take the difference of two calls.
    size_t uploads() {
        size_t checks = 0;
        for (const auto& request : peer_.requests()) checks += request.header("data-offset").empty();
        return checks;
    }
    // Looks the key up in the current language and counts the notice lines in the view that equal
    // that text exactly. Comparing with the looked-up text keeps the cases independent of the
    // wording.
    static int tips_of(frame_chat& frame, const std::wstring& key) {
        const std::wstring text = UiLib::CLanguageUI::GetString(L"frame_chat", key.c_str()).str();
        int count = 0;
        for (const auto& line : view_rows::notice_texts(*frame.GetBubbleView())) count += line == text;
        return count;
    }

    // A group of members 40001 to 40020; the first five have Chinese names.
    static void add_group_of_twenty(uint32_t group) {
        // Builds the group through the host's own objects: first the group, then its members, then
        // the flag, and last its entry in the group manager. A failed ASSERT ends only this
        // helper, and the calling case goes on.
        void* made = nullptr;
        auto* host = services().host;
        ASSERT_TRUE(host->query_interface_ex(&made, qel::kx::module_ids::statebank, L"itribe_info"));
        auto* tribe = static_cast<qel::glb::itribe_info*>(made);
        tribe->tribe_id = group;
        tribe->tribe_name->assign(L"twenty");
        tribe->tribe_type = 0;
        const wchar_t* names[] = {L"张伟", L"赵华", L"李娜", L"王芳", L"周杰"};
        for (uint32_t i = 1; i <= 20; ++i) {
            made = nullptr;
            ASSERT_TRUE(
                host->query_interface_ex(&made, qel::kx::module_ids::statebank, L"itribe_member_info"));
            auto* member = static_cast<qel::glb::itribe_member_info*>(made);
            member->user_id = 40000 + i;
            // The first five members take a Chinese name and the others a numbered one, so 40001
            // is 张伟 and 40006 is member6. The temporary string lives until the end of this full
            // expression, so its pointer is valid during the call.
            member->nick_name->assign(i <= 5 ? names[i - 1] : (L"member" + std::to_wstring(i)).c_str());
            ASSERT_TRUE(tribe->set_member(40000 + i, member));
        }
        // The member list is marked as complete after all twenty members are in it and before the
        // group is handed to the manager.
        tribe->set_full_flag(1);
        ASSERT_TRUE(services().global_data->tribe_mgr->add_tribe(tribe, true));
    }
    // Finds the open mention picker by its window class. The result is null when none is open, and
    // the waits below rely on that.
    static at_user_ctrl* picker() {
        return dynamic_cast<at_user_ctrl*>(UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(L"at_user_ctrl")));
    }
    // Returns the ids in the order the picker shows them. The list is also empty when no picker is
    // open, so comparing it with a list that is not empty proves at the same time that the picker
    // has opened.
    static std::vector<std::wstring> listed() {
        std::vector<std::wstring> ids;
        if (at_user_ctrl* open = picker())
            for (const auto& candidate : open->candidates()) ids.push_back(candidate.id);
        return ids;
    }
    // The window disappears only once its events have been handled, so the call waits until it can
    // no longer be found. With no picker open the wait succeeds at once, which lets callers use
    // this before a first picker as well.
    static void close_picker() {
        if (at_user_ctrl* open = picker()) open->dismiss();
        EXPECT_TRUE(uitest::pump_until([] { return picker() == nullptr; }));
    }

    // The server refers to the peer, so the peer has to be declared first: members are built in
    // this order and destroyed in the reverse one.
    peers::loopback::http_peer peer_;
    peers::loopback::file_server server_{peer_};
    std::filesystem::path folder_;
};

// Tests the upper edge of both limits. A picture counts as one character, so 3995 letters and 5
// pictures make exactly 4000, and that still goes out as a single message.
TEST_F(FrameSend, FivePicturesAndFourThousandCharactersGoAsOneMessage) {
    auto frame = open(L"20101");
    ASSERT_NE(frame, nullptr);
    CChatEditUI* input = frame->GetInputEdit();
    input->ReplaceSel(std::u16string(3995, u'a'));
    // The id -1 stands for an ordinary picture in the box. Other cases use -2 for one still being
    // downloaded and an id from 0 up for an emoticon.
    for (int i = 1; i <= 5; ++i) ASSERT_NE(input->InsertImage(picture(i), -1), 0);
    const size_t before = sent_chats(bridge().lc);
    const size_t uploads_before = uploads();
    ASSERT_TRUE(frame->DoSendMessage());
    EXPECT_EQ(input->GetTextLength(), 0) << "the box is emptied";
    ASSERT_TRUE(uitest::pump_until([&] { return sent_chats(bridge().lc) == before + 1; }, 10000));
    EXPECT_EQ(uploads() - uploads_before, 5u);
}

// Goes one step beyond each limit: six pictures, then 4001 characters. Each refusal writes one
// line into the view, leaves the input alone and puts nothing into the table of pending sends.
TEST_F(FrameSend, TooManyPicturesOrCharactersGiveTipLinesAndNothingIsSent) {
    auto frame = open(L"20102");
    ASSERT_NE(frame, nullptr);
    CChatEditUI* input = frame->GetInputEdit();
    const size_t pending = spm::pending_sends();
    for (int i = 1; i <= 6; ++i) ASSERT_NE(input->InsertImage(picture(10 + i), -1), 0);
    EXPECT_FALSE(frame->DoSendMessage());
    EXPECT_EQ(tips_of(*frame, L"pic_too_many"), 1);
    EXPECT_EQ(input->GetTextLength(), 6) << "the box keeps its content";

    // SetText replaces the six pictures as well. Only the length can be at fault in the second
    // attempt, so the two tips are tested apart from each other.
    input->SetText(std::wstring(4001, L'b').c_str());
    EXPECT_FALSE(frame->DoSendMessage());
    EXPECT_EQ(tips_of(*frame, L"max_message_len"), 1);
    EXPECT_EQ(spm::pending_sends(), pending);
    EXPECT_TRUE(view_rows::message_ids(*frame->GetBubbleView()).empty()) << "no message shown";
}

// A picture with the id -2 has no finished file yet, so the message must wait for it. The reason
// appears in the composer's status tip and not as a line among the messages.
TEST_F(FrameSend, APictureStillDownloadingHoldsTheSendBack) {
    auto frame = open(L"20103");
    ASSERT_NE(frame, nullptr);
    CChatEditUI* input = frame->GetInputEdit();
    input->ReplaceSel(u"see ");
    const size_t pending = spm::pending_sends();
    ASSERT_NE(input->InsertImage(picture(30), -2), 0);
    EXPECT_FALSE(frame->DoSendMessage());
    // Four characters of text and one for the picture make 5, so nothing was taken out of the box.
    EXPECT_EQ(input->GetTextLength(), 5) << "the input is kept";
    ASSERT_NE(frame->GetStatusTip(), nullptr);
    EXPECT_EQ(frame->GetStatusTip()->text(),
              UiLib::CLanguageUI::GetString(L"frame_chat", L"composer_picture_pending").str());
    EXPECT_EQ(spm::pending_sends(), pending);
}

// A fresh profile's send key is 1, and a frame applies it when it opens: Ctrl+Enter sends.
TEST_F(FrameSend, AFreshProfileSendsWithCtrlEnterAndBreaksTheLineWithEnter) {
    EXPECT_EQ(frame_chat::GetSendKey(), 1);
    auto frame = open(L"20107");
    ASSERT_NE(frame, nullptr);
    CChatEditUI* input = frame->GetInputEdit();
    const size_t before = sent_chats(bridge().lc);
    input->ReplaceSel(u"hi");
    // The key press goes to the window, which passes it to the control that has the focus. Without
    // this line the input box would not receive it.
    input->SetFocus();
    uitest::press_key(window_chat_main::instance(), Qt::Key_Return, Qt::NoModifier);
    // A line break is stored as a single carriage return, so the two letters become three
    // characters.
    EXPECT_EQ(input->GetTextRange(0, input->GetTextLength()), u"hi\r") << "Enter breaks the line";
    uitest::press_key(window_chat_main::instance(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(input->GetTextLength(), 0) << "Ctrl+Enter sent it";
    EXPECT_TRUE(uitest::pump_until([&] { return sent_chats(bridge().lc) == before + 1; }, 10000));
}

// Sets the key from one frame and types in the other. The key is 0 for sending with Enter and 1
// for sending with Ctrl+Enter, and in both settings the combination that does not send inserts a
// line break.
TEST_F(FrameSend, SendKeysAndTheMenuChoiceReachEveryFrame) {
    auto first = open(L"20104");
    auto second = open(L"20105");
    ASSERT_TRUE(first && second);
    auto& window = window_chat_main::instance();
    // The key found at the start is kept so that the case can put it back at the end. The case of
    // the fresh profile expects 1 and would otherwise depend on the order of the cases.
    const int found = frame_chat::GetSendKey();
    // Gives the focus to the wanted frame's box before each press, because the press itself is
    // addressed to the window and names no frame.
    const auto press_enter = [&](frame_chat& frame, Qt::KeyboardModifiers modifiers) {
        frame.GetInputEdit()->SetFocus();
        uitest::press_key(window, Qt::Key_Return, modifiers);
    };
    second->OnMenuItemClick(L"menu_send_msg_send_enter");
    EXPECT_EQ(frame_chat::GetSendKey(), 0);
    CChatEditUI* input = second->GetInputEdit();
    const size_t before = sent_chats(bridge().lc);

    input->ReplaceSel(u"one");
    press_enter(*second, Qt::ShiftModifier);
    EXPECT_EQ(input->GetTextRange(0, input->GetTextLength()), u"one\r") << "Shift+Enter inserts a line break";
    press_enter(*second, Qt::ControlModifier);
    // The text one has 3 characters, Shift+Enter made it 4 and Ctrl+Enter makes it 5. Both presses
    // added a line break and neither of them sent the message.
    EXPECT_EQ(input->GetTextLength(), 5) << "with key 0 Ctrl+Enter breaks the line";
    press_enter(*second, Qt::NoModifier);
    EXPECT_EQ(input->GetTextLength(), 0) << "Enter sent it";
    ASSERT_TRUE(uitest::pump_until([&] { return sent_chats(bridge().lc) == before + 1; }, 10000));

    // Chosen in the first frame while the typing goes on in the second. The second one must follow
    // without being opened again.
    first->OnMenuItemClick(L"menu_send_msg_send_ctrl_enter");
    EXPECT_EQ(frame_chat::GetSendKey(), 1) << "saved in the settings";
    input->ReplaceSel(u"two");
    press_enter(*second, Qt::NoModifier);
    EXPECT_EQ(input->GetTextLength(), 4) << "the other frame took the key too: Enter breaks the line";
    press_enter(*second, Qt::ControlModifier);
    EXPECT_EQ(input->GetTextLength(), 0);
    ASSERT_TRUE(uitest::pump_until([&] { return sent_chats(bridge().lc) == before + 2; }, 10000));
    // The key is a setting of the process: the next case finds the one this case found.
    first->OnMenuItemClick(found == 1 ? L"menu_send_msg_send_ctrl_enter" : L"menu_send_msg_send_enter");
    EXPECT_EQ(frame_chat::GetSendKey(), found);
}

// Drives the emoticon button with a clock of its own, so that the 100 ms rule can be tested
// without waiting. Closing the picker must unselect the button, and a selection that comes too
// soon after it must be undone without opening a picker.
TEST_F(FrameSend, TheEmoticonButtonIsUnselectedWhenThePickerLosesTheFocusOrChangesComeTooFast) {
    uint64_t now = 1000000;
    // The debounce belongs to the process and reads the time through this function. It refers to
    // the local variable, so raising now is all that is needed to let time pass.
    face_option_debounce::process().set_clock([&] { return now; });
    auto frame = open(L"20106");
    ASSERT_NE(frame, nullptr);
    UiLib::COptionUI* option = open_face_picker();
    ASSERT_NE(option, nullptr);
    UiLib::HWND picker = UiLib::FindWindow(L"dlg_face");
    ASSERT_NE(picker, nullptr) << "the picker opened";
    EXPECT_EQ(UiLib::FindWindows(L"dlg_face").size(), 1u);
    const auto dismiss = [] {
        // Escape closes the popup as a click elsewhere does: without a choice.
        uitest::press_key(*UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(L"dlg_face")), Qt::Key_Escape);
        return uitest::pump_until([&] { return UiLib::FindWindow(L"dlg_face") == nullptr; });
    };
    ASSERT_TRUE(dismiss());
    EXPECT_FALSE(option->IsSelected()) << "closing without a choice unselects the button";

    // Moves well past the 100 ms, so this selection counts as a new one and opens the picker
    // again.
    now += 1000;
    option->Selected(true);
    ASSERT_NE(UiLib::FindWindow(L"dlg_face"), nullptr);
    ASSERT_TRUE(dismiss());
    // The button was last changed when the picker closed, at 1001000. Selecting it at 1001050 is
    // only 50 ms later, so the change is taken back.
    now += 50;
    option->Selected(true);
    EXPECT_FALSE(option->IsSelected()) << "a change within 100 ms of the last one is undone";
    EXPECT_EQ(UiLib::FindWindow(L"dlg_face"), nullptr);
    // The debounce outlives this case, and the earlier function refers to a local variable that
    // ends here. It is therefore replaced by one that refers to nothing.
    face_option_debounce::process().set_clock([] { return uint64_t{0}; });
}

// Typing "@" in a group of 20 lists the 3 past mentions (stored rows), 2 members and all members;
// a filter matches names by pinyin, a Chinese filter only by the text.
TEST_F(FrameSend, MentionPickerListsPastMentionsThenMembers) {
    constexpr uint32_t kGroup = 30201;
    add_group_of_twenty(kGroup);
    auto* records = services().mention_records;
    ASSERT_NE(records, nullptr);
    // The last argument orders the past mentions, highest first. With 100, 300 and 200 for 40009,
    // 40003 and 40015 the picker must list 40003, 40015, 40009, which is neither the order of
    // storing nor that of the ids.
    ASSERT_TRUE(records->update_by_id(L"30201", L"40009", 100));
    ASSERT_TRUE(records->update_by_id(L"30201", L"40003", 300));
    ASSERT_TRUE(records->update_by_id(L"30201", L"40015", 200));

    auto frame = open(L"30201", qel::e_tribe_chat);
    ASSERT_NE(frame, nullptr);
    CChatEditUI* input = frame->GetInputEdit();
    input->SetFocus();
    // Types `text` into an emptied box once the last picker has gone.
    const auto type = [&](const std::u16string& text) {
        close_picker();
        input->SetText(L"");
        input->ReplaceSel(text);
    };
    type(u"@");
    ASSERT_NE(picker(), nullptr);
    std::vector<std::wstring> expected{L"40003", L"40015", L"40009"};
    std::vector<std::wstring> members;
    qel::kx::ivec_uint32* ids = nullptr;
    ASSERT_TRUE(services().global_data->tribe_mgr->get_tribe_member_ids(kGroup, &ids));
    // Fills the list up to five entries with the first members in the manager's own order, leaving
    // out those already listed as past mentions. Reading that order here avoids assuming that the
    // manager returns the ids sorted.
    for (ids->move_first(); !ids->is_end() && expected.size() < 5; ids->move_next()) {
        const std::wstring id = std::to_wstring(ids->get());
        if (std::find(expected.begin(), expected.end(), id) == expected.end()) expected.push_back(id);
    }
    ids->release();
    // The entry for all members has the id -1 and comes last, after the three past mentions and
    // the two members.
    expected.push_back(L"-1");
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(picker()->candidates().back().name,
              UiLib::CLanguageUI::GetString(L"frame_chat", L"total_member").str());

    type(u"@zh");
    // 张伟, 赵华 and 周杰 all begin with zh in pinyin, while 李娜 and 王芳 do not. The order of the matches
    // is not tested, so the ids are sorted, and that puts -1 in front because a minus sign sorts
    // before the digits.
    std::vector<std::wstring> by_pinyin = listed();
    std::sort(by_pinyin.begin(), by_pinyin.end());
    EXPECT_EQ(by_pinyin, (std::vector<std::wstring>{L"-1", L"40001", L"40002", L"40005"}));

    type(u"@张");
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"40001", L"-1"}));
    // The filter mixes a Chinese character with a letter. 赵华 would match its first half, but the z
    // is not tried as pinyin, so only the entry for all members is left.
    type(u"@赵z");
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"-1"})) << "a Chinese filter never matches by pinyin";
    close_picker();
}

// The member menu of the side panel, the "@" button and the view's menu all end in the composer's
// mention insertion.
TEST_F(FrameSend, MembersAreMentionedFromTheMemberMenuTheAtButtonAndTheView) {
    add_group_of_twenty(30202);
    auto frame = open(L"30202", qel::e_tribe_chat);
    ASSERT_NE(frame, nullptr);
    CChatEditUI* input = frame->GetInputEdit();
    auto* members = dynamic_cast<panel_tribe_right*>(frame->GetSidePanel().get());
    ASSERT_NE(members, nullptr);
    // Returns false while the member has no row, so that the wait below can simply call it again
    // until the list has been filled. Rows of another type are skipped by the cast.
    const auto select_member = [&](uint32_t id) {
        for (int i = 0; i < members->list()->GetCount(); ++i) {
            auto* row = dynamic_cast<listitem_user_group*>(members->list()->GetItemAt(i));
            if (row && row->member_id() == id) return members->list()->SelectItem(i);
        }
        return false;
    };
    ASSERT_TRUE(uitest::pump_until([&] { return select_member(40004); }));
    members->OnMenuItemClick(L"menu_member_at_");
    // In a group a mention is an object in the box, listed here as the member's id followed by the
    // name.
    EXPECT_EQ(box_content(input), (std::vector<std::wstring>{L"@40004 王芳"}));

    input->SetText(L"");
    auto& window = window_chat_main::instance();
    ASSERT_TRUE(uitest::click(window, window.UiLib::WindowImplBase::GetPaintManager(), L"btnAt"));
    ASSERT_TRUE(uitest::pump_until([] { return picker() != nullptr; }));
    const std::vector<std::wstring> offered = listed();
    ASSERT_EQ(offered.size(), 6u) << "five members and all members, no filter";
    EXPECT_EQ(offered.back(), L"-1");
    // Takes the second entry and not the first, so the case shows that the selection is used and
    // not merely a default.
    picker()->select(1);
    uitest::press_key(*picker(), Qt::Key_Return);
    ASSERT_TRUE(uitest::pump_until([] { return picker() == nullptr; }));
    std::pair<std::wstring, std::wstring> second;
    ASSERT_TRUE(frame->GetMemberName(offered[1], second));
    EXPECT_EQ(box_content(input), (std::vector<std::wstring>{L"@" + offered[1] + L" " + second.second}));

    input->SetText(L"");
    // The event carries the chat type, a pointer to the session's text, and a shared pair of
    // member id and name. The input is checked right after the call, so the event has been handled
    // by the time it returns.
    const auto view_mention = [](const wchar_t* session) {
        get_event_center().SendEvent(events::EVT_VIEW_MENU_MENTION, qel::e_tribe_chat,
                                     reinterpret_cast<UiLib::LPARAM>(session),
                                     std::make_shared<std::pair<std::wstring, std::wstring>>(L"40007", L"x"));
    };
    view_mention(L"39999");
    EXPECT_EQ(input->GetTextLength(), 0) << "another group's mention";
    view_mention(L"30202");
    // The event gave the name x, but the box shows member7: the name is looked up in the group by
    // the id, and the one in the event is not used.
    EXPECT_EQ(box_content(input), (std::vector<std::wstring>{L"@40007 member7"}));
}

// A typed filter also finds a member by the user cache's second name and by an enterprise name.
TEST_F(FrameSend, TypedFiltersMatchTheUserCacheAndTheEnterpriseNames) {
    add_group_of_twenty(30203);
    auto& data = *services().global_data;
    // The user object is created by the root, handed to the user manager and then released here,
    // since the caller holds a reference of its own. The same steps are used for the sender of the
    // quoted message further down.
    qel::glb::iuser_info* user = nullptr;
    ASSERT_TRUE(data.root->create_user_info(&user) && user);
    user->user_id = 40006;
    user->nickname->assign(L"Q");
    // In the group this user is called member6, so a match for xiaoq can only come from this
    // second name.
    user->byname->assign(L"xiaoqiang");
    data.user_lst_mgr->update_user(user, true);
    user->release();
    qel::glb::ienterprise_info* enterprise = data.enterprise_mgr->add_ent(77, true);
    ASSERT_NE(enterprise, nullptr);
    enterprise->set_ent_id(77);  // as the bridge fills it in; remove_ent finds it by this id
    qel::glb::idepart_info* department = enterprise->add_dep(L"d77", nullptr, nullptr);
    ASSERT_NE(department, nullptr);
    qel::glb::iemployee_info* employee = enterprise->add_emp(40008, department, 0, 0, L"", nullptr);
    ASSERT_NE(employee, nullptr);
    // In the group this employee is called member8. The first two characters and the third of this
    // name are typed as a filter, which nothing in the group's own names would match.
    employee->set_real_name(L"研发老周");

    auto frame = open(L"30203", qel::e_tribe_chat);
    ASSERT_NE(frame, nullptr);
    CChatEditUI* input = frame->GetInputEdit();
    input->SetFocus();
    // Each filter must leave one member and the entry for all members. The last row shows that
    // 40008 is still found by its group name although it now has an enterprise name too; member18
    // does not contain member8.
    const struct {
        std::u16string typed;
        std::vector<std::wstring> listed;
    } cases[] = {
        {u"@xiaoq", {L"40006", L"-1"}},
        {u"@研发老", {L"40008", L"-1"}},
        {u"@member8", {L"40008", L"-1"}},
    };
    for (const auto& c : cases) {
        close_picker();
        input->SetText(L"");
        input->ReplaceSel(c.typed);
        EXPECT_EQ(listed(), c.listed) << QString::fromStdU16String(c.typed).toStdString();
    }
    close_picker();
    // The user cache and the directory are the process's: a later case's filter would find them.
    data.enterprise_mgr->remove_ent(77);
    data.user_lst_mgr->remove_user(40006);
}

// A quote request of the window writes the sender, the message's pieces and a dashed rule.
TEST_F(FrameSend, AQuotedMessageIsWrittenWithItsSenderItsPiecesAndARule) {
    ASSERT_FALSE(face_manager::instance().entries().empty());
    // The first known emoticon is used, so the case does not depend on a certain id. Its id and
    // path are needed again for the expected content.
    const face_entry& face = face_manager::instance().entries().front();
    auto& data = *services().global_data;
    qel::glb::iuser_info* user = nullptr;
    ASSERT_TRUE(data.root->create_user_info(&user) && user);
    user->user_id = 20120;
    // The quote opens with this name, which is looked up by the sender's id, as the packet itself
    // carries no name.
    user->nickname->assign(L"引用者");
    data.user_lst_mgr->update_user(user, true);
    user->release();
    auto frame = open(L"20120");
    ASSERT_NE(frame, nullptr);
    CChatEditUI* input = frame->GetInputEdit();

    auto packet = std::make_shared<packet_message>();
    packet->MsgId = L"quoted-1";
    packet->SenderId = L"20120";
    packet->SessionId = L"20120";
    // The stored copy of a received picture lies in the account's image folder; a path elsewhere
    // on the disk, as a received message may name one, never goes into the input box.
    const std::wstring elsewhere = picture(40);
    const std::wstring local = config_manager::instance().get_image_folder() + L"quoted-40.png";
    std::filesystem::create_directories(std::filesystem::path(local).parent_path());
    // Overwrites an existing copy, because the account's image folder may still hold one from an
    // earlier run.
    std::filesystem::copy_file(elsewhere, local, std::filesystem::copy_options::overwrite_existing);
    packet->Elements.emplace_back(L"hi ");
    parlo::types::RichTextElement emoticon;
    emoticon.type = parlo::types::RichTextElementType::Face;
    emoticon.face = std::make_shared<parlo::types::FaceMessage>(parlo::types::FaceMessage{face.id, L"", {}});
    packet->Elements.push_back(emoticon);
    packet->Elements.emplace_back(local, 4, 3);
    packet->Elements.emplace_back(elsewhere, 4, 3);
    parlo::types::RichTextElement mention;
    mention.type = parlo::types::RichTextElementType::At;
    mention.at = std::make_shared<parlo::types::AtMessage>(parlo::types::AtMessage{40001, L"张伟", {}});
    packet->Elements.push_back(mention);
    // The quote request carries only a message id and a session. The window finds the message
    // through the data manager, so the packet has to be stored there first.
    data_manager::insert_packet(packet);

    auto& window = window_chat_main::instance();
    const auto quote = [&](const wchar_t* msg_id, const wchar_t* session) {
        window.SendEvent(window_events::EVT_WND_QUOTE_MESSAGE, reinterpret_cast<UiLib::WPARAM>(msg_id),
                         reinterpret_cast<UiLib::LPARAM>(session), nullptr);
    };
    // Two requests that must change nothing: a known message for a session that is not this
    // frame's, and an unknown message for the right session.
    quote(L"quoted-1", L"20999");
    quote(L"not-cached", L"20120");
    EXPECT_EQ(input->GetTextLength(), 0) << "another conversation's or an unknown message";

    // Text already in the box must stay, with the quote written behind it. That is why the
    // expected content begins with this word.
    input->ReplaceSel(u"before ");
    quote(L"quoted-1", L"20120");
    std::wstring rule;
    // The rule is a dash and a space repeated 32 times, 64 characters in all.
    for (int i = 0; i < 32; ++i) rule += L"- ";
    // Neighbouring text comes back as one entry, so the typed word, the opening bracket, the
    // sender and hi stand together. Each object is an entry of its own, with the emoticon's id or
    // -1 for a picture. Of the two pictures only the copy in the account's folder is present.
    EXPECT_EQ(box_content(input),
              (std::vector<std::wstring>{L"before [引用者：hi ",
                                         L"image " + std::to_wstring(face.id) + L" " + face.path,
                                         L"image -1 " + local, L"@张伟 ]\r" + rule + L"\r"}))
        << "appended; outside a group a mention is its text";
}

// The view's reference entry quotes the message its menu was opened on; the head menu opens the
// sender's chat.
TEST_F(FrameSend, TheViewsReferenceEntryQuotesTheMessageIntoTheInput) {
    auto frame = open(L"20123");
    ASSERT_NE(frame, nullptr);
    auto packet = std::make_shared<packet_message>();
    packet->MsgId = L"referenced-1";
    packet->SenderId = L"20123";
    packet->SessionId = L"20123";
    packet->MsgTime = 1;
    packet->Elements.emplace_back(L"被引用");
    data_manager::insert_packet(packet);
    auto* view = frame->GetBubbleView();
    ASSERT_TRUE(view->InsertMessage(packet, false, true, false, true, false));
    // Imitates a press on the message that opens its menu. The view keeps in mind which message
    // the menu was opened for, and the later menu click refers to that one.
    UiLib::RichUI::RichItemNotify notify;
    notify.sender = dynamic_cast<UiLib::CControlUI*>(UiLib::RichUI::FindMsgItem(*view, L"referenced-1"));
    ASSERT_NE(notify.sender, nullptr);
    notify.action = 1;
    notify.hit_kind = 1;
    view->OnItemEvent(notify);
    // The menu window itself is not needed, because the entry is triggered by calling the view
    // directly. It is closed so that it does not stay open over the next step.
    for (auto handle : UiLib::FindWindows(L"MenuWnd")) UiLib::CWindowWnd::FromHandle(handle)->Close();
    view->OnMenuItemClick(L"menu_cef_msg_reference");
    const auto content = box_content(frame->GetInputEdit());
    ASSERT_FALSE(content.empty());
    EXPECT_NE(content.front().find(L"被引用"), std::wstring::npos) << content.front();

    // The head menu's open-chat entry opens the one-to-one chat with the sender.
    notify.hit_kind = 0;
    notify.sender = dynamic_cast<UiLib::CControlUI*>(UiLib::RichUI::FindMsgItem(*view, L"referenced-1"));
    auto* sender = dynamic_cast<UiLib::RichUI::CMsgInfoBase*>(notify.sender);
    ASSERT_NE(sender, nullptr);
    // The sender is changed to someone other than this frame's own peer. Otherwise the chat to be
    // opened would already exist, and finding it would prove nothing.
    sender->m_sSenderId = L"20124";
    view->OnItemEvent(notify);
    for (auto handle : UiLib::FindWindows(L"MenuWnd")) UiLib::CWindowWnd::FromHandle(handle)->Close();
    view->OnMenuItemClick(L"menu_member_open_chat");
    EXPECT_NE(window_chat_main::instance().find_frame(0, L"20124"), nullptr);
}

// A one-to-one message sent with the receipt option asks for a receipt and clears the option; a
// view moved to older messages is refilled first.
TEST_F(FrameSend, AReceiptMessageClearsTheOptionAndTheViewReturnsToTheLatest) {
    auto frame = open(L"20121");
    ASSERT_NE(frame, nullptr);
    auto* toolbar = dynamic_cast<panel_single_toolbar_mid*>(frame->GetMidToolbar().get());
    ASSERT_NE(toolbar, nullptr);
    UiLib::COptionUI* receipt = toolbar->receipt_option();
    ASSERT_NE(receipt, nullptr);
    CChatEditUI* input = frame->GetInputEdit();
    // Returns the text of the last chat message the service received, leaving out its own replies.
    // The records are in order of arrival, so the last match wins, and the result is empty when
    // there is none.
    const auto last_chat = [&] {
        std::string message;
        for (const auto& record : bridge().lc.records())
            if (record.direction == LcRecord::Direction::received && !record.response &&
                record.command == proto::CID_SendMsg)
                message = record.message;
        return message;
    };
    const size_t before = sent_chats(bridge().lc);
    receipt->Selected(true);
    // A mention tip moved the view to an older part: an announced message leaves it there.
    auto older = std::make_shared<packet_message>();
    older->MsgId = L"older-part";
    older->SessionId = frame->GetSessionId();
    older->MsgTime = 1;
    ASSERT_TRUE(frame->GetBubbleView()->InsertMessage(older, false, true, true, true, false));
    frame->GetBubbleView()->ShowSessionListUpdate(L"", older);
    // Confirms the starting point: the view stands at an older part and does not reach the newest
    // message. Without this the check for a refilled view would pass for no reason.
    ASSERT_FALSE(frame->GetBubbleView()->newest_reached());
    input->ReplaceSel(u"please confirm");
    ASSERT_TRUE(frame->DoSendMessage());
    EXPECT_FALSE(receipt->IsSelected());
    const auto shown = view_rows::message_ids(*frame->GetBubbleView());
    // Only the new message is left. The older part was dropped before the new message was
    // inserted, so the two never stand next to each other with a gap between them.
    ASSERT_EQ(shown.size(), 1u) << "the view was reset before the message was shown";
    EXPECT_NE(shown.front(), L"older-part");
    EXPECT_TRUE(frame->GetBubbleView()->newest_reached());
    ASSERT_TRUE(uitest::pump_until([&] { return sent_chats(bridge().lc) == before + 1; }, 10000));
    // The receipt request shows as the signstat field in the message as sent. The plain message
    // below must lack it, which proves that the option was really cleared and not only drawn as
    // unselected.
    EXPECT_NE(last_chat().find("signstat"), std::string::npos);

    input->ReplaceSel(u"plain");
    ASSERT_TRUE(frame->DoSendMessage());
    ASSERT_TRUE(uitest::pump_until([&] { return sent_chats(bridge().lc) == before + 2; }, 10000));
    EXPECT_EQ(last_chat().find("signstat"), std::string::npos);
}

// A press elsewhere in the chat window takes the focus from the picker: it closes unchosen.
TEST_F(FrameSend, APressElsewhereInTheChatWindowClosesTheEmoticonPicker) {
    uint64_t now = 5000000;
    // A fixed clock of the case's own keeps the 100 ms rule independent of how fast the machine
    // runs and of what an earlier case did with the button.
    face_option_debounce::process().set_clock([&] { return now; });
    auto frame = open(L"20122");
    ASSERT_NE(frame, nullptr);
    auto& window = window_chat_main::instance();
    UiLib::COptionUI* option = open_face_picker();
    ASSERT_NE(option, nullptr);
    ASSERT_NE(UiLib::FindWindow(L"dlg_face"), nullptr);
    // Presses in the middle of the input box, which lies in the chat window and outside the
    // picker.
    const UiLib::RECT box = frame->GetInputEdit()->GetPos();
    ASSERT_TRUE(uitest::system_click_at(window, {(box.left + box.right) / 2, (box.top + box.bottom) / 2}));
    // The picker closes when it learns that the focus has moved, and that comes through later
    // events, so the case waits for it.
    EXPECT_TRUE(uitest::pump_until([] { return UiLib::FindWindow(L"dlg_face") == nullptr; }));
    EXPECT_FALSE(option->IsSelected());
    face_option_debounce::process().set_clock([] { return uint64_t{0}; });
}

// A file list pasted into the input box is handled as files dropped on the chat window: a picture
// goes into the box.
TEST_F(FrameSend, APastedFileListIsDroppedOnTheChatWindow) {
    auto frame = open(L"20123");
    ASSERT_NE(frame, nullptr);
    CChatEditUI* input = frame->GetInputEdit();
    const std::wstring photo = picture(41);
    // The clipboard is opened, emptied, filled and closed again before the paste, because Paste
    // has to open it for itself.
    ASSERT_TRUE(UiLib::OpenClipboard());
    UiLib::EmptyClipboard();
    UiLib::SetClipboardFiles({photo});
    UiLib::CloseClipboard();
    input->Paste();
    const std::vector<std::wstring> content = box_content(input);
    ASSERT_EQ(content.size(), 1u);
    // A picture is listed as the word image, its id and its path, so the path has a space in front
    // of it. A path pasted as text would lack that space, and the search tells the two apart.
    EXPECT_NE(content.front().find(L" " + photo), std::wstring::npos) << "the picture, not its path as text";
}

// What a paste cannot take is told in the composer's status tip: the part of a text beyond the
// box's limit, and bytes another program offered as a picture that are none.
TEST_F(FrameSend, APasteCutAtTheLimitOrAPictureWithoutPictureBytesIsTold) {
    auto frame = open(L"20125");
    ASSERT_NE(frame, nullptr);
    CChatEditUI* input = frame->GetInputEdit();
    auto& window = window_chat_main::instance();
    const UiLib::RECT box = input->GetPos();
    // The click gives the box the focus as a user would, so that the Ctrl+V sent to the window
    // reaches it.
    ASSERT_TRUE(uitest::click_at(window, {(box.left + box.right) / 2, (box.top + box.bottom) / 2}));
    // One row for each kind of paste: what is offered, which tip must appear and how many
    // characters the box holds afterwards. The data comes from a function because the clipboard
    // takes ownership of the object it is given.
    struct paste_case {
        const char* what;
        std::function<QMimeData*()> offered;
        const wchar_t* tip;
        long length;
    };
    const std::vector<paste_case> cases = {
        {"a text longer than the box holds",
         [] {
             auto* mime = new QMimeData;
             mime->setText(QString(40000, QLatin1Char('x')));
             return mime;
         },
         L"composer_text_cut", input->GetLimitText()},
        {"picture bytes that are no picture",
         [] {
             auto* mime = new QMimeData;
             mime->setData(QStringLiteral("image/png"), QByteArray("this is not a picture"));
             return mime;
         },
         L"composer_picture_unreadable", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        input->SetText(L"");
        // The tip of the row before is closed first. Otherwise a paste that shows no tip could
        // pass on the old one.
        if (CChatMessageTipUI* tip = frame->GetStatusTip()) tip->Close();
        QGuiApplication::clipboard()->setMimeData(c.offered());
        uitest::press_key(window, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(input->GetTextLength(), c.length);
        ASSERT_NE(frame->GetStatusTip(), nullptr);
        EXPECT_EQ(frame->GetStatusTip()->text(), UiLib::CLanguageUI::GetString(L"frame_chat", c.tip).str());
    }
}

// A double click on a picture of the input box opens it in the image viewer, asked for at that
// moment and released after the call; an emoticon opens nothing; without the viewer the click
// only leaves the failure line in the log.
TEST_F(FrameSend, ADoubleClickedPictureOpensInTheImageViewer) {
    auto frame = open(L"20124");
    ASSERT_NE(frame, nullptr);
    CChatEditUI* input = frame->GetInputEdit();
    const std::wstring photo = (folder_ / "viewed photo.png").wstring();
    // At 40 by 40 the picture covers the point that is clicked below, 14 to the right of and 12
    // down from the box's corner.
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(QString::fromStdWString(photo), "PNG"));
    auto& host = bridge().bridge.host();
    // The line the host writes when the viewer module cannot be found. The case counts it, so the
    // lines already in the log do not matter.
    const std::wstring failure = L"query_interface [picview_interface] from [idll.picview.dll] failed";
    // The first object sits at the start of the box's text area.
    const auto activate_first = [&] {
        const UiLib::RECT box = input->GetPos();
        uitest::double_click_at(window_chat_main::instance(), {box.left + 14, box.top + 12});
    };
    // Empties the box and inserts one object, so the object under the click is known. The file is
    // the same each time, and only the id decides whether it is a picture or an emoticon.
    const auto hold_only = [&](int id) {
        input->SetSelAll();
        input->ReplaceSel(u"");
        ASSERT_NE(input->InsertImage(photo, id), 0);
    };

    // First without a viewer: the click must add exactly one failure line and leave the content of
    // the box alone.
    hold_only(-1);
    const int failures = host.log().count(failure);
    activate_first();
    EXPECT_EQ(host.log().count(failure), failures + 1);
    EXPECT_EQ(box_content(input).size(), 1u) << "the picture stays in the box";

    const struct {
        const char* name;
        int id;
        std::wstring expected;
    } cases[] = {
        {"picture", -1, L"open_chat_image(\"" + photo + L"\", [], \"\", \"\", 0, 0, 0, 0, 0)"},
        {"emoticon", 7, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The viewer exists for one pass of the loop only, so each row starts without recorded
        // calls. The failure count stays where it was, since with a viewer present the lookup
        // succeeds and an emoticon makes none.
        fake_picview_in_host viewer(host);
        hold_only(c.id);
        activate_first();
        EXPECT_EQ(viewer.calls(), c.expected);
        EXPECT_EQ(viewer.live(), 0) << "the viewer object is released after the call";
        EXPECT_EQ(host.log().count(failure), failures + 1);
    }
}

// A received picture that could not be fetched shows the retry button; its click reaches the
// frame through the plug-in's centre and the picture is fetched again.
TEST_F(FrameSend, ThePicturesRetryButtonFetchesAFailedPictureAgain) {
    // Nothing is scripted at the address at first, so the fetch fails and the retry button
    // appears. The picture is then put there, and a click on the button must fetch it from the
    // same address.
    auto frame = open(L"20109");
    ASSERT_NE(frame, nullptr);
    UiLib::RichUI::CBubbleChatCtl& view = *frame->GetBubbleView();
    auto packet = std::make_shared<packet_message>();
    packet->MsgId = L"late-picture";
    packet->SenderId = L"20109";
    packet->SessionId = L"20109";
    packet->MsgTime = 1;
    parlo::types::RichTextElement element;
    element.type = parlo::types::RichTextElementType::Image;
    const std::wstring address = widen(peer_.url("/img/late.png"));
    element.image =
        std::make_shared<parlo::types::ImageMessage>(parlo::types::ImageMessage{address, 4, 3, {}});
    packet->Elements = {element};
    // Looks the picture up again on every call, since the view may lay the message out anew. Null
    // means that the message or its picture is not there yet, and the waits below allow for it.
    const auto picture = [&]() -> UiLib::RichUI::CImageOLEImpl* {
        auto* bubble =
            dynamic_cast<UiLib::RichUI::CTextItem*>(UiLib::RichUI::FindMsgItem(view, L"late-picture"));
        if (!bubble) return nullptr;
        for (const auto& [position, piece] : bubble->Pieces())
            if (auto* shown = dynamic_cast<UiLib::RichUI::CImageOLEImpl*>(piece.get())) return shown;
        return nullptr;
    };
    ASSERT_TRUE(view.InsertMessage(packet, false, true, false, true, true));
    ASSERT_TRUE(uitest::pump_until(
        [&] { return picture() && picture()->load_state() == UiLib::RichUI::picture_failed; }, 10000));
    auto* retry = dynamic_cast<UiLib::RichUI::CRichButton*>(picture()->retry_button());
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->IsEnabled()) << "a received picture may be fetched again";
    EXPECT_EQ(retry->GetButtonKind(), UiLib::RichUI::kRetryButtonKind);

    peers::loopback::scripted_answer png;
    png.body = png_bytes();
    // Scripted only after the failed state has been seen, so the first fetch cannot have found it.
    peer_.script("/img/late.png", png);
    // Where the button lies is the painting's business; the click is this test's.
    const UiLib::RECT at{0, 0, 24, 24};
    retry->SetPos(at);
    UiLib::TEventUI press;
    // A click is a press followed by a release, both inside the button. The same event is used
    // twice with only its type changed.
    press.ptMouse = UiLib::POINT{(at.left + at.right) / 2, (at.top + at.bottom) / 2};
    press.pSender = retry;
    press.Type = UiLib::UIEVENT_BUTTONDOWN;
    retry->DoEvent(press);
    press.Type = UiLib::UIEVENT_BUTTONUP;
    retry->DoEvent(press);
    EXPECT_TRUE(uitest::pump_until(
        [&] { return picture() && picture()->load_state() == UiLib::RichUI::picture_loaded; }, 10000));
    // Counts the requests for this one address, as the peer also records any others made to it.
    size_t fetches = 0;
    for (const auto& request : peer_.requests()) fetches += request.target == "/img/late.png";
    EXPECT_EQ(fetches, 2u) << "the failed fetch and the retry";
    // The downloaded copy would be shown at once by a later run of this case.
    EXPECT_TRUE(std::filesystem::remove(resolve_media_path(address, 0)));
}

// A received picture that the view downloaded opens in the image viewer from a double click and
// from its menu, and its menu copies and saves that downloaded copy. A picture whose address is a
// path of this computer (as another sender's message may name one) shows as failed and offers
// nothing to copy, save or view: no action ever reads the file the peer named.
TEST_F(FrameSend, OnlyTheViewsOwnCopyOfAReceivedPictureIsViewedCopiedOrSaved) {
    auto frame = open(L"20126");
    ASSERT_NE(frame, nullptr);
    UiLib::RichUI::CBubbleChatCtl& view = *frame->GetBubbleView();
    // A file that exists and can be read. If the view did open the path named in the message, it
    // would find something there, so the failed state below shows that the path was refused.
    const std::filesystem::path named = folder_ / "private.txt";
    std::ofstream(named) << "private";
    QImage shown_image(60, 40, QImage::Format_RGB32);
    shown_image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    shown_image.save(&buffer, "PNG");
    peers::loopback::scripted_answer png;
    png.body = bytes.toStdString();
    // Stored as the service stores a pasted picture: under its hash.
    const std::string stored = "/img/9e107d9d372bb6826bd81d3542a419d6.png";
    peer_.script(stored, png);
    const auto picture_message = [&](const std::wstring& id, const std::wstring& address, int64_t time) {
        auto packet = std::make_shared<packet_message>();
        packet->MsgId = id;
        packet->SenderId = L"20126";
        packet->SessionId = L"20126";
        packet->MsgTime = time;
        parlo::types::RichTextElement element;
        element.type = parlo::types::RichTextElementType::Image;
        element.image =
            std::make_shared<parlo::types::ImageMessage>(parlo::types::ImageMessage{address, 60, 40, {}});
        packet->Elements = {element};
        return packet;
    };
    // Finds the picture inside the message anew each time and returns null while the message has
    // no bubble or no picture.
    const auto picture_of = [&](const std::wstring& id) -> UiLib::RichUI::CImageOLEImpl* {
        auto* bubble = dynamic_cast<UiLib::RichUI::CTextItem*>(UiLib::RichUI::FindMsgItem(view, id));
        if (!bubble) return nullptr;
        for (const auto& [position, piece] : bubble->Pieces())
            if (auto* image = dynamic_cast<UiLib::RichUI::CImageOLEImpl*>(piece.get())) return image;
        return nullptr;
    };
    // Where the picture was last painted: the place a user points at.
    const auto middle_of = [&](const std::wstring& id) {
        const UiLib::RECT at = picture_of(id)->drawn_rect();
        return UiLib::POINT{(at.left + at.right) / 2, (at.top + at.bottom) / 2};
    };
    // Waits for the load state and also for a drawn area that is not empty, because the clicks
    // below aim at that area. Each round asks for a repaint, as the area is known only after
    // painting.
    const auto painted = [&](const std::wstring& id, UiLib::RichUI::picture_state state) {
        return uitest::pump_until([&] {
            view.Invalidate();
            UiLib::RichUI::CImageOLEImpl* image = picture_of(id);
            return image && image->load_state() == state && image->drawn_rect().right > image->drawn_rect().left;
        }, 10000);
    };
    ASSERT_TRUE(view.InsertMessage(picture_message(L"foreign-path", named.wstring(), 1), false, true, false, true, true));
    ASSERT_TRUE(view.InsertMessage(picture_message(L"downloaded", widen(peer_.url(stored)), 2), false,
                                   true, false, true, true));
    ASSERT_TRUE(painted(L"downloaded", UiLib::RichUI::picture_loaded));
    ASSERT_TRUE(painted(L"foreign-path", UiLib::RichUI::picture_failed));
    // The path of the copy the view made of the downloaded picture. It must differ from the file
    // named by the other message, and it is the path the viewer is expected to receive.
    const std::wstring copy = picture_of(L"downloaded")->text();
    ASSERT_FALSE(copy.empty());
    ASSERT_NE(copy, named.wstring());

    auto& window = window_chat_main::instance();
    auto& host = bridge().bridge.host();
    fake_picview_in_host viewer(host);
    // From the view, the call also carries the session and the message id, which stay empty when a
    // picture of the input box is opened.
    const std::wstring opened = L"open_chat_image(\"" + copy + L"\", [], \"20126\", \"downloaded\", 1, 0, 0, 2, 0)";
    // The foreign picture's double click first; the downloaded one's after it, so its call shows
    // the first one opened nothing.
    uitest::double_click_at(window, middle_of(L"foreign-path"));
    uitest::double_click_at(window, middle_of(L"downloaded"));
    ASSERT_TRUE(uitest::pump_until([&] { return !viewer.calls().empty(); }));
    EXPECT_EQ(viewer.calls(), opened);

    // The picture's menu, popped by a real right press; its entries as shown.
    const auto menu_at = [&](const std::wstring& id) -> UiLib::CMenuWnd* {
        for (UiLib::HWND open : UiLib::FindWindows(L"MenuWnd")) UiLib::CWindowWnd::FromHandle(open)->Close();
        EXPECT_TRUE(uitest::pump_until([] { return UiLib::FindWindows(L"MenuWnd").empty(); }));
        uitest::right_click_at(window, middle_of(id));
        EXPECT_TRUE(uitest::pump_until([] { return !UiLib::FindWindows(L"MenuWnd").empty(); }));
        const auto menus = UiLib::FindWindows(L"MenuWnd");
        return menus.empty() ? nullptr : dynamic_cast<UiLib::CMenuWnd*>(UiLib::CWindowWnd::FromHandle(menus.front()));
    };
    // Lists only the visible entries, because the menu keeps those that do not apply as hidden
    // items.
    const auto entries = [](UiLib::CMenuWnd& menu) {
        std::vector<std::wstring> names;
        for (int i = 0; i < menu.GetMenuUI()->GetCount(); ++i)
            if (menu.GetMenuUI()->GetItemAt(i)->IsVisible())
                names.push_back(menu.GetMenuUI()->GetItemAt(i)->GetName().GetData());
        return names;
    };
    // A failed picture lies under its retry button, once painted: the press a user makes on it
    // meets the button.
    ASSERT_TRUE(uitest::pump_until([&] {
        view.Invalidate();
        auto* hit = dynamic_cast<UiLib::RichUI::CRichButton*>(
            window.UiLib::WindowImplBase::GetPaintManager().FindControl(middle_of(L"foreign-path")));
        return hit && hit->GetButtonKind() == UiLib::RichUI::kRetryButtonKind;
    }));
    UiLib::CMenuWnd* menu = menu_at(L"foreign-path");
    ASSERT_NE(menu, nullptr);
    // For the failed picture only the reference entry is left: nothing to open, copy or save.
    EXPECT_EQ(entries(*menu), std::vector<std::wstring>{L"menu_cef_msg_reference"});
    for (UiLib::HWND open : UiLib::FindWindows(L"MenuWnd")) UiLib::CWindowWnd::FromHandle(open)->Close();
    EXPECT_TRUE(uitest::pump_until([] { return UiLib::FindWindows(L"MenuWnd").empty(); }));
    // The copy key after that menu puts no file of the peer's naming on the clipboard.
    ASSERT_TRUE(view.CopyMenuContent());
    ASSERT_TRUE(UiLib::OpenClipboard());
    UiLib::CDataObject clipboard;
    ASSERT_TRUE(UiLib::GetClipboardDataObject(clipboard));
    EXPECT_TRUE(clipboard.GetFiles().empty());
    UiLib::CloseClipboard();

    menu = menu_at(L"downloaded");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entries(*menu), (std::vector<std::wstring>{L"menu_cef_msg_open_image", L"menu_cef_msg_copy",
                                                         L"menu_cef_msg_save_as", L"menu_cef_msg_reference"}));
    ASSERT_TRUE(uitest::click(*menu, menu->GetPaintManager(), L"menu_cef_msg_open_image"));
    ASSERT_TRUE(uitest::pump_until([&] { return viewer.calls() != opened; }));
    // The viewer's record gains a second line equal to the first, so the menu entry and the double
    // click make the same call.
    EXPECT_EQ(viewer.calls(), opened + L"\n" + opened);

    // 另存为: Qt's save dialog in the interface's language, first in the user's Pictures folder,
    // proposing a name a user reads in place of the stored copy's hash name; the next one starts
    // where the last picture went.
    const std::filesystem::path pictures = folder_ / "pictures";
    const std::filesystem::path into = folder_ / "saved here";
    std::filesystem::create_directories(pictures);
    std::filesystem::create_directories(into);
    // Qt reads the user's Pictures folder from this file, so the dialog's first folder can be
    // chosen here. XDG_CONFIG_HOME must be set for the run.
    std::ofstream(std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
    // An empty store forgets the folder last used. The first dialog therefore has to fall back on
    // the Pictures folder.
    UiLib::SetFileDialogFolderStore({});
    const auto save_from_menu = [&](uitest::file_dialog_answer& answer) {
        UiLib::CMenuWnd* shown = menu_at(L"downloaded");
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(uitest::click(*shown, shown->GetPaintManager(), L"menu_cef_msg_save_as"));
        ASSERT_TRUE(uitest::pump_until([&] { return answer.shown; }));
    };
    {
        // The answer must exist before the menu entry is clicked, since it is what fills in the
        // dialog. Its block ends it before the next one is made.
        uitest::file_dialog_answer answer(into, {"saved.png"});
        save_from_menu(answer);
        EXPECT_EQ(answer.seen.title, QStringLiteral("另存为"));
        EXPECT_TRUE(answer.seen.buttons.join(' ').contains(QStringLiteral("保存"))) << answer.seen.buttons.join(' ').toStdString();
        // Both sides are compared in their canonical form, so a symbolic link in the path makes no
        // difference.
        EXPECT_EQ(answer.seen.folder, std::filesystem::canonical(pictures));
        // The proposed name is image_, eight digits, an underscore and six digits, with the
        // extension of the stored copy.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^image_\\d{8}_\\d{6}\\.png$")).match(answer.seen.name).hasMatch())
            << answer.seen.name.toStdString() << " for " << QString::fromStdWString(copy).toStdString();
    }
    std::ifstream kept(into / "saved.png", std::ios::binary);
    // The saved file must equal the served bytes one for one, so the picture is copied and not
    // encoded again.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), bytes.toStdString());
    {
        // With no file name the dialog is cancelled. It is opened only to read its starting
        // folder, which must be the one saved to before and no longer Pictures.
        uitest::file_dialog_answer cancelled(into, {});
        save_from_menu(cancelled);
        EXPECT_EQ(cancelled.seen.folder, std::filesystem::canonical(into)) << "the folder last used";
    }
    // The viewer objects of both calls have been released by now.
    EXPECT_EQ(viewer.live(), 0);
}

}  // namespace composer_frames

}  // namespace
