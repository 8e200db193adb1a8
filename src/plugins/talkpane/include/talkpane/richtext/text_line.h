#pragma once

#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "talkpane/richtext/inline_objects.h"

class QPainter;

// One laid-out line of a text bubble: its characters (UTF-16 units) and inline pieces, painted
// left to right, hit-tested, and exported as clipboard text and HTML.
namespace UiLib::RichUI {

using PiecePtr = std::shared_ptr<COLE>;
// Inline objects (pictures, emoticons, mentions) by content position.
using PieceMap = std::map<int, PiecePtr>;

// A selection end inside a text item: hit kind 0 inside a line, 1 left of it, 2 above the first,
// 3 right of it, 4 below the last, 5 none.
struct SelPoint {
    int line = -1;
    int pos = -1;
    int carry_line = -1;
    int carry = -1;
    int hit = 5;
};

class IItemChild {
public:
    virtual ~IItemChild() = default;
    virtual void PaintChild(QPainter& painter, const RECT& paint, CPaintManagerUI* manager) = 0;
    virtual void ChildEvent(TEventUI& event) = 0;
};

// What a line's selection gives the clipboard.
struct SelectionExport {
    std::wstring plain;
    std::wstring html;
    // Pictures' and emoticons' paths and mentions' labels, in order.
    std::vector<std::wstring> pictures;
};

// `&`, `<`, `>` and `"` as HTML entities: received text never becomes markup on the clipboard.
std::wstring EscapeHtml(const std::wstring& text);

class CLine : public IItemChild {
public:
    explicit CLine(CControlUI* owner) : owner(owner) {}

    // The inline objects the line shows are its bubble's, from content position `first` on (the
    // line's position 0): the line keeps no copy of them.
    void SetPieces(const PieceMap& map, int first);
    void PaintChild(QPainter& painter, const RECT& paint, CPaintManagerUI* manager) override;
    void ChildEvent(TEventUI&) override {}
    // The content position under `x` (-1 for none); direction 1 selects forwards.
    int HitTestX(int x, int direction, bool exact) const;
    RECT GetSelectionRect();
    int CountObjectsBefore(int position) const;
    void ExportSelection(SelectionExport& out) const;
    PiecePtr GetChildAt(int position) const;
    int PositionCount() const { return static_cast<int>(text.size()) + object_count; }
    bool Placed() const { return !(rect.top < 0 && rect.bottom < 0); }

    int sel_start = -1;
    int sel_end = -1;
    QString text;
    std::vector<int> widths;
    std::vector<PiecePtr> children;
    int object_count = 0;
    RECT rect{-1, -1, -1, -1};
    // The laid-out size; the rectangle comes when the item places its lines.
    int width = 0;
    int height = 0;
    CControlUI* owner;

private:
    int PositionWidth(int position, int& characters_seen) const;
    // The inline object at one of the line's positions, null at a character.
    COLE* PieceAt(int position) const;

    const PieceMap* item_pieces = nullptr;
    int first_position = 0;
};

// Text runs (plain, link, phone, e-mail, search key) cover their UTF-16 length.
bool IsTextRun(const COLE& piece);
int RunLength(const COLE& piece);

}  // namespace UiLib::RichUI
