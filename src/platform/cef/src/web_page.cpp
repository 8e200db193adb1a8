// The page of the layer: a QWebEngineView under the window, its page, and the bridge that answers
// the page's function calls.
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "bridge_script.h"
#include "downloads.h"
#include "engine_state.h"
#include "error_page.h"
#include "invoke_scheme.h"
#include "qelcef/page.h"
#include "qelcef/service_hosts.h"
#include "value_json.h"

namespace qelcef {

namespace {

constexpr int kErrAborted = -3;
const QString kBridgeScriptName = QStringLiteral("qel_bridge");

std::wstring wide(const QString& text) {
    return text.toStdWString();
}

std::wstring wide(const QUrl& url) {
    return url.toString().toStdWString();
}

// Schemes of the desktop's link handlers: the layer never lets the engine start them itself.
bool is_handler_scheme(const QUrl& url) {
    static const QStringList schemes{QStringLiteral("tolvapp"), QStringLiteral("pyrl"),
                                     QStringLiteral("spotify"), QStringLiteral("mailto")};
    return schemes.contains(url.scheme().toLower());
}

QString new_token() {
    QString token;
    for (int i = 0; i < 4; ++i)
        token += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, u'0');
    return token;
}

QString origin_of(const QUrl& url) {
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

// The page's reply to a call: the result when it waits for one, else null.
void answer(const QPointer<QWebEngineUrlRequestJob>& job, bool wants_result, const value& result) {
    if (!job) return;
    detail::reply_json(job, wants_result ? QJsonDocument(QJsonArray{detail::result_to_json(result)})
                                               .toJson(QJsonDocument::Compact)
                                               .mid(1)
                                               .chopped(1)
                                         : QByteArray("null"));
}

class engine_page : public QWebEnginePage, public detail::download_owner {
public:
    engine_page(QWebEngineProfile* profile, QObject* parent, const page_events& events,
                detail::page_downloads& downloads)
        : QWebEnginePage(profile, parent), events_(events), downloads_(downloads) {
        detail::watch_downloads(profile);
    }

    void on_download_requested(QWebEngineDownloadRequest* request) override { downloads_.handle(request); }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (url.scheme() == QLatin1String(detail::kInvokeScheme)) return false;
        if (events_.before_browse &&
            events_.before_browse(wide(url), isMainFrame, type == NavigationTypeRedirect)) {
            return false;
        }
        if (!is_handler_scheme(url)) return true;
        // Only the service's own pages start desktop handlers; others are offered to the embedder.
        bool allow = isMainFrame && is_service_url(wide(this->url()));
        if (!allow && events_.protocol) events_.protocol(wide(url), allow);
        if (allow && !detail::launch(wide(url))) detail::log("cannot start the handler of a link");
        return false;
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                  const QString& source) override {
        if (events_.console && events_.console(wide(message), wide(source), line)) return;
        detail::log("console: " + message.toStdString());
    }

    // Dialogs never block: without an embedder's answer an alert is dropped and the others refused.
    void javaScriptAlert(const QUrl& origin, const QString& message) override {
        bool accept = true;
        std::wstring input;
        if (events_.js_dialog) events_.js_dialog(wide(origin), 0, wide(message), L"", accept, input);
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override {
        bool accept = false;
        std::wstring input;
        return events_.js_dialog && events_.js_dialog(wide(origin), 1, wide(message), L"", accept, input) &&
               accept;
    }
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                          QString* result) override {
        bool accept = false;
        std::wstring input = wide(defaultValue);
        if (!events_.js_dialog || !events_.js_dialog(wide(origin), 2, wide(message), input, accept, input) ||
            !accept)
            return false;
        if (result) *result = QString::fromStdWString(input);
        return true;
    }
    // No file dialog: nothing is chosen.
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }
    // No page opens a window: newWindowRequested reports the wish.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    const page_events& events_;
    detail::page_downloads& downloads_;
};

// Hands the raw key-downs of the page's widget to the embedder before the page sees them.
class key_filter : public QObject {
public:
    explicit key_filter(const page_events& events) : events_(events) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !events_.key_down)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        int modifiers = 0;
        if (key->modifiers() & Qt::ShiftModifier) modifiers |= key_shift;
        if (key->modifiers() & Qt::ControlModifier) modifiers |= key_control;
        if (key->modifiers() & Qt::AltModifier) modifiers |= key_alt;
        return events_.key_down(key->key(), modifiers);
    }

private:
    const page_events& events_;
};

class page_impl final : public page, public detail::closable, public detail::invoke_target {
public:
    page_impl(QWidget* parent, const page_options& options, page_events events)
        : events_(std::move(events)), token_(new_token()) {
        view_ = new QWebEngineView(parent);
        downloads_ = std::make_unique<detail::page_downloads>(events_, view_, view_);
        page_ = new engine_page(detail::profile(options.disk_cache), view_, events_, *downloads_);
        page_->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
        page_->setBackgroundColor(options.transparent ? QColor(Qt::transparent)
                                                      : QColor::fromRgba(options.background));
        view_->setPage(page_);
        view_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect_signals();
        detail::add_open_page(this);
        detail::register_invoke_target(token_.toStdWString(), this);
        install_bridge();
        view_->show();
        page_->load(QUrl(options.home_url.empty() ? QStringLiteral("about:blank")
                                                  : QString::fromStdWString(options.home_url)));
        std::weak_ptr<char> alive = life_;
        QTimer::singleShot(0, view_, [this, alive] {
            if (!alive.expired() && events_.created) events_.created();
        });
    }

    ~page_impl() override { close(); }

    void set_geometry(int x, int y, int width, int height) override {
        if (view_) view_->setGeometry(x, y, std::max(0, width), std::max(0, height));
    }
    void set_visible(bool visible) override {
        if (view_) view_->setVisible(visible);
    }
    bool is_visible() const override { return view_ && view_->isVisible(); }
    QWidget* widget() const override { return view_; }

    void load_url(const std::wstring& url) override {
        navigate([this, address = QUrl(QString::fromStdWString(url))] { page_->load(address); });
    }
    void load_html(const std::wstring& html, const std::wstring& base_url) override {
        navigate([this, text = QString::fromStdWString(html), base = QUrl(QString::fromStdWString(base_url))] {
            page_->setHtml(text, base);
        });
    }
    std::wstring url() const override { return page_ ? wide(page_->url()) : std::wstring(); }
    bool can_go_back() const override { return page_ && page_->history()->canGoBack(); }
    void go_back() override {
        navigate([this] { page_->triggerAction(QWebEnginePage::Back); });
    }
    void reload_ignoring_cache() override {
        navigate([this] { page_->triggerAction(QWebEnginePage::ReloadAndBypassCache); });
    }

    void run_script(const std::wstring& script) override {
        if (page_) page_->runJavaScript(QString::fromStdWString(script));
    }
    void run_script_value(const std::wstring& script, std::function<void(const value&)> done) override {
        if (!page_) return;
        page_->runJavaScript(detail::value_probe(script), [done = std::move(done)](const QVariant& probe) {
            const QVariantList parts = probe.toList();
            if (parts.isEmpty() || !parts.front().toBool()) return;  // the script threw
            done(detail::script_result(parts.size() > 1 ? parts.at(1) : QVariant()));
        });
    }

    void set_functions(std::vector<std::pair<std::wstring, page_function>> functions) override {
        functions_.clear();
        for (auto& [name, fn] : functions) {
            if (!name.empty() && fn) functions_.emplace(name, std::move(fn));
        }
        install_bridge();
    }
    void set_deferred_names(std::vector<std::wstring> names) override { deferred_ = std::move(names); }
    std::wstring bridge_token() const override { return token_.toStdWString(); }

    void close() override {
        if (closed_) return;
        closed_ = true;
        life_.reset();
        detail::unregister_invoke_target(token_.toStdWString());
        detail::remove_open_page(this);
        downloads_->cancel_running();
        // The page goes before its view and both before the profile.
        if (page_) {
            if (view_) view_->setPage(nullptr);
            delete page_.data();
        }
        delete view_.data();
    }
    void close_for_stop() override { close(); }

    void invoke(const detail::invoke_request& request, QPointer<QWebEngineUrlRequestJob> job) override {
        const auto found = functions_.find(request.name);
        if (found == functions_.end() || !page_) {
            if (job) job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        detail::invoke_request call = request;
        // Only a frame of the top document's origin can be the top frame.
        if (call.from.origin != wide(origin_of(page_->url()))) call.from.main_frame = false;
        std::weak_ptr<char> alive = life_;
        auto run = [fn = found->second, call, job, alive] {
            auto held = std::make_shared<bool>(false);
            caller from = call.from;
            from.hold = [held, job, alive, wants = call.wants_result]() -> page_reply {
                *held = true;
                auto answered = std::make_shared<bool>(false);
                return [job, alive, wants, answered](const value& result) {
                    if (*answered || alive.expired()) return;
                    *answered = true;
                    answer(job, wants, result);
                };
            };
            const value result = fn(call.arguments, from);
            if (!*held) answer(job, call.wants_result, result);
        };
        if (std::find(deferred_.begin(), deferred_.end(), request.name) != deferred_.end()) {
            QTimer::singleShot(0, page_, [alive, run] {
                if (!alive.expired()) run();
            });
        } else {
            run();
        }
    }

private:
    // The engine keeps one record of a page's load, and the end of a document still loading
    // overwrites the failure of a navigation started meanwhile: that failure was never reported
    // and the page went on showing the document it should have left. So a navigation of ours
    // starts only once the engine has reported the earlier load's end; a load still running is
    // stopped first, and of several navigations asked for meanwhile the last one starts.
    void navigate(std::function<void()> start) {
        if (!page_) return;
        if (!page_->isLoading() && !waiting_) {
            start();
            return;
        }
        waiting_ = std::move(start);
        if (page_->isLoading()) page_->triggerAction(QWebEnginePage::Stop);
    }

    void install_bridge() {
        if (!page_) return;
        QWebEngineScriptCollection& scripts = page_->scripts();
        for (const QWebEngineScript& old : scripts.find(kBridgeScriptName)) scripts.remove(old);
        if (functions_.empty()) return;
        std::vector<std::wstring> names;
        for (const auto& entry : functions_) names.push_back(entry.first);
        QWebEngineScript script;
        script.setName(kBridgeScriptName);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(true);
        script.setSourceCode(detail::bridge_script(token_.toStdWString(), names, service_origins()));
        scripts.insert(script);
    }

    void connect_signals() {
        QObject::connect(page_, &QWebEnginePage::loadingChanged, view_,
                         [this](const QWebEngineLoadingInfo& info) { on_loading(info); });
        QObject::connect(page_, &QWebEnginePage::urlChanged, view_, [this](const QUrl& url) {
            if (events_.address) events_.address(wide(url));
        });
        QObject::connect(page_, &QWebEnginePage::titleChanged, view_, [this](const QString& title) {
            if (events_.title) events_.title(wide(title));
        });
        QObject::connect(page_, &QWebEnginePage::iconUrlChanged, view_, [this](const QUrl& url) {
            if (events_.icons) events_.icons({wide(url)});
        });
        QObject::connect(page_, &QWebEnginePage::fullScreenRequested, view_,
                         [this](QWebEngineFullScreenRequest request) {
                             request.reject();
                             if (events_.fullscreen) events_.fullscreen(request.toggleOn());
                         });
        QObject::connect(page_, &QWebEnginePage::featurePermissionRequested, view_,
                         [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                             // No page gets the user's position or devices.
                             page_->setFeaturePermission(origin, feature,
                                                         QWebEnginePage::PermissionDeniedByUser);
                             if (feature == QWebEnginePage::Geolocation && events_.geolocation)
                                 events_.geolocation(wide(origin));
                         });
        QObject::connect(
            page_, &QWebEnginePage::newWindowRequested, view_, [this](QWebEngineNewWindowRequest& request) {
                if (events_.popup)
                    events_.popup(wide(request.requestedUrl()), static_cast<int>(request.destination()),
                                  request.isUserInitiated());
            });
        QObject::connect(page_, &QWebEnginePage::windowCloseRequested, view_, [this] {
            if (events_.close_request) events_.close_request();
        });
        QObject::connect(page_, &QWebEnginePage::renderProcessTerminated, view_,
                         [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                             if (events_.render_terminated)
                                 events_.render_terminated(static_cast<int>(status));
                         });
        QObject::connect(
            page_, &QWebEnginePage::certificateError, view_, [this](QWebEngineCertificateError error) {
                if (events_.certificate_error && events_.certificate_error(error.type(), wide(error.url()))) {
                    error.acceptCertificate();
                } else {
                    error.rejectCertificate();
                }
            });
        QObject::connect(view_, &QWidget::customContextMenuRequested, view_, [this](const QPoint& at) {
            if (!events_.context_menu) return;
            const QString link = view_->lastContextMenuRequest()->linkUrl().toString();
            if (!events_.context_menu(wide(link))) return;
            QMenu* menu = view_->createStandardContextMenu();
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(view_->mapToGlobal(at));
        });
    }

    // The widget that takes the page's keys exists once the page renders; the filter follows it.
    void watch_keys() {
        QWidget* keys = view_ ? view_->focusProxy() : nullptr;
        if (keys && keys != watched_) {
            keys->installEventFilter(&keys_);
            watched_ = keys;
        }
    }

    void on_loading(const QWebEngineLoadingInfo& info) {
        watch_keys();
        switch (info.status()) {
            case QWebEngineLoadingInfo::LoadStartedStatus:
                install_bridge();
                if (events_.loading_state) events_.loading_state(true);
                if (events_.load_start) events_.load_start();
                return;
            case QWebEngineLoadingInfo::LoadStoppedStatus:
            case QWebEngineLoadingInfo::LoadSucceededStatus:
            case QWebEngineLoadingInfo::LoadFailedStatus:
                break;
        }
        // The embedder may ask for another page, or close this one, while it is told.
        std::weak_ptr<char> alive = life_;
        report_end(info, !waiting_);
        if (!alive.expired() && waiting_) navigate(std::exchange(waiting_, nullptr));
    }

    // A failure shows the error page unless a navigation waits to replace the failed page.
    void report_end(const QWebEngineLoadingInfo& info, bool show_error_page) {
        if (events_.loading_state) events_.loading_state(false);
        if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) return;
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
            if (events_.load_end) events_.load_end(true, 200);
            return;
        }
        // An HTTP error still shows the server's page.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
            if (events_.load_end) events_.load_end(true, info.errorCode());
            return;
        }
        if (info.errorCode() == kErrAborted || is_handler_scheme(info.url())) return;
        if (show_error_page) page_->setHtml(detail::error_page_html(), info.url());
        if (events_.load_error)
            events_.load_error(info.errorCode(), wide(info.errorString()), wide(info.url()));
    }

    page_events events_;
    std::unique_ptr<detail::page_downloads> downloads_;
    key_filter keys_{events_};
    QPointer<QWidget> watched_;
    QString token_;
    QPointer<QWebEngineView> view_;
    QPointer<engine_page> page_;
    std::map<std::wstring, page_function> functions_;
    std::vector<std::wstring> deferred_;
    std::function<void()> waiting_;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
    bool closed_ = false;
};

}  // namespace

namespace detail {

std::unique_ptr<page> create_page(QWidget* parent, const page_options& options, page_events events) {
    return std::make_unique<page_impl>(parent, options, std::move(events));
}

}  // namespace detail

}  // namespace qelcef
