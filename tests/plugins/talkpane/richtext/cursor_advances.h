#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <cmath>
#include <vector>

namespace view_test {

// Every unit's advance on a line of the text's own, from the layout's cursor positions (a low
// surrogate gets 0, its pair the whole advance), and the line's natural width: the reference the
// bubbles' own analysis is checked against. `widths` holds at least one value per unit.
inline void cursor_advances(const QFont& font, const QString& text, std::vector<int>& widths, int& total) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setNumColumns(static_cast<int>(text.size()));
    layout.endLayout();
    int previous = static_cast<int>(std::lround(line.cursorToX(0)));
    for (int i = 0; i < text.size(); ++i) {
        const int next = static_cast<int>(std::lround(line.cursorToX(i + 1)));
        widths[static_cast<size_t>(i)] = text.at(i).isLowSurrogate() ? 0 : next - previous;
        if (!text.at(i).isLowSurrogate()) previous = next;
    }
    total = static_cast<int>(std::lround(line.naturalTextWidth()));
}

}  // namespace view_test
