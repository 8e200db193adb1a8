#include "talkpane/face_ctrl.h"

#include <QPainter>
#include <uilib/gif.h>
#include <uilib/picture.h>

#include "talkpane/face_manager.h"

namespace UiLib {

namespace {

// The cell whose preview shows, shared by every grid of the process (one picker at a time).
int g_shownIndex = -1;

int device(int logical) {
    return CDpiAware::LogicalToDevice(logical);
}

}  // namespace

CFaceCtrlUI::CFaceCtrlUI() = default;

LPCTSTR CFaceCtrlUI::GetClass() const {
    return L"FaceCtrlUI";
}

void CFaceCtrlUI::Add(int id) {
    m_ids.push_back(id);
}

RECT CFaceCtrlUI::GetCellRect(int index) const {
    const int cell = device(kCell);
    const int column = index % kColumns;
    const int row = index / kColumns;
    const auto left = m_rcItem.left + device(4) + column * (cell - 1);
    const auto top = m_rcItem.top + device(4) + row * (cell - 1);
    return RECT{left, top, left + cell, top + cell};
}

void CFaceCtrlUI::DoInit() {
    CVerticalLayoutUI::DoInit();
    m_preview = new CButtonGifUI;
    m_preview->SetFloat(true);
    m_preview->SetFixedWidth(device(kCell));
    m_preview->SetFixedHeight(device(kCell));
    m_preview->SetBkColor(0xFFF5F5F5);
    m_preview->SetBorderColor(0xFF95C6E6);
    m_preview->SetBorderSize(1);
    m_preview->SetLanguageGroup(L"sys_default_face");
    m_preview->SetVisible(false);
    Add(m_preview);
    SetAttribute(L"vscrollbar", L"true");
    g_shownIndex = -1;
}

void CFaceCtrlUI::PaintStatusImage(QPainter& painter) {
    CVerticalLayoutUI::PaintStatusImage(painter);
    const auto& catalogue = qel::talkpane::face_manager::instance();
    const int shrink = device(8);
    const int count = std::min<int>(kColumns * kRows, static_cast<int>(m_ids.size()));
    for (int i = 0; i < count; ++i) {
        const qel::talkpane::face_entry* entry = catalogue.find(m_ids[i]);
        if (!entry) break;
        const RECT cell = GetCellRect(i);
        painter.setPen(QColor::fromRgba(0xFFE3E3E3));
        painter.drawRect(cell.left, cell.top, cell.right - cell.left - 1, cell.bottom - cell.top - 1);
        const RECT inside{cell.left + shrink / 2, cell.top + shrink / 2, cell.right - shrink / 2,
                          cell.bottom - shrink / 2};
        entry->frames->Draw(painter, inside);
    }
}

void CFaceCtrlUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_MOUSEMOVE || event.Type == UIEVENT_MOUSEENTER) {
        Hover(event.ptMouse);
    } else if (event.Type == UIEVENT_MOUSELEAVE) {
        // Moving onto the preview itself leaves the grid but keeps the emoticon under the mouse.
        const RECT& preview = m_preview ? m_preview->GetPos() : RECT{};
        const POINT pt = event.ptMouse;
        const bool over_preview = m_preview && m_preview->IsVisible() && pt.x >= preview.left &&
                                  pt.x < preview.right && pt.y >= preview.top && pt.y < preview.bottom;
        if (!over_preview) HidePreview();
    }
    CVerticalLayoutUI::DoEvent(event);
}

void CFaceCtrlUI::Hover(POINT pt) {
    const int step = device(kCell) - 1;
    const int column = (pt.x - m_rcItem.left - device(4)) / step;
    const int row = (pt.y - m_rcItem.top - device(4)) / step;
    const bool inside = pt.x >= m_rcItem.left + device(4) && pt.y >= m_rcItem.top + device(4);
    const int index = row * kColumns + column;
    const auto& catalogue = qel::talkpane::face_manager::instance();
    const qel::talkpane::face_entry* entry =
        inside && row < kRows && column < kColumns && index < static_cast<int>(m_ids.size())
            ? catalogue.find(m_ids[index])
            : nullptr;
    if (!entry) {
        HidePreview();
        return;
    }
    if (index == g_shownIndex && m_preview->IsVisible()) return;
    g_shownIndex = index;
    m_hoverId = entry->id;
    m_hoverPath = entry->path;
    m_preview->SetBkImage(entry->path.c_str());
    const RECT cell = GetCellRect(index);
    m_preview->SetFixedXY(POINT{cell.left - m_rcItem.left, cell.top - m_rcItem.top});
    m_preview->SetPos(cell);
    m_preview->SetToolTip((L"<langid::face_" + std::to_wstring(entry->id) + L">").c_str());
    m_preview->SetVisible(true);
    NeedUpdate();
}

void CFaceCtrlUI::HidePreview() {
    g_shownIndex = -1;
    m_hoverId = -1;
    m_hoverPath.clear();
    if (m_preview && m_preview->IsVisible()) m_preview->SetVisible(false);
}

}  // namespace UiLib
