// Text bubbles drawn at the scale of this run (grab_checks::scale(), 1 or 2, set through
// QT_SCALE_FACTOR before the application object exists): Chinese text in the installed CJK face,
// an emoticon and a mention in a received bubble, and an own bubble on the right.
#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>
#include <uilib/window_geometry.h>
#include <uitest/ui_driver.h>

#include "grab_checks.h"
#include "talkpane/face_manager.h"
#include "view_fixture.h"
#include "test_folders.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;
using namespace view_test;

const bool scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();

using TextBubbleGrab = ViewWindow;

TEST_F(TextBubbleGrab, ChineseTextEmoticonAndMentionAreDrawn) {
    ASSERT_TRUE(scaled);
    // The same logical size at both scales (the offscreen screen is 800 device pixels wide).
    MoveWindow(window->GetHWND(), 0, 0, 400, 400);
    layout();
    CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    qel::talkpane::face_manager::set_folder(test_folders::dist(L"/data/face/"));
    const std::wstring chinese = L"明天十点开会";
    ASSERT_TRUE(grab_checks::has_glyphs(QString::fromStdWString(chinese)));
    auto* received =
        add(record(text_packet({text(chinese), face(1), mention(7, L"张晓明")}), false, L"李雷"));
    auto* own = add(record(text_packet({text(L"好的，收到")}), true, L""));
    const QImage grab = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
    const int scale = grab_checks::scale();
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/bubbles_%1x.png").arg(scale), "PNG");
    ASSERT_EQ(grab.width(), 400 * scale);

    ASSERT_EQ(received->Lines().size(), 1u);
    const CLine* line = received->Lines()[0];
    RECT text_part = line->rect;
    text_part.right = text_part.left + line->children[0]->size_with_margins().cx;
    EXPECT_GT(grab_checks::ink(grab, text_part, scale), 200) << "the Chinese text";
    const PiecePtr& emoticon = received->Pieces().at(static_cast<int>(chinese.size()));
    ASSERT_EQ(emoticon->kind(), kind_face);
    EXPECT_GT(grab_checks::ink(grab, emoticon->drawn_rect(), scale), 50) << "the emoticon's picture";
    const PiecePtr& at = received->Pieces().at(static_cast<int>(chinese.size()) + 1);
    ASSERT_EQ(at->kind(), kind_mention);
    EXPECT_GT(grab_checks::ink(grab, at->drawn_rect(), scale), 50) << "the mention";
    EXPECT_GT(
        grab_checks::ink(
            grab, RECT{received->GetPos().left, received->GetPos().top, 300, received->GetPos().top + 17},
            scale),
        20)
        << "the nick";
    const RECT own_bubble = own->GetBubbleRect();
    EXPECT_GT(own_bubble.left, 200) << "own bubbles sit right";
    EXPECT_GT(grab_checks::ink(grab, own_bubble, scale), 200);
    if (scale == 2) {
        EXPECT_GT(grab_checks::odd_steps(grab, text_part, scale), 0) << "text drawn at the device scale";
    }
}

}  // namespace
