// The library's one export. It runs on the caller's UI thread (the application's own thread) and
// returns once the user took a rectangle (1: the picture is on the clipboard as PNG) or gave up
// (0).
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QEventLoop>
#include <QMimeData>
#include <QThread>

#include "capture_overlay.h"

extern "C" __attribute__((visibility("default"))) unsigned char StartCapture() {
    if (!qApp || QThread::currentThread() != qApp->thread()) return 0;
    QRect area;
    QImage desktop = capture::grab_screens(area);
    if (desktop.isNull()) return 0;
    capture::capture_overlay overlay(std::move(desktop), area);
    QEventLoop loop;
    overlay.on_finished([&loop] { loop.quit(); });
    overlay.show();
    overlay.raise();
    overlay.activateWindow();
    overlay.grabKeyboard();
    if (overlay.isVisible()) loop.exec();
    overlay.releaseKeyboard();
    if (overlay.taken().isNull()) return 0;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !overlay.taken().save(&buffer, "PNG")) return 0;
    auto* data = new QMimeData;
    // The toolkit's clipboard reads pictures as bytes of an image format, which the clipboard
    // holds in this process only as given: an image object alone never reaches the chat's paste.
    // The format's name is made on the heap: the clipboard keeps it after this library is unloaded.
    data->setData(QString::fromLatin1("image/png"), png);
    data->setImageData(overlay.taken());
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    return 1;
}
