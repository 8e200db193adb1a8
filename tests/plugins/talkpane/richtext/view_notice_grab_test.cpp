// Notice lines the live view builds, drawn at the scale this program runs at (GRAB_SCALE: 1 or
// 2, through QT_SCALE_FACTOR before the application object exists).
#include <QColor>
#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>
#include <uitest/ui_driver.h>

#include "chat_view_fixture.h"
#include "grab_checks.h"
#include "talkpane/packets.h"
#include "talkpane/richtext/message_placement.h"
#include "talkpane/richtext/notice_items.h"

namespace {

using namespace view_test;

const bool scaled = [] { return setenv("QT_SCALE_FACTOR", GRAB_SCALE == 2 ? "2" : "1", 1) == 0; }();
constexpr int kScale = GRAB_SCALE;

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
        CPaintManagerUI::SetResourcePath(QEL_DIST_DIR L"/data/skins/");
        layout();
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
