// The bare side of the start-up benchmark: a Qt Widgets program that shows one window of the login
// window's size with a Chinese label and a line edit, paints it once (so the text stack's font
// matching and glyph loads are paid as the login window pays them), says so and quits.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(280, 380);
    QVBoxLayout layout(&window);
    QLabel label(QStringLiteral("欢迎登录企业通讯"));
    QLineEdit account;
    account.setPlaceholderText(QStringLiteral("请输入账号"));
    layout.addWidget(&label);
    layout.addWidget(&account);
    window.show();
    QTimer::singleShot(0, &app, [&] {
        window.repaint();
        std::printf("bare: window shown (%d)\n", window.isVisible() ? 1 : 0);
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}
