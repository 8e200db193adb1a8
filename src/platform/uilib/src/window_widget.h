#pragma once

#include <QWidget>

#include "uilib/types.h"

namespace UiLib {

class CPaintManagerUI;
class CWindowWnd;

// The QWidget under a CWindowWnd: turns Qt's input, resize and close events into the window's
// messages, and paints through the paint manager.
class WindowWidget : public QWidget {
public:
    WindowWidget(CWindowWnd* owner, Qt::WindowFlags flags);

    void set_manager(CPaintManagerUI* manager) { manager_ = manager; }
    // The skin's caption strip (uilib/caption.h); empty: none.
    void set_caption(const RECT& strip) { caption_ = strip; }
    CPaintManagerUI* manager() const { return manager_; }
    // The controls were laid out: whether they now cover the window with opaque colour, for the
    // next paint's background (window_background.h).
    void laid_out(bool covered);
    // Asks Qt to repaint all of the window, or a part of it, unless all of it was asked since the
    // last paint: a tree of controls being built asks at each change, and Qt's bookkeeping of
    // each ask (regions, its dirty list) costs more than this check.
    void update_all();
    void update_part(const QRect& rect);
    void update_part(const QRegion& region);
    // Follows the focused control: the input method is on only for a control that takes it.
    void input_method_changed();
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    // The windowing system moves the window with the pointer; false where it cannot (offscreen).
    bool start_system_move();

    // The window is going away: later Qt events reach nobody.
    void detach() {
        owner_ = nullptr;
        manager_ = nullptr;
        // Nothing paints it any more: Qt's own background comes back.
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Input goes to the window's HandleMessage (which hands what it leaves to the paint manager).
    LRESULT deliver(UINT msg, WPARAM wParam, LPARAM lParam, UINT keyState);
    // A left press the window answers HTCAPTION for moves the window and reaches no control;
    // whether it was one.
    bool start_caption_move(QMouseEvent* event);
    void mouse(UINT msg, QMouseEvent* event);
    void type_text(const QString& text, UINT keyState);
    // In the caption strip and not on a button.
    bool in_caption(QPoint pt) const;

    // Its first placement and size changes keep the window on its screen, unless the window
    // asked otherwise.
    void keep_on_screen();

    CWindowWnd* owner_;
    CPaintManagerUI* manager_ = nullptr;
    RECT caption_{0, 0, 0, 0};
    bool placed_ = false;
    bool fitting_ = false;
    bool painting_ = false;
    // All of the window is asked to be repainted and no paint, resize or show came since.
    bool all_asked_ = false;
};

namespace detail {
// The caption strip of the window `manager` paints (the skin's "caption").
void set_caption_strip(CPaintManagerUI& manager, const RECT& strip);
}  // namespace detail

}  // namespace UiLib
