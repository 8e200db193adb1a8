#pragma once

#include <QFont>
#include <QTextLayout>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "uilib/types.h"

namespace UiLib::detail {

// How a label shows its markup text.
struct markup_look {
    QFont font;       // the label's own font, for text outside font tags
    DWORD color = 0;  // text outside links and colour tags
    bool enabled = true;
    bool wrap = false;
    int width = 1;  // what the lines are laid out in
    qreal ratio = 1;
};

// Markup text laid out from the origin, with the rectangles of its links in the same
// coordinates.
struct markup_layout {
    std::unique_ptr<QTextLayout> layout;
    qreal height = 0;
    int first_line_width = 0;
    std::vector<std::pair<RECT, int>> links;       // (rectangle, link index)
    std::vector<std::pair<int, QFont>> run_fonts;  // the font tags' fonts it was laid out with
};

// The layout of `text` in `look`, kept until the text, look or a font its tags name change:
// labels showing markup (search highlights) parse and shape it once, not at every paint.
// `font_of` gives the window's font of a font tag's index. UI thread (painting): kept per thread.
const markup_layout& kept_markup(const std::wstring& text, const markup_look& look,
                                 const std::function<QFont(int)>& font_of);

}  // namespace UiLib::detail
