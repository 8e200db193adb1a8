// Notice lines and time separators the live view builds, drawn at the scale of this run (grab_checks::scale(), 1 or
// 2, through QT_SCALE_FACTOR before the application object exists).
#include <QColor>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <uitest/ui_driver.h>
#include <utility>
#include <vector>

#include "chat_view_fixture.h"
#include "grab_checks.h"
#include "interface/event_ids.h"
#include "interface/pub/message_record_results.h"
#include "talkpane/event_router.h"
#include "talkpane/packets.h"
#include "talkpane/richtext/info_card_items.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/richtext/message_placement.h"
#include "talkpane/richtext/notice_items.h"
#include "test_folders.h"

namespace {

using namespace view_test;

const bool notice_scaled = [] {
    return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0;
}();
const int kNoticeScale = grab_checks::scale();

// Pixels clearly green (an "ok" check's colour) within a logical rectangle.
int green_pixels(const QImage& grab, const RECT& rc) {
    int count = 0;
    for (int y = rc.top * kNoticeScale; y < rc.bottom * kNoticeScale; ++y)
        for (int x = rc.left * kNoticeScale; x < rc.right * kNoticeScale; ++x) {
            const QColor c = grab.pixelColor(x, y);
            count += c.green() > c.red() + 40 && c.green() > c.blue() + 40;
        }
    return count;
}

class NoticeGrab : public ChatView {
protected:
    void SetUp() override {
        ChatView::SetUp();
        ASSERT_TRUE(notice_scaled);
        CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
        layout();
    }
    // The separators ("T") and message ids in the view's order, without the other rows.
    std::wstring messages_and_separators() {
        const std::wstring all = rows();
        std::wstring out;
        for (size_t at = 0; at < all.size();) {
            const size_t end = all.find(L' ', at);
            const std::wstring name = all.substr(at, end - at);
            if (name != L"-") out += name + L" ";
            at = end + 1;
        }
        return out;
    }
    QImage grab(const char* name) {
        window->ShowWindow();
        layout();
        const QImage image = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
        if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
            image.save(QString::fromLocal8Bit(keep) +
                       QStringLiteral("/%1_%2x.png").arg(QLatin1String(name)).arg(kNoticeScale));
        return image;
    }
};

}  // namespace

// A recall says who recalled a message and nothing more: no "done" check beside its words.
TEST_F(NoticeGrab, ARecallLineShowsItsWordsWithoutACheck) {
    ASSERT_TRUE(grab_checks::has_glyphs(QStringLiteral("你撤回了一条消息")));
    ASSERT_TRUE(insert(text_from(L"m1", L"7", base_ + 10, L"要撤回的话"), true));
    ASSERT_TRUE(insert(of_kind(qel::talkpane::packet_type_revoke, L"m1", 10), true));
    auto* line = dynamic_cast<CRevokeMsgItem*>(FindMsgItem(*chat, L"m1"));
    ASSERT_NE(line, nullptr);
    const QImage image = grab("recall");
    const RECT& pos = line->GetPos();
    const int left = pos.left + (pos.right - pos.left - line->PillWidth()) / 2;
    const RECT pill{left, pos.top, left + line->PillWidth(), pos.bottom};
    EXPECT_GT(grab_checks::ink(image, pill, kNoticeScale), 150) << "the words";
    EXPECT_EQ(green_pixels(image, pill), 0) << "no check icon";
}

// A page of history puts one separator a minute, whichever order its messages come in, as the
// live view does for messages coming in time order; each separator shows its time.
TEST_F(NoticeGrab, AHistoryPageSeparatesItsMessagesAsTheLiveViewDoes) {
    using page = std::vector<std::pair<const wchar_t*, uint64_t>>;
    const struct {
        const char* what;
        page messages;  // id and seconds after the view's base time, in the order they come
        std::wstring rows;
    } cases[] = {
        {"one minute, newest first", {{L"c", 30}, {L"b", 20}, {L"a", 10}}, L"T a b c "},
        {"one minute, oldest first", {{L"a", 10}, {L"b", 20}, {L"c", 30}}, L"T a b c "},
        {"a minute and a half, newest first", {{L"c", 90}, {L"b", 50}, {L"a", 0}}, L"T a b T c "},
        {"minutes apart, newest first", {{L"c", 400}, {L"b", 200}, {L"a", 0}}, L"T a T b T c "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        chat->ClearView();
        for (const auto& [id, after] : c.messages)
            ASSERT_TRUE(insert(text_from(id, L"7", base_ + after), false, true));
        EXPECT_EQ(messages_and_separators(), c.rows);
        const QImage image = grab("separators");
        int separators = 0;
        for (int i = 0; i < chat->GetCount(); ++i)
            if (auto* separator = dynamic_cast<CTimeItem*>(chat->GetItemAt(i))) {
                ++separators;
                EXPECT_GT(grab_checks::ink(image, separator->TimeRect(), kNoticeScale), 30)
                    << "its time is drawn";
            }
        EXPECT_EQ(separators, static_cast<int>(std::count(c.rows.begin(), c.rows.end(), L'T')));
    }
}

// The last page of history puts the no-more row on top and the separator of the oldest message under
// it: the two texts stand apart, not touching.
TEST_F(NoticeGrab, TheNoMoreRowStandsApartFromTheSeparatorUnderIt) {
    ASSERT_TRUE(chat->RequestHistoryPage(false, true));
    auto rich = std::make_shared<parlo::types::MessageRichText>();
    rich->items.emplace_back(std::wstring(L"最早的消息"));
    auto oldest = std::make_shared<parlo::types::MessageItem>(L"old", 7, parlo::types::SessionType::User, 1001, 1,
                                                              parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    oldest->content = rich;
    oldest->msgTime = static_cast<int64_t>(base_ - 3600) * 1000000;
    qel::pub::GetMsgRecordInfoImpl result;
    result.code = 200;
    result.hasMore = false;
    result.messages.push_back(oldest);
    qel::talkpane::get_event_center().SendEvent(
        static_cast<UINT>(qel::kx::events::EVT_GET_MESSAGE_RECORD_SUCCESS), im_.pages_asked,
        reinterpret_cast<LPARAM>(static_cast<qel::kx::interface_base*>(&result)), nullptr);
    CNoMoreItem* none = nullptr;
    CTimeItem* separator = nullptr;
    for (int i = 0; i < chat->GetCount(); ++i) {
        if (auto* row = dynamic_cast<CNoMoreItem*>(chat->GetItemAt(i))) none = row;
        if (auto* row = dynamic_cast<CTimeItem*>(chat->GetItemAt(i)); row && !separator) separator = row;
    }
    ASSERT_NE(none, nullptr);
    ASSERT_NE(separator, nullptr);
    const QImage image = grab("no_more");
    const auto words = grab_checks::inked_rows(image, none->TextRect(), kNoticeScale);
    const auto time = grab_checks::inked_rows(image, separator->TimeRect(), kNoticeScale);
    ASSERT_GE(words.second, 0) << "the no-more words are drawn";
    ASSERT_GE(time.first, 0) << "the separator's time is drawn";
    EXPECT_GE(time.first - words.second, 12 * kNoticeScale) << "device rows from the words to the time";
}

// A file another member sent, loaded from history before it was downloaded, tells the reader it
// came from them, above its download and save-as actions.
TEST_F(NoticeGrab, AReceivedFileFromHistorySaysItWasSentToTheReader) {
    const QString words = QStringLiteral("对方发来了文件");
    ASSERT_TRUE(grab_checks::has_glyphs(words));
    auto file = std::make_shared<qel::talkpane::packet_offline_file>();
    file->MsgId = L"f1";
    file->SenderId = L"7";
    file->SessionId = L"7";
    file->MsgTime = static_cast<int64_t>(base_);
    file->FileName = L"报告.docx";
    file->FileSize = 12345;
    file->FileUrl = L"http://127.0.0.1/f1";
    file->FileState = 2;
    ASSERT_TRUE(insert(file, false, true));
    auto* card = dynamic_cast<CFileRichItem*>(FindMsgItem(*chat, L"f1"));
    ASSERT_NE(card, nullptr);
    const QImage image = grab("received_file");
    auto* description = card->DescriptionLabel();
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(QString::fromStdWString(description->GetText().GetData()), words);
    EXPECT_GT(grab_checks::ink(image, description->GetPos(), kNoticeScale), 60 * kNoticeScale * kNoticeScale)
        << "its words are drawn";
}
