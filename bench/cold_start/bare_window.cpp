// The bare side of the start-up benchmark: a Qt Widgets program that shows one window of the login
// window's size, says so once it is shown and quits.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(280, 380);
    window.show();
    QTimer::singleShot(0, &app, [&] {
        std::printf("bare: window shown (%d)\n", window.isVisible() ? 1 : 0);
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}
