/*
 * Draws, hit-tests, selects in and exports one line of rich text. The line is counted in
 * positions: one for each UTF-16 unit of a text run, one for each other child. SetPieces lends it
 * a map from absolute positions to objects, which hit testing and selection read position by
 * position; painting and export walk the child list instead. A position with an object takes that
 * object's width, and the others use up the entries of widths in turn, so widths can only be read
 * from the line's start onward.
 */
#include "talkpane/richtext/text_line.h"

#include <QPainter>
#include <algorithm>

#include "talkpane/clipboard_html.h"

namespace UiLib::RichUI {

namespace {

std::wstring backslashed(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

std::wstring crlf(const QString& text) {
    QString copy = text;
    copy.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return copy.toStdWString();
}

}  // namespace

std::wstring EscapeHtml(const std::wstring& text) {
    return qel::talkpane::escape_html(text, true);
}

// CountObjectsBefore, GetChildAt and ExportSelection step their counters by this test: a text run
// advances by RunLength, anything else by 1. A new kind that spans its text has to be added here,
// or the positions after it shift.
bool IsTextRun(const COLE& piece) {
    const int kind = piece.kind();
    return kind == kind_text || kind == kind_link || kind == kind_phone || kind == kind_email ||
           kind == kind_search_key;
}

// Its length in UTF-16 units, as QString::fromStdWString makes it; without making the string
// while every character is a single unit (lines ask for it at every position they look up).
int RunLength(const COLE& piece) {
    const std::wstring& text = piece.text();
    if (std::all_of(text.begin(), text.end(), [](wchar_t c) { return static_cast<uint32_t>(c) <= 0xFFFF; }))
        return static_cast<int>(text.size());
    // A character above 0xFFFF becomes a surrogate pair: one letter followed by one such character
    // gives 3, not 2.
    return static_cast<int>(QString::fromStdWString(text).size());
}

// Only the address of the map is kept, so the map has to outlive the line's use of it.
void CLine::SetPieces(const PieceMap& map, int first) {
    item_pieces = &map;
    first_position = first;
}

// Turns a position in the line into a key of the map: with first_position 40, position 3 looks up
// 43. Callers take null as an ordinary character.
COLE* CLine::PieceAt(int position) const {
    if (!item_pieces || position < 0 || position >= PositionCount()) return nullptr;
    const auto piece = item_pieces->find(first_position + position);
    return piece != item_pieces->end() ? piece->second.get() : nullptr;
}

void CLine::PaintChild(QPainter& painter, const RECT&, CPaintManagerUI* manager) {
    if (!Placed()) return;
    int x = rect.left;
    for (const PiecePtr& child : children) {
        if (!child) continue;
        const int width = child->size_with_margins().cx;
        child->draw(painter, RECT{x, rect.top, x + width, rect.bottom}, manager, owner);
        x += width;
    }
}

// characters_seen counts the positions without an object so far and is the index into widths,
// where objects have no entry. Callers start it at 0 and ask for positions in rising order without
// gaps: for letter, object, letter the indexes are 0 and 1. An index past the end gives width 0.
int CLine::PositionWidth(int position, int& characters_seen) const {
    if (const COLE* piece = PieceAt(position)) return piece->size_with_margins().cx;
    const int index = characters_seen++;
    return index < static_cast<int>(widths.size()) ? widths[static_cast<size_t>(index)] : 0;
}

int CLine::HitTestX(int x, int direction, bool exact) const {
    int right = rect.left;
    int characters = 0;
    const int count = PositionCount();
    for (int p = 0; p < count; ++p) {
        const int w = PositionWidth(p, characters);
        if (w == 0) continue;
        right += w;
        const int left = right - w;
        // Both borders count, so an x on the border of two positions goes to the earlier one.
        if (x < left || x > right) continue;
        if (exact) return p;
        if (direction == 1) return x > left + w / 2 ? p : p - 1;
        return (left < x && x <= right - w / 2) ? p : p + 1;
    }
    return -1;
}

RECT CLine::GetSelectionRect() {
    // The line's objects are marked anew for its range.
    if (item_pieces)
        for (auto piece = item_pieces->lower_bound(first_position);
             piece != item_pieces->end() && piece->first < first_position + PositionCount(); ++piece)
            if (piece->second) piece->second->set_selected(false);
    // A negative sel_end means nothing is selected here; the objects' marks are cleared by now,
    // and the rectangle has no width.
    if (sel_end < 0) return RECT{rect.left, rect.top, rect.left, rect.bottom};
    int x = 0;
    int left = 0;
    int characters = 0;
    // Positions before sel_start are walked too, since their widths make up the left edge. sel_end
    // is included: with rect.left 10, widths of 8 and a selection of 1 to 2, left is 8 and x ends
    // at 24, giving 18 to 34.
    for (int p = 0; p <= sel_end && p < PositionCount(); ++p) {
        if (p == sel_start) left = x;
        if (COLE* piece = PieceAt(p)) {
            x += piece->size_with_margins().cx;
            if (p >= sel_start) piece->set_selected(true);
        } else {
            x += PositionWidth(p, characters);
        }
    }
    return RECT{rect.left + left, rect.top, rect.left + x, rect.bottom};
}

// A negative position asks for the stored total. In the walk, links, phones, emails and search
// keys count as objects, yet still advance by their text length.
int CLine::CountObjectsBefore(int position) const {
    if (position < 0) return object_count;
    int count = 0;
    int c = 0;
    for (const PiecePtr& child : children) {
        if (!child) continue;
        if (c >= position) {
            if (c == position && child->kind() == kind_text) ++count;
            break;
        }
        if (child->kind() != kind_text) ++count;
        c += IsTextRun(*child) ? RunLength(*child) : 1;
    }
    return count;
}

// Needs no map, unlike PieceAt, and also finds text runs: for "ab", a picture and "cd", position 2
// gives the picture, 3 and 4 the second run.
PiecePtr CLine::GetChildAt(int position) const {
    int c = 0;
    for (const PiecePtr& child : children) {
        if (!child) continue;
        const int span = IsTextRun(*child) ? RunLength(*child) : 1;
        if (position >= c && position < c + span) return child;
        c += span;
    }
    return nullptr;
}

// Appends the selected part of each child to out, both ends included. For "hello", a picture and
// "world" with a selection of 3 to 7, it takes "lo", the picture and "wo".
void CLine::ExportSelection(SelectionExport& out) const {
    const int S = sel_start;
    const int E = sel_end;
    int c = 0;
    for (const PiecePtr& child : children) {
        if (c > E) break;
        if (!child) continue;
        if (IsTextRun(*child)) {
            const QString run = QString::fromStdWString(child->text());
            const int n = static_cast<int>(run.size());
            QString taken;
            if (S < c && E >= c) {
                taken = run.left(E - c + 1);
            } else if (c <= S && S < c + n) {
                // The count may reach past the run's end when the selection goes on into later
                // children; mid stops at the end.
                taken = run.mid(S - c, E - S + 1);
            }
            if (!taken.isEmpty()) {
                const std::wstring text = crlf(taken);
                out.plain += text;
                out.html += EscapeHtml(text);
            }
            c += n;
            continue;
        }
        // The loop has already stopped for c > E, so this one test places the object inside the
        // selection.
        if (c >= S) {
            if (auto* face = dynamic_cast<CFaceOleImpl*>(child.get())) {
                const std::wstring path = backslashed(face->text());
                // Path and name stand inside quoted attributes, so both are escaped. Faces and
                // images add nothing to out.plain.
                out.html += L"<IMG src=\"file:///" + EscapeHtml(path) + L"\" data-faceid=\"" +
                            std::to_wstring(face->face_id()) + L"\" data-facetext=\"" +
                            EscapeHtml(face->face_name()) + L"\">";
                out.pictures.push_back(path);
            } else if (auto* image = dynamic_cast<CImageOLEImpl*>(child.get())) {
                const std::wstring path = backslashed(image->text());
                out.html += L"<IMG src=\"file:///" + EscapeHtml(path) + L"\">";
                out.pictures.push_back(path);
            } else if (auto* mention = dynamic_cast<CAtOleImpl*>(child.get())) {
                const std::wstring id = EscapeHtml(mention->user_id());
                const std::wstring name = EscapeHtml(mention->user_name());
                out.html += L"<a id=\"atuser\" atuserid=\"" + id + L"\" atnickname=\"" + name +
                            L"\" href=\"javascript:void(0);\">@" + name + L"</a>";
                out.plain += mention->text();
                out.pictures.push_back(mention->text());
            }
        }
        c += 1;
    }
}

}  // namespace UiLib::RichUI
