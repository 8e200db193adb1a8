#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "uilib/control.h"
#include "uilib/devector.h"
#include "uilib/scroll_bar.h"

namespace UiLib {

namespace detail {
struct plain_paint;
}  // namespace detail

// Moves the element at `from` to `to` (both within `items`, a vector or a deque), shifting only
// the elements between the two places: a long list's row moved to its top shifts the rows above
// it, not the list.
template <class Items>
void MoveElement(Items& items, size_t from, size_t to) {
    const auto first = items.begin();
    const auto a = static_cast<std::ptrdiff_t>(from), b = static_cast<std::ptrdiff_t>(to);
    if (a < b) {
        std::rotate(first + a, first + a + 1, first + b + 1);
    } else {
        std::rotate(first + b, first + a, first + a + 1);
    }
}
template <class T>
void MoveElement(Devector<T>& items, size_t from, size_t to) {
    items.move(from, to);
}

// Holds child controls (and deletes them). A plain container places every non-floating child at
// its inner area's top-left (the rectangle less the inset, less the child's padding) with the
// size the child estimates, filling the area on an axis where it asks none. Children are painted
// and hit only within the inner area (floating ones within the container's rectangle); the
// border is painted over them. With scroll bars ("vscrollbar", "hscrollbar") the content moves
// up (left) by the scroll position; while the content is longer than the inner area a bar is
// drawn along its right (bottom) edge, taking that strip from the content.
class UILIB_API CContainerUI : public CControlUI {
public:
    CContainerUI();
    ~CContainerUI() override;
    LPCTSTR GetClass() const override;

    // The items: the children, or for containers that keep their items in an inner container
    // (lists) those.
    virtual int GetCount() const { return static_cast<int>(m_items.size()); }
    virtual CControlUI* GetItemAt(int index) const;
    virtual int GetItemIndex(CControlUI* control) const;
    // The direct children, also where the items live further down (tree walks use these).
    const Devector<CControlUI*>& GetChildren() const { return m_items; }
    // Adding and removing are virtual: containers with their own bookkeeping (tabs, lists)
    // see every change, also those a skin makes.
    bool Add(CControlUI* control) { return AddAt(control, GetCount()); }
    virtual bool AddAt(CControlUI* control, int index);
    // Removes and deletes `control` (only removes it while auto-destroy is off).
    virtual bool Remove(CControlUI* control);
    virtual void RemoveAll();
    // Whether Remove and RemoveAll delete what they remove (on by default). With it off the
    // caller takes the removed controls back; the container's own deletion still deletes its
    // children.
    void SetAutoDestroy(bool autoDestroy) { m_bAutoDestroy = autoDestroy; }
    bool IsAutoDestroy() const { return m_bAutoDestroy; }
    // Moves a child to `index` (its place among the children) and lays out again.
    virtual bool SetItemIndex(CControlUI* control, int index);
    // Puts the children in `order` (each child once) and lays out again; false, nothing changed,
    // when `order` holds other controls. One step for a whole new order (a sort of thousands).
    bool SetItemOrder(const std::vector<CControlUI*>& order);

    const RECT& GetInset() const { return m_rcInset; }
    void SetInset(RECT rc);
    int GetChildPadding() const { return m_iChildPadding; }
    void SetChildPadding(int padding);

    // Whether the children can be hit by the mouse (the container itself still can).
    bool IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
    void SetMouseChildEnabled(bool enabled) { m_bMouseChildEnabled = enabled; }

    // Scrolling: on each axis the position is between 0 and the range (content length less the
    // visible length, as of the last layout); an axis without scrolling stays at 0.
    void EnableScrollBar(bool vertical = true, bool horizontal = false);
    bool IsScrollBarEnabled() const;
    bool IsHScrollBarEnabled() const;
    SIZE GetScrollPos() const;
    SIZE GetScrollRange() const;
    // Clamps to the ranges; each bar whose position changed sends "scroll" (wParam: its new
    // position). Overridable: callers that track the position chain to this one.
    virtual void SetScrollPos(SIZE pos);
    void LineUp();
    void LineDown();
    void PageUp();
    void PageDown();
    void LineLeft();
    void LineRight();
    // Scrolls to the end (the start) of the content.
    void EndDown();
    void HomeUp();
    // Pixels a line step (and a wheel notch) moves; "scrollstepsize".
    int GetScrollStepSize() const;
    void SetScrollStepSize(int step);
    // The bars, null while scrolling along that axis is off.
    CScrollBarUI* GetVerticalScrollBar() const;
    CScrollBarUI* GetHorizontalScrollBar() const;
    // The drawn bars' rectangles (empty while a bar is not shown) and their thumbs.
    RECT GetVScrollBarRect() const;
    RECT GetVScrollThumbRect() const;
    RECT GetHScrollBarRect() const;
    RECT GetHScrollThumbRect() const;

    void SetManager(CPaintManagerUI* manager, CControlUI* parent) override;
    void PageChanged() override;
    void SetPos(RECT rc) override;
    CControlUI* FindControl(LPCTSTR name) override;
    CControlUI* FindControlAt(POINT pt, UINT flags) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

    // For long lists of rows: children that keep their size and need no new layout only move
    // with the rest (their insides are not laid out again), and the passes that settle the
    // scroll bars only measure; when nothing but the scroll position changed since the last
    // layout, the children are only moved by the scrolled distance (none is measured), those out
    // of view before and after just take their new rectangle. Off by default.
    void SetShiftKeptChildren(bool shift) { m_bShiftKept = shift; }
    bool IsShiftKeptChildren() const { return m_bShiftKept; }
    // The children a layout or a paint has to visit, from `first` up to `second`: a long shifting
    // list, laid out and unchanged since, names only those in its view, not each of its rows.
    std::pair<size_t, size_t> ChildrenToVisit() const;
    // A container that needs no new layout moves its children with it; else it is laid out at
    // the moved rectangle.
    void Shift(int dx, int dy) override;

protected:
    void PaintChildren(QPainter& painter, const RECT& rcPaint) override;
    // A kept child left where it was: what asked for a layout inside it (a control shown or
    // hidden in a row) is laid out, nothing else. A shifted child gets this from its shift.
    void PlaceAskingInside(CControlUI* child);

    // The rectangle less the inset.
    RECT InnerRect() const;
    // Where the flow children are shown: the inner area less the strips of the shown bars.
    RECT ViewRect() const;
    // Places a floating child relative to this container's top-left corner.
    void SetFloatPos(CControlUI* child);
    // The width and height of laid-out content, from the view's top-left before scrolling.
    struct ContentSize {
        int64_t cx = 0;
        int64_t cy = 0;
    };
    // Runs `layOut(view, offset, place)` (which returns the content's size and, with `place`,
    // places the children shifted back by the scroll position `offset`) and settles the bars,
    // ranges and positions.
    void LayOutScrolled(const std::function<ContentSize(RECT view, SIZE offset, bool place)>& layOut);
    // The same for a layout that always places its children.
    void LayOutScrolled(const std::function<ContentSize(RECT view, SIZE offset)>& layOut) {
        LayOutScrolled([&layOut](RECT view, SIZE offset, bool) { return layOut(view, offset); });
    }
    // Places `child` at `rc`. When this container shifts kept children: a child out of `view`
    // before and after is parked there, one that keeps its size and needs no new layout is moved.
    void PlaceChild(CControlUI* child, RECT rc, const RECT& view);
    // Moves the children by the scrolled distance when only the scroll position changed since
    // the last layout of this rectangle; false when a full layout is needed. A container that
    // places only the rows in view answers false: its layout is already that cheap.
    virtual bool ShiftScrolledChildren();
    // Whether the layout puts the flow children one below the other in their order, each at its
    // own height: then children only moved among themselves (SetItemIndex) since the last layout
    // of a container shifting kept children are placed again alone, in the span they held.
    virtual bool PlacesInColumn() const { return false; }
    void PaintScrollBars(QPainter& painter);
    // After a full layout of a container shifting kept children: which flow children lie in
    // `view`, so a paint visits only those (a floating child leaves it unknown). Only the
    // children the layout placed are looked at (PlacedChildren).
    void NoteShownChildren(const RECT& view);
    // The children [first, second) the last layout placed, every other one lying out of the
    // view: all of them here; a container that places only the rows in view (a long list of
    // rows with their heights kept) answers those, so nothing after its layout visits every row.
    virtual std::pair<size_t, size_t> PlacedChildren() const { return {0, m_items.size()}; }
    // Adds a run of controls at `index` in one step: the children after it move once, not once
    // per control (a page of rows put in at the top of a long view). All or nothing: false, and
    // nothing changed, when `index` is out of range or a control is null, one of the children
    // already or given twice. Each joins the window after the whole run is in (DoInit sees its later siblings).
    // For containers whose own AddAt keeps books per child: they call it from their own adding and
    // keep those books for the run themselves.
    bool AddRunAt(const std::vector<CControlUI*>& controls, int index);
    // Code that puts a control into m_items or takes it out itself (not through AddAt, Remove
    // or RemoveAll) tells it here, so AddAt still refuses a child held twice.
    static void MarkHeld(CControlUI* child, bool held);

    // Room at both ends: a run of rows put in at the top of a long list moves the rows above it.
    Devector<CControlUI*> m_items;
    RECT m_rcInset;
    int m_iChildPadding = 0;
    bool m_bMouseChildEnabled = true;
    bool m_bAutoDestroy = true;
    bool m_bShiftKept = false;

    // Remove and SetItemIndex for the child at `from` (false when out of range), for containers
    // that know the index already: the children are not searched for it again.
    bool RemoveChildAt(int index);
    bool MoveChildAt(int from, int index);

private:
    friend struct detail::plain_paint;
    int ChildIndex(CControlUI* control) const;
    bool Holds(const CControlUI* control) const;
    // Places again only the children of the places the moves since the last layout touched;
    // false when a full layout is needed.
    bool PlaceMovedChildren();
    // The same after children were added or removed as well: the children before the first
    // change keep their places, those from it on are placed one below the other and the bar
    // takes the content's new length; false when a full layout is needed.
    bool PlaceChildrenFromChange();
    // Whether nothing but moves, additions and removals of children asked for a layout since the
    // last one, in a container shifting kept children.
    bool OnlyPlacesChanged() const;
    // Notes the places from `first` to `last` (with `toEnd`, to the last child) as changed when
    // `onlyPlaces`, else that the children changed.
    void NotePlacesChanged(bool onlyPlaces, size_t first, size_t last, bool toEnd);
    struct Scroll;
    // Made when scrolling is first set up (enabled, a step or a bar style given) or a shifting
    // layout first runs: most containers never scroll.
    std::unique_ptr<Scroll> m_scroll;
    const Scroll& ScrollState() const;
    Scroll& MadeScroll();
    // A change of the children forgets which of them a scroll showed and that only moves
    // happened since the last layout.
    void ForgetChildren();
    // Presses and drags on the bars; true when the event was theirs.
    bool ScrollBarEvent(TEventUI& event);
};

// Stacks its non-floating children top to bottom: estimated heights first, the rest of the
// height shared evenly by the children that ask none (the last takes the division's remainder);
// widths fill the inner area unless estimated. Scrolls when its scroll bar is enabled.
class UILIB_API CVerticalLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;
    void SetPos(RECT rc) override;

protected:
    bool PlacesInColumn() const override { return true; }
};

// The same from left to right.
class UILIB_API CHorizontalLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;
    void SetPos(RECT rc) override;
};

}  // namespace UiLib
