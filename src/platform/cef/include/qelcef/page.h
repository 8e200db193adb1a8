#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qelcef/download.h"
#include "qelcef/export.h"
#include "qelcef/value.h"

class QWidget;

namespace qelcef {

// Answers a page call that its function kept open (caller::hold), on the UI thread. Only the
// first answer counts; one given after the page closed, or after the engine dropped the
// request, goes nowhere.
using page_reply = std::function<void(const value& result)>;

// Who called a page function: the calling frame's origin and whether it is the top frame.
struct caller {
    std::wstring origin;
    bool main_frame = false;
    // Called inside the function: keeps the call open. The function's own result is then
    // dropped and the reply returned answers the page once, later. Empty outside a call.
    std::function<page_reply()> hold;
};

// A page function: the converted arguments and the caller in, the result out (null: none).
using page_function = std::function<value(const value::list_type& arguments, const caller& from)>;

// What a page reports; every callback runs on the UI thread. Unset callbacks are skipped.
struct page_events {
    std::function<void()> created;  // after the page exists, from the UI loop
    std::function<void()> load_start;
    std::function<void(bool ok, int status)> load_end;
    std::function<void(int code, const std::wstring& text, const std::wstring& url)> load_error;
    std::function<void(bool loading)> loading_state;
    std::function<void(const std::wstring& url)> address;
    std::function<void(const std::wstring& title)> title;
    std::function<void(const std::vector<std::wstring>& urls)> icons;
    std::function<void(bool on)> fullscreen;
    // True: the message was handled (not written to the log).
    std::function<bool(const std::wstring& message, const std::wstring& source, int line)> console;
    // True: cancel the navigation.
    std::function<bool(const std::wstring& url, bool main_frame, bool redirect)> before_browse;
    // A link of a desktop handler's scheme (tolvapp:, pyrl:, spotify:, mailto:) that is not
    // started on its own; setting `allow` starts it.
    std::function<void(const std::wstring& url, bool& allow)> protocol;
    // A new window was asked for; it never opens.
    std::function<void(const std::wstring& url, int disposition, bool user_gesture)> popup;
    std::function<void(const std::wstring& url)> geolocation;  // always denied
    // type 0 alert, 1 confirm, 2 prompt; true: handled, with the answer in accept/input.
    std::function<bool(const std::wstring& origin, int type, const std::wstring& message,
                       const std::wstring& default_text, bool& accept, std::wstring& input)>
        js_dialog;
    // True: the page may close itself.
    std::function<bool()> close_request;
    std::function<void(int status)> render_terminated;
    // True: go on despite the certificate error.
    std::function<bool(int code, const std::wstring& url)> certificate_error;
    std::function<bool(const std::wstring& link_url)> context_menu;  // true: show the engine's menu
    // A raw key-down on the page's widget before the page sees it: letters and digits as their
    // upper-case character (the Windows key codes), other keys as the toolkit numbers them, and
    // key_* modifier bits; true eats the key.
    std::function<bool(int key, int modifiers)> key_down;
    // Downloads: a request is announced, may be refused before the save dialog (true: it ends,
    // reported cancelled), and every change after the dialog is reported with the download's
    // controls. A download still running when the page closes is cancelled.
    std::function<void(const download_info& download)> download_requested;
    std::function<bool(const std::wstring& suggested_path)> download_refused;
    std::function<void(const download_info& download, std::shared_ptr<download_control> controls)>
        download_updated;
};

// Modifier bits of page_events::key_down (the numbering of the engine interface the callers
// were written against).
enum key_modifier : int { key_shift = 1 << 1, key_control = 1 << 2, key_alt = 1 << 3 };

struct page_options {
    bool transparent = true;           // no page background: the window shows through
    uint32_t background = 0xFFFFFFFF;  // ARGB, when not transparent
    bool disk_cache = false;           // the disk profile instead of the in-memory one
    std::wstring home_url;             // loaded at creation ("about:blank" when empty)
};

// One web page shown as a child widget of a window. Made and used on the UI thread, after
// start(). The page's functions are its own: only frames of service hosts get them.
class QELCEF_API page {
public:
    // Null when the engine did not start.
    static std::unique_ptr<page> create(QWidget* parent, const page_options& options, page_events events);
    virtual ~page();

    virtual void set_geometry(int x, int y, int width, int height) = 0;
    virtual void set_visible(bool visible) = 0;
    virtual bool is_visible() const = 0;
    // The widget that shows the page (null once its window took it away).
    virtual QWidget* widget() const = 0;

    virtual void load_url(const std::wstring& url) = 0;
    // HTML text with a base URL.
    virtual void load_html(const std::wstring& html, const std::wstring& base_url) = 0;
    virtual std::wstring url() const = 0;
    virtual bool can_go_back() const = 0;
    virtual void go_back() = 0;
    // Loads the page again from the network, not from the cache.
    virtual void reload_ignoring_cache() = 0;
    virtual void run_script(const std::wstring& script) = 0;
    // The script's value, converted (objects, arrays, null, undefined give null); a script that
    // throws never calls `done`.
    virtual void run_script_value(const std::wstring& script, std::function<void(const value&)> done) = 0;

    // The functions reach the page's frames from their next document on. Names must not be
    // empty; the last call wins.
    virtual void set_functions(std::vector<std::pair<std::wstring, page_function>> functions) = 0;
    // Names whose calls run after the call returned (queued on the UI loop).
    virtual void set_deferred_names(std::vector<std::wstring> names) = 0;
    // The page's secret that routes its frames' calls; for tests that forge requests.
    virtual std::wstring bridge_token() const = 0;

    virtual void close() = 0;
};

}  // namespace qelcef
