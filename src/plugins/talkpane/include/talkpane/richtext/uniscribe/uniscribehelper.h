#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "talkpane/richtext/font_manager.h"

// Measures a run of message text: its total width and the advance of every UTF-16 unit, so that
// the text items can break lines and map mouse positions to characters themselves.
namespace UniscribeUtil {

// Fills the first text.size() entries of `widths` (already sized 2n) and the total width, or
// answers false when the text cannot be analysed.
using measurer =
    std::function<bool(const QFont& font, const QString& text, std::vector<int>& widths, int& total)>;

// The width of `text` in `font` (the cache's size-14 face when none). On success `widths` has 2n
// entries, the first n the units' advances (a surrogate pair's on its first unit, 0 on the
// second); a failing analysis gives 6 pixels a unit; an empty text answers 0, `widths` untouched.
int AnalyzeString(font_handle font, const QString& text, std::vector<int>& widths);

// Whether the units' advances add up, from the left, to the width of the line they are shaped on
// wherever that line stands and however wide it is: no line break or tab (a tab's advance
// differs on a shaped line), nothing right to left.
bool AdvancesAddUp(const QString& text);

// Replaces the analysis (tests); an empty function restores the text layout's.
void SetMeasurer(measurer replacement);
// Whether a replacement is in place.
bool MeasurerReplaced();

}  // namespace UniscribeUtil
