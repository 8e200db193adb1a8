#pragma once

#include "uilib/container.h"

class QPainter;

namespace UiLib::detail {

// What the toolkit's own control classes paint, known before they paint: they paint through
// CControlUI::DoPaint (clipped to their rectangle, the painter's state restored afterwards), fill
// their background colour over their rectangle with CControlUI::PaintBkColor and, for
// containers, paint their children with CContainerUI::PaintChildren. A plug-in's class may paint
// anything anywhere, so it is never taken for one of them.
struct plain_paint {
    // `control`'s own class is one of those.
    static bool painter(const CControlUI& control);
    // Painting `control` puts opaque colour on every pixel of its rectangle: a plain painter shown
    // with an opaque background colour, or a plain container whose children cover its rectangle
    // so (looked `depth` levels down).
    static bool opaque(const CControlUI& control, int depth);
    // `control` lies over all of `area` and paints it so.
    static bool covers(const CControlUI& control, const RECT& area);
    // `control` is a plain container whose children, painted after its background under the
    // painter's present state, cover all of its rectangle with opaque colour: its own fill would
    // never be seen.
    static bool fill_hidden(const CControlUI& control, const QPainter& painter);
    // `control`'s own class keeps its drawing inside its rectangle by itself (the steps that could
    // reach beyond it clip themselves while it paints, see unclipped_paint), its rectangle is not
    // empty and, for a container, no scroll bar is shown: it needs no clip of its own.
    static bool paints_inside(const CControlUI& control);

private:
    static bool children_cover(const CContainerUI& container, int depth);
};

// While it lives, `control` paints without a clip to its rectangle: its drawing steps that could
// reach beyond it (an image placed or a text padded outside it, a markup text longer than it)
// clip themselves to it. Painting (UI thread): kept per thread; nests (containers, children).
class unclipped_paint {
public:
    explicit unclipped_paint(const CControlUI& control);
    ~unclipped_paint();
    unclipped_paint(const unclipped_paint&) = delete;
    unclipped_paint& operator=(const unclipped_paint&) = delete;
    // `control` paints without its clip now.
    static bool is(const CControlUI& control);

private:
    const CControlUI* previous_;
};

}  // namespace UiLib::detail
