// The send side through the real bridge and SDK against the loopback service, with the real
// global data and the real transfer modules: the plug-in's module object registered with the
// bridge fixture's host, its result events routed from what the host recorded.
#include "send_bridge_fixture.h"

namespace {

using namespace talkpane_bridge;

std::string png_bytes() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST_F(SendThroughBridge, ATextReachesTheServiceAndItsSuccessMarksThePacket) {
    auto& lc = bridge().lc;
    lc.on_request(proto::CID_SendMsg, loopback::replies_in_turn({loopback::base_response_message(200)}));
    const size_t before = sent_chats(lc);
    auto text = rich_text(L"1001", {text_item(L"hello")});
    text->SessionId = L"20001";
    const auto packet = send(text);
    ASSERT_TRUE(uitest::pump_until([&] { return sent_chats(lc) == before + 1; }, 10000));
    route_result(ev::EVT_SEND_MESSAGE_SUCCESS, packet->MsgId);
    ASSERT_TRUE(uitest::pump_until([&] { return local_.count(events::EVT_CHAT_SEND_SUCCEEDED) == 1; }));
    EXPECT_TRUE(packet->IsSendOk);
    const auto reply = lc.wait_for(
        [](const LcRecord& record) {
            return record.direction == LcRecord::Direction::sent && record.command == proto::CID_SendMsg;
        },
        std::chrono::seconds(1));
    ASSERT_TRUE(reply);
    EXPECT_EQ(static_cast<uint64_t>(packet->MsgTime), reply->timestamp);
    const auto seen = local_.seen();
    EXPECT_EQ(seen.front().id, events::EVT_CHAT_PACKET_INSERT);
    EXPECT_EQ(*std::static_pointer_cast<std::wstring>(seen.front().spParam1), packet->MsgId);
    EXPECT_EQ(spm::pending_sends(), 0u);
}

TEST_F(SendThroughBridge, ASharedLinkHearsItsResultFirstAndAMutedRefusalDropsTheFileRecord) {
    auto& lc = bridge().lc;
    lc.on_request(proto::CID_SendMsg,
                  loopback::replies_in_turn({loopback::base_response_message(200),
                                             loopback::base_response_message(30409, "muted")}));
    auto share = [&] {
        auto link = from<packet_link_share>(L"1001");
        link->SessionId = L"20002";
        link->Title = L"t";
        link->LinkUrl = L"http://example.invalid/a";
        return send(link);
    };
    const auto accepted = share();
    route_result(ev::EVT_SEND_MESSAGE_SUCCESS, accepted->MsgId);
    ASSERT_TRUE(uitest::pump_until([&] { return local_.count(events::EVT_CHAT_SEND_SUCCEEDED) == 1; }));

    const auto refused = share();
    void* made = nullptr;
    ASSERT_TRUE(bridge().bridge.host().query_interface_ex(&made, qel::kx::module_ids::recstore,
                                                          qel::kx::recstore_names::irecv_file_info));
    qel::kx::iface_holder<qel::data::irecv_file_info> file(static_cast<qel::data::irecv_file_info*>(made));
    file->fileid->assign(L"F-muted");
    file->msgid->assign(refused->MsgId.c_str());
    file->sender_id->assign(L"20002");
    file->file_name->assign(L"a.txt");
    file->trans_flag = 1;
    ASSERT_TRUE(services().recv_file_records->replace(file.get()));
    route_result(ev::EVT_SEND_MESSAGE_FAILED, refused->MsgId);
    ASSERT_TRUE(uitest::pump_until([&] { return local_.count(events::EVT_CHAT_SEND_FAILED_30409) == 1; }));

    std::vector<std::pair<uint32_t, intptr_t>> order;
    for (const auto& seen : local_.seen())
        if (seen.id != events::EVT_CHAT_PACKET_INSERT) order.push_back({seen.id, seen.lParam});
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], (std::pair<uint32_t, intptr_t>{events::EVT_SHARE_LINK_RESULT, 1}));
    EXPECT_EQ(order[1].first, events::EVT_CHAT_SEND_SUCCEEDED);
    EXPECT_EQ(order[2], (std::pair<uint32_t, intptr_t>{events::EVT_SHARE_LINK_RESULT, 0}));
    EXPECT_EQ(order[3].first, events::EVT_CHAT_SEND_FAILED_30409);
    EXPECT_EQ(local_.count(events::EVT_CHAT_SEND_FAILED), 0);
    EXPECT_FALSE(refused->IsSendOk);
    int32_t count = -1;
    ASSERT_TRUE(services().recv_file_records->count_by_peer(L"20002", 0, &count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(spm::pending_sends(), 0u) << "a failed send leaves the table";
}

TEST_F(SendThroughBridge, PicturesAreUploadedOncePerPathAndAFailedOneIsStillSent) {
    auto& lc = bridge().lc;
    lc.on_request(proto::CID_SendMsg, loopback::replies_in_turn({loopback::base_response_message(200)}));
    peers::loopback::http_peer peer;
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
    const auto record = spm::create_message_item(message);
    ASSERT_NE(record, nullptr);
    spm::send_message_async(0, message, record);
    ASSERT_TRUE(
        uitest::pump_until([&] { return local_.count(events::EVT_CHAT_PICTURES_UPLOADED) == 1; }, 10000));
    ASSERT_TRUE(uitest::pump_until([&] { return sent_chats(lc) == before + 1; }, 10000));
    size_t checks = 0;
    for (const auto& request : peer.requests()) checks += request.header("data-offset").empty();
    EXPECT_EQ(checks, 1u) << "one upload of the path";
    auto* rich = dynamic_cast<parlo::types::MessageRichText*>(record->content.get());
    ASSERT_NE(rich, nullptr);
    std::vector<std::wstring> urls;
    for (const auto& item : rich->items) urls.push_back(item.image->url);
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_NE(urls[0], picture);
    EXPECT_EQ(urls[1], urls[0]);
    EXPECT_EQ(urls[2], L"HTTP://x/y.png");

    peers::loopback::file_server_faults refused;
    refused.chunk_ret_code.assign(1, '1');
    server.set_faults(refused);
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
    for (const auto& seen : local_.seen()) {
        if (seen.id != events::EVT_CHAT_PICTURE_UPLOAD_FAILED) continue;
        EXPECT_EQ(*std::static_pointer_cast<std::wstring>(seen.spParam1), failing->MsgId);
        EXPECT_EQ(*std::static_pointer_cast<std::list<std::wstring>>(seen.spParam2),
                  std::list<std::wstring>{second});
    }
    auto* failed_rich = dynamic_cast<parlo::types::MessageRichText*>(failing_record->content.get());
    ASSERT_NE(failed_rich, nullptr);
    EXPECT_EQ(failed_rich->items.front().image->extData, R"({"Status":2})");
    EXPECT_EQ(failed_rich->items.front().image->url, second);
}

}  // namespace
