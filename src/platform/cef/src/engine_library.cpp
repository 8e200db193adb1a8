// The engine library's own state: the page-call scheme, the two profiles and the open pages.
// Everything here runs on the UI thread.
#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>
#include <vector>

#include "engine_state.h"
#include "invoke_scheme.h"

namespace qelcef::detail {

namespace {

struct engine_profiles {
    QWebEngineProfile* memory = nullptr;
    QWebEngineProfile* disk = nullptr;
    invoke_scheme_handler* scheme = nullptr;
    std::vector<closable*> pages;
};
engine_profiles g_profiles;

// Before the first profile of the process: the engine reads its schemes once, when it starts.
void register_invoke_scheme() {
    static bool done = false;
    if (done) return;
    done = true;
    QWebEngineUrlScheme scheme(kInvokeScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                    QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void configure(QWebEngineProfile* profile) {
    profile->installUrlSchemeHandler(kInvokeScheme, g_profiles.scheme);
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

start_result start_profiles() {
    register_invoke_scheme();
    g_profiles.scheme = new invoke_scheme_handler(QCoreApplication::instance());
    g_profiles.memory = new QWebEngineProfile(QCoreApplication::instance());
    const QString cache = QString::fromStdWString(cache_path());
    g_profiles.disk = new QWebEngineProfile(QStringLiteral("cache"), QCoreApplication::instance());
    g_profiles.disk->setCachePath(cache);
    g_profiles.disk->setPersistentStoragePath(cache);
    configure(g_profiles.memory);
    configure(g_profiles.disk);
    return start_result{true, {}};
}

void stop_profiles() {
    // Closing a page removes it from the list.
    while (!g_profiles.pages.empty()) g_profiles.pages.back()->close_for_stop();
    delete g_profiles.memory;
    delete g_profiles.disk;
    delete g_profiles.scheme;
    g_profiles = engine_profiles{};
}

const engine_entry g_entry{start_profiles, stop_profiles, create_page};

}  // namespace

QWebEngineProfile* profile(bool disk) {
    return disk ? g_profiles.disk : g_profiles.memory;
}

void add_open_page(closable* page) {
    g_profiles.pages.push_back(page);
}

void remove_open_page(closable* page) {
    std::erase(g_profiles.pages, page);
}

}  // namespace qelcef::detail

extern "C" QELCEF_API const qelcef::detail::engine_entry* qelcef_engine_entry() {
    return &qelcef::detail::g_entry;
}
