#include "talkpane/drop_target.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <atomic>
#include <list>
#include <memory>
#include <string>
#include <uilib/event_center.h>

#include "talkpane/event_router.h"
#include "talkpane/local_events.h"

namespace qel::talkpane {

namespace {

std::atomic<bool> g_dialog_open{false};

// The local files of a drag; empty when it carries none (text, remote URLs).
std::list<std::wstring> local_files(const QMimeData* data) {
    std::list<std::wstring> paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.push_back(url.toLocalFile().toStdWString());
    return paths;
}

class drop_filter : public QObject {
public:
    explicit drop_filter(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (g_dialog_open || local_files(drag->mimeData()).empty()) {
                    drag->ignore();
                    return true;
                }
                drag->acceptProposedAction();
                const QPoint at = drag->position().toPoint();
                get_event_center().PostEvent(events::EVT_DRAG_OVER, static_cast<UiLib::WPARAM>(at.x()),
                                             static_cast<UiLib::LPARAM>(at.y()));
                return true;
            }
            case QEvent::DragLeave:
                get_event_center().PostEvent(events::EVT_DRAG_LEAVE);
                return true;
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                auto paths = local_files(drop->mimeData());
                if (g_dialog_open || paths.empty()) {
                    drop->ignore();
                    return true;
                }
                drop->acceptProposedAction();
                const QPoint at = drop->position().toPoint();
                get_event_center().PostEvent(events::EVT_DROP_FILES, static_cast<UiLib::WPARAM>(at.x()),
                                             static_cast<UiLib::LPARAM>(at.y()),
                                             std::make_shared<std::list<std::wstring>>(std::move(paths)));
                return true;
            }
            default:
                return QObject::eventFilter(watched, event);
        }
    }
};

}  // namespace

void install_drop_target(QWidget* widget) {
    if (!widget) return;
    widget->setAcceptDrops(true);
    widget->installEventFilter(new drop_filter(widget));
}

void set_file_dialog_open(bool open) {
    g_dialog_open = open;
}

}  // namespace qel::talkpane
