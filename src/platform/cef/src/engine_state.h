#pragma once

#include <memory>
#include <string>

#include "qelcef/download.h"
#include "qelcef/engine.h"
#include "qelcef/export.h"
#include "qelcef/page.h"

class QWebEngineProfile;
class QWidget;

// The layer is two libraries: libqelcef.so, which every user links and which never loads Qt
// WebEngine, and libqelcef_engine.so, the only one that links it, loaded by the first start().
namespace qelcef::detail {

inline constexpr const char* kInvokeScheme = "qelinvoke";
inline constexpr const char* kEngineLibrary = "libqelcef_engine.so";
inline constexpr const char* kEngineEntry = "qelcef_engine_entry";

// What the engine library gives the layer (its one exported symbol, kEngineEntry, returns it).
struct engine_entry {
    // Registers the page-call scheme, then makes the profiles; the application object exists.
    start_result (*start)();
    // Closes every page still open and drops the profiles.
    void (*stop)();
    std::unique_ptr<page> (*create_page)(QWidget* parent, const page_options& options, page_events events);
};
using engine_entry_fn = const engine_entry* (*)();

// Of libqelcef.so, for both libraries.
QELCEF_API void log(const std::string& line);
QELCEF_API bool launch(const std::wstring& url);
// The save dialog set_save_dialog() chose (empty: the desktop's).
QELCEF_API save_dialog current_save_dialog();
// The engine library's entry once start() succeeded; null otherwise.
const engine_entry* running_engine();

// Of the engine library: the profile a page uses (the disk profile or the in-memory one), and
// the making of a page.
QWebEngineProfile* profile(bool disk);
std::unique_ptr<page> create_page(QWidget* parent, const page_options& options, page_events events);

// Pages still open when the engine stops are closed by it.
class closable {
public:
    virtual ~closable() = default;
    virtual void close_for_stop() = 0;
};
void add_open_page(closable* page);
void remove_open_page(closable* page);

}  // namespace qelcef::detail
