// Message kinds in the conversation view: file cards and their buttons by state and view, the
// file icon rule, location and link cards, video, voice and call rows, meetings, and media
// addresses of other senders that name local files.
#include <QImage>
#include <fstream>
#include <gtest/gtest.h>

#include "chat_view_fixture.h"
#include "talkpane/richtext/call_item.h"
#include "talkpane/richtext/forward_item.h"
#include "talkpane/richtext/inline_objects.h"
#include "talkpane/richtext/info_card_items.h"
#include "talkpane/richtext/media_items.h"
#include "talkpane/richtext/notice_items.h"
#include "temp_folder.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;
using qel::talkpane::packet_ptr;
using view_test::ChatView;

std::vector<int> button_kinds(const CInfoRichItem& card) {
    std::vector<int> kinds;
    for (const auto& record : card.Buttons())
        if (record->kind == 1) kinds.push_back(static_cast<CRichButton*>(record->button)->GetButtonKind());
    return kinds;
}

class ViewKinds : public ChatView {
protected:
    std::shared_ptr<qel::talkpane::packet_base_offline> offline(int32_t kind, int32_t state, const std::wstring& local) {
        std::shared_ptr<qel::talkpane::packet_base_offline> file;
        if (kind == 9)
            file = std::make_shared<qel::talkpane::packet_offline_file>();
        else
            file = std::make_shared<qel::talkpane::packet_group_send_file>();
        file->MsgId = L"f";
        file->SenderId = L"7";
        file->SessionId = L"7";
        file->MsgTime = static_cast<int64_t>(base_);
        file->FileName = L"报告.pdf";
        file->FileSize = 2048;
        file->FileUrl = L"http://127.0.0.1/f";
        file->FileState = state;
        file->LocalPath = local;
        return file;
    }
    std::wstring existing_file(const std::string& name) {
        std::ofstream(folder_.path() / name) << "x";
        return folder_.wide(name);
    }
    CFileRichItem* card() { return dynamic_cast<CFileRichItem*>(FindMsgItem(*chat, L"f")); }

    TempFolder folder_;
};

TEST_F(ViewKinds, FileCardsOfferTheButtonsOfTheirStateAndTheRoamingViewNoFetching) {
    const std::wstring kept = existing_file("kept.pdf");
    struct Case {
        int32_t kind;
        int32_t state;
        bool own;
        bool local;
        int mode;
        std::vector<int> buttons;
        const wchar_t* status;
        const wchar_t* badge;
    };
    const wchar_t* ok = L"file='talkpane\\bubble_chat\\icon_ok_14.png'";
    const wchar_t* error = L"file='talkpane\\bubble_chat\\icon_error_14.png'";
    const Case cases[] = {
        {9, 4, false, true, 0, {1, 2, 9}, L"文件已成功接收，保存在 ", ok},
        {9, 2, false, false, 0, {5, 4}, L"对方发来了文件", L""},
        {9, 2, false, false, 1, {4}, L"对方发来了文件", L""},
        {9, 2, true, true, 0, {1, 2, 9}, L"文件已上传成功", ok},
        {10, 2, true, true, 0, {1, 2, 9}, L"群文件已发送成功", ok},
        {9, 3, false, true, 0, {3, 4}, L"已取消接收文件", error},
        {9, 5, false, true, 0, {3, 4}, L"文件 报告.pdf 下载失败", error},
        {9, 6, true, true, 0, {1, 2, 9}, L"文件已上传成功", ok},
    };
    for (const Case& c : cases) {
        auto* root = static_cast<CContainerUI*>(chat->GetParent());
        root->Remove(chat);
        chat = c.mode == 0 ? new CBubbleChatCtl : new CBubbleChatCtl(c.mode, 1);
        view = chat;
        root->Add(chat);
        chat->SetChatSession(0, L"7");
        ASSERT_TRUE(insert(offline(c.kind, c.state, c.local ? kept : folder_.wide("gone.pdf")), c.own, c.mode != 0))
            << c.kind << "/" << c.state;
        ASSERT_NE(card(), nullptr);
        EXPECT_EQ(button_kinds(*card()), c.buttons) << c.kind << "/" << c.state << " mode " << c.mode;
        EXPECT_EQ(card()->Description().rfind(c.status, 0), 0u) << card()->Description();
        EXPECT_EQ(card()->m_sResultBadge, c.badge) << "a check only for what finished on this side";
        EXPECT_EQ(card()->Title(), c.state == 4 ? L"kept.pdf(2.00KB)" : L"报告.pdf(2.00KB)")
            << "a received file is named by its local copy";
    }
}

TEST_F(ViewKinds, OnlineFilesInOtherStatesShowNothingAndAFailedSendShowsTheErrorBadge) {
    auto online = std::make_shared<qel::talkpane::packet_online_file>();
    online->MsgId = L"f";
    online->SessionId = L"7";
    online->OnlineState = 108;
    EXPECT_TRUE(insert(online));
    EXPECT_EQ(chat->GetCount(), 0);
    online->OnlineState = 109;
    online->SrcFileName = L"C:\\docs\\a.txt";
    ASSERT_TRUE(insert(online, true));
    EXPECT_EQ(card()->Title().rfind(L"a.txt(", 0), 0u);
    EXPECT_EQ(card()->Description(), L"文件已发送成功");

    auto failed = offline(9, 2, existing_file("x.pdf"));
    failed->MsgId = L"f";
    failed->IsSendOk = false;
    chat->ClearView();
    ASSERT_TRUE(insert(failed, true));
    EXPECT_EQ(card()->m_sResultBadge, L"file='talkpane\\bubble_chat\\icon_error_14.png'");
    EXPECT_EQ(card()->GetSendState(), send_state_failed);
    EXPECT_EQ(card()->Description(), L"发送失败");
}

TEST_F(ViewKinds, OnlyAPlainExtensionNamesTheFileIcon) {
    EXPECT_EQ(FileIconOf(L"报告.pdf"), L"res='public\\file_icon\\pdf.png'");
    EXPECT_EQ(FileIconOf(L"report"), L"res='public\\file_icon\\report.png'");
    for (const wchar_t* name : {L"a'b", L"x.a'b", L"x.verylongext1", L"x.", L"x.p/g"})
        EXPECT_EQ(FileIconOf(name), L"res='public\\file_icon\\other.png'") << name;
}

TEST_F(ViewKinds, LocationsLinksAndMeetings) {
    auto place = std::make_shared<qel::talkpane::packet_position>();
    place->MsgId = L"p";
    place->SessionId = L"7";
    place->PlaceText2 = L"北京市海淀区";
    ASSERT_TRUE(insert(place));
    ASSERT_TRUE(insert(place));
    auto* location = dynamic_cast<CLocationRichItem*>(FindMsgItem(*chat, L"p"));
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->Title(), L"北京市海淀区");
    EXPECT_EQ(location->Description(), L"北京市海淀区");
    EXPECT_EQ(button_kinds(*location), std::vector<int>{6}) << "built twice, one open button";

    auto link = std::make_shared<qel::talkpane::packet_link_share>();
    link->MsgId = L"l";
    link->SessionId = L"7";
    link->Title = L"标题";
    link->LinkUrl = L"https://a.b/c";
    link->ImageUrl = L"/etc/hostname";
    ASSERT_TRUE(insert(link));
    auto* card = dynamic_cast<CLinkRichItem*>(FindMsgItem(*chat, L"l"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->m_sIconImage, L"file='talkpane\\bubble_chat\\pic-def-faile.png'")
        << "another sender's local path is no icon";
    EXPECT_EQ(button_kinds(*card), (std::vector<int>{11, 12}));

    auto meeting = std::make_shared<qel::talkpane::packet_meeting>();
    meeting->MsgId = L"mt";
    meeting->SessionId = L"7";
    meeting->Op = 1;
    ASSERT_TRUE(insert(meeting));
    EXPECT_EQ(std::wstring(FindMsgItem(*chat, L"mt")->GetText().GetData()), L"对方加入了视频会议");
    meeting->Op = 3;
    EXPECT_FALSE(insert(meeting));
}

TEST_F(ViewKinds, VideoAndVoiceShowTheirLengthsAndOtherSendersLocalAddressesFail) {
    const std::wstring frame = folder_.wide("frame.png");
    QImage(40, 30, QImage::Format_RGB32).save(QString::fromStdWString(frame));
    auto video = std::make_shared<qel::talkpane::packet_video_offline>();
    video->MsgId = L"v";
    video->SessionId = L"7";
    video->SenderId = L"7";
    video->ImageUrl = frame;
    video->VideoUrl = existing_file("clip.mp4");
    video->VideoValue = 125;
    ASSERT_TRUE(insert(video, true));
    auto* clip = dynamic_cast<CVedioItem*>(FindMsgItem(*chat, L"v"));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->m_sLengthText, L"2:05");
    EXPECT_EQ(clip->m_nPictureWidth, 40);
    EXPECT_EQ(clip->PlayButtons().size(), 1u);

    video->MsgId = L"v2";
    ASSERT_TRUE(insert(video, false));
    auto* foreign = dynamic_cast<CVedioItem*>(FindMsgItem(*chat, L"v2"));
    EXPECT_TRUE(foreign->m_sPicture.empty()) << "another sender's local path is not shown";
    EXPECT_TRUE(foreign->m_sLengthText.empty());

    auto voice = std::make_shared<qel::talkpane::packet_audio_offline>();
    voice->MsgId = L"a";
    voice->SessionId = L"7";
    voice->AudioUrl = L"/etc/hostname";
    voice->Duration = 7;
    ASSERT_TRUE(insert(voice));
    auto* said = dynamic_cast<CVoiceItem*>(FindMsgItem(*chat, L"a"));
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(std::wstring(said->GetText().GetData()), L"7\"");
    EXPECT_EQ(said->m_nReadState, 2);
    EXPECT_EQ(said->GetStatusImage(), L"file='talkpane\\bubble_chat\\icon_warning_14.png'");
    EXPECT_FALSE(said->IsAnimating());
}

TEST_F(ViewKinds, CallRecordsTakeTheirResultTextAndIcon) {
    struct Case {
        bool audio;
        bool own;
        int32_t result;
        int icon;
        const wchar_t* text;
    };
    const Case cases[] = {{false, false, 1, 4, L"对方已取消"}, {false, true, 1, 3, L"对方无应答"},
                          {true, false, 0, 1, L"已拒绝"},      {true, true, 2, 0, L"已接通"},
                          {true, true, 7, 0, L""}};
    int n = 0;
    for (const Case& c : cases) {
        packet_ptr call;
        if (c.audio)
            call = std::make_shared<qel::talkpane::packet_audio>();
        else
            call = std::make_shared<qel::talkpane::packet_video>();
        call->MsgId = L"c" + std::to_wstring(n++);
        call->SessionId = L"7";
        std::static_pointer_cast<qel::talkpane::packet_media>(call)->OpCode = c.result;
        ASSERT_TRUE(insert(call, c.own));
        auto* item = dynamic_cast<CCallItem*>(FindMsgItem(*chat, call->MsgId));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_nIconKind, c.icon) << c.result;
        EXPECT_EQ(std::wstring(item->GetText().GetData()), c.text) << c.result;
        EXPECT_EQ(item->Buttons().size(), c.text[0] ? 1u : 0u);
    }
}

TEST_F(ViewKinds, PicturesOfOtherSendersNamingLocalFilesFailAndOwnLocalPicturesShowAtOnce) {
    const std::wstring own_picture = folder_.wide("mine.png");
    QImage(20, 20, QImage::Format_RGB32).save(QString::fromStdWString(own_picture));
    const auto picture_text = [&](const std::wstring& id, const std::wstring& url) {
        parlo::types::RichTextElement element;
        element.type = parlo::types::RichTextElementType::Image;
        element.image = std::make_shared<parlo::types::ImageMessage>(parlo::types::ImageMessage{url, 20, 20, {}});
        auto packet = view_test::text_packet({element});
        packet->MsgId = id;
        packet->SessionId = L"7";
        packet->MsgTime = static_cast<int64_t>(base_);
        return packet;
    };
    const auto picture_of = [&](const std::wstring& id) -> CImageOLEImpl* {
        auto* bubble = dynamic_cast<CTextItem*>(FindMsgItem(*chat, id));
        if (!bubble) return nullptr;
        for (const auto& [position, piece] : bubble->Pieces())
            if (auto* picture = dynamic_cast<CImageOLEImpl*>(piece.get())) return picture;
        return nullptr;
    };
    struct Case {
        const wchar_t* id;
        std::wstring url;
        bool own;
        picture_state state;
        const char* status;
    };
    const Case cases[] = {{L"foreign", L"/etc/hostname", false, picture_failed, "\"Status\":2"},
                          {L"mine", own_picture, true, picture_loaded, nullptr},
                          {L"remote", L"HTTP://127.0.0.1/p.png", false, picture_loading, "\"Status\":1"}};
    for (const Case& c : cases) {
        auto packet = picture_text(c.id, c.url);
        // A send worker may still be copying the picture the packet shares with its message.
        const auto shared = packet->Elements.front().image;
        ASSERT_TRUE(insert(packet, c.own)) << c.id;
        EXPECT_TRUE(shared->extData.empty()) << c.id << ": the shared picture is left as it was";
        CImageOLEImpl* picture = picture_of(c.id);
        ASSERT_NE(picture, nullptr) << c.id;
        EXPECT_EQ(picture->load_state(), c.state) << c.id;
        const std::string& attributes = packet->Elements.front().image->extData;
        if (c.status) {
            EXPECT_NE(attributes.find(c.status), std::string::npos) << attributes;
        }
    }
    EXPECT_EQ(picture_of(L"mine")->text(), own_picture);
    EXPECT_NE(picture_of(L"foreign")->text(), L"/etc/hostname");
}

TEST_F(ViewKinds, ABundleFromATribeHasTheTribeTitleItsLinesAndOneDetailButton) {
    auto bundle = std::make_shared<qel::talkpane::packet_forward>();
    bundle->MsgId = L"fw";
    bundle->SessionId = L"7";
    bundle->MsgTime = static_cast<int64_t>(base_);
    bundle->ForwardHeader = {11, 12, 2};
    for (const auto& [time, words] : {std::pair{5LL, L"甲"}, std::pair{3LL, L"乙"}}) {
        auto rich = std::make_shared<parlo::types::MessageRichText>();
        rich->items.emplace_back(std::wstring(words));
        parlo::types::MessageItem item(L"in-" + std::to_wstring(time), 11, parlo::types::SessionType::User, 12, 1,
                                       parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
        item.content = rich;
        item.msgTime = time;
        bundle->ForwardItems.push_back(item);
    }
    ASSERT_TRUE(insert(bundle));
    ASSERT_TRUE(insert(bundle));
    auto* card = dynamic_cast<CForwardMsgItem*>(FindMsgItem(*chat, L"fw"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->m_sTitle, L"群聊的聊天记录");
    EXPECT_EQ(card->m_aPackets.size(), 2u);
    EXPECT_NE(std::wstring(card->GetText().GetData()).find(L"：甲\r\n"), std::wstring::npos);
    int buttons = 0;
    for (int i = 0; i < card->GetCount(); ++i)
        buttons += card->GetItemAt(i)->GetUserData() == L"forward_detail" ? 1 : 0;
    EXPECT_EQ(buttons, 1) << "shown twice, one detail button";
    const auto* record = dynamic_cast<const qel::talkpane::ForwardMsgInfo*>(card->m_pRecord.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->earliest_time, 3);
    EXPECT_EQ(record->latest_time, 5);
}

}  // namespace
