// Runs code of ours that a library calls, racing with a thread of ours, in one of three ways (the
// argument), for the suppressions' test (library_callbacks_test.cpp); ThreadSanitizer's verdict
// is the program's exit status.
// - "inline-object": a text document draws an inline object through our handler (Qt's
//   QAbstractTextDocumentLayout::drawInlineObject calls it, as it calls the rich edit's);
// - "window-input": Qt delivers a mouse press to our window's handler;
// - "http-handler": cpp-httplib's server runs our request handler on one of its workers.
// Each time the handler counts into a plain counter that another thread of ours counts into too.
#include <httplib.h>

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

int counter = 0;

void count_unguarded() {
    for (int i = 0; i < 1000; ++i) ++counter;
}

// Runs `work` while a thread of ours counts.
template <typename Work>
int beside_a_counting_thread(Work work) {
    std::thread counting(count_unguarded);
    work();
    counting.join();
    std::printf("counted %d\n", counter);
    return 0;
}

constexpr int kProbeObject = QTextFormat::UserObject + 1;

class counting_object_handler : public QObject, public QTextObjectInterface {
public:
    void* qt_metacast(const char* name) override {
        if (name && std::strcmp(name, "org.qt-project.Qt.QTextObjectInterface") == 0)
            return static_cast<QTextObjectInterface*>(this);
        return QObject::qt_metacast(name);
    }
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override { return {16, 16}; }
    void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override { count_unguarded(); }
};

int inline_object(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QTextDocument document;
    counting_object_handler handler;
    document.documentLayout()->registerHandler(kProbeObject, &handler);
    QTextCharFormat object;
    object.setObjectType(kProbeObject);
    QTextCursor(&document).insertText(QString(QChar::ObjectReplacementCharacter), object);
    QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
    return beside_a_counting_thread([&] {
        QPainter painter(&canvas);
        document.drawContents(&painter);
    });
}

class counting_window : public QWindow {
protected:
    void mousePressEvent(QMouseEvent*) override { count_unguarded(); }
};

int window_input(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    counting_window window;
    return beside_a_counting_thread([&] {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &press);
    });
}

int http_handler() {
    httplib::Server server;
    server.Get("/count", [](const httplib::Request&, httplib::Response& response) {
        count_unguarded();
        response.set_content("counted", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return 2;
    // The socket listens from the bind on: the client's connection waits in its backlog.
    std::thread serving([&] { server.listen_after_bind(); });
    const int result = beside_a_counting_thread([&] {
        httplib::Client client("127.0.0.1", port);
        const auto answer = client.Get("/count");
        if (!answer || answer->status != 200) std::fprintf(stderr, "no answer\n");
    });
    server.stop();
    serving.join();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "inline-object") == 0) return inline_object(argc, argv);
    if (std::strcmp(mode, "window-input") == 0) return window_input(argc, argv);
    if (std::strcmp(mode, "http-handler") == 0) return http_handler();
    std::fprintf(stderr, "usage: library-callbacks inline-object|window-input|http-handler\n");
    return 2;
}
