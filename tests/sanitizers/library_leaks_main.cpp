// Loses a block in code of ours that a library calls, in one of two ways (the argument), for the
// leak suppressions' test (library_leaks_test.cpp); LeakSanitizer's verdict is the program's exit
// status. The program carries the toolkit tests' compiled-in list, as every program that shows a
// page does.
// - "glib-callback": a callback GLib's main loop dispatches loses 4 KiB;
// - "page-call": the browser engine's scheme handler of ours (as the page calls' one) loses 4 KiB
//   for each request a page makes of it.
#include <glib.h>

#include <QApplication>
#include <QBuffer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kLost = 4096;

// Writes the block and drops it, so that no copy of its address stays anywhere LeakSanitizer
// looks. Each callback allocates its block itself: the programs that run the engine keep only the
// allocating frame of a block's stack.
void* volatile last_lost = nullptr;
void drop(void* block) {
    std::memset(block, 0x5a, kLost);
    last_lost = block;
    last_lost = nullptr;
}

gboolean lose_in_glib_callback(gpointer) {
    drop(std::malloc(kLost));
    return G_SOURCE_REMOVE;
}

int glib_callback() {
    GMainContext* context = g_main_context_new();
    GSource* idle = g_idle_source_new();
    g_source_set_callback(idle, lose_in_glib_callback, nullptr, nullptr);
    g_source_attach(idle, context);
    g_source_unref(idle);
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_unref(context);
    std::printf("dispatched\n");
    return 0;
}

constexpr char kProbeScheme[] = "leakprobe";

class losing_scheme_handler : public QWebEngineUrlSchemeHandler {
public:
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        drop(std::malloc(kLost));
        auto* body = new QBuffer(job);
        body->setData("<html><body>answered</body></html>");
        job->reply("text/html", body);
    }
};

int page_call(int argc, char** argv) {
    // No screen and no sandbox (the tests may run as root): the page needs neither.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QWebEngineUrlScheme scheme(kProbeScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    int status = 1;
    {
        QWebEngineProfile profile;
        losing_scheme_handler handler;
        profile.installUrlSchemeHandler(kProbeScheme, &handler);
        QWebEnginePage page(&profile);
        QObject::connect(&page, &QWebEnginePage::loadFinished, &app, [&](bool ok) {
            status = ok ? 0 : 1;
            std::printf("loaded: %s\n", ok ? "yes" : "no");
            app.quit();
        });
        page.load(QUrl(QStringLiteral("leakprobe:call")));
        app.exec();
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "glib-callback") == 0) return glib_callback();
    if (std::strcmp(mode, "page-call") == 0) return page_call(argc, argv);
    std::fprintf(stderr, "usage: library-leaks glib-callback|page-call\n");
    return 2;
}
