#pragma once

#include <functional>
#include <string>

#include "qelcef/export.h"

// The browser engine's start and stop, once per process. Only this layer includes the engine's
// headers; the browser control and the host see these functions. The engine and its libraries
// are loaded by the first start(), not before: a process that shows no page never loads them.
namespace qelcef {

// Before the application object exists (the host calls it before CPaintManagerUI::SetInstance,
// a test binary from a static initialiser): sets what the engine needs of the application
// object. The page-call URL scheme is registered by start(), before the engine's first profile.
QELCEF_API void prepare();

struct start_result {
    bool ok = false;
    std::string reason;  // why the start failed; empty after a start
};

// Starts the engine on the UI thread (the application object must exist): makes the in-memory
// profile and the disk profile ("cache"). The engine's sandbox cannot run as root: then the start
// fails with the reason, unless QTWEBENGINE_DISABLE_SANDBOX=1 is set. Only the first call starts;
// every later call returns the first call's result, until stop().
QELCEF_API start_result start();
QELCEF_API bool started();
// Told the first start()'s result, once, when it happens (the host logs it).
QELCEF_API void set_start_observer(std::function<void(const start_result&)> observer);
// Closes every page still open and drops the profiles; the application object must still exist.
// Does nothing when the engine was not started.
QELCEF_API void stop();

// The disk profile's folder: $XDG_CACHE_HOME/QelCache (else ~/.cache/QelCache), made on demand.
QELCEF_API std::wstring cache_path();

// Diagnostics of the layer (one line each, UTF-8); the default writes "qelcef: ..." to standard error.
QELCEF_API void set_log_sink(std::function<void(const std::string&)> sink);

// Starts the desktop's handler of a link (xdg-open with the URL as its one argument). Tests
// replace it to see what would be started.
using launcher = std::function<bool(const std::wstring& url)>;
QELCEF_API void set_launcher(launcher fn);
// Starts the desktop's handler of `url` through the launcher; false when it could not start.
QELCEF_API bool launch_with_desktop(const std::wstring& url);

}  // namespace qelcef
