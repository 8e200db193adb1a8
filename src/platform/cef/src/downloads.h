#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "qelcef/download.h"
#include "qelcef/page.h"

class QWebEngineDownloadRequest;
class QWebEngineProfile;
class QWidget;

namespace qelcef::detail {

// A page that downloads: the engine's requests for it arrive here.
class download_owner {
public:
    virtual ~download_owner() = default;
    virtual void on_download_requested(QWebEngineDownloadRequest* request) = 0;
};

// The profile's download requests go to the page that asked (a download_owner); a request of
// a page that is gone is cancelled. Once per profile.
void watch_downloads(QWebEngineProfile* profile);

// What one page does with its downloads: announces a request, lets the embedder refuse it
// before the save dialog, asks the dialog, then reports every change. Downloads still running
// when the page closes are cancelled with it.
class page_downloads {
public:
    page_downloads(const page_events& events, QObject* context, QWidget* dialog_parent);
    ~page_downloads();
    page_downloads(const page_downloads&) = delete;
    page_downloads& operator=(const page_downloads&) = delete;

    void handle(QWebEngineDownloadRequest* request);
    void cancel_running();

private:
    void report(QWebEngineDownloadRequest* request);

    const page_events& events_;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
    QPointer<QObject> context_;
    QPointer<QWidget> dialog_parent_;
    std::vector<QPointer<QWebEngineDownloadRequest>> running_;
};

}  // namespace qelcef::detail
