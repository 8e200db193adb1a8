// The bare side of the memory benchmark: a Qt Widgets window with a Chinese label and a line
// edit, shown; says so once it is shown and runs until it is ended.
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
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("欢迎使用，请输入您的账号")));
    layout->addWidget(new QLineEdit(QStringLiteral("账号")));
    window.show();
    QTimer::singleShot(0, &app, [&] {
        (void)window.grab();
        std::printf("bare: window shown (%d)\n", window.isVisible() ? 1 : 0);
        std::fflush(stdout);
    });
    return app.exec();
}
