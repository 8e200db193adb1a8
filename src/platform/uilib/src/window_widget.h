#pragma once

#include <QWidget>

namespace UiLib {

class CPaintManagerUI;
class CWindowWnd;

// The QWidget under a CWindowWnd: turns Qt's paint, input, resize and close events into the
// paint manager's input handling and the window's messages.
class WindowWidget : public QWidget {
public:
    WindowWidget(CWindowWnd* owner, Qt::WindowFlags flags);

    void set_manager(CPaintManagerUI* manager) { manager_ = manager; }
    CPaintManagerUI* manager() const { return manager_; }
    // The window is going away: later Qt events reach nobody.
    void detach() {
        owner_ = nullptr;
        manager_ = nullptr;
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void mouse(int type, QMouseEvent* event);
    void type_text(const QString& text);

    CWindowWnd* owner_;
    CPaintManagerUI* manager_ = nullptr;
};

}  // namespace UiLib
