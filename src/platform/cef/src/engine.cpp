#include "qelcef/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <optional>
#include <unistd.h>

#include "engine_state.h"
#include "winport/process.h"

namespace qelcef {

namespace {

std::mutex g_log_mutex;
std::function<void(const std::string&)> g_log_sink;
launcher g_launcher;

// Owned by the UI thread: start, stop and every page use run there.
struct engine_run {
    std::optional<start_result> first;
    const detail::engine_entry* entry = nullptr;
};
engine_run g_engine;
std::function<void(const start_result&)> g_start_observer;

bool sandbox_disabled_by_user() {
    const char* value = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
    return value && std::string(value) == "1";
}

// The engine library beside this one. Loaded once and never unloaded: the engine cannot be
// started twice in a process, nor its code leave while its threads run.
const detail::engine_entry* load_engine(std::string& reason) {
    static const detail::engine_entry* entry = nullptr;
    static std::string failure;
    if (entry || !failure.empty()) {
        reason = failure;
        return entry;
    }
    Dl_info self{};
    std::string path = detail::kEngineLibrary;
    if (dladdr(reinterpret_cast<void*>(&load_engine), &self) && self.dli_fname) {
        const std::string own = self.dli_fname;
        const auto slash = own.rfind('/');
        if (slash != std::string::npos) path = own.substr(0, slash + 1) + detail::kEngineLibrary;
    }
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto find = library ? reinterpret_cast<detail::engine_entry_fn>(dlsym(library, detail::kEngineEntry)) : nullptr;
    entry = find ? find() : nullptr;
    if (!entry) {
        const char* error = dlerror();
        failure = "cannot load the engine library " + path + (error ? std::string(": ") + error : std::string());
        reason = failure;
    }
    return entry;
}

start_result first_start() {
    start_result result;
    if (!QCoreApplication::instance()) {
        result.reason = "no application object";
    } else if (geteuid() == 0 && !sandbox_disabled_by_user()) {
        result.reason =
            "the engine's sandbox cannot run as root; set QTWEBENGINE_DISABLE_SANDBOX=1 to run without it";
    } else if (const detail::engine_entry* entry = load_engine(result.reason)) {
        result = entry->start();
        if (result.ok) g_engine.entry = entry;
    }
    return result;
}

std::wstring from_utf8(const std::string& text) {
    return QString::fromStdString(text).toStdWString();
}

}  // namespace

void prepare() {
    // The engine shares OpenGL contexts with the application, which takes this only before it
    // exists. The page-call scheme is registered by the engine's start, before its first profile:
    // registering it here would load the engine's libraries into every process at start-up.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

start_result start() {
    if (g_engine.first) return *g_engine.first;
    const start_result result = first_start();
    if (!result.ok) detail::log("engine not started: " + result.reason);
    g_engine.first = result;
    if (g_start_observer) g_start_observer(result);
    return result;
}

bool started() {
    return g_engine.first && g_engine.first->ok;
}

void stop() {
    if (!g_engine.first) return;
    if (g_engine.entry) g_engine.entry->stop();
    g_engine = engine_run{};
}

void set_start_observer(std::function<void(const start_result&)> observer) {
    g_start_observer = std::move(observer);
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

bool launch_with_desktop(const std::wstring& url) {
    return detail::launch(url);
}

namespace detail {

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

const engine_entry* running_engine() {
    return g_engine.entry;
}

}  // namespace detail

}  // namespace qelcef
