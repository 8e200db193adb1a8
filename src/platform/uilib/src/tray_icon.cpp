/*
 * Keeps the table of notification icons behind Shell_NotifyIconW and shows them in the desktop's
 * tray. A call is first checked against one shared table, keyed by window and id. The change then
 * goes to QtTray, which holds the QSystemTrayIcon objects, or, while a recording is set, to that
 * recorder's change list instead. RecordingTray reads the same table to list icons, to send mouse
 * messages to their windows and to act out a tray restart.
 */
#include "uilib/tray_icon.h"

#include <QIcon>
#include <QImage>
#include <QSystemTrayIcon>
#include <map>
#include <mutex>

#include "uilib/clipboard.h"
#include "uilib/window.h"
#include "window_registry.h"

// What an icon handle points to: the picture, and the path it was loaded from, which IconFile and
// the records report.
struct UiLib::HICON__ {
    QIcon icon;
    std::wstring file;
};

namespace UiLib {

namespace {

using Key = std::pair<HWND, UINT>;

struct Shown {
    RecordingTray::Icon record;
    QIcon icon;
};

// The desktop's tray: one QSystemTrayIcon per icon. Linux trays report no hover; clicks and the
// context request become the mouse messages a Windows tray sends.
class QtTray {
public:
    void show(const Shown& shown) {
        auto& item = items_[{shown.record.hWnd, shown.record.uID}];
        if (!item) {
            item = std::make_unique<QSystemTrayIcon>();
            const HWND hwnd = shown.record.hWnd;
            const UINT id = shown.record.uID;
            const UINT callback = shown.record.callback;
            QObject::connect(item.get(), &QSystemTrayIcon::activated,
                             [hwnd, id, callback](QSystemTrayIcon::ActivationReason reason) {
                                 UINT mouse = 0;
                                 switch (reason) {
                                     case QSystemTrayIcon::Trigger:
                                         mouse = WM_LBUTTONUP;
                                         break;
                                     case QSystemTrayIcon::DoubleClick:
                                         mouse = WM_LBUTTONDBLCLK;
                                         break;
                                     case QSystemTrayIcon::Context:
                                         mouse = WM_RBUTTONUP;
                                         break;
                                     default:
                                         // Other reasons, such as a middle click, send no message.
                                         return;
                                 }
                                 if (callback) {
                                     PostMessage(hwnd, callback, id, static_cast<LPARAM>(mouse));
                                 }
                             });
        }
        item->setIcon(shown.icon);
        item->setToolTip(QString::fromStdWString(shown.record.tip));
        item->setVisible(true);
    }
    // Erasing the entry destroys the QSystemTrayIcon, which takes it off the tray and ends its
    // connection.
    void remove(const Key& key) { items_.erase(key); }

private:
    std::map<Key, std::unique_ptr<QSystemTrayIcon>> items_;
};

}  // namespace

struct RecordingTray::State {
    std::vector<Change> changes;
};

namespace {

// The state that all calls share. icons and order hold the same keys, the list in the order of
// adding; an add or a removal must change both, or RecordingTray::icons fails on a key the map
// does not have.
struct Tray {
    std::map<Key, Shown> icons;
    std::vector<Key> order;
    QtTray qt;
    std::shared_ptr<RecordingTray::State> recording;
};

Tray& tray() {
    static Tray instance;
    return instance;
}

// Takes over only the fields flagged in uFlags, so a modify leaves the others as they were.
void apply(Shown& shown, const NOTIFYICONDATAW& data) {
    if (data.uFlags & NIF_MESSAGE) {
        shown.record.callback = data.uCallbackMessage;
    }
    if (data.uFlags & NIF_ICON) {
        // A flagged null handle clears the picture and the file. Both are copied, so the entry
        // does not depend on the handle afterwards.
        shown.icon = data.hIcon ? data.hIcon->icon : QIcon();
        shown.record.icon_file = data.hIcon ? data.hIcon->file : std::wstring();
    }
    if (data.uFlags & NIF_TIP) {
        // The tip may fill its array without a terminator, so the scan stops one short of the end:
        // an array of 128 gives at most 127 characters.
        std::size_t length = 0;
        while (length < std::size(data.szTip) - 1 && data.szTip[length]) {
            ++length;
        }
        shown.record.tip.assign(data.szTip, length);
    }
}

}  // namespace

HICON LoadIconFromFile(const wchar_t* path) {
    if (!path || !*path) {
        return nullptr;
    }
    const QString file = QString::fromStdWString(path);
    // Decoding the image first detects a missing or broken file, which a QIcon made from a path
    // may not show until it is drawn.
    const QImage image(file);
    if (image.isNull()) {
        return nullptr;
    }
    QIcon icon(file);
    if (icon.isNull()) {
        icon = QIcon(QPixmap::fromImage(image));
    }
    return new HICON__{icon, path};
}

// Null is accepted and gives false; a handle must not be used again after this call.
bool DestroyIcon(HICON icon) {
    delete icon;
    return icon != nullptr;
}

std::wstring IconFile(HICON icon) {
    return icon ? icon->file : std::wstring();
}

bool Shell_NotifyIconW(DWORD message, NOTIFYICONDATAW* data) {
    if (!data) {
        return false;
    }
    Tray& t = tray();
    const Key key{data->hWnd, data->uID};
    auto found = t.icons.find(key);
    Shown shown;
    switch (message) {
        case NIM_ADD:
            // A key can be added once: a second add fails and leaves the existing icon as it is.
            if (found != t.icons.end() || !IsWindow(data->hWnd)) {
                return false;
            }
            shown.record.hWnd = data->hWnd;
            shown.record.uID = data->uID;
            apply(shown, *data);
            t.icons.emplace(key, shown);
            t.order.push_back(key);
            break;
        case NIM_MODIFY:
            if (found == t.icons.end()) {
                return false;
            }
            apply(found->second, *data);
            shown = found->second;
            break;
        case NIM_DELETE:
            if (found == t.icons.end()) {
                return false;
            }
            // Copied before the entry is erased, so the removal can still be recorded with the
            // icon's last details.
            shown = found->second;
            t.icons.erase(found);
            std::erase(t.order, key);
            break;
        default:
            return false;
    }
    if (t.recording) {
        t.recording->changes.push_back({message, shown.record});
    } else if (message == NIM_DELETE) {
        t.qt.remove(key);
    } else {
        t.qt.show(shown);
    }
    return true;
}

UINT RegisterWindowMessageW(const wchar_t* name) {
    // Windows hands window messages and clipboard formats out of one table.
    return RegisterClipboardFormat(name);
}

RecordingTray::RecordingTray() : state_(std::make_shared<State>()) {
    tray().recording = state_;
}

RecordingTray::~RecordingTray() {
    Tray& t = tray();
    // Only the current recorder clears the table; one that a newer recorder has replaced leaves
    // the table and the newer recording alone.
    if (t.recording == state_) {
        t.recording.reset();
        t.icons.clear();
        t.order.clear();
    }
}

std::vector<RecordingTray::Icon> RecordingTray::icons() const {
    std::vector<Icon> result;
    for (const Key& key : tray().order) {
        result.push_back(tray().icons.at(key).record);
    }
    return result;
}

std::vector<RecordingTray::Change> RecordingTray::changes() const {
    return state_->changes;
}

void RecordingTray::clear_changes() {
    state_->changes.clear();
}

bool RecordingTray::mouse(HWND hWnd, UINT uID, UINT mouse) {
    const auto found = tray().icons.find({hWnd, uID});
    if (found == tray().icons.end()) {
        return false;
    }
    // Sent, not posted as the desktop tray's clicks are, so the window has handled the message
    // when this returns.
    SendMessage(hWnd, found->second.record.callback, uID, static_cast<LPARAM>(mouse));
    return true;
}

void RecordingTray::restart() {
    // The table is emptied before the windows are told, so a window that adds its icon again while
    // handling the message is not refused as a duplicate.
    tray().icons.clear();
    tray().order.clear();
    const UINT created = RegisterWindowMessageW(L"TaskbarCreated");
    for (HWND window : detail::windows_of_class(L"")) {
        SendMessage(window, created, 0, 0);
    }
}

}  // namespace UiLib
