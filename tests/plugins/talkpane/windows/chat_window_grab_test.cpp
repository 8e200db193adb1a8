// Grabs of the chat window at the scale of this run (grab_checks::scale(), 1 or 2, through
// QT_SCALE_FACTOR before the application object exists): a one-to-one chat with user 7
// "张晓明", who is busy: the name, the head image with its presence overlay, the watermark tiles
// behind the messages and the input box with typed text; a received text in its bubble beside the
// sender's face; the chosen tab of the conversation's strip in blue.
#include <QDir>
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <uilib/ole_object.h>
#include <vector>
#include <uilib/paint_manager.h>
#include <uilib/window_geometry.h>
#include <uitest/ui_driver.h>

#include "chat_window_fixture.h"
#include "grab_checks.h"
#include "talkpane/chat_controls.h"
#include "talkpane/composer_elements.h"
#include "talkpane/packets.h"
#include "talkpane/plugin_services.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/info_card_items.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/richtext/text_item.h"
#include "talkpane/util.h"
#include "test_folders.h"

namespace {

using namespace qel::talkpane;

// Set while the program's globals are initialised, hence before main makes the application object.
// The last argument of setenv replaces a value inherited from the environment. The tests assert
// the result first, because sizes read at a wrong scale would mean nothing.
const bool scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();

// Counts the device pixels of the logical rectangle `rc` that `pick` accepts; right and bottom are
// exclusive. A rectangle 11 wide and 14 high visits 154 pixels at scale 1 and 616 at scale 2,
// which is why the thresholds for areas below carry scale * scale.
template <class Pick>
int pixels(const QImage& image, const UiLib::RECT& rc, int scale, Pick pick) {
    int count = 0;
    for (int y = rc.top * scale; y < rc.bottom * scale; ++y)
        for (int x = rc.left * scale; x < rc.right * scale; ++x) count += pick(QColor(image.pixel(x, y)));
    return count;
}

class ChatWindowGrab : public ChatWindowTest {
protected:
    // The one-to-one chat with user 7, at the same logical size at both scales (the offscreen
    // screen is 800 device pixels wide); null when it did not open.
    std::shared_ptr<frame_chat> conversation_with_7() {
        // OpenChat takes the named conversation type, while frame() below is asked with the plain
        // number 0 for the same one-to-one chat.
        if (!chat_->OpenChat(qel::e_single_chat, L"7", 0, L"")) return nullptr;
        // At scale 2, 400 logical pixels are 800 device pixels, the full width of the screen.
        UiLib::MoveWindow(window().GetHWND(), 0, 0, 400, 420);
        return frame(0, L"7");
    }
};

TEST_F(ChatWindowGrab, ShowsTheChineseNameThePresenceOverlayTheWatermarkAndTheInputBox) {
    ASSERT_TRUE(scaled);
    // The default faces of the install tree, in the fixture's data folder.
    const std::filesystem::path faces =
        std::filesystem::path(services().host->get_path(qel::kx::path_data)) / "sys_face";
    std::filesystem::create_directories(faces);
    // Copied before the chat opens, so that the head image finds its default face. Overwriting
    // lets another test of the same program copy the same files again.
    std::filesystem::copy(
        test_folders::dist("/data/sys_face"), faces,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // The presence is set before the chat opens, so the head image is first built with user 7
    // already busy.
    auto& statuses = *services().global_data->user_status_mgr.get();
    statuses.set_status(7, 1);  // busy
    statuses.set_status_client(7, 1);
    auto conversation = conversation_with_7();
    ASSERT_NE(conversation, nullptr);
    conversation->SetInputText(L"你好，明天见");
    // The grab is taken after the pending paints have run; otherwise it could show the window
    // before the typed text.
    ASSERT_TRUE(uitest::pump_paints());
    UiLib::CPaintManagerUI& pm = window().WindowImplBase::GetPaintManager();
    const QImage grab = uitest::grab(window()).convertToFormat(QImage::Format_ARGB32);
    const int scale = grab_checks::scale();
    // With the variable naming a folder, the grab is kept there for a look by eye; the scale in
    // the name keeps the two runs apart. Unset, nothing is written.
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/chat_%1x.png").arg(scale), "PNG");
    // Logical rectangles are multiplied by the scale to find their pixels, which needs a grab made
    // of whole logical pixels.
    ASSERT_EQ(grab.width() % scale, 0);

    const UiLib::RECT name = pm.FindControl(L"btnCaption")->GetPos();
    // Ink alone would not tell the Chinese characters from the boxes drawn in place of missing
    // glyphs, so the font is checked as well.
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("张晓明")));
    EXPECT_GT(grab_checks::ink(grab, name, scale), 60 * scale * scale) << "the name is written";

    const UiLib::RECT head = conversation->GetHeadButton()->GetPos();
    // A box of 11 by 14 logical pixels near the head image's lower right corner. At scale 1 more
    // than 15 of its 154 pixels must be red, at scale 2 more than 60 of 616.
    const UiLib::RECT overlay{head.left + 28, head.top + 25, head.left + 39, head.top + 39};
    EXPECT_GT(pixels(grab, overlay, scale, [](const QColor& c) { return c.red() > 200 && c.green() < 120; }),
              15 * scale * scale)
        << "the busy overlay (red) lies on the head image's corner";
    EXPECT_GT(pixels(grab, head, scale, [](const QColor& c) { return c.blue() > 200 && c.red() < 80; }),
              300 * scale * scale)
        << "the default face (blue) is the head image";
    EXPECT_NE(conversation->GetHeadButton()->GetForeImage().find(L"public/status/9x11/busy.png"),
              std::wstring::npos);

    const UiLib::RECT area = pm.FindControl(L"cntCefMsgOut")->GetPos();
    // Plain white does not count, as its red is 255; a grey of 230, 230, 230 does. Equal red and
    // blue keep tinted pixels out.
    EXPECT_GT(pixels(grab, area, scale,
                     [](const QColor& c) { return c.red() < 250 && c.red() > 200 && c.red() == c.blue(); }),
              200 * scale * scale)
        << "the watermark tiles are drawn in light grey";

    const UiLib::RECT input = pm.FindControl(L"richEditInput")->GetPos();
    EXPECT_GT(grab_checks::ink(grab, input, scale), 50 * scale * scale) << "the typed text is drawn";
    // Asked at scale 2 alone: there a drawing made at full resolution can be told from one made at
    // scale 1 and blown up.
    if (scale == 2) {
        EXPECT_GT(grab_checks::odd_steps(grab, name, scale), 10) << "the name is drawn at 200 %";
    }
}

// In the input box an emoticon stands at the height of its text, and a picture larger than the
// box shows whole, scaled down to fit it; the message still carries the picture's own size.
TEST_F(ChatWindowGrab, TheInputShowsEmoticonsAtTextSizeAndAPictureWithinTheBox) {
    ASSERT_TRUE(scaled);
    auto conversation = conversation_with_7();
    ASSERT_NE(conversation, nullptr);
    CChatEditUI* input = conversation->GetInputEdit();
    ASSERT_NE(input, nullptr);
    const QDir folder(QString::fromStdString(std::filesystem::temp_directory_path().string()));
    // An emoticon's picture as the catalogue's are, and a wide green picture framed in blue.
    QImage face(72, 72, QImage::Format_ARGB32);
    face.fill(Qt::red);
    // The scale in the file name keeps runs at scale 1 and 2 from overwriting each other's picture
    // in the shared temporary folder.
    const QString face_file = folder.filePath(QStringLiteral("grab_face_%1.png").arg(grab_checks::scale()));
    ASSERT_TRUE(face.save(face_file, "PNG"));
    QImage picture(1200, 600, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    // Leaves a blue frame 60 pixels wide round a green middle of 1080 by 480. A picture cut off at
    // the right or bottom would lose part of that blue, which the colour counts below look for.
    for (int y = 60; y < 540; ++y)
        for (int x = 60; x < 1140; ++x) picture.setPixel(x, y, qRgb(0, 200, 0));
    const QString picture_file = folder.filePath(QStringLiteral("grab_picture_%1.png").arg(grab_checks::scale()));
    ASSERT_TRUE(picture.save(picture_file, "PNG"));
    input->SetText(L"好");
    // The caret goes behind the text, so that both pictures are inserted after it.
    input->SetSel(input->GetTextLength(), input->GetTextLength());
    // The second argument becomes the image's id: 3 marks the emoticon, -1 the ordinary picture.
    // The loop below tells the two apart by the sign.
    ASSERT_EQ(input->InsertImage(face_file.toStdWString(), 3), 1);
    ASSERT_EQ(input->InsertImage(picture_file.toStdWString(), -1), 1);
    window().WindowImplBase::GetPaintManager().UpdateLayout();
    const QImage grab = uitest::grab(window()).convertToFormat(QImage::Format_ARGB32);
    const int scale = grab_checks::scale();
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/chat_input_%1x.png").arg(scale), "PNG");

    UiLib::SIZE face_shown{};
    UiLib::SIZE picture_shown{};
    // GetObject finds nothing at a position that holds text, such as 0 with its character, and the
    // loop moves on. Each picture found must be an image object; its shown size is filed by the
    // sign of its id.
    for (long cp = 0; cp < input->GetTextLength(); ++cp) {
        UiLib::REOBJECT object;
        if (!input->GetObject(cp, object)) continue;
        const auto* image = dynamic_cast<const UiLib::CImageOleObject*>(object.poleobj.get());
        ASSERT_NE(image, nullptr);
        (image->GetImageId() < 0 ? picture_shown : face_shown) = image->GetExtent();
    }
    // The file is 72 pixels high, so this holds when the emoticon has been scaled down. A
    // face_shown still at zero, with no emoticon found, fails the lower bound.
    EXPECT_LE(face_shown.cy, 26) << "an emoticon at the text's height";
    EXPECT_GE(face_shown.cy, 14);
    const UiLib::RECT box = input->GetPos();
    EXPECT_LE(picture_shown.cx, box.right - box.left) << "the picture within the box";
    EXPECT_LE(picture_shown.cy, box.bottom - box.top);
    // The file is 1200 by 600, so the width has to stay exactly twice the height. Sizes still at
    // zero would meet this and the two bounds above; the green count below shows that the picture
    // is really there.
    EXPECT_EQ(picture_shown.cx, 2 * picture_shown.cy) << "in its own proportions";
    // The upper limits on the other channels keep the white background out, whose blue is above
    // 200 too. The red emoticon counts for neither colour.
    const int blue = pixels(grab, box, scale,
                            [](const QColor& c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; });
    const int green = pixels(
        grab, box, scale, [](const QColor& c) { return c.green() > 150 && c.red() < 60 && c.blue() < 60; });
    EXPECT_GT(green, 0) << "the picture's middle is shown";
    // Whole, the picture has 720000 - 518400 = 201600 blue pixels to 518400 green ones, about 0.39
    // to 1. Asking for a tenth leaves room for edge pixels blended by the scaling.
    EXPECT_GT(blue, green / 10) << "and its frame all round, not cut off";

    auto packet = std::make_shared<qel::talkpane::packet_message>();
    const long length = input->GetTextLength();
    // Builds the elements from the box's full text and its embedded objects, as the message would
    // carry them; the packet is filled in place.
    ASSERT_TRUE(qel::talkpane::build_message_elements(input, input->GetIRichEditOle(),
                                                      input->GetTextRange(0, length), length, packet));
    bool carried = false;
    // Elements without an image are passed over. The emoticon must not come as an image element:
    // its 72 pixels would fail the size checks.
    for (const auto& element : packet->Elements)
        if (element.image) {
            carried = true;
            EXPECT_EQ(element.image->width, 1200u);
            EXPECT_EQ(element.image->height, 600u);
        }
    // Without this flag a packet with no image at all would pass, since the loop would check
    // nothing.
    EXPECT_TRUE(carried) << "the picture goes with the message";
    input->SetText(L"");
}

// A quoted message lands in the input box as the quote's line ("[sender：text]") over a dashed
// rule, both drawn, each on its own line, and the caret below them.
TEST_F(ChatWindowGrab, AQuotedMessageShowsItsLineAndRuleInTheInputBox) {
    ASSERT_TRUE(scaled);
    auto conversation = conversation_with_7();
    ASSERT_NE(conversation, nullptr);
    CChatEditUI* input = conversation->GetInputEdit();
    ASSERT_NE(input, nullptr);
    // Sender 7 is the user the fixture adds for each case; the name expected in the quote's line
    // comes from that record.
    auto packet = std::make_shared<packet_message>();
    packet->MsgId = L"grab-quote";
    packet->SenderId = L"7";
    packet->SessionId = L"7";
    packet->Elements.emplace_back(std::wstring(L"明天上午开会"));
    conversation->QuoteMessage(packet);
    ASSERT_TRUE(uitest::pump_paints());
    const QImage grab = uitest::grab(window()).convertToFormat(QImage::Format_ARGB32);
    const int scale = grab_checks::scale();
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/chat_quote_%1x.png").arg(scale), "PNG");
    // The box gives UTF-16 text, while wide strings here hold 32-bit characters, so the text goes
    // through QString before it is compared.
    const std::wstring text = QString::fromStdU16String(input->GetTextRange(0, input->GetTextLength())).toStdWString();
    // rfind from position 0 can match at the start alone, so this asks whether the text begins
    // with the quote's line; the rule and whatever else follows are left open.
    EXPECT_EQ(text.rfind(L"[张晓明：明天上午开会]", 0), 0u) << QString::fromStdWString(text).toStdString();
    // Bands of inked device rows in the box, top to bottom: the quote's line, then the rule.
    const UiLib::RECT box = input->GetPos();
    std::vector<std::pair<int, int>> bands;
    // The background is sampled three device pixels in from the lower right corner, away from the
    // quote at the top; a row counts as inked when some pixel differs from this colour.
    const QRgb background = grab.pixel(box.right * scale - 3, box.bottom * scale - 3);
    for (int y = box.top * scale; y < box.bottom * scale; ++y) {
        int inked = 0;
        for (int x = box.left * scale; x < box.right * scale - 4 * scale; ++x) inked += grab.pixel(x, y) != background;
        if (inked == 0) continue;
        // An inked row directly below the last band extends it, another one opens a new band.
        // Inked rows 20 to 33 and 40 with blank rows between them give the bands (20, 33) and (40,
        // 40).
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.emplace_back(y, y);
    }
    ASSERT_GE(bands.size(), 2u) << "the quote's line and the rule";
    EXPECT_LT(bands[0].second, bands[1].first) << "on lines of their own";
    // Turns the first band back into logical pixels, with one added because the bottom is
    // exclusive. At scale 2 the rows 41 to 66 become 20 to 34, which covers device rows 40 to 67,
    // the whole band.
    const UiLib::RECT line{box.left, bands[0].first / scale, box.right, bands[0].second / scale + 1};
    EXPECT_GT(grab_checks::ink(grab, line, scale), 80 * scale * scale) << "the quote's words are drawn";
    input->SetText(L"");
}

// The strip of the conversation's tabs (聊天, 消息记录, 文件): the chosen tab's caption alone is blue,
// before and after a click chooses another.
TEST_F(ChatWindowGrab, TheChosenTabOfTheConversationsStripAloneIsBlue) {
    ASSERT_TRUE(scaled);
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, L"7", 0, L""));
    UiLib::MoveWindow(window().GetHWND(), 0, 0, 400, 420);
    UiLib::CPaintManagerUI& pm = window().WindowImplBase::GetPaintManager();
    const int scale = grab_checks::scale();
    // White and grey have equal channels and never count, so this measures the blue of the
    // caption. A missing tab is reported as a failure and counted as 0, so that the remaining
    // checks still run.
    const auto blue_in = [&](const QImage& grab, const wchar_t* name) {
        UiLib::CControlUI* tab = pm.FindControl(name);
        EXPECT_NE(tab, nullptr) << QString::fromWCharArray(name).toStdString();
        return tab ? pixels(grab, tab->GetPos(), scale, [](const QColor& c) { return c.blue() > c.red() + 80; }) : 0;
    };
    struct shown {
        const wchar_t* chosen;
        std::vector<const wchar_t*> others;
    };
    // The first step takes the window as it opens, with the chat tab chosen; the second clicks the
    // message tab. Running the same checks on both shows that the blue moves and does not stay
    // behind.
    for (const shown& step : {shown{L"opt_chat", {L"opt_message", L"opt_file"}},
                              shown{L"opt_message", {L"opt_chat", L"opt_file"}}}) {
        SCOPED_TRACE(QString::fromWCharArray(step.chosen).toStdString());
        if (std::wstring(step.chosen) != L"opt_chat") {
            ASSERT_TRUE(uitest::click(window(), pm, step.chosen));
            ASSERT_TRUE(uitest::pump_posted());
        }
        const QImage grab = uitest::grab(window()).convertToFormat(QImage::Format_ARGB32);
        // Both steps write the same file name, so the kept picture is the one of the second step.
        if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
            grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/chat_tabs_%1x.png").arg(scale), "PNG");
        EXPECT_GT(blue_in(grab, step.chosen), 20 * scale * scale) << "the chosen tab's caption is blue";
        for (const wchar_t* other : step.others)
            EXPECT_EQ(blue_in(grab, other), 0) << QString::fromWCharArray(other).toStdString();
    }
}

TEST_F(ChatWindowGrab, AReceivedTextShowsItsBubbleWithTheChineseTextAndTheSendersFace) {
    ASSERT_TRUE(scaled);
    const std::filesystem::path faces =
        std::filesystem::path(services().host->get_path(qel::kx::path_data)) / "sys_face";
    std::filesystem::create_directories(faces);
    std::filesystem::copy(
        test_folders::dist("/data/sys_face"), faces,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    auto conversation = conversation_with_7();
    ASSERT_NE(conversation, nullptr);
    auto packet = std::make_shared<packet_message>();
    packet->MsgId = L"grab-1";
    packet->SenderId = L"7";
    packet->SessionId = L"7";
    packet->Elements.emplace_back(std::wstring(L"你好，明天见"));
    // The message goes straight into the view, without the bridge, so the grab depends on the
    // drawing alone.
    ASSERT_TRUE(conversation->GetBubbleView()->InsertMessage(packet, false, true, false, true, false));
    ASSERT_TRUE(uitest::pump_paints());
    const QImage grab = uitest::grab(window()).convertToFormat(QImage::Format_ARGB32);
    const int scale = grab_checks::scale();
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/chat_bubble_%1x.png").arg(scale), "PNG");
    // Null when no item has this id and also when the item is of another kind, so the check below
    // covers both.
    auto* bubble = dynamic_cast<UiLib::RichUI::CTextItem*>(
        UiLib::RichUI::FindMsgItem(*conversation->GetBubbleView(), L"grab-1"));
    ASSERT_NE(bubble, nullptr);
    const UiLib::RECT body = bubble->GetBubbleRect();
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("你好，明天见")));
    EXPECT_GT(grab_checks::ink(grab, body, scale), 60 * scale * scale) << "the text is written in its bubble";
    // Each channel may be off by 14, for instance red from 199 to 227, which lets softened edge
    // pixels count. The threshold grows with the scale and not its square, since an outline grows
    // in length.
    EXPECT_GT(pixels(grab, body, scale,
                     [](const QColor& c) {
                         return std::abs(c.red() - 0xD5) <= 14 && std::abs(c.green() - 0xDA) <= 14 &&
                                std::abs(c.blue() - 0xE0) <= 14;
                     }),
              40 * scale)
        << "the received bubble's outline";
    const UiLib::RECT face = bubble->Head().AvatarRect(bubble->GetPos());
    EXPECT_GT(pixels(grab, face, scale, [](const QColor& c) { return c.blue() > 200 && c.red() < 80; }),
              200 * scale * scale)
        << "the sender's default face beside the bubble";
}

// The sender's face and the nick line above a tribe member's bubble; an own bubble has no nick.
TEST_F(ChatWindowGrab, ATribeMembersBubbleShowsTheNickLineAndAnOwnOneNone) {
    ASSERT_TRUE(scaled);
    ASSERT_TRUE(chat_->OpenChat(qel::e_tribe_chat, L"30001", 0, L""));
    UiLib::MoveWindow(window().GetHWND(), 0, 0, 400, 420);
    // The number 3 stands here for the same tribe conversation that was opened with e_tribe_chat.
    auto conversation = frame(3, L"30001");
    ASSERT_NE(conversation, nullptr);
    auto* view = conversation->GetBubbleView();
    const auto text_of = [](const wchar_t* id, const wchar_t* sender, int64_t time) {
        auto packet = std::make_shared<packet_message>();
        packet->MsgId = id;
        packet->SenderId = sender;
        packet->SessionId = L"30001";
        packet->MsgTime = time;
        packet->Elements.emplace_back(std::wstring(L"大家好"));
        return packet;
    };
    // The first flag after the packet is false for the member's message and true for the own one;
    // the other flags are equal. The own message also has the later time, so the two go in in time
    // order.
    ASSERT_TRUE(view->InsertMessage(text_of(L"member", L"7", 1700000000000000), false, true, false, true, false));
    ASSERT_TRUE(view->InsertMessage(text_of(L"own", get_my_id().c_str(), 1700000001000000), true, true, false, true,
                                    false));
    ASSERT_TRUE(uitest::pump_paints());
    const QImage grab = uitest::grab(window()).convertToFormat(QImage::Format_ARGB32);
    const int scale = grab_checks::scale();
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/tribe_bubbles_%1x.png").arg(scale), "PNG");
    // The strip between the top of the item's row and the top of its bubble, as wide as the
    // bubble: the place where a nick is written.
    const auto nick_line = [](UiLib::RichUI::CTextItem& item) {
        const UiLib::RECT body = item.GetBubbleRect();
        const UiLib::RECT row = item.GetPos();
        return UiLib::RECT{body.left, row.top, body.right, body.top};
    };
    auto* member = dynamic_cast<UiLib::RichUI::CTextItem*>(UiLib::RichUI::FindMsgItem(*view, L"member"));
    auto* own = dynamic_cast<UiLib::RichUI::CTextItem*>(UiLib::RichUI::FindMsgItem(*view, L"own"));
    ASSERT_TRUE(member && own);
    ASSERT_TRUE(member->Head().NickShown());
    // Checks the nick the item really holds, so the glyphs asked for are the ones drawn.
    EXPECT_TRUE(grab_checks::has_glyphs(QString::fromStdWString(member->Head().m_sNick)));
    EXPECT_GT(grab_checks::ink(grab, nick_line(*member), scale), 20 * scale * scale) << "the nick is written";
    EXPECT_GT(grab_checks::ink(grab, member->GetBubbleRect(), scale), 40 * scale * scale);
    EXPECT_FALSE(own->Head().NickShown());
    // Exactly none: if the row keeps space above an own bubble, that space has to be blank.
    EXPECT_EQ(grab_checks::ink(grab, nick_line(*own), scale), 0) << "no nick above an own bubble";
    EXPECT_GT(grab_checks::ink(grab, own->GetBubbleRect(), scale), 40 * scale * scale);
}

// The new-message bar over the bottom of the view while an older part is read, and a received
// offline file's card with its icon, name and buttons.
TEST_F(ChatWindowGrab, TheNewMessageBarAndAFileCardAreDrawn) {
    ASSERT_TRUE(scaled);
    auto conversation = conversation_with_7();
    ASSERT_NE(conversation, nullptr);
    auto* view = conversation->GetBubbleView();
    auto file = std::make_shared<packet_offline_file>();
    file->MsgId = L"card";
    file->SessionId = L"7";
    file->SenderId = L"7";
    file->MsgTime = 1700000000000000;
    file->FileName = L"季度报告.pdf";
    file->FileSize = 204800;
    file->FileState = 2;
    ASSERT_TRUE(view->InsertMessage(file, false, true, false, true, false));
    // This message is only announced and is not inserted into the view: ShowSessionListUpdate is
    // called directly, so the bar comes up without filling and scrolling the view first.
    auto announced = std::make_shared<packet_message>();
    announced->MsgId = L"later";
    announced->SenderId = L"7";
    announced->SessionId = L"7";
    announced->SessionType = 1;
    view->ShowSessionListUpdate(L"新消息来了", announced);
    ASSERT_TRUE(uitest::pump_paints());
    const QImage grab = uitest::grab(window()).convertToFormat(QImage::Format_ARGB32);
    const int scale = grab_checks::scale();
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/bar_and_card_%1x.png").arg(scale), "PNG");

    auto* bar = view->new_msg_tip();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsVisible());
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("新消息来了")));
    EXPECT_GT(grab_checks::ink(grab, bar->GetPos(), scale), 60 * scale * scale) << "the bar's name and text";
    // Black, white and grey have no saturation, so text on a plain bar would not reach this; it
    // takes a coloured picture.
    EXPECT_GT(grab_checks::saturation(grab, bar->GetPos(), scale), 0.02) << "the sender's coloured face";

    auto* card = dynamic_cast<UiLib::RichUI::CFileRichItem*>(UiLib::RichUI::FindMsgItem(*view, L"card"));
    ASSERT_NE(card, nullptr);
    // The card is measured by its bubble's rectangle, so the bar and the rest of the row count
    // only where they overlap it.
    const UiLib::RECT body = card->GetBubbleRect();
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("季度报告.pdf")));
    EXPECT_GT(grab_checks::ink(grab, body, scale), 200 * scale * scale) << "icon, name, size and buttons";
    EXPECT_GT(grab_checks::saturation(grab, body, scale), 0.01) << "the file icon is drawn in colour";
    // As with the name in the first test, sharp drawing can be told from enlarged drawing at scale
    // 2 alone.
    if (scale == 2) {
        EXPECT_GT(grab_checks::odd_steps(grab, body, scale), 10) << "the card is drawn at 200 %";
    }
}

}  // namespace
