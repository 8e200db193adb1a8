#include "plain_paint.h"

#include <QPainter>
#include <QRegion>
#include <typeinfo>
#include <utility>
#include <vector>

#include "render.h"
#include "uilib/button.h"
#include "uilib/label.h"
#include "uilib/tab_layout.h"
#include "uilib/tile_layout.h"

namespace UiLib::detail {

namespace {

enum class kind { other, control, container };

// Levels below a control looked at for children covering it, and children looked at a level:
// windows and panels are a few levels of a few parts; rows and long lists are not looked into.
constexpr int kCoverDepth = 3;
constexpr size_t kMaxCoverChildren = 32;

kind kind_by_name(const std::type_info& type) {
    struct plain {
        const std::type_info& type;
        kind is;
    };
    static const plain classes[] = {
        {typeid(CControlUI), kind::control},          {typeid(CLabelUI), kind::control},
        {typeid(CTextUI), kind::control},             {typeid(CButtonUI), kind::control},
        {typeid(COptionUI), kind::control},           {typeid(CCheckBoxUI), kind::control},
        {typeid(CContainerUI), kind::container},      {typeid(CVerticalLayoutUI), kind::container},
        {typeid(CHorizontalLayoutUI), kind::container}, {typeid(CTabLayoutUI), kind::container},
        {typeid(CTileLayoutUI), kind::container},
    };
    for (const plain& one : classes)
        if (type == one.type) return one.is;
    return kind::other;
}

// Types compare by name across modules; each class's answer is kept by the address of its type
// information, found again with a pointer comparison (a window has a few dozen classes).
kind kind_of(const CControlUI& control) {
    const std::type_info* type = &typeid(control);
    thread_local std::vector<std::pair<const std::type_info*, kind>> known;
    for (const auto& [seen, is] : known)
        if (seen == type) return is;
    const kind is = kind_by_name(*type);
    if (known.size() < 256) known.emplace_back(type, is);
    return is;
}

}  // namespace

bool plain_paint::painter(const CControlUI& control) {
    return kind_of(control) != kind::other;
}

bool plain_paint::opaque(const CControlUI& control, int depth) {
    if (!control.IsVisible()) return false;
    const kind is = kind_of(control);
    if (is == kind::other) return false;
    if ((control.GetBkColor() >> 24) == 0xFF) return true;
    return is == kind::container && depth > 0 && children_cover(static_cast<const CContainerUI&>(control), depth);
}

bool plain_paint::covers(const CControlUI& control, const RECT& area) {
    return contains(control.GetPos(), area) && opaque(control, kCoverDepth);
}

bool plain_paint::fill_hidden(const CControlUI& control, const QPainter& painter) {
    // Opaque fills drawn exactly over what lies under them.
    const bool exact = painter.opacity() == 1.0 && painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
                       !painter.testRenderHint(QPainter::Antialiasing) &&
                       painter.worldTransform().type() <= QTransform::TxTranslate;
    return exact && kind_of(control) == kind::container &&
           children_cover(static_cast<const CContainerUI&>(control), kCoverDepth);
}

bool plain_paint::paints_inside(const CControlUI& control) {
    const RECT& rect = control.GetPos();
    if (rect.right <= rect.left || rect.bottom <= rect.top) return false;
    const kind is = kind_of(control);
    if (is == kind::other) return false;
    if (is == kind::control) return true;
    // A bar's parts (and its images) are placed by its length, not kept inside a container too
    // small for them.
    const auto& container = static_cast<const CContainerUI&>(control);
    const RECT v = container.GetVScrollBarRect(), h = container.GetHScrollBarRect();
    return v.right <= v.left && h.right <= h.left;
}

namespace {
thread_local const CControlUI* unclipped_now = nullptr;
}  // namespace

unclipped_paint::unclipped_paint(const CControlUI& control) : previous_(unclipped_now) {
    unclipped_now = &control;
}

unclipped_paint::~unclipped_paint() {
    unclipped_now = previous_;
}

bool unclipped_paint::is(const CControlUI& control) {
    return unclipped_now == &control;
}

bool plain_paint::children_cover(const CContainerUI& container, int depth) {
    // Insets and scroll bars leave strips no child paints; a shifting list paints only part of
    // its rows.
    const RECT rect = container.GetPos();
    if (container.ViewRect() != rect || container.m_bShiftKept || container.m_items.size() > kMaxCoverChildren ||
        rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    QRegion left(to_qrect(rect));
    for (const CControlUI* child : container.m_items) {
        if (!opaque(*child, depth - 1)) continue;
        left -= to_qrect(child->GetPos()).intersected(to_qrect(rect));
        if (left.isEmpty()) return true;
    }
    return false;
}

}  // namespace UiLib::detail
