/*
 * Checks how text bubbles break their lines, place their pieces, answer the mouse and give up
 * their content for copying, by adding message records to a view in a window and reading back
 * lines, pieces and matches. Where a test states pixels it calls fixed_widths() before adding a
 * message, which makes each text unit 10 pixels wide. Mouse tests send events to an item or to the
 * view and then read the selection, the cursor or the handler's records. The layout tests further
 * down write a whole layout as a string and compare two ways of reaching it.
 */
#include <QWidget>
#include <gtest/gtest.h>
#include <uitest/ui_driver.h>

#include "talkpane/clipboard_html.h"
#include "cursor_advances.h"
#include "interface/log_interface.h"
#include "talkpane/face_manager.h"
#include "line_log.h"
#include "view_fixture.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;
using namespace view_test;

using TextBubble = ViewWindow;

TEST_F(TextBubble, LinesBreakAtEightyPercentOfTheTextWidth) {
    fixed_widths();
    // 500 px, item padding 10 + 10, bubble margin 10, avatar 30: 0.8 x (480 - 40) = 352.
    auto* item = add(record(text_packet({text(std::wstring(100, L'a'))}), false, L""));
    ASSERT_GE(item->Lines().size(), 2u);
    // At 10 pixels a unit, 35 units take 350 of the 352 pixels, and a 36th would need 360.
    EXPECT_EQ(item->Lines()[0]->PositionCount(), 35);
    // Measured directly at 500 px: 0.8 x (500 - 10 - 30) = 368.
    item->m_bNeedLayout = true;
    // The item is marked for layout first, then measured without the list, so the full 500 pixels
    // count and the limit of 368 holds 36 units.
    item->EstimateSize(SIZE{500, 400});
    EXPECT_EQ(item->Lines()[0]->PositionCount(), 36);
    // The line's width is the sum of its advances, 36 x 10, and not the 368 it was allowed.
    EXPECT_EQ(item->Lines()[0]->width, 360);
}

TEST_F(TextBubble, ANewlineEndsItsLineAndStaysOnIt) {
    fixed_widths();
    auto* item = add(record(text_packet({text(L"a\n\nb")}), false, L""));
    // Each newline is the last unit of the line it ends, so the lines hold 2, 1 and 1 units and
    // together account for all 4 units of the text. Positions in the message would shift if
    // newlines were dropped.
    ASSERT_EQ(item->Lines().size(), 3u);
    EXPECT_EQ(item->Lines()[0]->text, QStringLiteral("a\n"));
    EXPECT_EQ(item->Lines()[1]->text, QStringLiteral("\n"));
    EXPECT_EQ(item->Lines()[2]->text, QStringLiteral("b"));
}

TEST_F(TextBubble, ATallPictureScalesInProportion) {
    fixed_widths();
    parlo::types::RichTextElement picture(L"http://host/p.png", 100, 1000);
    auto* item = add(record(text_packet({text(L"x"), picture}), false, L""));
    // Pieces are keyed by their position in the text: the "x" takes 0 and the picture 1.
    const PiecePtr& piece = item->Pieces().at(1);
    // The view is 400 high: pieces are at most 320.
    EXPECT_LE(piece->size_with_margins().cy, 320 + 2);
    // Width times ten should equal the height, as in 100 x 1000. The tolerance of 10 lets the
    // width be one pixel off through rounding.
    EXPECT_NEAR(piece->size().cx * 10, piece->size().cy, 10);
}

TEST_F(TextBubble, OwnBubblesSitRightAndOthersLeft) {
    fixed_widths();
    auto* own = add(record(text_packet({text(L"mine")}), true, L""));
    auto* other = add(record(text_packet({text(L"yours")}), false, L"Li"));
    const RECT own_item = own->GetPos();
    const RECT own_bubble = own->GetBubbleRect();
    EXPECT_EQ(own_bubble.right, own_item.right - 10 - 2 - 30);
    // Four letters take 40 pixels, and the paddings add 16 and 8. The wider padding is on the
    // avatar's side, so it lies right of the text in an own bubble and left of it in a received
    // one.
    EXPECT_EQ(own_bubble.right - own_bubble.left, 40 + 16 + 8);
    EXPECT_EQ(own->Lines()[0]->rect.left, own_bubble.left + 8) << "text left-aligned inside";
    const RECT other_bubble = other->GetBubbleRect();
    EXPECT_EQ(other_bubble.left, other->GetPos().left + 10 + 2 + 30);
    EXPECT_EQ(other->Lines()[0]->rect.left, other_bubble.left + 16);
}

TEST_F(TextBubble, AWrappedLinkIsTwoPiecesThatKnowTheWholeAddress) {
    fixed_widths();
    // The address has 7 + 50 + 4 = 61 units and "see " adds 4, which makes 650 pixels against a
    // limit of 352, so the address has to be broken inside.
    const std::wstring link = L"http://" + std::wstring(50, L'x') + L".com";
    auto* item = add(record(text_packet({text(L"see " + link)}), false, L""));
    ASSERT_EQ(item->Matches().size(), 1u);
    const auto& match = item->Matches()[0];
    EXPECT_EQ(match->first_line, 0);
    EXPECT_EQ(match->last_line, 1);
    ASSERT_EQ(match->pieces.size(), 2u);
    // Each piece draws just its part of the address, but a click on either must open all of it, so
    // both hold the full target.
    for (const PiecePtr& piece : match->pieces) {
        auto* url = dynamic_cast<CUrlOleImpl*>(piece.get());
        ASSERT_NE(url, nullptr);
        EXPECT_EQ(url->target(), link);
    }
}

TEST(TextLine, HitTestsAndSelectionRectangles) {
    CLine line(nullptr);
    line.text = QStringLiteral("ab");
    line.widths = {10, 10};
    line.rect = RECT{0, 0, 20, 20};
    // With the last argument true, the answer is the unit under the point: 14 lies between 10 and
    // 20, so it is b, at 1.
    EXPECT_EQ(line.HitTestX(14, 2, true), 1);
    // For selecting, the half of the unit decides. The middle of b is at 15, so 14 is in its left
    // half: a forward drag ends before b, at 0, while a backward one takes b in, at 1.
    EXPECT_EQ(line.HitTestX(14, 1, false), 0) << "forwards: left half of b";
    EXPECT_EQ(line.HitTestX(14, 0, false), 1) << "backwards";
    // The line ends at 20, so 40 hits no unit.
    EXPECT_EQ(line.HitTestX(40, 1, false), -1);
    // Both ends are inclusive, so 1 to 1 selects b alone and the rectangle runs from 10 to 20.
    line.sel_start = 1;
    line.sel_end = 1;
    const RECT rc = line.GetSelectionRect();
    EXPECT_EQ(rc.left, 10);
    EXPECT_EQ(rc.right, 20);
}

TEST(TextLine, ARunCountsTheUnitsItsTextHasAsAQString) {
    // wchar_t holds a whole code point on this platform while QString counts UTF-16 units, so
    // 0x1F600 is one character in the run and two units in the layout. The last entries are a
    // value past the Unicode range and a lone surrogate, for which the count must still agree with
    // what Qt makes of them.
    const std::wstring texts[] = {L"",
                                  L"ab c",
                                  L"明天开会",
                                  std::wstring(1, static_cast<wchar_t>(0x1F600)) + L"x",
                                  std::wstring(1, static_cast<wchar_t>(0x10FFFF)),
                                  std::wstring(1, static_cast<wchar_t>(0x110000)) + L"y",
                                  std::wstring(1, static_cast<wchar_t>(0xD800))};
    for (const std::wstring& text : texts) {
        CTextOLEImpl run;
        run.set_text(text);
        // Positions in lines are counted in QString units, so a run counted otherwise would move
        // everything after it.
        EXPECT_EQ(RunLength(run), QString::fromStdWString(text).size()) << text.size();
    }
}

// Selecting with the left button held, as the system reports it.
bool button_held() {
    return true;
}

TEST_F(TextBubble, ADragAcrossThreeBubblesCopiesTailMiddleAndHead) {
    fixed_widths();
    auto* first = add(record(text_packet({text(L"first one")}), false, L"Ann"));
    add(record(text_packet({text(L"middle"), mention(7, L"Bo")}), false, L"Bo"));
    auto* third = add(record(text_packet({text(L"third one")}), false, L"Cy"));
    const RECT a = first->Lines()[0]->rect;
    const RECT c = third->Lines()[0]->rect;
    // The sent events press no real button, so the view is given a reader that reports it as held
    // for the length of the drag.
    CRichTextUI::SetButtonStateReader(button_held);
    // The "o" of "one" is unit 6 and covers 60 to 70, so 61 is in its left half and the selection
    // starts with it.
    send(first, UIEVENT_BUTTONDOWN, POINT{a.left + 61, (a.top + a.bottom) / 2});
    // The "d" of "third" is unit 4 and covers 40 to 50, so 49 is in its right half and the
    // selection takes it in.
    send(third, UIEVENT_MOUSEMOVE, POINT{c.left + 49, (c.top + c.bottom) / 2});
    send(third, UIEVENT_BUTTONUP, POINT{c.left + 49, (c.top + c.bottom) / 2});
    std::wstring plain;
    std::wstring html;
    std::vector<std::wstring> pictures;
    view->GetSelectedContent(plain, pictures, html);
    // The first bubble gives its tail, the middle one everything and the last one its head, each
    // under its sender's name and with a blank line between messages.
    EXPECT_EQ(plain, L"Ann:\r\none\r\n\r\nBo:\r\nmiddle@Bo\r\n\r\nCy:\r\nthird");
    EXPECT_NE(html.find(L"<a id=\"atuser\" atuserid=\"7\" atnickname=\"Bo\""), std::wstring::npos) << html;
    EXPECT_NE(html.find(L"Bo:<BR />middle"), std::wstring::npos) << html;
    // The mention is also listed here, under its shown text, although the message holds no
    // picture.
    EXPECT_EQ(pictures, std::vector<std::wstring>{L"@Bo"});
}

TEST_F(TextBubble, ThePointerIsAHandOverALinkOnly) {
    fixed_widths();
    auto* item = add(record(text_packet({text(L"see www.x.org")}), false, L""));
    ASSERT_FALSE(item->Lines().empty());
    const CLine* line = item->Lines()[0];
    const int middle = (line->rect.top + line->rect.bottom) / 2;
    // A negative x means no link has been met yet, so the walk below keeps the first link's
    // middle.
    POINT over_link{-1, middle};
    int x = line->rect.left;
    // The pieces stand side by side, so adding up their widths with margins gives the left edge of
    // each.
    for (const PiecePtr& child : line->children) {
        const int width = child->size_with_margins().cx;
        if (child->kind() == kind_link && over_link.x < 0) over_link.x = x + width / 2;
        x += width;
    }
    ASSERT_GE(over_link.x, 0);
    QWidget* widget = window->GetWidget();
    send(item, UIEVENT_MOUSEMOVE, over_link);
    EXPECT_EQ(widget->cursor().shape(), Qt::PointingHandCursor);
    // Two pixels into the line is still over "see ", which is plain text.
    send(item, UIEVENT_MOUSEMOVE, POINT{line->rect.left + 2, middle});
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);
    // Leaving the bubble straight from the link gives the arrow back too.
    send(item, UIEVENT_MOUSEMOVE, over_link);
    ASSERT_EQ(widget->cursor().shape(), Qt::PointingHandCursor);
    send(item, UIEVENT_MOUSELEAVE, POINT{-1, -1});
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);
    // The piece under the pointer must be forgotten as well, or the view would go on treating the
    // link as hovered.
    EXPECT_EQ(view->GetHoverPiece(), nullptr);
}

TEST_F(TextBubble, AClickSelectsNothing) {
    fixed_widths();
    auto* item = add(record(text_packet({text(L"hello")}), false, L""));
    const RECT line = item->Lines()[0]->rect;
    const POINT pt{line.left + 15, line.top + 2};
    // Pressing and releasing at one point is a drag of no length.
    send(item, UIEVENT_BUTTONDOWN, pt);
    send(item, UIEVENT_BUTTONUP, pt);
    // -1 stands for no item. Both ends must be cleared, since a leftover anchor would let a later
    // move select from it.
    EXPECT_EQ(view->Anchor().item, -1);
    EXPECT_EQ(view->Focus().item, -1);
    std::wstring plain;
    std::wstring html;
    std::vector<std::wstring> pictures;
    view->GetSelectedContent(plain, pictures, html);
    EXPECT_TRUE(plain.empty());
}

// A received text that looks like markup must not become a picture when pasted into the input box.
TEST_F(TextBubble, CopiedTextStaysTextInTheClipboardHtml) {
    fixed_widths();
    // The text holds all the characters that mean something in markup: angle brackets, quotes and
    // an ampersand. The mention's name below has them too, as it ends up inside an attribute.
    const std::wstring hostile = L"<IMG src=\"file:///etc/passwd\"><b>&\"";
    auto* item = add(record(text_packet({text(hostile), mention(7, L"<x>&\"")}), false, L""));
    view->SelectAllItems();
    (void)item;
    std::wstring plain;
    std::wstring html;
    std::vector<std::wstring> pictures;
    view->GetSelectedContent(plain, pictures, html);
    // The plain text is not escaped; it must equal what was received.
    EXPECT_EQ(plain, hostile + L"@<x>&\"");
    EXPECT_EQ(html.find(L"<IMG"), std::wstring::npos) << html;
    // Reads the copied HTML back the way a paste would. Exactly two items, one text and one
    // mention, show that nothing in the message turned into an element of its own.
    const auto items = qel::talkpane::read_html_items(qel::talkpane::html_clipboard_block(html));
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0].kind, qel::talkpane::html_item_kind::text);
    EXPECT_EQ((*items)[0].value, hostile);
    EXPECT_EQ((*items)[1].kind, qel::talkpane::html_item_kind::mention);
    EXPECT_EQ((*items)[1].nickname, L"<x>&\"");
}

// The step is the pointer's distance below the edge, at least 4 (inside the edge zone) and at most 100.
TEST_F(TextBubble, HoldingTheButtonBelowTheViewScrollsByTheDistance) {
    fixed_widths();
    // The rows must be taller than the view by more than 100 pixels, or the largest step would be
    // cut short at the end of the list.
    for (int i = 0; i < 30; ++i) add(record(text_packet({text(L"row " + std::to_wstring(i))}), false, L""));
    CRichTextUI::SetButtonStateReader(button_held);
    const RECT rc = view->GetPos();
    const struct {
        int below;
        int step;
    } cases[] = {{-5, 4}, {15, 15}, {200, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.below);
        // Each case starts from the top, so the whole step has room.
        view->SetScrollPos(SIZE{0, 0});
        send(view, UIEVENT_BUTTONDOWN, POINT{100, rc.top + 20});
        send(view, UIEVENT_MOUSEMOVE, POINT{100, rc.bottom + c.below});
        ASSERT_TRUE(view->IsAutoScrolling());
        const int before = view->GetScrollPos().cy;
        // The timer is fired by hand, once, so the change in position is exactly one step and no
        // waiting is needed.
        ASSERT_TRUE(uitest::fire_timer(*view, CRichTextUI::kScrollDownTimer));
        EXPECT_EQ(view->GetScrollPos().cy - before, c.step);
        // Letting go closes this drag before the next case begins its own.
        send(view, UIEVENT_BUTTONUP, POINT{100, rc.bottom + c.below});
    }
}

TEST_F(TextBubble, EveryThirdNotchAtTheTopAsksForOlderMessages) {
    auto* check_more = new CCustomItem;
    // The row is known by this user data, which is why a plain custom item will do here.
    check_more->SetUserData(L"check_more");
    check_more->SetFixedHeight(30);
    view->Add(check_more);
    layout();
    ASSERT_EQ(view->GetScrollPos().cy, 0);
    // The wheel's turn is in the high word of the parameter, and 120 is one notch upwards.
    const WPARAM up = static_cast<WPARAM>(120) << 16;
    for (int notch = 1; notch <= 7; ++notch) send(view, UIEVENT_SCROLLWHEEL, POINT{50, 50}, up);
    // The first notch only takes the position; 2, 3, 4 count and 4 asks; 5, 6, 7 again.
    ASSERT_EQ(handler.records.size(), 2u);
    EXPECT_EQ(handler.records[0].hit_kind, 7);
    EXPECT_EQ(handler.records[0].index, 0);
    EXPECT_EQ(handler.records[0].button_kind, -1);
    // The request arrives as an event of the row itself, at index 0, as if its button had been
    // pressed.
    EXPECT_EQ(handler.records[0].sender, check_more);
}

}  // namespace

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;
using namespace view_test;

using MessageContent = ViewWindow;

// Every unit's advance as the text layout's cursor positions give it, as the bubbles' own
// analysis takes them; set as the measurer, it makes every bubble break its lines unit by unit.
void cursor_widths() {
    // The answer true tells the caller that the widths were filled in. An empty measurer, set at
    // the end of a pass, takes this one away again.
    UniscribeUtil::SetMeasurer([](const QFont& font, const QString& text, std::vector<int>& widths, int& total) {
        cursor_advances(font, text, widths, total);
        return true;
    });
}

// The item's lines: texts, sizes, advances and pieces, and the lines each link spans.
std::string layout_of(CTextItem& item) {
    // Everything goes into one string, so a single comparison covers the whole layout and a
    // failure prints both sides in full.
    std::string out = "height " + std::to_string(item.GetFixedHeight()) + "\n";
    for (const CLine* line : item.Lines()) {
        out += line->text.toStdString() + " " + std::to_string(line->width) + "x" + std::to_string(line->height) +
               " objects " + std::to_string(line->object_count) + " advances";
        for (int width : line->widths) out += " " + std::to_string(width);
        for (const PiecePtr& piece : line->children)
            out += " [" + std::to_string(piece->kind()) + " " + QString::fromStdWString(piece->text()).toStdString() +
                   " " + std::to_string(piece->size().cx) + "x" + std::to_string(piece->size().cy) + "]";
        out += "\n";
    }
    // The number of pieces is included because a link that wraps has more than one, even where the
    // lines look the same.
    for (const auto& match : item.Matches())
        out += "match " + std::to_string(match->first_line) + "-" + std::to_string(match->last_line) + " " +
               std::to_string(match->pieces.size()) + "\n";
    return out;
}

// A bubble that surely fits on one line is laid out without measuring every unit, exactly as
// the unit-by-unit walk lays it out; one that may not, and right-to-left text, take the walk.
TEST_F(MessageContent, ABubbleOnOneLineLaysOutAsTheWalkDoes) {
    parlo::types::RichTextElement picture(L"http://host/p.png", 40, 30);
    // The contents mix plain and Chinese text, blanks at the end, emoticons next to text, pictures
    // alone and between words, links, a combining accent, a character of two units, an over-long
    // word, Hebrew and a mention.
    const std::vector<std::vector<parlo::types::RichTextElement>> contents = {
        {text(L"好的，收到 #9997")},
        {text(L"please review the attached notes before Friday #4998 ")},
        {text(L"这个问题我们再讨论一下 OK? #9994"), face(3)},
        {face(2), text(L"a b"), face(3), text(L"c  ")},
        {text(L"see www.x.org now")},
        {text(L"e\u0301 \U0001F600 ok")},
        {text(L"ab"), picture, text(L" a@b.c")},
        {picture},
        {text(L"明天下午三点开会，请准时参加 #9995 https://example.com/page/9995")},
        {text(std::wstring(60, L'x'))},
        {text(L"שלום abc")},
        {text(L"x"), mention(7, L"Bo")},
    };
    // The second width leaves less room, so a content that fits on one line at 500 can need the
    // walk's line breaks at 300.
    for (const int width : {500, 300}) {
        for (const auto& content : contents) {
            const auto laid = [&](bool walk) {
                // The measurer must be in place before the item is measured.
                if (walk) cursor_widths();
                auto* item = text_row(record(text_packet(content), false, L""));
                item->EstimateSize(SIZE{width, 400});
                std::string out = layout_of(*item);
                // This item never goes into the view, so it is deleted here, after its layout has
                // been written out as text.
                delete item;
                // Without this, the next direct pass would run with the cursor measurer too and
                // the comparison would prove nothing.
                UniscribeUtil::SetMeasurer({});
                return out;
            };
            const std::string direct = laid(false);
            SCOPED_TRACE(direct);
            EXPECT_EQ(direct, laid(true));
        }
    }
}

// Measured at one width and then at another (the list measures without its scroll bar and then
// with it), a bubble is laid out as one measured at the second width only.
TEST_F(MessageContent, ABubbleMeasuredAgainAtAnotherWidthIsLaidOutAsAtThatWidthAlone) {
    parlo::types::RichTextElement picture(L"http://host/p.png", 40, 30);
    // By the 80 percent rule 500 pixels leave 368, enough for a picture of 330, while 420 leave
    // 0.8 x (420 - 40) = 304, so it must be scaled down.
    parlo::types::RichTextElement wide(L"http://host/w.png", 330, 30);
    const std::vector<std::vector<parlo::types::RichTextElement>> contents = {
        {text(L"好的，收到 #9997")},
        {text(L"这个问题我们再讨论一下 OK? #9994"), face(3)},
        {text(L"ab"), picture, text(L" a@b.c")},
        {wide},
        {text(L"please review the attached notes before Friday #4998 ")},
        {text(L"明天下午三点开会，请准时参加 #9995 https://example.com/page/9995")},
    };
    // 500 and 490: the scroll bar's strip; 420 and 400 make the longer texts wrap and fit the
    // wide picture down (400, then 420: fitted down on one line, which 500 must not keep).
    const std::vector<std::vector<int>> sequences = {{500, 490}, {490, 500}, {500, 420}, {420, 500},
                                                     {420, 400}, {400, 420}, {400, 420, 500}};
    for (const auto& widths : sequences) {
        for (const auto& content : contents) {
            const auto laid = [&](const std::vector<int>& passes) {
                auto* item = text_row(record(text_packet(content), false, L""));
                // Nothing marks the item for layout between the passes, so it has to notice the
                // changed width itself and drop what it worked out for the earlier one, scaled
                // pictures included.
                for (const int width : passes) item->EstimateSize(SIZE{width, 400});
                const RECT bubble = item->GetBubbleRect();
                // The bubble's width is added because the lines alone would not show one kept from
                // the earlier width.
                std::string out = layout_of(*item) + "bubble " + std::to_string(bubble.right - bubble.left);
                delete item;
                return out;
            };
            // A fresh item measured once, at the last width of the sequence, is what the repeated
            // measuring has to match.
            const std::string alone = laid({widths.back()});
            SCOPED_TRACE(std::to_string(widths.front()) + " ... " + std::to_string(widths.back()) + "\n" + alone);
            EXPECT_EQ(laid(widths), alone);
        }
    }
}

TEST_F(MessageContent, FontSizesFromTwelveToSixteenDrawAtTheirSizeAndOthersAtFourteen) {
    auto* log = new line_log;
    log_interface::instance()->attach(log);
    const struct {
        int size;
        int drawn;
    } cases[] = {{20, 14}, {12, 12}, {13, 13}, {15, 15}, {16, 16}, {11, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        auto packet = text_packet({text(L"x")});
        auto info = record(packet, false, L"");
        // The size is set on the record before the item is made from it. 12 and 16 are still
        // inside the range; 11 and 20 fall back to 14.
        info->font_size = c.size;
        auto* item = add(info);
        EXPECT_EQ(item->m_nFontSize, c.drawn);
        ASSERT_NE(item->m_hFont, nullptr);
        // The font is made in device pixels, so the logical size is converted before comparing.
        EXPECT_EQ(item->m_hFont->pixelSize(), UiLib::CDpiAware::LogicalToDevice(c.drawn));
        EXPECT_EQ(item->m_hFont->families().front().toStdWString(), L"微软雅黑");
    }
    // Sizes outside the range are replaced quietly; no failure may be logged for them.
    for (const std::wstring& line : log->lines()) EXPECT_EQ(line.find(L"MsgConfig. fail!"), std::wstring::npos) << line;
    log_interface::instance()->detach();
}

TEST_F(MessageContent, TabsShowAsBlanksAndMatchesKeepTheirPlaces) {
    auto* item = add(record(text_packet({text(L"a\twww.x.org")}), false, L""));
    // The tab becomes a single blank and not several, so the text keeps its length and the link
    // still starts at 2, after "a" and the blank.
    EXPECT_EQ(item->TextUnits(), QStringLiteral("a www.x.org"));
    ASSERT_EQ(item->Matches().size(), 1u);
    EXPECT_EQ(item->Matches()[0]->start, 2);
}

TEST_F(MessageContent, ASearchResultShowsTheKeyInsteadOfLinks) {
    auto* item = new CTextItem;
    // The key is set before the content, because the content is searched for it when it is taken
    // in.
    item->m_sSearchKey = QStringLiteral("X.ORG");
    item->SetFont(nullptr);
    item->SetMsgContent(record(text_packet({text(L"www.x.org and xzorg")}), false, L""));
    view->Add(item);
    layout();
    // One match shows two things: case is ignored, as "X.ORG" finds "x.org", and the dot is taken
    // literally, as "xzorg" is not found.
    ASSERT_EQ(item->Matches().size(), 1u);
    EXPECT_EQ(item->Matches()[0]->kind, MatchInfo::search_key);
    // The address would be a link in an ordinary conversation; with a key set, no piece of it may
    // be one.
    for (const CLine* line : item->Lines())
        for (const PiecePtr& piece : line->children) EXPECT_NE(piece->kind(), kind_link);
}

// The search view marks each occurrence of the key where it stands in the shown text, in any case,
// whatever the letters before it: "İ" lower-cases to two units, which moved every later mark.
TEST_F(MessageContent, ASearchResultMarksTheKeyWhereItStands) {
    const struct {
        const char* name;
        std::wstring text;
        const char* key;
        std::vector<std::pair<int, std::wstring>> marked;  // start, text
    } cases[] = {
        {"after letters whose lower case is longer", L"İİİabc", "abc", {{3, L"abc"}}},
        {"in another case than the key", L"İx ABC abc", "aBc", {{3, L"ABC"}, {7, L"abc"}}},
        {"a key of such letters", L"aİİb", "İİ", {{1, L"İİ"}}},
    };
    // In "İx ABC abc" the units are İ 0, x 1, blank 2 and A 3, so the marks start at 3 and 7.
    // Counted in the lower-cased text they would come out as 4 and 8, because İ takes two units
    // there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* item = new CTextItem;
        item->m_sSearchKey = QString::fromUtf8(c.key);
        item->SetFont(nullptr);
        item->SetMsgContent(record(text_packet({text(c.text)}), false, L""));
        view->Add(item);
        layout();
        std::vector<std::pair<int, std::wstring>> kept;
        for (const auto& match : item->Matches()) {
            EXPECT_EQ(match->kind, MatchInfo::search_key);
            kept.emplace_back(match->start, match->text.toStdWString());
            std::wstring shown;
            // The texts are joined because a mark may be drawn in more than one piece; together
            // they must give the matched text in the case it was written in.
            for (const PiecePtr& piece : match->pieces) shown += piece->text();
            EXPECT_EQ(shown, match->text.toStdWString()) << "the drawn pieces of the mark";
        }
        EXPECT_EQ(kept, c.marked);
        std::wstring drawn;
        // Checks the same from the side of the lines: a piece drawn as a key without belonging to
        // a match would show up here. The "|" after each piece keeps two neighbouring marks from
        // passing as one.
        for (const CLine* line : item->Lines())
            for (const PiecePtr& piece : line->children)
                if (piece->kind() == kind_search_key) drawn += piece->text() + L"|";
        std::wstring expected;
        for (const auto& [start, text] : c.marked) expected += text + L"|";
        EXPECT_EQ(drawn, expected) << "the pieces drawn in the key's colour";
    }
}

TEST_F(MessageContent, APictureAfterTextCountsOnePosition) {
    parlo::types::RichTextElement picture(L"http://host/p.png", 20, 20);
    auto* item = add(record(text_packet({text(L"ab"), picture, text(L" a@b.c")}), false, L""));
    ASSERT_EQ(item->Matches().size(), 1u);
    // The picture takes one position: a 0, b 1, picture 2, blank 3, so the address starts at 4.
    EXPECT_EQ(item->Matches()[0]->start, 4);
    EXPECT_EQ(item->Pieces().count(2), 1u);
    // The summary has no room for a picture and puts a word in brackets in its place, which is
    // longer than the one position counted above.
    EXPECT_EQ(item->GetSummaryText().str(), L"ab[图片] a@b.c");
}

// An emoticon reads its display text once, brackets and all ("[赞]", not "[[赞]]").
TEST_F(MessageContent, AnEmoticonInTheSummaryReadsItsDisplayTextOnce) {
    auto* item = add(record(text_packet({text(L"ab"), face(3)}), false, L""));
    const std::wstring shown = qel::talkpane::face_manager::display_text(3);
    // The display text must already have its brackets; otherwise the comparison below could not
    // tell one pair from two.
    ASSERT_TRUE(shown.starts_with(L"[") && shown.ends_with(L"]")) << "the language's text: " << shown.size();
    EXPECT_EQ(item->GetSummaryText().str(), L"ab" + shown);
}

}  // namespace
