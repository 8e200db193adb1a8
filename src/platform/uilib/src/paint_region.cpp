#include "paint_region.h"

#include "render.h"

namespace UiLib::detail {

namespace {
// Null while no paint of parts runs: a region of one rectangle is its bounding rectangle, which
// the area given to the controls already stands for.
thread_local const QRegion* current = nullptr;
}  // namespace

paint_region::paint_region(const QRegion& region) : previous_(current) {
    current = region.rectCount() > 1 ? &region : nullptr;
}

paint_region::~paint_region() {
    current = previous_;
}

bool paint_region::reaches(const RECT& rc) {
    return !current || current->intersects(to_qrect(rc));
}

}  // namespace UiLib::detail
