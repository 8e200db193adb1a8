#include "downloads.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <algorithm>
#include <set>
#include <utility>

#include "engine_state.h"
#include "uilib/file_dialog.h"

namespace qelcef {

namespace {

std::wstring ask_save_path(QWidget* parent, const std::wstring& suggested) {
    if (const save_dialog dialog = detail::current_save_dialog()) return dialog(parent, suggested);
    UiLib::FileDialogRequest request;
    request.mode = UiLib::FileDialogMode::SaveFile;
    request.owner = parent;
    // The engine's name only: the dialog starts where the user saved last, not in the engine's folder.
    request.proposed_name = QFileInfo(QString::fromStdWString(suggested)).fileName().toStdWString();
    const std::vector<std::wstring> chosen = UiLib::RunFileDialog(request);
    return chosen.empty() ? std::wstring() : chosen.front();
}

download_state state_of(const QWebEngineDownloadRequest& request) {
    switch (request.state()) {
        case QWebEngineDownloadRequest::DownloadCompleted:
            return download_state::complete;
        case QWebEngineDownloadRequest::DownloadCancelled:
            return download_state::cancelled;
        case QWebEngineDownloadRequest::DownloadInterrupted:
            return download_state::interrupted;
        default:
            return download_state::in_progress;
    }
}

download_info info_of(const QWebEngineDownloadRequest& request) {
    download_info info;
    info.id = request.id();
    info.url = request.url().toString(QUrl::FullyEncoded).toStdWString();
    info.suggested_name = request.suggestedFileName().toStdWString();
    if (!request.downloadFileName().isEmpty())
        info.full_path = QDir(request.downloadDirectory()).filePath(request.downloadFileName()).toStdWString();
    info.total_bytes = request.totalBytes();
    info.received_bytes = request.receivedBytes();
    if (info.total_bytes > 0)
        info.percent = static_cast<int>(std::min<int64_t>(100, info.received_bytes * 100 / info.total_bytes));
    info.state = state_of(request);
    info.paused = request.isPaused();
    return info;
}

class request_controls final : public download_control {
public:
    explicit request_controls(QWebEngineDownloadRequest* request) : request_(request) {}
    void cancel() override {
        if (request_) request_->cancel();
    }
    void pause() override {
        if (request_ && request_->state() == QWebEngineDownloadRequest::DownloadInProgress) request_->pause();
    }
    void resume() override {
        if (request_ && request_->isPaused()) request_->resume();
    }

private:
    QPointer<QWebEngineDownloadRequest> request_;
};

}  // namespace

namespace detail {

void watch_downloads(QWebEngineProfile* profile) {
    static std::set<QWebEngineProfile*> watched;
    if (!profile || !watched.insert(profile).second) return;
    QObject::connect(profile, &QObject::destroyed, [profile] { watched.erase(profile); });
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                     [](QWebEngineDownloadRequest* request) {
                         if (auto* owner = dynamic_cast<download_owner*>(request->page())) {
                             owner->on_download_requested(request);
                         } else {
                             request->cancel();
                         }
                     });
}

page_downloads::page_downloads(const page_events& events, QObject* context, QWidget* dialog_parent)
    : events_(events), context_(context), dialog_parent_(dialog_parent) {}

page_downloads::~page_downloads() {
    cancel_running();
}

void page_downloads::handle(QWebEngineDownloadRequest* request) {
    download_info announced = info_of(*request);
    // Nothing is chosen yet: the engine's default place is only the dialog's suggestion.
    announced.full_path.clear();
    if (events_.download_requested) events_.download_requested(announced);
    const std::wstring suggested =
        QDir(request->downloadDirectory()).filePath(request->downloadFileName()).toStdWString();
    const std::weak_ptr<char> alive = life_;
    const bool refused = events_.download_refused && events_.download_refused(suggested);
    const std::wstring chosen = refused || alive.expired() ? std::wstring() : ask_save_path(dialog_parent_, suggested);
    // The page may have closed while its dialog was open.
    if (alive.expired()) {
        request->cancel();
        return;
    }
    if (chosen.empty()) {
        request->cancel();
        download_info ended = announced;
        ended.state = download_state::cancelled;
        if (events_.download_updated)
            events_.download_updated(ended, std::make_shared<request_controls>(request));
        return;
    }
    const QFileInfo target(QString::fromStdWString(chosen));
    request->setDownloadDirectory(target.absolutePath());
    request->setDownloadFileName(target.fileName());
    running_.emplace_back(request);
    const auto changed = [this, request] { report(request); };
    QObject::connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, context_, changed);
    QObject::connect(request, &QWebEngineDownloadRequest::stateChanged, context_, changed);
    QObject::connect(request, &QWebEngineDownloadRequest::isPausedChanged, context_, changed);
    request->accept();
}

void page_downloads::report(QWebEngineDownloadRequest* request) {
    download_info info = info_of(*request);
    const bool ended = info.state != download_state::in_progress;
    if (ended) {
        // The end is reported once; what the engine says of the download after it changes nothing.
        QObject::disconnect(request, nullptr, context_, nullptr);
        std::erase_if(running_, [request](const auto& held) { return !held || held == request; });
        if (info.state == download_state::complete && info.total_bytes < 0) {
            info.total_bytes = info.received_bytes;
            info.percent = 100;
        }
    }
    if (events_.download_updated) events_.download_updated(info, std::make_shared<request_controls>(request));
}

void page_downloads::cancel_running() {
    // The page's downloads end with it: nobody would hear of them any more.
    for (const QPointer<QWebEngineDownloadRequest>& request : std::exchange(running_, {})) {
        if (!request) continue;
        QObject::disconnect(request, nullptr, context_, nullptr);
        request->cancel();
    }
}

}  // namespace detail

}  // namespace qelcef
