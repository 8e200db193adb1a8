/*
 * Shows a short text in a small window sized to fit it, centred over a target rectangle, and
 * closes it by timer. show_toast creates the window and blocks in its modal loop; InitWindow
 * measures, places and shows it and starts the timer, whose message ends the loop.
 */
#include "toast_msg_box.h"

#include <QFont>
#include <QFontMetrics>
#include <algorithm>
#include <uilib/label.h>

namespace qel::meetroom {

namespace {

constexpr UiLib::UINT min_duration_ms = 1000;
constexpr int max_width = 260;
constexpr int min_width = 150;
constexpr int min_height = 34;
constexpr UiLib::DWORD toast_style = 0x96C80000u;

}  // namespace

ToastMsgBox::ToastMsgBox(std::wstring text, UiLib::UINT duration_ms, UiLib::RECT target)
    : text_(std::move(text)), duration_ms_(std::max(duration_ms, min_duration_ms)), target_(target) {}

void ToastMsgBox::InitWindow() {
    UiLib::CControlUI* label = m_PaintManager.FindControl(L"lbl_toast");
    if (!label) return;
    label->SetText(text_.c_str());
    const UiLib::TFontInfo info = m_PaintManager.GetFontInfo(-1);
    QFont font(QString::fromStdWString(info.sFontName.GetData()));
    // QFont accepts only pixel sizes above zero, hence the fallback.
    font.setPixelSize(info.iSize > 0 ? info.iSize : 12);
    const QFontMetrics metrics(font);
    const QString shown = QString::fromStdWString(text_);
    // Measured first as if on one endless line, then wrapped at no more than 260. A natural width
    // of 400 wraps at 260 and grows in height, while one of 80 stays on one line in a window
    // widened to 150.
    const int natural = metrics.boundingRect(QRect(0, 0, 100000, min_height), 0, shown).width();
    const QRect wrapped =
        metrics.boundingRect(QRect(0, 0, std::min(natural, max_width), min_height), Qt::TextWordWrap, shown);
    const int width = std::max(wrapped.width(), min_width);
    const int height = std::max(wrapped.height(), min_height);
    label->SetFixedWidth(width);
    label->SetFixedHeight(height);
    ResizeClient(width, height);
    MoveWindow(target_.left + (target_.right - target_.left - width) / 2,
               target_.top + (target_.bottom - target_.top - height) / 2);
    ShowWindow(true, false);
    UiLib::SetTimer(GetHWND(), close_timer, duration_ms_);
}

UiLib::LRESULT ToastMsgBox::HandleMessage(UiLib::UINT msg, UiLib::WPARAM wparam, UiLib::LPARAM lparam) {
    if (msg == UiLib::WM_TIMER && wparam == close_timer) {
        // A window timer repeats until it is killed, so it is stopped before the window closes.
        UiLib::KillTimer(GetHWND(), close_timer);
        Close(1);
        return 0;
    }
    return WindowImplBase::HandleMessage(msg, wparam, lparam);
}

void show_toast(UiLib::HWND parent, const std::wstring& text, UiLib::RECT target, UiLib::UINT duration_ms) {
    ToastMsgBox toast(text, duration_ms, target);
    // The window starts with no size, as InitWindow sets it. The toast can live on the stack
    // because ShowModal returns only after it has closed.
    if (toast.Create(parent, L"", toast_style, 0, 0, 0, 0, 0)) toast.ShowModal();
}

}  // namespace qel::meetroom
