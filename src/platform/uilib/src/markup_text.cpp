/*
 * Shapes label markup into a QTextLayout with link rectangles and keeps the results for later
 * paints. kept_markup looks up text and look in a per-thread map; a hit is used only if the fonts
 * named by its font tags are still the ones it was made with, otherwise lay_out builds it anew.
 * lay_out joins the parsed runs into one string with a format range per run, breaks it into lines
 * and then derives the link rectangles from those lines.
 */
#include "markup_text.h"

#include <QList>
#include <algorithm>
#include <unordered_map>

#include "line_text.h"
#include "markup.h"
#include "render.h"

namespace UiLib::detail {

namespace {

constexpr size_t kMaxKeptMarkups = 1024;
constexpr DWORD kLinkColor = 0xFF0563C1;
constexpr DWORD kDisabledColor = 0xFFA0A0A0;

// Holds what the caller passes in directly. The fonts behind font tags are not part of it, which
// is why a found entry must still pass fonts_unchanged.
struct markup_key {
    shape_key shape;
    DWORD color = 0;
    bool enabled = true;
    bool wrap = false;
    bool operator==(const markup_key&) const = default;
};

// The two flags take separate bits, so their four combinations mix in as 0 to 3.
struct markup_key_hash {
    size_t operator()(const markup_key& key) const {
        size_t seed = hash_of(key.shape);
        hash_mix(seed, std::hash<DWORD>()(key.color));
        hash_mix(seed, (key.enabled ? 1u : 0u) | (key.wrap ? 2u : 0u));
        return seed;
    }
};

// Asks for each recorded font index again and compares. Markup without font tags has nothing
// recorded and passes at once.
bool fonts_unchanged(const markup_layout& made, const std::function<QFont(int)>& font_of) {
    return std::all_of(made.run_fonts.begin(), made.run_fonts.end(),
                       [&](const auto& used) { return font_of(used.first) == used.second; });
}

markup_layout lay_out(const std::wstring& text, const markup_look& look, const std::function<QFont(int)>& font_of) {
    markup_layout made;
    const Markup markup = parse_markup(text);
    QString plain;
    QList<QTextLayout::FormatRange> formats;
    std::vector<std::pair<int, int>> linkRanges;  // (start, length) per run of a link
    std::vector<int> linkOfRange;
    for (const MarkupRun& run : markup.runs) {
        QTextLayout::FormatRange range;
        // Ranges count QString units, so start and length are measured after conversion; a
        // character outside the basic plane can be one wchar_t but takes two units there.
        range.start = static_cast<int>(plain.size());
        const QString shown = to_qstring(run.text);
        range.length = static_cast<int>(shown.size());
        plain += shown;
        if (run.font >= 0) {
            const QFont font = font_of(run.font);
            range.format.setFont(font);
            made.run_fonts.emplace_back(run.font, font);
        } else {
            range.format.setFont(look.font);
        }
        // Disabled beats everything, then a colour tag, then the link colour: a link inside a
        // colour tag takes the tag's colour but is still underlined.
        const DWORD runColor = !look.enabled    ? kDisabledColor
                               : run.color      ? run.color
                               : run.link >= 0  ? kLinkColor
                                                : look.color;
        range.format.setForeground(to_qcolor(runColor));
        if (run.link >= 0) {
            range.format.setFontUnderline(true);
            linkRanges.emplace_back(range.start, range.length);
            linkOfRange.push_back(run.link);
        }
        formats.append(range);
    }
    made.layout = std::make_unique<QTextLayout>(plain, look.font);
    QTextLayout& layout = *made.layout;
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(look.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    // Each line is placed at the height summed so far: two lines of 20 lie at 0 and 20 and leave a
    // height of 40.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(look.width);
        line.setPosition(QPointF(0, made.height));
        made.height += line.height();
    }
    layout.endLayout();
    if (layout.lineCount() > 0) made.first_line_width = static_cast<int>(layout.lineAt(0).naturalTextWidth());
    for (size_t r = 0; r < linkRanges.size(); ++r) {
        const int start = linkRanges[r].first;
        const int end = start + linkRanges[r].second;
        // A link run that wraps gets one rectangle per line. With a run at 5 to 15 and lines
        // covering 0 to 12 and 12 to 20, the pieces are 5 to 12 and 12 to 15; lines it doesn't
        // touch are skipped.
        for (int l = 0; l < layout.lineCount(); ++l) {
            const QTextLine line = layout.lineAt(l);
            const int from = std::max(start, line.textStart());
            const int to = std::min(end, line.textStart() + line.textLength());
            if (from >= to) continue;
            const int y = static_cast<int>(line.y());
            made.links.emplace_back(RECT{static_cast<int>(line.cursorToX(from)), y, static_cast<int>(line.cursorToX(to)),
                                         y + static_cast<int>(line.height())},
                                    linkOfRange[r]);
        }
    }
    return made;
}

}  // namespace

// The reference points into the map: use it before the next call on this thread, which may rebuild
// the entry or empty the map.
const markup_layout& kept_markup(const std::wstring& text, const markup_look& look,
                                 const std::function<QFont(int)>& font_of) {
    thread_local std::unordered_map<markup_key, markup_layout, markup_key_hash> kept;
    markup_key key{shape_key{text, look.font, look.width, look.ratio}, look.color, look.enabled, look.wrap};
    if (const auto found = kept.find(key); found != kept.end()) {
        if (fonts_unchanged(found->second, font_of)) return found->second;
        found->second = lay_out(text, look, font_of);
        return found->second;
    }
    // At the limit the whole map is emptied rather than single entries; labels still on screen are
    // laid out again at their next paint.
    if (kept.size() >= kMaxKeptMarkups) kept.clear();
    return kept.emplace(std::move(key), lay_out(text, look, font_of)).first->second;
}

}  // namespace UiLib::detail
