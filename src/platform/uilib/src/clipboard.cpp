#include "uilib/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <map>
#include <mutex>

#include "data_object_impl.h"
#include "image_decode.h"
#include "line_ends.h"
#include "ui_thread.h"

namespace UiLib {

namespace {

struct Registry {
    std::mutex lock;
    std::map<std::wstring, UINT> ids;
    std::map<UINT, std::wstring> names;
    UINT next = 0xC000;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// Between OpenClipboard and CloseClipboard: what will be published, once something was set.
struct OpenState {
    bool open = false;
    std::unique_ptr<QMimeData> pending;
};

OpenState& state() {
    static OpenState instance;
    return instance;
}

QClipboard* system_clipboard() {
    return detail::ensure_ui_thread() && detail::on_ui_thread() ? QGuiApplication::clipboard() : nullptr;
}

// Open, and asked on the UI thread (the only thread that may hold the clipboard).
bool usable() {
    return state().open && detail::on_ui_thread();
}

// The data being written: started from what the clipboard holds unless it was emptied.
QMimeData* writable() {
    OpenState& s = state();
    if (!usable()) {
        return nullptr;
    }
    if (!s.pending) {
        s.pending = detail::copy_mime(system_clipboard()->mimeData());
    }
    return s.pending.get();
}

}  // namespace

namespace detail {

QString registered_mime(UINT format) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    auto it = r.names.find(format);
    if (it == r.names.end()) {
        return {};
    }
    return QStringLiteral("application/x-qel-format.") +
           QString::fromLatin1(QString::fromStdWString(it->second).toUtf8().toHex());
}

}  // namespace detail

UINT RegisterClipboardFormat(LPCTSTR name) {
    if (!name || !*name) {
        return 0;
    }
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    auto [it, added] = r.ids.emplace(name, r.next);
    if (added) {
        r.names.emplace(r.next++, name);
    }
    return it->second;
}

bool OpenClipboard() {
    OpenState& s = state();
    if (s.open || !system_clipboard()) {
        return false;
    }
    s.open = true;
    s.pending.reset();
    return true;
}

bool CloseClipboard() {
    OpenState& s = state();
    if (!usable()) {
        return false;
    }
    s.open = false;
    if (s.pending) {
        system_clipboard()->setMimeData(s.pending.release());
    }
    return true;
}

bool EmptyClipboard() {
    OpenState& s = state();
    if (!usable()) {
        return false;
    }
    s.pending = std::make_unique<QMimeData>();
    return true;
}

bool GetClipboardDataObject(CDataObject& out) {
    OpenState& s = state();
    if (!usable()) {
        return false;
    }
    detail::take_snapshot(s.pending ? s.pending.get() : system_clipboard()->mimeData(), out);
    return true;
}

bool IsClipboardFormatAvailable(UINT format) {
    CDataObject data;
    return GetClipboardDataObject(data) && data.HasFormat(format);
}

bool SetClipboardText(const std::u16string& text) {
    QMimeData* mime = writable();
    if (!mime) {
        return false;
    }
    mime->setText(detail::normalised(text));
    return true;
}

bool SetClipboardHtml(const std::string& block) {
    const auto fragment = HtmlFormatFragment(block);
    QMimeData* mime = fragment ? writable() : nullptr;
    if (!mime) {
        return false;
    }
    mime->setData(detail::kHtmlBlockMime, QByteArray::fromStdString(block));
    mime->setHtml(QString::fromStdString(*fragment));
    return true;
}

bool SetClipboardFiles(const std::vector<std::wstring>& paths) {
    QMimeData* mime = writable();
    if (!mime) {
        return false;
    }
    QList<QUrl> urls;
    // File managers paste a copy from their own list: "copy", then one address a line.
    QByteArray copied("copy");
    for (const std::wstring& path : paths) {
        urls.push_back(QUrl::fromLocalFile(QString::fromStdWString(path)));
        copied += '\n' + urls.back().toEncoded();
    }
    mime->setUrls(urls);
    mime->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
    return true;
}

bool SetClipboardBitmapFile(const std::wstring& path) {
    QImage image;
    if (!usable() || !detail::decode_bounded_file(path, image)) {
        return false;
    }
    const std::string png = detail::encode_png(image);
    QMimeData* mime = png.empty() ? nullptr : writable();
    if (!mime) {
        return false;
    }
    mime->setData(QStringLiteral("image/png"), QByteArray::fromStdString(png));
    return true;
}

bool SetClipboardData(UINT format, const std::string& bytes) {
    if (format == RegisterClipboardFormat(L"HTML Format")) {
        return SetClipboardHtml(bytes);
    }
    const QString type = detail::registered_mime(format);
    QMimeData* mime = type.isEmpty() ? nullptr : writable();
    if (!mime) {
        return false;
    }
    mime->setData(type, QByteArray::fromStdString(bytes));
    return true;
}

}  // namespace UiLib
