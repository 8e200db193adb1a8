#include "talkpane/richtext/uniscribe/uniscribehelper.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "interface/log_interface.h"
#include "talkpane/richtext/shaped_text.h"

namespace UniscribeUtil {

namespace {

constexpr int32_t kWarning = QEL_BUG | QEL_LM_WARN;
constexpr int32_t kFailure = QEL_BUG | QEL_LM_ERROR;
constexpr int kFallbackWidth = 6;

// A unit that is always one glyph of its own, drawn left to right and never joined with its
// neighbours into one cluster: the Latin, CJK, kana, Hangul syllable and full-width letters,
// digits, punctuation and spaces, without marks, format characters, the half-width sound marks
// (which extend the cluster before them) or surrogates.
bool own_glyph_unit(QChar unit) {
    const char16_t c = unit.unicode();
    const bool plain_range = (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0x250 && c != 0xAD) ||
                             (c >= 0x2010 && c < 0x2028) || (c >= 0x2030 && c < 0x205F) ||
                             (c >= 0x2E80 && c < 0xA000) || (c >= 0xAC00 && c < 0xD7A4) ||
                             (c >= 0xF900 && c < 0xFB00) || (c >= 0xFF01 && c < 0xFF9E) ||
                             (c >= 0xFFA0 && c < 0xFFF0);
    if (!plain_range) return false;
    switch (unit.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Other_Format:
            return false;
        default:
            return true;
    }
}

// The units' cursor positions from the line's glyph positions, in one pass, where every unit is
// a glyph of its own (and the line holds one glyph per unit: a ligature or a split glyph makes
// the font's count differ): false otherwise. Asking the line for the cursor at every unit walks
// it from its start each time, the square of its length.
bool glyph_cursor_positions(const QTextLine& line, const QString& text, std::vector<qreal>& xs) {
    for (const QChar unit : text)
        if (!own_glyph_unit(unit)) return false;
    xs.clear();
    for (const QGlyphRun& run : line.glyphRuns()) {
        // Runs come by font, not in the text's order; left to right the glyphs' places are.
        if (static_cast<qsizetype>(xs.size()) + run.positions().size() > text.size()) return false;
        for (const QPointF& at : run.positions()) xs.push_back(at.x());
    }
    if (static_cast<qsizetype>(xs.size()) != text.size()) return false;
    std::sort(xs.begin(), xs.end());
    xs.push_back(line.cursorToX(static_cast<int>(text.size())));
    // The glyphs stand where the line's cursors do: its first, middle and last.
    const auto agrees = [&](size_t at) {
        return std::abs(xs[at] - line.cursorToX(static_cast<int>(at))) < 1.0 / 128;
    };
    return agrees(0) && agrees(xs.size() / 2) && xs.back() >= xs[xs.size() - 2];
}

// Each unit's advance is the distance between the cursor positions around it, so a surrogate
// pair's advance lands on its first unit and the second gets 0.
void line_advances(const QTextLine& line, const QString& text, std::vector<int>& widths) {
    thread_local std::vector<qreal> xs;
    if (glyph_cursor_positions(line, text, xs)) {
        for (size_t i = 0; i + 1 < xs.size(); ++i)
            widths[i] = static_cast<int>(std::lround(xs[i + 1])) - static_cast<int>(std::lround(xs[i]));
        return;
    }
    const int n = static_cast<int>(text.size());
    int previous = static_cast<int>(std::lround(line.cursorToX(0)));
    for (int i = 0; i < n; ++i) {
        const int next = static_cast<int>(std::lround(line.cursorToX(i + 1)));
        widths[i] = text.at(i).isLowSurrogate() ? 0 : next - previous;
        if (!text.at(i).isLowSurrogate()) previous = next;
    }
}

// One unwrapped line of its own.
bool layout_measure(const QFont& font, const QString& text, std::vector<int>& widths, int& total) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return false;
    }
    line.setNumColumns(text.size());
    layout.endLayout();
    line_advances(line, text, widths);
    total = static_cast<int>(std::lround(line.naturalTextWidth()));
    return true;
}

// The line the text's pieces are shaped and drawn on (a bubble has just shaped it), when the
// units' advances there are those of a line of its own: false when they may not be.
bool shaped_measure(const QFont& font, const QString& text, std::vector<int>& widths, int& total) {
    if (!AdvancesAddUp(text)) return false;
    const std::shared_ptr<const QTextLayout> layout =
        UiLib::RichUI::shaped_line(text, font, UiLib::RichUI::application_ratio());
    if (layout->lineCount() != 1) return false;
    const QTextLine line = layout->lineAt(0);
    if (line.textStart() != 0 || line.textLength() != text.size()) return false;
    line_advances(line, text, widths);
    total = static_cast<int>(std::lround(line.naturalTextWidth()));
    return true;
}

measurer& current_measurer() {
    static measurer active;
    return active;
}

}  // namespace

bool AdvancesAddUp(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1)), ++i;
        switch (c) {
            case U'\n':
            case U'\t':
            case U'\v':
            case U'\f':
            case QChar::LineSeparator:
            case QChar::ParagraphSeparator:
                return false;
            default:
                break;
        }
        // No character below the Hebrew block or among the CJK symbols and ideographs is right to
        // left: most message texts are looked up no further.
        if (c < 0x0590 || (c >= 0x3000 && c < 0xA000)) continue;
        switch (QChar::direction(c)) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirAN:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirRLI:
            case QChar::DirFSI:
                return false;
            default:
                break;
        }
    }
    return true;
}

void SetMeasurer(measurer replacement) {
    current_measurer() = std::move(replacement);
}

bool MeasurerReplaced() {
    return static_cast<bool>(current_measurer());
}

int AnalyzeString(font_handle font, const QString& text, std::vector<int>& widths) {
    if (!font) {
        font = CFontManager::instance().GetFont(L"微软雅黑", 14, false, false, false);
        QEL_LOG(kWarning, L"UniscribeUtil::AnalyzeString hFont is NULL.");
    }
    const qsizetype n = text.size();
    if (n == 0 || (n & (qsizetype{1} << 30))) {
        QEL_LOG(kWarning, L"UniscribeUtil::AnalyzeString lpszText len is zero.");
        return 0;
    }
    widths.assign(static_cast<size_t>(n) * 2, 0);
    int total = 0;
    const measurer& measure = current_measurer();
    const QFont fallback_font;
    const QFont& used = font ? *font : fallback_font;
    const bool measured = measure ? measure(used, text, widths, total)
                                  : shaped_measure(used, text, widths, total) || layout_measure(used, text, widths, total);
    if (measured) return total;
    QEL_LOG(kFailure, L"UniscribeUtil::AnalyzeString() ::ScriptStringAnalyse return fail. code=%d", -1);
    widths.assign(static_cast<size_t>(n), kFallbackWidth);
    return static_cast<int>(n) * kFallbackWidth;
}

}  // namespace UniscribeUtil
