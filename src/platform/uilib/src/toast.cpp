/*
 * Shows a short text in a small topmost window that belongs to another window, and closes it again
 * after a time. ShowToastText closes the owner's earlier toasts, measures the text, places the box
 * and creates a ToastWindow; its OnCreate builds the label, and a timer message closes it. The
 * toast deletes itself on its final window message, so nothing here keeps a pointer to it.
 */
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>

#include "popup_place.h"
#include "render.h"
#include "uilib/label.h"
#include "uilib/window_impl_base.h"

namespace UiLib {

namespace {

constexpr DWORD kToastBackground = 0xE0303030;
constexpr UINT_PTR kToastTimer = 1;

// The toast's text on a box with rounded corners.
class ToastLabel : public CLabelUI {
public:
    explicit ToastLabel(int corner) : corner_(corner) {
        SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }

protected:
    // Fills only the rounded shape, so the corners keep the window's translucent background; save
    // and restore keep the antialiasing hint out of later painting.
    void PaintBkColor(QPainter& painter) override {
        QPainterPath box;
        box.addRoundedRect(detail::to_qrect(m_rcItem), corner_, corner_);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(box, detail::to_qcolor(kToastBackground));
        painter.restore();
    }

private:
    int corner_;
};

class ToastWindow : public WindowImplBase {
public:
    ToastWindow(std::wstring text, int fontSize, DWORD textColor, int corner)
        : text_(std::move(text)), font_size_(fontSize), text_color_(textColor), corner_(corner) {}
    LPCTSTR GetWindowClassName() const override { return L"ToastWnd"; }

protected:
    CDuiString GetSkinFile() override { return CDuiString(); }

    LRESULT OnCreate(UINT, WPARAM, LPARAM, bool& bHandled) override {
        bHandled = true;
        m_PaintManager.Init(GetHWND());
        TFontInfo font;
        font.iSize = font_size_;
        m_PaintManager.AddFont(0, font, true);
        auto* label = new ToastLabel(corner_);
        label->SetText(text_.c_str());
        label->SetTextColor(text_color_);
        m_PaintManager.AttachDialog(label);
        GetWidget()->setAttribute(Qt::WA_TranslucentBackground);
        return 0;
    }

    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) override {
        bHandled = uMsg == WM_TIMER && wParam == kToastTimer;
        if (bHandled) {
            // Killed before closing, so that no further tick asks for a second close.
            KillTimer(GetHWND(), kToastTimer);
            Close(IDOK);
        }
        return 0;
    }

    void OnFinalMessage(HWND) override { delete this; }

private:
    std::wstring text_;
    int font_size_;
    DWORD text_color_;
    int corner_;
};

}  // namespace

void WindowImplBase::ShowToastText(LPCTSTR text, UINT durationMs, int fontSize, DWORD textColor,
                                   int roundCorner, POINT position, RECT margins) {
    const HWND self = GetHWND();
    if (!self || !text) {
        return;
    }
    for (HWND toast : FindWindows(L"ToastWnd")) {
        // The class name is shared by the toasts of all windows; the owner test leaves those of
        // other windows open.
        if (CWindowWnd* window = CWindowWnd::FromHandle(toast); window && window->GetOwner() == self) {
            window->SendMessage(WM_CLOSE, IDCANCEL);
        }
    }
    TFontInfo font;
    font.iSize = std::clamp(fontSize, 1, 200);
    const QFontMetrics metrics(detail::to_qfont(font));
    const QSize textSize = metrics.size(Qt::TextSingleLine, detail::to_qstring(text));
    // A negative margin counts as 0: text 80 wide with margins 10 and -5 gives 90. The floor of 1
    // keeps an empty text from giving a window without a size.
    const int cx = std::max(1, textSize.width() + std::max(0, margins.left) + std::max(0, margins.right));
    const int cy = std::max(1, textSize.height() + std::max(0, margins.top) + std::max(0, margins.bottom));
    POINT corner = position;
    // The position (0, 0) stands for centred: a box 100 wide in a client area 400 wide starts at x
    // = 150.
    if (position.x == 0 && position.y == 0) {
        const SIZE client = m_PaintManager.GetClientSize();
        corner = POINT{(client.cx - cx) / 2, (client.cy - cy) / 2};
    }
    // Both cases give client coordinates, while the work area and the new window need screen ones.
    ClientToScreen(self, &corner);
    const RECT place = detail::keep_inside(RECT{corner.x, corner.y, corner.x + cx, corner.y + cy},
                                           detail::work_area_at(corner));

    // The clamped font size is passed on, so the label draws with the size that was measured.
    auto* toast = new ToastWindow(text, font.iSize, textColor, std::max(0, roundCorner));
    if (!toast->Create(self, L"", 0, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, place.left, place.top, cx, cy)) {
        return;
    }
    toast->ShowWindow(true, false);
    // A duration of 0 counts as 1 ms.
    SetTimer(toast->GetHWND(), kToastTimer, std::max(1u, durationMs));
}

}  // namespace UiLib
