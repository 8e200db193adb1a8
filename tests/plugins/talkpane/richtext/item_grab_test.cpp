// One row of every kind drawn at the scale of this run (grab_checks::scale(), 1 or 2, through
// QT_SCALE_FACTOR before the application object exists): Chinese texts in the installed CJK face,
// and icons matching their installed pictures pixel by pixel.
#include <QImage>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <uilib/window_geometry.h>
#include <uitest/ui_driver.h>

#include "grab_checks.h"
#include "talkpane/richtext/call_item.h"
#include "talkpane/richtext/forward_item.h"
#include "talkpane/richtext/info_card_items.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/richtext/media_items.h"
#include "talkpane/richtext/notice_items.h"
#include "talkpane/richtext/sign_item.h"
#include "view_fixture.h"
#include "test_folders.h"
#include "temp_folder.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;

// The lambda runs during static initialisation, ahead of main, and its last argument 1 lets it
// overwrite a value inherited from the environment. A constant cannot report a failure to gtest,
// so the result is kept and SetUp asserts it.
const bool item_scaled = [] {
    return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0;
}();
const int kItemScale = grab_checks::scale();

// The share of the installed picture's opaque pixels that the grab shows unchanged at `where` (the
// picture scaled to it when its size differs).
double picture_match(const QImage& grab, const RECT& where, const wchar_t* file) {
    QString path = QString::fromStdWString(std::wstring(test_folders::dist(L"/data/skins/")) + file);
    if (kItemScale == 2) path.replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
    QImage picture = QImage(path).convertToFormat(QImage::Format_ARGB32);
    // `where` is in the window's logical units while the grab is in device pixels, so a 14 by 14
    // icon is compared as 28 by 28 at scale 2.
    const QSize size((where.right - where.left) * kItemScale, (where.bottom - where.top) * kItemScale);
    const bool resized = !picture.isNull() && picture.size() != size;
    if (resized) picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A picture resampled here need not round as the toolkit's own scaling does, so its channels
    // may differ by 40 instead of 8.
    const int tolerance = resized ? 40 : 8;
    // A file that cannot be read counts as no match, so the caller's lower bound fails instead of
    // the loop running over nothing.
    if (picture.isNull()) return 0;
    int opaque = 0;
    int same = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb want = picture.pixel(x, y);
            // Translucent pixels blend with whatever lies below them, so their colour in the grab
            // cannot be foretold from the picture alone.
            if (qAlpha(want) != 255) continue;
            ++opaque;
            const QRgb got = grab.pixel(where.left * kItemScale + x, where.top * kItemScale + y);
            same += std::abs(qRed(got) - qRed(want)) <= tolerance &&
                    std::abs(qGreen(got) - qGreen(want)) <= tolerance &&
                    std::abs(qBlue(got) - qBlue(want)) <= tolerance;
        }
    // A picture without one opaque pixel gives 0 rather than a division by zero.
    return opaque ? static_cast<double>(same) / opaque : 0;
}

class ItemGrab : public view_test::ViewWindow {
protected:
    // The base set-up comes first because the window and the view are used right after it. The
    // resource path must be in place before a row is drawn, as the rows name their icons relative
    // to it.
    void SetUp() override {
        ViewWindow::SetUp();
        ASSERT_TRUE(item_scaled);
        MoveWindow(window->GetHWND(), 0, 0, 400, 280);
        CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
        layout();
    }
    // Shows `item` alone in the view and grabs the window.
    QImage show(IRichItem* item) {
        // The former row leaves the view here, so a test finishes its checks on one row before it
        // shows the next, and does not touch the old pointer afterwards.
        view->RemoveAll();
        view->Add(item);
        // Positions are settled by this pass: callers read GetPos(), GetBubbleRect() and the icon
        // rectangles after show(), not before.
        layout();
        const QImage grab = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
        // With the variable set to an existing folder the grabs are kept there for viewing, the
        // first one at scale 2 as item_1_2x.png. The number starts again at 1 for every test,
        // because gtest builds a new fixture for each.
        if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
            grab.save(QString::fromLocal8Bit(keep) +
                      QStringLiteral("/item_%1_%2x.png").arg(++shown_).arg(kItemScale));
        // 400 is the width given to MoveWindow, so a grab of 800 at scale 2 also proves that the
        // scale factor took effect.
        EXPECT_EQ(grab.width(), 400 * kItemScale);
        return grab;
    }
    int shown_ = 0;
};

TEST_F(ItemGrab, NoticeLinesShowTheirTextAndIcon) {
    auto* notice = new CSysMsgItem;
    notice->SetFont(0);
    notice->SetText(L"对方已开启好友验证");
    notice->SetStatusIcon(notice_icon_warning);
    const QImage grab = show(notice);
    const RECT& pos = notice->GetPos();
    // The pill is centred in its row: half of the width it leaves free lies to its left. In a row
    // from 0 to 400 a pill 200 wide starts at 100.
    const int left = pos.left + (pos.right - pos.left - notice->PillWidth()) / 2;
    // The icon is expected as a 14 by 14 square, 10 in from the pill's left and top edges.
    EXPECT_GT(picture_match(grab, RECT{left + 10, pos.top + 10, left + 24, pos.top + 24},
                            L"talkpane/bubble_chat/icon_warning_14.png"),
              0.95);
    // The icon ends 24 from the pill's left edge, so counting from 34 keeps its pixels out of the
    // text's ink.
    EXPECT_GT(
        grab_checks::ink(grab, RECT{left + 34, pos.top + 9, left + notice->PillWidth() - 10, pos.top + 30},
                         kItemScale),
        150)
        << "the Chinese text";
}

TEST_F(ItemGrab, ReceiptsCardsAndBundlesShowTheirTextsAndIcons) {
    // An amount of ink cannot tell real characters from the boxes drawn for missing glyphs, so the
    // font is checked first.
    ASSERT_TRUE(grab_checks::has_glyphs(QStringLiteral("请确认收到此消息")));
    auto info = view_test::record(view_test::text_packet({view_test::text(L"明天十点开会")}), false, L"");
    auto* sign = new CSignItem;
    sign->m_rcBubblePadding = RECT{20, 30, 12, 10};
    sign->m_nSignType = sign_to_confirm;
    sign->m_sSignStatus = L"请确认收到此消息";
    sign->SetMsgContent(info);
    sign->AddConfirmButton(0, L"确认收到");
    QImage grab = show(sign);
    EXPECT_GT(picture_match(grab, sign->GetIconRect(), L"talkpane/bubble_chat/icon_information_14.png"),
              0.95);
    const RECT icon = sign->GetIconRect();
    // The strip begins 8 past the icon, which keeps the icon out, and reaches 2 above and below it
    // because text may stand taller than the icon.
    EXPECT_GT(grab_checks::ink(grab, RECT{icon.right + 8, icon.top - 2, icon.right + 120, icon.bottom + 2},
                               kItemScale),
              150)
        << "the status text";

    auto* link = new CLinkRichItem;
    link->SetTitle(L"季度报告", true);
    link->SetDescription(L"第三季度的销售数据");
    // The path leads nowhere on purpose: the card must then show the default picture compared
    // below, in a 40 by 40 square set 20 in and 12 down.
    link->m_sIconImage = L"/nonexistent.png";
    grab = show(link);
    const RECT card = link->GetBubbleRect();
    EXPECT_GT(picture_match(grab, RECT{card.left + 20, card.top + 12, card.left + 60, card.top + 52},
                            L"talkpane/bubble_chat/pic-def-faile.png"),
              0.95);
    EXPECT_GT(grab_checks::ink(grab, link->DescriptionLabel()->GetPos(), kItemScale), 100)
        << "the description";

    auto* file = new CFileRichItem;
    file->SetTitle(L"报告.docx", true);
    file->m_sIconImage = L"res='public\\file_icon\\missing.png'";
    grab = show(file);
    const RECT file_card = file->GetBubbleRect();
    EXPECT_GT(
        picture_match(grab,
                      RECT{file_card.left + 20, file_card.top + 12, file_card.left + 60, file_card.top + 52},
                      L"public/file_icon/other.png"),
        0.9);

    auto* bundle = new CForwardMsgItem;
    bundle->m_sTitle = L"李雷和韩梅梅的聊天记录";
    bundle->SetText(L"李雷: 你好\n韩梅梅: 明天见");
    grab = show(bundle);
    const RECT bundle_card = bundle->GetBubbleRect();
    // The insets leave out the card's border and its lowest 30 units, so the ink comes from the
    // title and the message lines.
    EXPECT_GT(grab_checks::ink(grab,
                               RECT{bundle_card.left + 25, bundle_card.top + 10, bundle_card.right - 10,
                                    bundle_card.bottom - 30},
                               kItemScale),
              300)
        << "title and lines";
}

TEST_F(ItemGrab, MediaAndCallRowsShowTheirPictures) {
    auto* video = new CVedioItem;
    video->m_nPictureWidth = 160;
    video->m_nPictureHeight = 100;
    video->m_sLengthText = L"2:05";
    video->SetPlayButton(L"/tmp/v.mp4");
    QImage grab = show(video);
    // The button's rectangle is read after show(), once the row has been laid out and painted.
    const RECT play = video->PlayButtons()[0]->drawn->rect;
    EXPECT_GT(picture_match(grab, play, L"talkpane/bubble_chat/play.png"), 0.6) << "drawn over the frame";

    auto* call = new CCallItem;
    call->m_nIconKind = 0;
    call->SetCallText(L"通话时长 00:12", L"");
    grab = show(call);
    EXPECT_GT(picture_match(grab, call->IconRect(), L"talkpane/bubble_chat/icon_voice_blue.png"), 0.95);

    auto* voice = new CVoiceItem;
    voice->SetText(L"7\"");
    voice->m_nDuration = 7;
    voice->SetAnimationStrip(L"talkpane/bubble_chat/voice_left.png");
    grab = show(voice);
    EXPECT_GT(grab_checks::ink(grab, voice->GetBubbleRect(), kItemScale), 100);
}

// Every row with an avatar beside its bubble is at least as tall as the avatar, so the avatar's
// bottom rows and rounded corners are drawn: a row measured by its bubble alone cut them off.
TEST_F(ItemGrab, EveryRowWithAnAvatarShowsItsWholeAvatar) {
    TempFolder folder;
    // One flat colour survives scaling unchanged, so a differing pixel means that the avatar was
    // cut or covered there.
    const QColor face_colour(0xD0, 0x40, 0x20);
    QImage face(60, 60, QImage::Format_ARGB32);
    face.fill(face_colour);
    const std::filesystem::path face_file = folder.path() / "face.png";
    ASSERT_TRUE(face.save(QString::fromStdString(face_file.string()), "PNG"));
    auto info = view_test::record(view_test::text_packet({view_test::text(L"好")}), false, L"");
    // Builders rather than finished rows: each row is made just before it is shown, and `kind`
    // names it in a failure message.
    const std::vector<std::pair<const char*, std::function<CRichItemBase*()>>> rows{
        {"call", [] {
             auto* call = new CCallItem;
             call->m_nIconKind = 3;
             call->SetCallText(L"通话时长 00:12", L"");
             return call;
         }},
        {"voice", [] {
             auto* voice = new CVoiceItem;
             voice->SetText(L"7\"");
             voice->m_nDuration = 7;
             return voice;
         }},
        {"bundle", [] {
             auto* bundle = new CForwardMsgItem;
             bundle->m_sTitle = L"聊天记录";
             return bundle;
         }},
        {"link", [] {
             auto* link = new CLinkRichItem;
             link->SetTitle(L"季度报告", true);
             return link;
         }},
        {"file", [] {
             auto* file = new CFileRichItem;
             file->SetTitle(L"报告.docx", true);
             return file;
         }},
        {"picture", [] {
             auto* picture = new CImageItem;
             picture->m_nPictureWidth = 16;
             // A picture 16 by 8 makes a very low bubble, the case in which the avatar has to
             // decide the row's height.
             picture->m_nPictureHeight = 8;
             return picture;
         }},
        {"text", [&] {
             auto* text = new CTextItem;
             text->SetMsgContent(info);
             return text;
         }},
    };
    for (const auto& [kind, make] : rows) {
        CRichItemBase* row = make();
        // Set before show(), so that the first layout and paint already know the face.
        row->Head().m_sHeadImage = face_file.wstring();
        const QImage grab = show(row);
        const RECT avatar = row->Head().AvatarRect(row->GetPos());
        EXPECT_GE(row->GetPos().bottom, avatar.bottom) << kind;
        // The avatar's last row inside its rounded corners, all of it in the face's colour.
        int off = 0;
        // The bottom edge is exclusive and logical: for a bottom of 50 at scale 2 the last device
        // row is 99.
        const int y = avatar.bottom * kItemScale - 1;
        for (int x = (avatar.left + 3) * kItemScale; x < (avatar.right - 3) * kItemScale; ++x) {
            // A pixel counts once, however many of its channels are more than 24 away from the
            // face's colour.
            const QColor got = grab.pixelColor(x, y);
            off += std::abs(got.red() - face_colour.red()) > 24 || std::abs(got.green() - face_colour.green()) > 24 ||
                   std::abs(got.blue() - face_colour.blue()) > 24;
        }
        EXPECT_EQ(off, 0) << kind << ": the avatar's bottom row";
    }
}

TEST_F(ItemGrab, MarkersShowTheirTextsAndIcons) {
    auto* time = new CTimeItem;
    time->SetTimeText(L"昨天 10:20");
    QImage grab = show(time);
    EXPECT_GT(grab_checks::ink(grab, time->TimeRect(), kItemScale), 60);

    auto* none = new CNoMoreItem;
    grab = show(none);
    EXPECT_GT(grab_checks::ink(grab, none->TextRect(), kItemScale), 100);
    // The line's rectangle is thin, so it is widened by 1 above and below to catch the stroke
    // wherever rounding puts it.
    EXPECT_GT(grab_checks::ink(grab,
                               RECT{none->LeftLine().left, none->LeftLine().top - 1, none->LeftLine().right,
                                    none->LeftLine().bottom + 1},
                               kItemScale),
              100)
        << "the left line";

    auto* more = new CCheckMoreItem;
    more->SetText(L"查看更多消息");
    grab = show(more);
    const RECT button = more->Button()->GetPos();
    EXPECT_GT(picture_match(grab, more->IconRect(), L"talkpane/bubble_chat/icon_checkmore.png"), 0.95);
    EXPECT_GT(grab_checks::ink(grab, button, kItemScale), 100);
}

}  // namespace
