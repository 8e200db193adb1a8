/*
 * Shows a one-line text in a small bordered popup that belongs to an owner window. show_tooltip
 * closes the owner's current tip, sizes the box from the text and creates a ToolTipWindow, whose
 * OnCreate attaches the label; the window deletes itself on its final message. No state is kept
 * here: hide_tooltip finds open tips by class name and owner.
 */
#include "tooltip.h"

#include <QFontMetrics>

#include "popup_place.h"
#include "render.h"
#include "uilib/label.h"
#include "uilib/window_impl_base.h"

namespace UiLib::detail {

namespace {

constexpr LPCTSTR kClassName = L"ToolTipWnd";
constexpr int kTextMargin = 4;

class ToolTipWindow : public WindowImplBase {
public:
    explicit ToolTipWindow(CDuiString text) : text_(std::move(text)) {}
    LPCTSTR GetWindowClassName() const override { return kClassName; }

protected:
    CDuiString GetSkinFile() override { return CDuiString(); }

    LRESULT OnCreate(UINT, WPARAM, LPARAM, bool& bHandled) override {
        bHandled = true;
        m_PaintManager.Init(GetHWND());
        auto* label = new CLabelUI;
        label->SetText(text_.GetData());
        label->SetBkColor(0xFFFFFFE1);
        label->SetBorderColor(0xFF767676);
        label->SetBorderSize(1);
        label->SetTextPadding(RECT{kTextMargin, 0, kTextMargin, 0});
        m_PaintManager.AttachDialog(label);
        return 0;
    }

    void OnFinalMessage(HWND) override { delete this; }

private:
    CDuiString text_;
};

}  // namespace

void hide_tooltip(HWND owner) {
    for (HWND tip : FindWindows(kClassName)) {
        if (CWindowWnd* window = CWindowWnd::FromHandle(tip); window && window->GetOwner() == owner) {
            window->SendMessage(WM_CLOSE, IDCANCEL);
        }
    }
}

void show_tooltip(HWND owner, const CDuiString& text, POINT screenPt) {
    // Runs before the test below, so that an empty text also closes the tip now shown.
    hide_tooltip(owner);
    if (!owner || text.IsEmpty()) {
        return;
    }
    const QFontMetrics metrics(to_qfont(TFontInfo()));
    const QSize size = metrics.size(Qt::TextSingleLine, to_qstring(text.str()));
    // The label's padding on both sides plus its border of 1 left and right: text 50 wide gives 50
    // + 8 + 2 = 60.
    const int cx = size.width() + 2 * kTextMargin + 2;
    const int cy = size.height() + 2 * kTextMargin;
    const RECT place =
        keep_inside(RECT{screenPt.x, screenPt.y, screenPt.x + cx, screenPt.y + cy}, work_area_at(screenPt));
    auto* tip = new ToolTipWindow(text);
    if (!tip->Create(owner, L"", 0, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, place.left, place.top, cx, cy)) {
        return;
    }
    tip->ShowWindow(true, false);
}

}  // namespace UiLib::detail
