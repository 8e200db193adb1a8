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
#include "talkpane/packets.h"
#include "talkpane/richtext/message_placement.h"
#include "talkpane/richtext/notice_items.h"
#include "test_folders.h"

namespace {

using namespace view_test;

const bool scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();
const int kScale = grab_checks::scale();

// Pixels clearly green (an "ok" check's colour) within a logical rectangle.
int green_pixels(const QImage& grab, const RECT& rc) {
    int count = 0;
    for (int y = rc.top * kScale; y < rc.bottom * kScale; ++y)
        for (int x = rc.left * kScale; x < rc.right * kScale; ++x) {
            const QColor c = grab.pixelColor(x, y);
            count += c.green() > c.red() + 40 && c.green() > c.blue() + 40;
        }
    return count;
}

class NoticeGrab : public ChatView {
protected:
    void SetUp() override {
        ChatView::SetUp();
        ASSERT_TRUE(scaled);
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
                       QStringLiteral("/%1_%2x.png").arg(QLatin1String(name)).arg(kScale));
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
    EXPECT_GT(grab_checks::ink(image, pill, kScale), 150) << "the words";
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
                EXPECT_GT(grab_checks::ink(image, separator->TimeRect(), kScale), 30) << "its time is drawn";
            }
        EXPECT_EQ(separators, static_cast<int>(std::count(c.rows.begin(), c.rows.end(), L'T')));
    }
}
