#pragma once

#include <QRegion>

#include "uilib/types.h"

namespace UiLib::detail {

// The region a window's paint reaches (what changed since its last paint: a few rows, a label,
// a list). A control lying wholly outside it paints no pixel that could show, so it is passed
// over, also where it lies inside the region's bounding rectangle, which is the area the
// controls are given. Painting (UI thread): kept per thread while a paint runs; a paint into an
// image (a grab) reaches everything.
class paint_region {
public:
    explicit paint_region(const QRegion& region);
    ~paint_region();
    paint_region(const paint_region&) = delete;
    paint_region& operator=(const paint_region&) = delete;
    // `rc` meets the region of the paint under way, or no window paint is under way.
    static bool reaches(const RECT& rc);

private:
    const QRegion* previous_;
};

}  // namespace UiLib::detail
