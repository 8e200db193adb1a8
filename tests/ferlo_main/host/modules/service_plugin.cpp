// A plug-in that stands in for the call plug-in: it answers "icallpad" and records every call
// made to it, and its own life (created, regist, unregist, destroyed).
#include <cwchar>
#include <string>

#include "framework/text.h"
#include "interface/callpad_interface.h"
#include "interface/dll_object_base.h"
#include "interface/module_exports.h"
#include "record.h"

namespace {

// TEST_MODULE_FILE is a literal and needs no null check, unlike the arguments that go through
// narrow.
void note(const std::string& what) {
    record_line(std::string(qel::kx::utility::wide_to_utf8(TEST_MODULE_FILE)) + " " + what);
}

std::string narrow(const wchar_t* text) {
    return qel::kx::utility::wide_to_utf8(text ? text : L"");
}

class recording_callpad : public qel::callpad::icallpad {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    void voice_call(const wchar_t* number) override { note("voice_call " + narrow(number)); }
    void video_call(const wchar_t* number) override { note("video_call " + narrow(number)); }
    // The answers are fixed: true here and 0 from register_user, with no state kept between the
    // two.
    bool un_register() override {
        note("un_register");
        return true;
    }
    int32_t register_user() override {
        note("register_user");
        return 0;
    }
    void show_page(int32_t page) override { note("show_page " + std::to_string(page)); }
};

class service_plugin : public qel::kx::dll_object_base {
public:
    service_plugin() : dll_object_base(TEST_MODULE_FILE) { note("created"); }
    // Drops the module's own reference to the callpad before writing its last line. A reference
    // handed out by query_interface is still its receiver's to release.
    ~service_plugin() override {
        callpad_->release();
        note("destroyed");
    }

    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || !name || std::wcscmp(name, qel::callpad::icallpad::interface_name) != 0) return false;
        // Takes a reference for the caller, who owes one release. Callers share the one callpad.
        callpad_->add_ref();
        *out = callpad_;
        return true;
    }
    bool on_regist(qel::kx::regist_info*, qel::kx::regist_out*) override {
        note("regist");
        return true;
    }
    void on_unregist() override { note("unregist"); }

private:
    // This initialiser runs before the constructor body, so the callpad exists by the time
    // "created" is recorded and can be queried before on_regist.
    recording_callpad* callpad_ = new recording_callpad;
};

}  // namespace

QEL_EXPORT_MODULE(service_plugin)
