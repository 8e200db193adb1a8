// A stand-in for the outside image viewer plug-in: it opens nothing and keeps every call as one
// line of text, with its arguments in order, for the tests to read.
#include <atomic>
#include <cwchar>
#include <mutex>
#include <string>

#include "fake_picview_control.h"
#include "interface/dll_object_base.h"
#include "interface/module_exports.h"
#include "interface/picview_interface.h"

namespace {

using qel::picview::chat_image_list;
using qel::picview::image_url_list;

// calls grows with each recorded line, while handed_out is the copy whose pointer tests receive.
// live is atomic because viewers change it without taking the lock.
struct journal {
    std::mutex lock;
    std::wstring calls;
    std::wstring handed_out;
    std::atomic<int32_t> live{0};
};

journal& shared() {
    static journal instance;
    return instance;
}

// Null stays distinguishable from an empty string: null prints as null, empty as a pair of quotes.
std::wstring text(const wchar_t* value) {
    return value ? L"\"" + std::wstring(value) + L"\"" : L"null";
}

// "[m1: u1 u2; m2: u3]"
std::wstring listed(const chat_image_list& list) {
    std::wstring out;
    for (const auto& entry : list) {
        // The separator depends on what is already in out, so none leads the text. An entry
        // without images still shows its id, as in "[m1:]".
        out += (out.empty() ? L"" : L"; ") + entry.msg_id + L":";
        for (const auto& url : entry.image_urls) out += L" " + url;
    }
    return L"[" + out + L"]";
}

// "[u1 m1; u2 m2]"
std::wstring listed(const image_url_list& list) {
    std::wstring out;
    for (const auto& [url, msg_id] : list) out += (out.empty() ? L"" : L"; ") + url + L" " + msg_id;
    // An empty list prints as "[]".
    return L"[" + out + L"]";
}

void note(const std::wstring& line) {
    std::lock_guard guard(shared().lock);
    // The line break goes in front of each line but the first, so the text has no trailing one.
    shared().calls += (shared().calls.empty() ? L"" : L"\n") + line;
}

// Turns each call into one journal line and counts itself in live between construction and
// destruction, which lets a test notice an object that was never released.
class viewer final : public qel::picview::picview_interface {
public:
    viewer() { ++shared().live; }
    ~viewer() override { --shared().live; }

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    bool open_chat_image(const wchar_t* path, const chat_image_list& image_list, const wchar_t* session_id,
                         const wchar_t* msg_id, int32_t session_type, int32_t mode, int32_t reserved,
                         uint32_t msg_time_low, uint32_t msg_time_high) override {
        // The two halves of the message time are written as separate decimal numbers, low before
        // high, and are not combined.
        note(L"open_chat_image(" + text(path) + L", " + listed(image_list) + L", " + text(session_id) +
             L", " + text(msg_id) + L", " + std::to_wstring(session_type) + L", " + std::to_wstring(mode) +
             L", " + std::to_wstring(reserved) + L", " + std::to_wstring(msg_time_low) + L", " +
             std::to_wstring(msg_time_high) + L")");
        return true;
    }
    bool open_image(const wchar_t* url, const image_url_list& url_list, const wchar_t* reserved_text,
                    const wchar_t* msg_id, int32_t reserved) override {
        note(L"open_image(" + text(url) + L", " + listed(url_list) + L", " + text(reserved_text) + L", " +
             text(msg_id) + L", " + std::to_wstring(reserved) + L")");
        return true;
    }
    bool update_image(const wchar_t* msg_id) override {
        note(L"update_image(" + text(msg_id) + L")");
        // Unlike the two open functions, this reports false, though the call is recorded all the
        // same.
        return false;
    }
};

class picview_module : public qel::kx::dll_object_base {
public:
    picview_module() : dll_object_base(L"picview.dll") {}
    bool query_interface(void** out, const wchar_t* wanted) override {
        // Compares the text of the names, not their addresses, since the caller's constant may
        // live in another library.
        if (!out || !wanted || std::wcscmp(wanted, qel::picview::picview_interface::interface_name) != 0)
            return false;
        // A new object per query, as the viewer hands them out.
        *out = static_cast<qel::picview::picview_interface*>(new viewer);
        // The caller owns the new object; it adds one to live until its last reference is
        // released.
        return true;
    }
};

}  // namespace

QEL_EXPORT_MODULE(picview_module)

QEL_MODULE_EXPORT const wchar_t* fake_picview_calls() {
    std::lock_guard guard(shared().lock);
    // Later calls may reallocate the journal's text, so the pointer refers to this copy, which
    // changes only when this function runs again.
    shared().handed_out = shared().calls;
    return shared().handed_out.c_str();
}

QEL_MODULE_EXPORT int32_t fake_picview_live() {
    // Reads the atomic directly, so no lock is needed.
    return shared().live;
}
