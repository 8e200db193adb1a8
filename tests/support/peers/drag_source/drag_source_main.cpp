// A program of ours that starts a drag out of its window, for tests that drop on the client's
// windows through the windowing system (XDND between two processes):
//   drag-source X Y --text TEXT
//   drag-source X Y FILE...
// shows a window titled "drag source" at the screen point X,Y. A left press in it starts a drag
// carrying the text, or the files as URLs; it prints "dragging" when the drag starts and, when the
// drag ends, "dropped" (a target took it) or "refused". It runs on until it is ended: a target
// reads the dropped data from the source after the drop.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

class DragSource : public QWidget {
public:
    DragSource(bool text, QStringList items) : text_(text), items_(std::move(items)) {
        setWindowTitle(QStringLiteral("drag source"));
        setFixedSize(160, 80);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        auto* drag = new QDrag(this);
        drag->setMimeData(carried());
        say("dragging");
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        say(done == Qt::IgnoreAction ? "refused" : "dropped");
    }

private:
    QMimeData* carried() const {
        auto* data = new QMimeData;
        if (text_) {
            data->setText(items_.join(QLatin1Char(' ')));
            return data;
        }
        QList<QUrl> urls;
        for (const QString& item : items_) urls << QUrl::fromLocalFile(item);
        data->setUrls(urls);
        return data;
    }

    bool text_;
    QStringList items_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    bool x_ok = false;
    bool y_ok = false;
    const int x = arguments.value(0).toInt(&x_ok);
    const int y = arguments.value(1).toInt(&y_ok);
    arguments = arguments.mid(2);
    const bool text = arguments.value(0) == QLatin1String("--text");
    if (text) arguments.removeFirst();
    if (!x_ok || !y_ok || arguments.isEmpty()) {
        std::fprintf(stderr, "usage: drag-source X Y (--text TEXT | FILE...)\n");
        return EXIT_FAILURE;
    }
    DragSource window(text, arguments);
    window.move(x, y);
    window.show();
    return app.exec();
}
