/*
 * Lays out, paints, hit-tests and selects one chat message whose text units and inline pieces
 * share one numbering of positions. EstimateSize breaks the positions into CLine objects, as a
 * single line if all fits and otherwise by a walk, and maps the matches to their pieces. SetPos
 * then gives the lines the rectangles that painting, hover and hit tests read. The text's advances
 * are measured on first need and may be held by the item or by its lines, so they are reached
 * through CharWidths or Lines. The selection is kept as two points and spread over the lines when
 * they are painted.
 */
#include "talkpane/richtext/text_item.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <uilib/paint_manager.h>
#include <uilib/picture.h>

#include "talkpane/richtext/item_paint.h"
#include "talkpane/richtext/rich_text_ui.h"
#include "talkpane/richtext/uniscribe/uniscribehelper.h"

namespace UiLib::RichUI {

namespace {

constexpr const wchar_t* kBubbleLeft =
    L"file='talkpane\\bubble_chat\\bubble_left_normal.png' corner='12,25,5,5'";
constexpr const wchar_t* kBubbleRight =
    L"file='talkpane\\bubble_chat\\bubble_right_normal.png' corner='5,25,12,5'";
constexpr const wchar_t* kBubbleLeftHot =
    L"file='talkpane\\bubble_chat\\bubble_left_hot.png' corner='12,25,5,5'";
constexpr const wchar_t* kBubbleRightHot =
    L"file='talkpane\\bubble_chat\\bubble_right_hot.png' corner='5,25,12,5'";
// The end position SelectAll stores in place of the last line's count, and the one GetEndPoint
// gives when there are no lines.
constexpr int kWholeLine = 999;

// Gives device(17) for a null font or a height that isn't positive; such a height isn't kept, so
// the font is asked again next time. Once the table is full, further fonts are measured at each
// call. The table belongs to the thread and needs no lock.
int font_line_height(font_handle font) {
    // Asked by every new bubble (Qt looks the font's engine up again for each metrics made); the
    // message fonts are few.
    constexpr size_t kMaxKept = 16;
    thread_local std::vector<std::pair<QFont, int>> kept;
    if (!font) return device(17);
    for (const auto& [known, height] : kept)
        if (known == *font) return height;
    const int height = QFontMetrics(*font).height();
    if (height <= 0) return device(17);
    if (kept.size() < kMaxKept) kept.emplace_back(*font, height);
    return height;
}

}  // namespace

CTextItem::CTextItem() : m_nLineHeight(device(20)) {
    m_sBubbleLeft = kBubbleLeft;
    m_sBubbleRight = kBubbleRight;
    m_rcBubbleMargin = RECT{};
    m_rcBubblePadding = RECT{};
    SetMaxHeight(999999);
}

CTextItem::~CTextItem() {
    if (auto* view = dynamic_cast<CRichTextUI*>(GetParent())) {
        // The view may hold a piece of this item as its hover piece. It is let go first, while the
        // piece still names its owner: set_owner(nullptr) below would make this test fail.
        const PiecePtr hover = view->GetHoverPiece();
        if (hover && hover->owner() == this) view->SetHoverPiece(nullptr);
    }
    ClearLines();
    // Mention pieces own child controls of this item: they leave before the container goes.
    for (auto& [position, piece] : m_mapPieces)
        if (piece) piece->set_owner(nullptr);
}

LPCTSTR CTextItem::GetClass() const {
    return L"RichTextItemUI";
}

void CTextItem::SetFont(font_handle font) {
    // A null handle asks the font manager for the default face. The line height follows the font
    // at once, but advances already measured for the text stay as they are.
    m_hFont = font ? font : CFontManager::instance().GetFont(L"微软雅黑", 14, false, false, false);
    m_nLineHeight = font_line_height(m_hFont);
}

int CTextItem::GetLineHeight() {
    if (m_nLineHeight <= 0 && GetManager()) m_nLineHeight = font_line_height(m_hFont);
    return m_nLineHeight;
}

void CTextItem::SetText(LPCTSTR text) {
    SetTextUnits(QString::fromWCharArray(text ? text : L""));
}

CDuiString CTextItem::GetText() const {
    EnsureContent();
    return CDuiString(m_text.toStdWString().c_str());
}

void CTextItem::SetTextUnits(const QString& text) {
    m_pPendingContent.reset();
    // The lines show parts of the text they were made from: they go first.
    ClearLines();
    m_text = text;
    // Its size is measured from the text: the layout measures it again.
    NeedParentUpdate();
    m_vecCharWidths.clear();
    // The advances are measured later, with the font in force now. A SetFont after this call
    // doesn't measure them again, so set the font before the text; LayOutOneLine compares the two
    // fonts before it takes a width from a shaped piece.
    m_hTextFont = m_hFont;
    m_bCharWidthsDue = true;
}

// Joins the lines' widths in line order to rebuild the item's vector. This gives the whole text
// because the widths are left to the lines only when the lines cover all of it. The lines keep
// their copies, and nothing happens while the item holds the widths itself.
void CTextItem::TakeWidthsBack() const {
    if (!m_bWidthsInLines) return;
    m_bWidthsInLines = false;
    m_vecCharWidths.clear();
    for (const CLine* line : m_aLines)
        m_vecCharWidths.insert(m_vecCharWidths.end(), line->widths.begin(), line->widths.end());
}

// Returns one advance for each UTF-16 unit of the text, measured at the first call after the text
// was set; units the analysis gave nothing for count as 0. The reference serves until the vector
// is emptied into the lines or the text is set again.
const std::vector<int>& CTextItem::CharWidths() const {
    TakeWidthsBack();
    if (m_bCharWidthsDue) {
        m_bCharWidthsDue = false;
        UniscribeUtil::AnalyzeString(m_hTextFont, m_text, m_vecCharWidths);
        m_vecCharWidths.resize(static_cast<size_t>(m_text.size()), 0);
    }
    return m_vecCharWidths;
}

void CTextItem::EnsureLineWidths() const {
    // LayOutOneLine can decide on a line without knowing each unit's advance, so the line's widths
    // are filled in here, when Lines() is first asked for them.
    if (!m_bLineWidthsDue) return;
    m_bLineWidthsDue = false;
    // Only a line that holds all the text is laid out without them.
    if (m_aLines.size() != 1) return;
    CharWidths();
    m_aLines.front()->widths = std::move(m_vecCharWidths);
    // A moved-from vector may be in any valid state; the swap leaves it empty and without storage.
    // From here the line holds the one copy, which the flag below records.
    std::vector<int>().swap(m_vecCharWidths);
    m_bWidthsInLines = true;
}

// Frees the item's vector if the lines hold the same numbers, so that the advances aren't stored
// twice. They must agree unit for unit over the full length: lines of 4 and 3 units can replace a
// vector of 7, but not one of 8. In that case, or at the first difference, the item keeps its own.
void CTextItem::LendWidthsToLines() const {
    if (m_bWidthsInLines || m_bCharWidthsDue) return;
    size_t at = 0;
    for (const CLine* line : m_aLines) {
        if (line->widths.size() > m_vecCharWidths.size() - at ||
            !std::equal(line->widths.begin(), line->widths.end(), m_vecCharWidths.begin() + static_cast<std::ptrdiff_t>(at)))
            return;
        at += line->widths.size();
    }
    if (at != m_vecCharWidths.size()) return;
    std::vector<int>().swap(m_vecCharWidths);
    m_bWidthsInLines = true;
}

// Gives the lines with their content and widths filled in, which is why a const method can change
// mutable state. Methods here that read `m_aLines` directly do without the late widths.
const std::vector<CLine*>& CTextItem::Lines() const {
    EnsureContent();
    EnsureLineWidths();
    return m_aLines;
}

void CTextItem::ClearLines() {
    // The text's advances come back from the lines before they go.
    TakeWidthsBack();
    // The item owns its lines and deletes them here. A picture's image is also taken out of the
    // paint manager, by the path in the piece's text. Pieces listed in `m_mapPieces` are held
    // there too and outlive the line.
    for (CLine* line : m_aLines) {
        if (!line) continue;
        for (const PiecePtr& child : line->children)
            if (child && child->kind() == kind_picture) CPaintManagerUI::RemoveImage(child->text().c_str());
        delete line;
    }
    m_aLines.clear();
    m_bLineWidthsDue = false;
}

// Gives the size of one position. A text unit's index is its position less the pieces before it:
// with "abc" and a piece at 1, position 3 has one piece before it, so it is unit 2, "c". The index
// is clamped to the text, so a position past the end gets the last unit's size. With
// `as_character` set, a piece at the position is ignored.
SIZE CTextItem::GetSizeAt(int position, bool as_character) const {
    EnsureContent();
    if (!as_character) {
        const auto piece = m_mapPieces.find(position);
        if (piece != m_mapPieces.end() && piece->second) return piece->second->size_with_margins();
    }
    if (m_text.isEmpty()) return SIZE{0, 0};
    const int before = static_cast<int>(std::count_if(m_mapPieces.begin(), m_mapPieces.lower_bound(position),
                                                      [](const auto&) { return true; }));
    const int index = std::max(0, std::min(position - before, static_cast<int>(m_text.size()) - 1));
    const std::vector<int>& widths = CharWidths();
    const int width = index < static_cast<int>(widths.size()) ? widths[static_cast<size_t>(index)] : 0;
    return SIZE{std::max(0, width), const_cast<CTextItem*>(this)->GetLineHeight()};
}

int CTextItem::NickPart() const {
    return m_head.m_sNick.empty() ? 0 : m_head.m_nNickHeight;
}

int CTextItem::HeadTopPart() const {
    return m_head.NickShown() ? m_head.m_rcMargin.top : 0;
}

// Tells whether the single line made earlier would come out the same at `max_width`. The bound is
// negative unless the last layout gave one line. The height cap must be unchanged as well, since
// it sets the size of tall pieces.
bool CTextItem::OneLineFitsAgain(int max_width, int cap) const {
    if (m_nOneLineBound < 0 || m_nOneLineBound > max_width || cap != m_nLayoutCap) return false;
    // A piece narrower than both widths keeps the size its fitting gave it at either.
    const int narrower = std::min(max_width, m_nOneLineMaxWidth);
    for (const auto& [position, piece] : m_mapPieces)
        if (piece->natural_size_with_margins().cx > narrower) return false;
    return true;
}

SIZE CTextItem::EstimateSize(SIZE available) {
    EnsureContent();
    const int cx = available.cx;
    // The text may take 80% of the width beside the head: 650 with a head of 50 and no left margin
    // gives 480.
    const int max_width = static_cast<int>(
        std::lround(0.8 * static_cast<double>(cx - m_rcBubbleMargin.left - m_head.m_nHeadWidth)));
    const CControlUI* parent = GetParent();
    const int view_height = parent ? parent->GetPos().bottom - parent->GetPos().top : 100;
    // Pieces higher than 80% of the parent are scaled down to that: a parent 500 high gives a cap
    // of 400. Without a parent the height counts as 100 and the cap is 80.
    const int cap = static_cast<int>(std::lround(0.8 * view_height));
    // Lines made for this width stay valid until the row is placed: rows the list never places
    // (outside the visible part) are not laid out again at every pass. A single line that fits
    // the new width too is the line the layout would make again: the list measures its rows
    // once without the scroll bar and once with it.
    if (!m_bNeedLayout && !m_aLines.empty()) {
        if (cx == m_nLayoutWidth) return SIZE{cx, GetFixedHeight()};
        if (OneLineFitsAgain(max_width, cap)) {
            m_nMaxLineWidth = std::min(cx, m_aLines.front()->width);
            m_nLayoutWidth = cx;
            m_bPosPending = true;
            return SIZE{cx, GetFixedHeight()};
        }
    }
    m_bNeedLayout = false;
    const int h0 = GetLineHeight();
    // The matches hold pieces of the lines about to go. They are emptied here and filled again by
    // MapMatchesToLines once the new lines exist.
    for (auto& match : m_vecMatches) match->pieces.clear();
    ClearLines();
    m_nMaxLineWidth = 0;
    // Stays negative if the walk makes the lines, which keeps OneLineFitsAgain from reusing them
    // at another width.
    m_nOneLineBound = -1;
    m_nOneLineMaxWidth = max_width;
    m_nLayoutCap = cap;
    int total_height = 0;
    if (LayOutOneLine(max_width, cap, h0)) {
        total_height = m_aLines.front()->height;
        m_nMaxLineWidth = std::min(cx, m_aLines.front()->width);
    } else {
        total_height = LayOutLines(cx, max_width, cap, h0);
    }
    MapMatchesToLines();
    const int height = m_head.RowHeight(NickPart() + HeadTopPart() + m_rcBubblePadding.bottom +
                                        m_rcBubblePadding.top + m_rcBubbleMargin.bottom + m_rcBubbleMargin.top +
                                        total_height);
    SetMeasuredHeight(height);
    SetMeasuredWidth(0);
    m_nLayoutWidth = cx;
    // New lines have no rectangles yet, so the next SetPos must place them from the start even if
    // the row keeps its size.
    m_bPosPending = true;
    return SIZE{cx, height};
}

// Walks the positions and closes a line when the next position would not fit. Text units gather in
// `run` until a piece or the line's end turns them into text pieces, so `children` stays in
// position order. `x`, `line_height`, `positions` and `line_pieces` describe the open line and are
// reset after each one; `pieces_before` and `line_first` carry over. Returns the sum of the line
// heights, and widens `m_nMaxLineWidth` up to `cx`.
int CTextItem::LayOutLines(int cx, int max_width, int cap, int h0) {
    const int total_positions = static_cast<int>(m_text.size() + m_mapPieces.size());
    int x = 0;
    int line_height = h0;
    QString run;
    int run_start = 0;
    std::vector<PiecePtr> children;
    int positions = 0;
    int line_pieces = 0;
    int pieces_before = 0;
    int line_first = 0;
    int total_height = 0;
    const auto flush_run = [&] {
        if (run.isEmpty()) return;
        for (PiecePtr& piece : SplitTextRun(run, run_start, h0)) children.push_back(std::move(piece));
        run.clear();
    };
    // What `GetSizeAt` gives, read in step with the walk: the pieces before each position are
    // counted as it passes them (every map entry counts, as there).
    static const std::vector<int> no_widths;
    const std::vector<int>& widths = total_positions > 0 ? CharWidths() : no_widths;
    const int last_unit = static_cast<int>(m_text.size()) - 1;
    const auto unit_size = [&](int position, int entries_before) {
        if (m_text.isEmpty()) return SIZE{0, 0};
        const int index = std::max(0, std::min(position - entries_before, last_unit));
        const int width = index < static_cast<int>(widths.size()) ? widths[static_cast<size_t>(index)] : 0;
        return SIZE{std::max(0, width), h0};
    };
    auto entry = m_mapPieces.begin();
    int entries_before = 0;
    for (int p = 0; p < total_positions; ++p) {
        for (; entry != m_mapPieces.end() && entry->first < p; ++entry) ++entries_before;
        const bool entry_here = entry != m_mapPieces.end() && entry->first == p;
        const auto after = entry_here ? std::next(entry) : entry;
        const int entries_through = entries_before + (entry_here ? 1 : 0);
        // The size of the position after this one is needed now, because the break is decided
        // before that position is taken.
        const SIZE next = after != m_mapPieces.end() && after->first == p + 1 && after->second
                              ? after->second->size_with_margins()
                              : unit_size(p + 1, entries_through);
        int advance = 0;
        int next_width = next.cx;
        const auto piece = entry_here ? entry : m_mapPieces.end();
        bool newline = false;
        if (piece != m_mapPieces.end() && piece->second) {
            // Fitting starts from the natural size, so a piece shrunk for a narrow view grows back
            // in a wider one. The width is limited first, then the height: with max_width 400 and
            // cap 300, a piece of 800 by 400 is asked for width 400, and its height is limited to
            // 300 after that.
            const SIZE original = piece->second->natural_size_with_margins();
            const SIZE fitted = piece->second->fit_width(std::min(max_width, static_cast<int>(original.cx)));
            const SIZE placed = piece->second->fit_height(
                std::min(static_cast<int>(fitted.cy), original.cy > cap ? cap : original.cy));
            line_height = std::max(line_height, static_cast<int>(placed.cy));
            // The text before the piece must enter `children` ahead of it.
            flush_run();
            children.push_back(piece->second);
            ++line_pieces;
            advance = placed.cx;
        } else {
            // Pieces on earlier lines and on this one take positions but no text: at position 7,
            // with 2 pieces on earlier lines and 1 on this one, the unit is number 4.
            const int index = p - pieces_before - line_pieces;
            if (run.isEmpty()) run_start = p;
            const QChar c = index < m_text.size() ? m_text.at(index) : QChar();
            run.append(c);
            newline = c == QLatin1Char('\n');
            advance = unit_size(p, entries_before).cx;
            // A piece over the cap will be shrunk when it is placed, so it is judged here by its
            // shrunk width: 400 by 300 with a cap of 150 counts as 200.
            if (next.cy > cap && next.cy > 0)
                next_width = static_cast<int>(next.cx * static_cast<double>(cap) / next.cy);
        }
        entry = after;
        entries_before = entries_through;
        ++positions;
        x += advance;
        // A line ends before a position that would pass `max_width`, after a newline, or at the
        // last position. With max_width 100, x at 95 and a next width of 8, 103 is too much and
        // the line closes here. The test comes after the current position was added, so a line
        // holds at least one, even if that one is too wide.
        if (!(max_width < x + next_width || newline || p == total_positions - 1)) continue;
        flush_run();
        auto* line = new CLine(this);
        const int characters = positions - line_pieces;
        // Turns the line's first position into a text index by taking off the pieces on earlier
        // lines. `pieces_before` is raised only further down, so this line's own pieces aren't
        // counted yet.
        const int first_char = std::max(0, std::min(total_positions - 1, line_first - pieces_before));
        // The line's part of the text, not copied: lines go before the text changes.
        const qsizetype from = std::min<qsizetype>(first_char, m_text.size());
        line->text = QString::fromRawData(m_text.constData() + from, std::min<qsizetype>(characters, m_text.size() - from));
        for (int i = 0; i < characters && first_char + i < static_cast<int>(widths.size()); ++i)
            line->widths.push_back(widths[static_cast<size_t>(first_char + i)]);
        line->SetPieces(m_mapPieces, line_first);
        line->object_count = line_pieces;
        line->children = std::move(children);
        line->width = x;
        line->height = line_height;
        m_aLines.push_back(line);
        total_height += line_height;
        m_nMaxLineWidth = std::max(m_nMaxLineWidth, std::min(cx, x));
        pieces_before += line_pieces;
        line_first = p + 1;
        // The vector was moved from; clearing it puts it in a known empty state for the next line.
        children.clear();
        x = 0;
        line_height = h0;
        positions = 0;
        line_pieces = 0;
    }
    // Comes last because `widths` refers to the item's vector, which this call may empty.
    LendWidthsToLines();
    return total_height;
}

void CTextItem::MapMatchesToLines() {
    for (auto& match : m_vecMatches) {
        int line_start = 0;
        for (size_t i = 0; i < m_aLines.size(); ++i) {
            CLine* line = m_aLines[i];
            const int count = line->PositionCount();
            for (int q = std::max(line_start, match->start);
                 q < std::min(line_start + count, match->start + match->length); ++q) {
                if (PiecePtr child = line->GetChildAt(q - line_start)) match->add_piece(child);
                const int index = static_cast<int>(i);
                if (match->first_line == -1 || index < match->first_line) match->first_line = index;
                if (match->last_line == -1 || index > match->last_line) match->last_line = index;
            }
            line_start += count;
        }
    }
}

// Tries to put the whole message on one line without the walk. It returns false, with the pieces'
// sizes put back, if the message doesn't fit. It also refuses an empty message, a null text font,
// a null piece entry, a replaced measurer, or a text whose units' advances can't simply be added;
// LayOutLines takes over then.
bool CTextItem::LayOutOneLine(int max_width, int cap, int line_height) {
    // The walk's widths come from the analysis (a test measurer's, when one is set).
    if ((m_text.isEmpty() && m_mapPieces.empty()) || UniscribeUtil::MeasurerReplaced() || !m_hTextFont ||
        !UniscribeUtil::AdvancesAddUp(m_text))
        return false;
    for (const auto& [position, piece] : m_mapPieces)
        if (!piece) return false;
    // The text between the pieces, by where each run starts.
    std::vector<std::pair<int, QString>> runs;
    int characters = 0;
    int at = 0;
    // `at` counts positions and `characters` counts text units. For "abcd" with a piece at 2, the
    // first run is "ab" at 0; the piece moves `at` to 3, and the second run is "cd" at 3. With no
    // piece ahead, `until` lies far enough on to take the rest of the text.
    for (auto next_piece = m_mapPieces.lower_bound(0); characters < m_text.size();) {
        const qsizetype until = next_piece != m_mapPieces.end() ? next_piece->first : m_text.size() + at;
        const int count = static_cast<int>(std::min(until - at, m_text.size() - characters));
        if (count > 0) {
            runs.emplace_back(at, m_text.mid(characters, count));
            characters += count;
            at += count;
        }
        if (next_piece != m_mapPieces.end() && next_piece->first == at) ++at, ++next_piece;
    }
    // One run and no link: its piece's shape (kept for painting) gives the units' sum.
    std::vector<std::vector<PiecePtr>> split;
    // -1 means not measured yet. A message of pieces alone has no text to measure, so its text
    // width is 0.
    int text_width = runs.empty() ? 0 : -1;
    if (runs.size() == 1 && m_vecMatches.empty() && m_hFont == m_hTextFont) {
        split.push_back(SplitTextRun(runs.front().second, runs.front().first, line_height));
        auto* piece = split.front().size() == 1 ? dynamic_cast<CTextOLEImpl*>(split.front().front().get()) : nullptr;
        if (piece) text_width = piece->shaped_advances_sum();
    }
    // Else the units' own advances, which the walk and hit tests read too: a text that does not
    // fit is shaped for them once.
    if (text_width < 0) {
        const std::vector<int>& widths = CharWidths();
        text_width = std::accumulate(widths.begin(), widths.end(), 0);
    }
    // The walk breaks before a position whose width (a piece's before its fitting) would pass
    // the end: the sum of the widest each position can count bounds every check.
    std::vector<std::pair<PiecePtr, SIZE>> before;
    int bound = text_width;
    int width = text_width;
    int height = line_height;
    for (const auto& [position, piece] : m_mapPieces) {
        // Fitting changes the pieces themselves, so their sizes are noted first in case the line
        // is given up.
        before.emplace_back(piece, piece->size());
        const int unfitted = piece->size_with_margins().cx;
        const SIZE original = piece->natural_size_with_margins();
        const SIZE fitted = piece->fit_width(std::min(max_width, static_cast<int>(original.cx)));
        const SIZE placed =
            piece->fit_height(std::min(static_cast<int>(fitted.cy), original.cy > cap ? cap : original.cy));
        // The walk looks at a piece's size before fitting when it is next, and after fitting when
        // it is placed, so the larger one counts. A piece 300 wide that is placed at 200 adds 300
        // to the bound and 200 to the line's width.
        bound += std::max(unfitted, static_cast<int>(placed.cx));
        width += placed.cx;
        height = std::max(height, static_cast<int>(placed.cy));
    }
    if (bound > max_width) {
        // The walk reads the pieces' current sizes when it looks ahead, so it must find them as
        // they were before this attempt.
        for (const auto& [piece, size] : before) piece->set_size(size.cx, size.cy);
        return false;
    }
    m_nOneLineBound = bound;
    if (split.empty())
        for (const auto& [start, run] : runs) split.push_back(SplitTextRun(run, start, line_height));
    auto* line = new CLine(this);
    auto next_run = split.begin();
    characters = 0;
    for (int p = 0; p < static_cast<int>(m_text.size() + m_mapPieces.size()); ++p) {
        const auto piece = m_mapPieces.find(p);
        if (piece != m_mapPieces.end()) {
            line->children.push_back(piece->second);
            continue;
        }
        // A run's pieces go in at its first unit, which is the first of the text or one right
        // after a piece; its other units add nothing. For "abcd" with a piece at 2, runs go in at
        // positions 0 and 3 and the piece between them.
        if (characters++ == 0 || m_mapPieces.count(p - 1))
            for (PiecePtr& child : *next_run++) line->children.push_back(std::move(child));
    }
    // The line shares the string's data through QString's implicit sharing, so nothing is copied.
    line->text = m_text;
    line->SetPieces(m_mapPieces, 0);
    line->object_count = static_cast<int>(m_mapPieces.size());
    line->width = width;
    line->height = height;
    m_aLines.push_back(line);
    // The line's own widths are left empty until EnsureLineWidths fills them.
    m_bLineWidthsDue = !m_text.isEmpty();
    return true;
}

// Gives the lines their rectangles. They are placed from the start if the row changed size or a
// new layout is pending; otherwise, as when the list scrolls, they are shifted by the distance the
// row moved.
void CTextItem::SetPos(RECT rc) {
    const RECT old = GetPos();
    const bool resized =
        (rc.right - rc.left) != (old.right - old.left) || (rc.bottom - rc.top) != (old.bottom - old.top);
    if (resized || m_aLines.empty() || m_bPosPending) {
        m_bPosPending = false;
        int y = rc.top + NickPart() + m_rcBubblePadding.top +
                (m_head.NickShown() ? m_head.m_rcMargin.top + m_rcBubbleMargin.top : 0);
        int widest = 0;
        for (const CLine* line : m_aLines) widest = std::max(widest, line->width);
        // All lines share one left edge. On the own side it is set so that the widest line ends at
        // the inner right edge: with a right side of 600, a head of 50, no margins or padding and
        // a widest line of 200, the lines start at 350.
        const int left = GetSide() == side_other ? rc.left + m_head.m_nHeadWidth + m_rcBubbleMargin.left +
                                                       m_rcBubblePadding.left + m_head.m_rcMargin.left
                                                 : rc.right - m_rcBubbleMargin.left - m_rcBubblePadding.left -
                                                       m_head.m_nHeadWidth - m_head.m_rcMargin.left - widest;
        for (CLine* line : m_aLines) {
            line->rect = RECT{left, y, left + line->width, y + line->height};
            y += line->height;
        }
    } else {
        // The row's width is the same in this branch, so the move of its right edge is also the
        // move of its left edge.
        const int dx = rc.right - old.right;
        const int dy = rc.top - old.top;
        for (CLine* line : m_aLines) {
            line->rect.left += dx;
            line->rect.right += dx;
            line->rect.top += dy;
            line->rect.bottom += dy;
        }
    }
    CRichItemBase::SetPos(rc);
}

// The width comes from the last layout, with the side next to the head held fixed, so a short
// message gets a narrow bubble. The height comes from the row's rectangle, which means the row
// must be placed before the bubble is used for painting or mouse tests.
RECT CTextItem::GetBubbleRect() const {
    const RECT& item = GetPos();
    const int width = m_nMaxLineWidth + m_rcBubblePadding.left + m_rcBubblePadding.right;
    RECT bubble{};
    if (GetSide() == side_own) {
        bubble.right = item.right - m_rcBubbleMargin.left - m_head.m_rcMargin.left - m_head.m_nHeadWidth;
        bubble.left = bubble.right - width;
    } else {
        bubble.left = item.left + m_rcBubbleMargin.left + m_head.m_rcMargin.left + m_head.m_nHeadWidth;
        bubble.right = bubble.left + width;
    }
    bubble.top =
        item.top + NickPart() + (m_head.NickShown() ? m_rcBubbleMargin.top + m_head.m_rcMargin.top : 0);
    bubble.bottom = item.bottom - m_rcBubbleMargin.bottom;
    return bubble;
}

void CTextItem::PaintBubbleBk(QPainter& painter) {
    DrawImageAt(painter, std::wstring(GetSide() == side_own ? m_sBubbleRight : m_sBubbleLeft), GetBubbleRect());
}

// The points may have changed since the last paint, so the lines' ranges are worked out again
// before their rectangles are read. The fill goes under the text, which is why DoPaint calls this
// ahead of the lines.
void CTextItem::PaintSelection(QPainter& painter) {
    ApplySelectionToLines();
    for (CLine* line : m_aLines) {
        const RECT rc = line->GetSelectionRect();
        if (rc.right > rc.left && rc.bottom > rc.top)
            painter.fillRect(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top),
                             QColor(95, 170, 255));
    }
}

void CTextItem::DoPaint(QPainter& painter, const RECT& rcPaint) {
    EnsureContent();
    if (!intersects(GetPos(), rcPaint)) return;
    painter.save();
    painter.setClipRect(
        QRect(GetPos().left, GetPos().top, GetPos().right - GetPos().left, GetPos().bottom - GetPos().top),
        Qt::IntersectClip);
    PaintBubbleBk(painter);
    PaintSelection(painter);
    // Lines first: a mention's drawing places its link control, which the base then paints.
    for (CLine* line : m_aLines) line->PaintChild(painter, rcPaint, GetManager());
    CRichItemBase::DoPaint(painter, rcPaint);
    painter.restore();
}

EventHandlerHolder CTextItem::Handler() {
    return ViewHandler();
}

void CTextItem::Notify(const TEventUI& event, int action, int hit_kind, const std::wstring& text,
                       const std::wstring& data) {
    NotifyItemEvent(this, event, Handler(), action, hit_kind, text, data);
}

void CTextItem::OnItemEvent(const item_event& event) {
    Notify(TEventUI{}, 0, event.kind, L"", event.text);
}

// State 0 shows the normal images and 1 the hot ones; in state 2 the pointer changes nothing.
// Mouse moves that don't change the state return early, without a repaint.
void CTextItem::SetBubbleImages(bool hot) {
    if (m_nBubbleState == 2 || m_nBubbleState == (hot ? 1 : 0)) return;
    m_sBubbleLeft = hot ? kBubbleLeftHot : kBubbleLeft;
    m_sBubbleRight = hot ? kBubbleRightHot : kBubbleRight;
    m_nBubbleState = hot ? 1 : 0;
    Invalidate();
}

void CTextItem::SelectWholeInView() {
    SelectAll();
    PublishSelection();
}

// Selects the whole link or other match under `pt` and returns true, or returns false and leaves
// the selection alone. The first pass finds the piece by adding up widths from the line's left
// edge; the second turns the match's pieces into a start and an end point.
bool CTextItem::SelectMatchAt(POINT pt) {
    // The match under the point, by the same geometry as the hover.
    std::shared_ptr<MatchInfo> hit;
    for (const CLine* line : m_aLines) {
        int x = line->rect.left;
        for (const PiecePtr& child : line->children) {
            if (!child) continue;
            const int width = child->size_with_margins().cx;
            if (contains(RECT{x, line->rect.top, x + width, line->rect.bottom}, pt))
                for (const auto& match : m_vecMatches)
                    if (match->shows(child)) hit = match;
            x += width;
        }
    }
    if (!hit) return false;
    SelPoint start;
    SelPoint end;
    for (size_t i = 0; i < m_aLines.size(); ++i) {
        int position = 0;
        for (const PiecePtr& child : m_aLines[i]->children) {
            if (!child) continue;
            // A text run takes as many positions as it has units, any other piece takes one. If a
            // run of 5 units stands before a match of 8, the match starts at 5 and ends at 12. A
            // match broken over lines keeps its first start, while the end moves on with each
            // further piece.
            const int length = IsTextRun(*child) ? RunLength(*child) : 1;
            if (hit->shows(child)) {
                if (start.line < 0) start = SelPoint{static_cast<int>(i), position, -1, -1, 0};
                // The end is the last unit taken.
                end = SelPoint{static_cast<int>(i), position + length - 1, -1, -1, 0};
            }
            position += length;
        }
    }
    MadeSelection() = Selection{start, end};
    PublishSelection();
    return true;
}

// Hands this item's points to the view, with the item as both ends of the view's own selection.
// Without a CRichTextUI as parent, the selection stays in the item alone.
void CTextItem::PublishSelection() {
    if (auto* view = dynamic_cast<CRichTextUI*>(GetParent())) {
        const int index = IndexInParent(this);
        view->SetSelection(CRichTextUI::SelEnd{index, POINT{}, SelStart()},
                           CRichTextUI::SelEnd{index, POINT{}, SelEnd()});
        view->Invalidate();
    }
}

// A match may be split over several pieces and lines, so the other pieces of each match that shows
// this one are lit or unlit with it. A null piece is allowed, which lets UpdateHover pass on a
// hover that isn't set.
void CTextItem::SetMatchHover(const PiecePtr& piece, bool hover) {
    if (!piece) return;
    piece->set_highlighted(hover);
    for (const auto& match : m_vecMatches) {
        if (!match->shows(piece)) continue;
        for (const PiecePtr& other : match->pieces) other->set_highlighted(hover);
    }
}

void CTextItem::UpdateHover(POINT pt) {
    auto* view = dynamic_cast<CRichTextUI*>(GetParent());
    if (!view) return;
    for (CLine* line : m_aLines) {
        int x = line->rect.left;
        for (const PiecePtr& child : line->children) {
            if (!child) continue;
            const int width = child->size_with_margins().cx;
            const bool under = contains(RECT{x, line->rect.top, x + width, line->rect.bottom}, pt);
            x += width;
            const bool in_match =
                std::any_of(m_vecMatches.begin(), m_vecMatches.end(),
                            [&](const auto& match) { return match->shows(child); });
            // Read again for each child, because an earlier step of this loop may have changed it.
            const PiecePtr hover = view->GetHoverPiece();
            if (under && in_match && hover != child) {
                // The old piece is unlit before the new one is lit. Both can belong to one match,
                // and the other order would then darken the match just entered.
                SetMatchHover(hover, false);
                SetMatchHover(child, true);
                view->SetHoverPiece(child);
                Invalidate();
            } else if (!under && hover == child) {
                SetMatchHover(child, false);
                view->SetHoverPiece(nullptr);
                view->Invalidate();
            }
        }
    }
}

// The base handles the event first, with the resend flag already up to date. The item then deals
// with its bubble and tells the handler, and at the end the pieces get the event. The hit kind
// sent along is 1 for the message as a whole and 2 for a picture, or on a right press also a face.
void CTextItem::DoEvent(TEventUI& event) {
    EnsureContent();
    SetAllowResend(CanResend());
    CRichItemBase::DoEvent(event);
    const RECT bubble = GetBubbleRect();
    const bool in_bubble = contains(bubble, event.ptMouse);
    switch (event.Type) {
        case UIEVENT_BUTTONUP:
            if (m_nSendState == send_state_failed && contains(GetStatusImageRect(), event.ptMouse) &&
                CanResend())
                Notify(event, 0, 6, L"单击了重新发送消息按钮", L"resend");
            break;
        case UIEVENT_RBUTTONDOWN: {
            if (!in_bubble || !Handler() || !*Handler()) break;
            int hit = 1;
            std::wstring text;
            std::wstring data;
            for (const auto& [position, piece] : m_mapPieces) {
                if (!piece || (piece->kind() != kind_picture && piece->kind() != kind_face)) continue;
                if (!contains(piece->drawn_rect(), event.ptMouse)) continue;
                hit = 2;
                if (auto* face = dynamic_cast<CFaceOleImpl*>(piece.get())) {
                    text = std::to_wstring(face->face_id());
                    data = face->text();
                } else if (auto* image = dynamic_cast<CImageOLEImpl*>(piece.get())) {
                    // The view's own copy only: the source is the sender's text.
                    data = image->text();
                }
                // The press is on one picture or face, so a text selection in the view is dropped.
                if (auto* view = dynamic_cast<CRichTextUI*>(GetParent())) view->SetSelection({}, {});
                break;
            }
            // SelectMatchAt runs first and selects a match under the pointer if there is one.
            // Otherwise the whole message is selected, but only if this item has no selection yet:
            // a part selected before the right press is kept for the handler.
            if (hit == 1 && !SelectMatchAt(event.ptMouse) && SelStart().line < 0 && SelStart().pos < 0 &&
                SelEnd().line < 0 && SelEnd().pos < 0)
                SelectWholeInView();
            Notify(event, 1, hit, text, data);
            break;
        }
        case UIEVENT_DBLCLICK: {
            if (!in_bubble || !Handler() || !*Handler()) break;
            int hit = 1;
            std::wstring data;
            for (const auto& [position, piece] : m_mapPieces) {
                auto* image = dynamic_cast<CImageOLEImpl*>(piece.get());
                // A null or non-picture piece fails the cast, so it is passed over before `piece`
                // is used. Faces don't count here, unlike on a right press.
                if (!image || piece->kind() != kind_picture || !contains(piece->drawn_rect(), event.ptMouse))
                    continue;
                hit = 2;
                data = image->text();
                break;
            }
            if (hit == 1) SelectWholeInView();
            Notify(event, 2, hit, L"", data);
            break;
        }
        case UIEVENT_MOUSEMOVE:
            SetBubbleImages(in_bubble);
            // A drag selection walks many items; hover waits until the button is released.
            if (!CRichTextUI::LeftButtonDown()) UpdateHover(event.ptMouse);
            break;
        case UIEVENT_MOUSEENTER:
            if (in_bubble) SetBubbleImages(true);
            break;
        case UIEVENT_MOUSELEAVE:
            SetBubbleImages(false);
            // A match left with the pointer is no longer under it (nor is the hand cursor).
            if (auto* view = dynamic_cast<CRichTextUI*>(GetParent()); view && view->GetHoverPiece())
                for (CLine* line : m_aLines)
                    if (std::find(line->children.begin(), line->children.end(), view->GetHoverPiece()) !=
                        line->children.end()) {
                        // Reached when one of this item's lines holds the hover piece, so another
                        // item's hover is left alone. It is unlit before the view forgets it,
                        // since the piece is read from the view.
                        SetMatchHover(view->GetHoverPiece(), false);
                        view->SetHoverPiece(nullptr);
                        view->Invalidate();
                        break;
                    }
            break;
        default:
            break;
    }
    // Runs after each of the cases above, including those that broke off early for want of a
    // handler or because the pointer was outside the bubble.
    for (CLine* line : m_aLines)
        for (const PiecePtr& child : line->children)
            if (child) child->handle_event(event);
}

// --- selection ends ---

SelPoint CTextItem::HitTest(POINT pt, int direction, bool flag) const {
    // Finds the line at the point's height. Both edges count, so a point on the edge two lines
    // share goes to the upper one. `hit` tells where the point lies: 0 on the line, 1 left of it,
    // 3 right of it, 2 above all lines and 4 below them. In the last two cases no line is set.
    EnsureContent();
    SelPoint result;
    for (size_t i = 0; i < m_aLines.size(); ++i) {
        const CLine* line = m_aLines[i];
        if (pt.y < line->rect.top || pt.y > line->rect.bottom) continue;
        const int index = static_cast<int>(i);
        result.line = index;
        result.carry_line = index;
        result.carry = -1;
        result.pos = line->HitTestX(pt.x, direction, flag);
        const int half = (line->rect.bottom - line->rect.top) / 2;
        const bool left = pt.x < line->rect.left;
        const bool right = pt.x >= line->rect.right;
        // Beside the text in a line's upper half, and without `flag`, the line moves by one: back
        // for direction 1, on for direction 0. With a line from 100 to 120, y 105 is in that half
        // and y 115 is not. The result can be -1 or one past the last line, so users must check
        // the range; `carry_line` keeps the line at the point.
        if (left || right) {
            result.hit = left ? 1 : 3;
            if (direction == 1 && pt.y < line->rect.top + half && !flag) {
                result.line = index - 1;
            } else if (direction == 0 && !(pt.y >= line->rect.bottom - half || flag)) {
                result.line = index + 1;
            }
        } else {
            result.hit = 0;
        }
        return result;
    }
    if (!m_aLines.empty()) {
        if (pt.y < m_aLines.front()->rect.top)
            result.hit = 2;
        else if (pt.y > m_aLines.back()->rect.bottom)
            result.hit = 4;
    }
    return result;
}

// Stores where a selection starts, turning a hit outside the text into a position at the edge of a
// line. For direction 0, a hit to the right of a line with 12 positions becomes 12, and one to the
// left becomes -1. Without lines nothing is stored, and the present start is returned.
SelPoint CTextItem::SetSelStart(const SelPoint& point, int direction) {
    EnsureContent();
    if (m_aLines.empty()) return SelStart();
    const int last = static_cast<int>(m_aLines.size()) - 1;
    const auto count = [&](int line) {
        // HitTest can give a line before the first or after the last; such a line counts as having
        // no positions.
        return line >= 0 && line <= last ? m_aLines[static_cast<size_t>(line)]->PositionCount() : 0;
    };
    SelPoint stored = point;
    if (direction != 2) {
        switch (point.hit) {
            case 1:
                stored.pos = direction == 0 ? -1 : 0;
                break;
            case 2:
                stored.line = 0;
                stored.pos = direction == 0 ? -1 : 0;
                break;
            case 3:
                stored.pos = direction == 0 ? count(point.line) : 0;
                break;
            case 4:
                stored.line = last;
                stored.pos = direction == 0 ? count(last) : -1;
                break;
            default:
                break;
        }
    } else if (point.hit == 4) {
        // With direction 2 a point below the lines keeps the old start and takes over just the hit
        // code.
        stored = SelStart();
        stored.hit = point.hit;
    }
    MadeSelection().start = stored;
    return stored;
}

// Does for the end of a selection what SetSelStart does for its start, with its own set of edges
// and without storing anything. For direction 0 a hit beside a line gives 0; for direction 1 it
// gives the line's count. Direction 2 and an item without lines return the point as it came.
SelPoint CTextItem::ResolvePoint(const SelPoint& point, int hit, int direction) const {
    EnsureContent();
    SelPoint resolved = point;
    if (direction == 2 || m_aLines.empty()) return resolved;
    const int last = static_cast<int>(m_aLines.size()) - 1;
    const auto count = [&](int line) {
        return line >= 0 && line <= last ? m_aLines[static_cast<size_t>(line)]->PositionCount() : 0;
    };
    switch (hit) {
        case 1:
        case 3:
            resolved.pos = direction == 0 ? 0 : count(point.line);
            break;
        case 2:
            resolved.line = 0;
            resolved.pos = direction == 0 ? 0 : -1;
            break;
        case 4:
            resolved.line = last;
            resolved.pos = direction == 0 ? -1 : count(last);
            break;
        default:
            break;
    }
    return resolved;
}

SelPoint CTextItem::SetSelEnd(const SelPoint& point, int direction) {
    EnsureContent();
    const SelPoint resolved = ResolvePoint(point, point.hit, direction);
    MadeSelection().end = resolved;
    return resolved;
}

// The position is one past the last unit of the last line. An item without lines gives line -1, so
// check the line before using it as an index.
SelPoint CTextItem::GetEndPoint() const {
    EnsureContent();
    SelPoint end;
    end.line = static_cast<int>(m_aLines.size()) - 1;
    end.pos = m_aLines.empty() ? kWholeLine : m_aLines.back()->PositionCount();
    end.hit = 0;
    return end;
}

void CTextItem::SelectAll() {
    EnsureContent();
    MadeSelection() = Selection{SelPoint{0, 0, -1, -1, 0},
                                SelPoint{static_cast<int>(m_aLines.size()) - 1, kWholeLine, -1, -1, 0}};
    // The pieces carry their own selected mark apart from the two points, so it has to be set here
    // and taken back in ClearSelection.
    for (auto& [position, piece] : m_mapPieces)
        if (piece) piece->set_selected(true);
}

// The selection is allocated when first written, so an item that was never selected holds just an
// empty pointer. The reference is good until ClearSelection.
CTextItem::Selection& CTextItem::MadeSelection() {
    if (!m_pSelection) m_pSelection = std::make_unique<Selection>();
    return *m_pSelection;
}

void CTextItem::ClearSelection() {
    m_pSelection.reset();
    for (auto& [position, piece] : m_mapPieces)
        if (piece) piece->set_selected(false);
}

// Turns the two points into a range on each line, with -1 and -1 for a line that has none. Lines
// strictly between the points are taken whole, whichever way the selection was dragged. The start
// may lie below the end, so the cases below tell a drag downwards (S < E) from one upwards.
void CTextItem::ApplySelectionToLines() {
    const int S = SelStart().line;
    const int E = SelEnd().line;
    for (size_t i = 0; i < m_aLines.size(); ++i) {
        CLine* line = m_aLines[i];
        const int index = static_cast<int>(i);
        const int N = line->PositionCount();
        int from = -1;
        int to = -1;
        if (index != S && index != E) {
            if ((S < index && index < E) || (E < index && index < S)) {
                from = 0;
                to = N;
            }
        } else if (S == E) {
            const int sp = SelStart().pos;
            const int ep = SelEnd().pos;
            // Dragged backwards on one line, the start position itself is left out: from 7 back to
            // 3 gives 3 to 6, while from 3 on to 7 gives 3 to 7.
            if (sp > ep) {
                from = ep;
                to = std::max(sp - 1, 0);
            } else {
                from = sp;
                to = ep;
            }
        } else if (S < E) {
            // A point with hit code 5 keeps its line out of the selection, so that line stays at
            // -1.
            if (index == S && SelStart().hit != 5) {
                from = SelStart().pos;
                to = N;
            } else if (index == E && SelEnd().hit != 5) {
                from = 0;
                to = SelEnd().pos;
            }
        } else if (index == S) {
            // Dragged upwards, the start line is taken from its beginning up to the position
            // before the start: a start at 4 gives 0 to 3. A start at 0 or less takes nothing,
            // unless the hit was to the right of the line, which takes it whole.
            if (SelStart().pos > 0) {
                from = 0;
                to = SelStart().pos - 1;
            } else if (SelStart().hit == 3) {
                from = 0;
                to = N;
            }
        } else {
            from = SelEnd().pos;
            to = N;
        }
        line->sel_start = from;
        line->sel_end = to;
    }
}

// --- summaries ---

CDuiString CTextItem::GetSummaryText() {
    EnsureContent();
    // The summary is read from the lines' pieces, so an item that was not laid out yet is laid out
    // here at its parent's size. Without a parent and without lines, the summary is empty.
    if (m_aLines.empty() && GetParent()) {
        const RECT& parent = GetParent()->GetPos();
        EstimateSize(SIZE{parent.right - parent.left, parent.bottom - parent.top});
    }
    std::wstring summary;
    for (const CLine* line : m_aLines) {
        for (const PiecePtr& child : line->children) {
            if (!child) continue;
            if (child->kind() == kind_picture) {
                summary += L"[图片]";
            } else if (auto* face = dynamic_cast<CFaceOleImpl*>(child.get())) {
                // Already the display text, brackets and all ("[赞]").
                summary += face->face_name();
            } else {
                summary += child->text();
            }
        }
        // Tested after a full line, so the summary can run past 100 units; this stops the work on
        // a long message but doesn't cut the text to a length.
        if (summary.size() > 100) break;
    }
    // Newlines belong to the text runs, so they are taken out at the end to give a single line.
    // Nothing is put in their place.
    summary.erase(std::remove(summary.begin(), summary.end(), L'\n'), summary.end());
    return CDuiString(summary);
}

// Gives the pictures' paths in reading order, with repeats kept and pictures without a path left
// out. It reads the lines and makes no layout of its own, unlike GetSummaryText, so EstimateSize
// has to come first.
std::vector<std::wstring> CTextItem::GetImagePaths() const {
    EnsureContent();
    std::vector<std::wstring> paths;
    for (const CLine* line : m_aLines)
        for (const PiecePtr& child : line->children)
            if (auto* image = dynamic_cast<CImageOLEImpl*>(child.get());
                image && child->kind() == kind_picture && !image->text().empty())
                paths.push_back(image->text());
    return paths;
}

}  // namespace UiLib::RichUI
