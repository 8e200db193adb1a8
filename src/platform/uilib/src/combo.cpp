#include "uilib/combo.h"

#include <QPainter>
#include <algorithm>

#include "changed_value.h"
#include "attributes.h"
#include "image_cache.h"
#include "line_text.h"
#include "popup_place.h"
#include "render.h"
#include "uilib/paint_manager.h"
#include "uilib/window_impl_base.h"

namespace UiLib {

namespace {

constexpr DWORD kDropBackground = 0xFFFFFFFF;
constexpr DWORD kDropBorder = 0xFFA0A0A0;

// The drop arrow drawn where the skin gives no arrow image: a chevron this wide (half as high),
// its right end kDrawnArrowMargin inside the combo; the text stops kDrawnArrowRoom short of the
// combo's right edge so that it never runs under it, with a clear gap before it (a last glyph or
// an ellipsis closer than that reads as one shape with the arrow). The estimated width of a combo with text
// holds that room, so that a combo sized by its estimate shows its whole text; an empty combo
// without a width of its own estimates none and fills its place.
constexpr int kDrawnArrowWidth = 8;
constexpr int kDrawnArrowMargin = 8;
constexpr int kDrawnArrowGap = 8;
constexpr int kDrawnArrowRoom = kDrawnArrowWidth + kDrawnArrowMargin + kDrawnArrowGap;
constexpr DWORD kDrawnArrowColor = 0xFF718096;

QFont font_of(const CControlUI& control) {
    CPaintManagerUI* manager = control.GetManager();
    return detail::to_qfont(manager ? manager->GetFontInfo(control.GetFont()) : TFontInfo{});
}

int image_width(const CDuiString& image) {
    if (image.IsEmpty()) {
        return 0;
    }
    const detail::ImageDesc desc = detail::parse_image(image.GetData());
    if (desc.has_dest) {
        return desc.dest.right - desc.dest.left;
    }
    const QImage loaded = detail::load_image(desc.file);
    return desc.has_source ? desc.source.right - desc.source.left : loaded.width();
}

}  // namespace

// The pop-up showing a combo's rows; it deletes itself once destroyed.
class ComboDropWindow : public PopupWindowBase {
    // The drop-down's root: holds the combo's rows while they are shown and gives them back
    // without deleting them. Nested, not file-local: the window class is named in the header.
    class RowsHolder : public CVerticalLayoutUI {
    public:
        CControlUI* Release() {
            CControlUI* rows = m_items.empty() ? nullptr : m_items.front();
            for (CControlUI* item : m_items) MarkHeld(item, false);
            m_items.clear();
            return rows;
        }
    };

public:
    ComboDropWindow(CComboUI& combo, CControlUI* rows) : combo_(&combo), rows_(rows) {}
    LPCTSTR GetWindowClassName() const override { return L"ComboDropWnd"; }

    // The rows go back to the combo and the combo forgets this window (before it is destroyed).
    CControlUI* Release() {
        combo_ = nullptr;
        return holder_ ? holder_->Release() : rows_;
    }

protected:
    CDuiString GetSkinFile() override { return CDuiString(); }

    LRESULT OnCreate(UINT, WPARAM, LPARAM, bool& bHandled) override {
        bHandled = true;
        m_PaintManager.Init(GetHWND());
        holder_ = new RowsHolder;
        holder_->SetBkColor(kDropBackground);
        holder_->SetBorderSize(1);
        holder_->SetBorderColor(kDropBorder);
        holder_->SetInset(RECT{1, 1, 1, 1});
        holder_->Add(rows_);
        m_PaintManager.AttachDialog(holder_);
        m_PaintManager.AddNotifier(this);
        return 0;
    }

    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override {
        if (combo_) {
            combo_->TakeBackRows();
        }
        return WindowImplBase::OnDestroy(uMsg, wParam, lParam, bHandled);
    }

    void OnFinalMessage(HWND) override { delete this; }

private:
    CComboUI* combo_;
    CControlUI* rows_;
    RowsHolder* holder_ = nullptr;
};

CComboUI::CComboUI() {
    m_pList->EnableScrollBar(true, false);
}

CComboUI::~CComboUI() {
    if (ComboDropWindow* drop = m_pDrop) {
        TakeBackRows();
        delete drop;
    }
}

LPCTSTR CComboUI::GetClass() const {
    return L"ComboUI";
}

void CComboUI::TakeBackRows() {
    if (!m_pDrop) {
        return;
    }
    CControlUI* rows = m_pDrop->Release();
    m_pDrop = nullptr;
    if (rows) {
        m_items.push_back(rows);
        MarkHeld(rows, true);
        rows->SetManager(m_pManager, this);
    }
    Invalidate();
}

bool CComboUI::ShowDropDown() {
    if (m_pDrop || !IsEnabled() || !m_pManager || !IsWindow(m_pManager->GetPaintWindow())) {
        return false;
    }
    const int width = m_szDropBox.cx > 0 ? m_szDropBox.cx : m_rcItem.right - m_rcItem.left;
    int64_t rowsHeight = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* row = GetItemAt(i);
        if (row->IsVisible()) {
            rowsHeight += row->EstimateSize(SIZE{width, 0}).cy;
        }
    }
    const int height = static_cast<int>(std::min<int64_t>(rowsHeight, m_szDropBox.cy)) + 2;

    const HWND owner = m_pManager->GetPaintWindow();
    POINT below{m_rcItem.left, m_rcItem.bottom};
    POINT above{m_rcItem.left, m_rcItem.top};
    ClientToScreen(owner, &below);
    ClientToScreen(owner, &above);
    const RECT area = detail::work_area_at(below);
    RECT wanted{below.x, below.y, below.x + width, below.y + height};
    if (wanted.bottom > area.bottom && above.y - height >= area.top) {
        wanted = RECT{above.x, above.y - height, above.x + width, above.y};
    }
    const RECT place = detail::keep_inside(wanted, area);

    // The rows leave the combo while they are shown in the drop-down.
    auto it = std::find(m_items.begin(), m_items.end(), m_pList);
    if (it == m_items.end()) {
        return false;
    }
    m_items.erase(it);
    MarkHeld(m_pList, false);
    m_pDrop = new ComboDropWindow(*this, m_pList);
    ComboDropWindow* drop = m_pDrop;
    if (!drop->Create(owner, L"", 0, 0, place.left, place.top, width, height)) {
        // A failed creation has destroyed the window, which gave the rows back.
        return false;
    }
    drop->ShowWindow(true, true);
    drop->GetPaintManager().UpdateLayout();
    EnsureVisible(m_iCurSel);
    Invalidate();
    return true;
}

void CComboUI::CloseDropDown() {
    if (m_pDrop) {
        m_pDrop->Close(IDCANCEL);
    }
}

bool CComboUI::SelectItem(int index, bool takeFocus) {
    // A combo always shows a row's text: no row is no choice.
    if (index < 0) {
        return false;
    }
    CControlUI* row = GetItemAt(index);
    if (m_pDrop && row && row->IsEnabled() && row->IsVisible()) {
        // Off the screen before the choice is told: a handler may show a box, and the user's
        // next click is for that, not for a popup still holding the mouse.
        m_pDrop->ShowWindow(false);
    }
    // The choice's handlers may close the combo's window, and the combo with it.
    const std::weak_ptr<void> life = GetLifeToken();
    if (!CListUI::SelectItem(index, takeFocus)) {
        return false;
    }
    if (life.expired()) {
        return true;
    }
    SetText(GetItemAt(index)->GetText().GetData());
    if (m_pDrop) {
        m_pDrop->Close(IDOK);
    }
    return true;
}

void CComboUI::SetDropBoxSize(SIZE size) {
    m_szDropBox = SIZE{std::max(0, size.cx), std::max(0, size.cy)};
}

void CComboUI::SetTextPadding(RECT rc) {
    if (detail::assign_changed(m_rcTextPadding, rc)) Invalidate();
}

void CComboUI::SetArrowOffset(POINT offset) {
    if (detail::assign_changed(m_ptArrowOffset, offset)) NeedParentUpdate();
}

int CComboUI::TextWidth() const {
    return detail::kept_text_width(font_of(*this), GetText().str());
}

SIZE CComboUI::EstimateSize(SIZE available) {
    SIZE size = CControlUI::EstimateSize(available);
    const bool layoutAsks = available.cx != 0 || available.cy != 0;
    if (m_cxyFixed.cx <= 0 || !layoutAsks) {
        const int arrowRoom = !m_sArrowImage.IsEmpty() ? m_rcTextPadding.right + image_width(m_sArrowImage)
                              : GetText().IsEmpty()    ? m_rcTextPadding.right
                                                       : std::max<int>(m_rcTextPadding.right, kDrawnArrowRoom);
        size.cx = m_rcTextPadding.left + TextWidth() + arrowRoom + m_ptArrowOffset.x;
    }
    return size;
}

void CComboUI::SetPos(RECT rc) {
    // The rows are laid out by the drop-down, not inside the combo.
    CControlUI::SetPos(rc);
}

CControlUI* CComboUI::FindControlAt(POINT pt, UINT flags) {
    return CControlUI::FindControlAt(pt, flags);
}

void CComboUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
            if (IsEnabled()) {
                ShowDropDown();
            }
            return;
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSELEAVE:
            m_bHot = event.Type == UIEVENT_MOUSEENTER;
            Invalidate();
            return;
        case UIEVENT_KEYDOWN:
            if (IsEnabled()) {
                CListUI::DoEvent(event);
            }
            return;
        default:
            CControlUI::DoEvent(event);
    }
}

void CComboUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    struct Image {
        LPCTSTR name;
        CDuiString CComboUI::*member;
    };
    static const Image images[] = {
        {L"normalimage", &CComboUI::m_sNormalImage}, {L"hotimage", &CComboUI::m_sHotImage},
        {L"pushedimage", &CComboUI::m_sPushedImage}, {L"disabledimage", &CComboUI::m_sDisabledImage},
        {L"arrowimage", &CComboUI::m_sArrowImage},
    };
    for (const Image& image : images) {
        if (detail::same(name, image.name)) {
            this->*image.member = value ? value : L"";
            Invalidate();
            return;
        }
    }
    if (detail::same(name, L"dropboxsize")) {
        SetDropBoxSize(detail::parse_size(value));
    } else if (detail::same(name, L"textpadding")) {
        SetTextPadding(detail::parse_rect(value));
    } else if (detail::same(name, L"arrowoffset")) {
        const SIZE offset = detail::parse_size(value);
        SetArrowOffset(POINT{offset.cx, offset.cy});
    } else {
        CListUI::SetAttribute(name, value);
    }
}

void CComboUI::PaintStatusImage(QPainter& painter) {
    const CDuiString& state = !IsEnabled() ? m_sDisabledImage
                              : m_pDrop    ? m_sPushedImage
                              : m_bHot     ? m_sHotImage
                                           : m_sNormalImage;
    if (state.IsEmpty() || !DrawImage(painter, state)) {
        if (!m_sNormalImage.IsEmpty()) {
            DrawImage(painter, m_sNormalImage);
        }
    }
}

void CComboUI::PaintText(QPainter& painter) {
    const int rightRoom = m_sArrowImage.IsEmpty() ? std::max<int>(m_rcTextPadding.right, kDrawnArrowRoom)
                                                  : m_rcTextPadding.right;
    const RECT area{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
                    m_rcItem.right - rightRoom, m_rcItem.bottom - m_rcTextPadding.bottom};
    const int textWidth = TextWidth();
    if (!GetText().IsEmpty()) {
        painter.save();
        painter.setFont(font_of(*this));
        painter.setPen(detail::to_qcolor(IsEnabled() ? m_dwTextColor : m_ListInfo.dwDisabledTextColor));
        // Shaped once per text, not at every paint. A text wider than the combo ends in "…" rather
        // than being cut off mid-glyph, so the cut shows.
        detail::draw_line_text(painter, detail::to_qrect(area), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                               GetText().str(), true);
        painter.restore();
    }
    if (m_sArrowImage.IsEmpty()) {
        PaintDrawnArrow(painter);
        return;
    }
    detail::ImageDesc arrow = detail::parse_image(m_sArrowImage.GetData());
    const QImage image = detail::load_image(arrow.file);
    const int cx = arrow.has_source ? arrow.source.right - arrow.source.left : image.width();
    const int cy = arrow.has_source ? arrow.source.bottom - arrow.source.top : image.height();
    const int left =
        std::min(m_rcTextPadding.left + textWidth, static_cast<int>(m_rcItem.right - m_rcItem.left) - cx) +
        m_ptArrowOffset.x;
    const int top = (m_rcItem.bottom - m_rcItem.top - cy) / 2 + m_ptArrowOffset.y;
    if (!arrow.has_dest) {
        arrow.dest = RECT{left, top, left + cx, top + cy};
        arrow.has_dest = true;
    }
    detail::draw_image(painter, m_rcItem, arrow);
}

void CComboUI::PaintDrawnArrow(QPainter& painter) {
    const double right = m_rcItem.right - kDrawnArrowMargin;
    const double left = right - kDrawnArrowWidth;
    const double middle = (m_rcItem.top + m_rcItem.bottom) / 2.0;
    const double half = kDrawnArrowWidth / 4.0;
    const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
    const QPen pen = painter.pen();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(
        QPen(detail::to_qcolor(kDrawnArrowColor), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF chevron[] = {
        {left, middle - half}, {(left + right) / 2, middle + half}, {right, middle - half}};
    painter.drawPolyline(chevron, 3);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, smooth);
}

void CComboUI::PaintChildren(QPainter&, const RECT&) {}

}  // namespace UiLib
