#include "qelcef/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <vector>

#include "engine_state.h"
#include "invoke_scheme.h"
#include "winport/process.h"

namespace qelcef {

namespace {

std::mutex g_log_mutex;
std::function<void(const std::string&)> g_log_sink;
launcher g_launcher;

// Owned by the UI thread: start, stop and every page use run there.
struct engine_state {
    std::optional<start_result> first;
    QWebEngineProfile* memory = nullptr;
    QWebEngineProfile* disk = nullptr;
    detail::invoke_scheme_handler* scheme = nullptr;
    std::vector<detail::closable*> pages;
};
engine_state g_engine;

bool sandbox_disabled_by_user() {
    const char* value = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
    return value && std::string(value) == "1";
}

void configure(QWebEngineProfile* profile) {
    profile->installUrlSchemeHandler(detail::kInvokeScheme, g_engine.scheme);
    QWebEngineSettings* settings = profile->settings();
    // The layer shows its own page for failed loads.
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);
    settings->setAttribute(QWebEngineSettings::WebGLEnabled, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // A page's wish for a new window reaches the embedder (no window ever opens).
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
}

std::wstring from_utf8(const std::string& text) {
    return QString::fromStdString(text).toStdWString();
}

}  // namespace

void prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    QWebEngineUrlScheme scheme(detail::kInvokeScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                    QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(scheme);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

start_result start() {
    if (g_engine.first) return *g_engine.first;
    start_result result;
    if (!QCoreApplication::instance()) {
        result.reason = "no application object";
    } else if (geteuid() == 0 && !sandbox_disabled_by_user()) {
        result.reason =
            "the engine's sandbox cannot run as root; set QTWEBENGINE_DISABLE_SANDBOX=1 to run without it";
    } else {
        g_engine.scheme = new detail::invoke_scheme_handler(QCoreApplication::instance());
        g_engine.memory = new QWebEngineProfile(QCoreApplication::instance());
        const QString cache = QString::fromStdWString(cache_path());
        g_engine.disk = new QWebEngineProfile(QStringLiteral("cache"), QCoreApplication::instance());
        g_engine.disk->setCachePath(cache);
        g_engine.disk->setPersistentStoragePath(cache);
        configure(g_engine.memory);
        configure(g_engine.disk);
        result.ok = true;
    }
    if (!result.ok) detail::log("engine not started: " + result.reason);
    g_engine.first = result;
    return result;
}

bool started() {
    return g_engine.first && g_engine.first->ok;
}

void stop() {
    if (!g_engine.first) return;
    // Closing a page removes it from the list.
    while (!g_engine.pages.empty()) g_engine.pages.back()->close_for_stop();
    delete g_engine.memory;
    delete g_engine.disk;
    delete g_engine.scheme;
    g_engine = engine_state{};
}

std::wstring cache_path() {
    std::string base;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache) {
        base = cache;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.cache";
    } else {
        base = "/tmp";
    }
    const std::string path = base + "/QelCache";
    QDir().mkpath(QString::fromStdString(path));
    return from_utf8(path);
}

void set_log_sink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(g_log_mutex);
    g_log_sink = std::move(sink);
}

void set_launcher(launcher fn) {
    g_launcher = std::move(fn);
}

namespace detail {

QWebEngineProfile* profile(bool disk) {
    return disk ? g_engine.disk : g_engine.memory;
}

void log(const std::string& line) {
    std::lock_guard lock(g_log_mutex);
    if (g_log_sink) {
        g_log_sink(line);
    } else {
        std::fprintf(stderr, "qelcef: %s\n", line.c_str());
    }
}

bool launch(const std::wstring& url) {
    if (g_launcher) return g_launcher(url);
    // An argument vector, never a shell: the URL is one argument whatever it holds.
    return winport::start_process(L"/usr/bin/xdg-open", {url}).ok();
}

void add_open_page(closable* page) {
    g_engine.pages.push_back(page);
}

void remove_open_page(closable* page) {
    std::erase(g_engine.pages, page);
}

}  // namespace detail

bool launch_with_desktop(const std::wstring& url) {
    return detail::launch(url);
}

}  // namespace qelcef
