#include "talkpane/dlg_face.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <uilib/gif.h>
#include <uilib/screen.h>
#include <uilib/window_geometry.h>

#include "talkpane/face_ctrl.h"
#include "talkpane/face_manager.h"

namespace qel::talkpane {

UiLib::POINT place_face_picker(const UiLib::RECT& button, UiLib::SIZE window, const UiLib::RECT& owner,
                               const UiLib::RECT& work_area) {
    constexpr int kInset = 5;
    const int centre = (button.left + button.right) / 2;
    // The chat window's emoticon button sits at the left of its toolbar: centred on it, the
    // picker would hang out of the window.
    const int in_owner = std::max<int>(
        owner.left + kInset, std::min<int>(centre - window.cx / 2, owner.right - kInset - window.cx));
    const int x =
        std::max<int>(work_area.left + kInset, std::min<int>(in_owner, work_area.right - kInset - window.cx));
    int y = button.top - window.cy;
    if (y < work_area.top + kInset) {
        y = button.bottom;
        if (y + window.cy >= work_area.bottom - kInset) y = button.top - window.cy;
    }
    return UiLib::POINT{x, y};
}

UiLib::RECT work_area_under(UiLib::POINT cursor, const std::vector<monitor_area>& secondary,
                            const UiLib::RECT& primary_work_area) {
    for (const monitor_area& monitor : secondary) {
        const UiLib::RECT& r = monitor.screen;
        if (cursor.x >= r.left && cursor.x < r.right && cursor.y >= r.top && cursor.y < r.bottom)
            return monitor.work_area;
    }
    return primary_work_area;
}

namespace {

// The monitors besides the primary one; the primary's work area comes from the toolkit, which
// tests may set.
std::vector<monitor_area> secondary_monitors() {
    std::vector<monitor_area> monitors;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const auto rect = [](const QRect& r) {
        return UiLib::RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    };
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            monitors.push_back({rect(screen->geometry()), rect(screen->availableGeometry())});
    return monitors;
}

}  // namespace

dlg_face::dlg_face(UiLib::CControlUI* button, UiLib::CRichEditUI* edit, face_callback callback)
    : button_(button), edit_(edit), callback_(std::move(callback)) {}

dlg_face* dlg_face::show(UiLib::CControlUI* button, UiLib::CRichEditUI* edit, face_callback callback) {
    auto* picker = new dlg_face(button, edit, std::move(callback));
    const UiLib::HWND owner =
        button && button->GetManager() ? button->GetManager()->GetPaintWindow() : nullptr;
    if (!picker->Create(owner, L"dlg_face", 0xC0000000, 0x80)) {
        delete picker;
        return nullptr;
    }
    // After creation: a window owned by another is centred on it while it is being created.
    picker->place();
    picker->ShowWindow(true, true);
    return picker;
}

UiLib::CControlUI* dlg_face::CreateControl(UiLib::LPCTSTR pstrClass) {
    if (pstrClass && std::wstring(pstrClass) == L"FaceCtrl") return new UiLib::CFaceCtrlUI;
    return nullptr;
}

void dlg_face::InitWindow() {
    grid_ = dynamic_cast<UiLib::CFaceCtrlUI*>(m_PaintManager.FindControl(L"face"));
    if (grid_) {
        for (const face_entry& entry : face_manager::instance().entries()) grid_->Add(entry.id);
        grid_->Invalidate();
    }
}

void dlg_face::place() {
    if (!button_ || !button_->GetManager()) return;
    const UiLib::RECT& pos = button_->GetPos();
    UiLib::POINT top_left{pos.left, pos.top};
    UiLib::POINT bottom_right{pos.right, pos.bottom};
    UiLib::ClientToScreen(button_->GetManager()->GetPaintWindow(), &top_left);
    UiLib::ClientToScreen(button_->GetManager()->GetPaintWindow(), &bottom_right);
    UiLib::RECT primary{};
    UiLib::GetWorkArea(&primary);
    UiLib::POINT cursor{};
    UiLib::GetCursorPos(&cursor);
    const UiLib::RECT work = work_area_under(cursor, secondary_monitors(), primary);
    UiLib::RECT owner{};
    UiLib::GetWindowRect(button_->GetManager()->GetPaintWindow(), &owner);
    const UiLib::POINT at =
        place_face_picker(UiLib::RECT{top_left.x, top_left.y, bottom_right.x, bottom_right.y},
                          m_PaintManager.GetInitSize(), owner, work);
    MoveWindow(at.x, at.y);
}

void dlg_face::Notify(UiLib::TNotifyUI& msg) {
    if (grid_ && msg.pSender == grid_->GetPreview() && msg.sType.str() == L"click" &&
        grid_->GetHoverId() >= 0) {
        chosen_ = true;
        if (callback_) callback_(FaceEvent::chosen, edit_, grid_->GetHoverId(), grid_->GetHoverPath());
        Close(UiLib::IDOK);
        return;
    }
    PopupWindowBase::Notify(msg);
}

void dlg_face::OnFinalMessage(UiLib::HWND) {
    if (!chosen_ && callback_) callback_(FaceEvent::closed, edit_, -2, std::wstring());
    delete this;
}

}  // namespace qel::talkpane
