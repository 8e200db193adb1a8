// A plug-in that stands in for the call plug-in and the common dialogs: it answers "icallpad"
// and "panel_search_result_main" and records every call made to them.
#include <cwchar>
#include <string>

#include "framework/text.h"
#include "interface/callpad_interface.h"
#include "interface/dll_object_base.h"
#include "interface/module_exports.h"
#include "interface/search_panel_interface.h"
#include "record.h"

namespace {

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
    void un_register() override { note("un_register"); }
    void register_user() override { note("register_user"); }
};

class recording_search_panel : public qel::popkit::ipanel_search_result_interface {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"panel_search_result_main"; }
    bool create_panel(const wchar_t* container, UiLib::VirtualWindowBase*) override {
        note("create_panel " + narrow(container));
        return true;
    }
    void Search(const wchar_t* text) override { note("Search " + narrow(text)); }
    void reset() override { note("reset"); }
    void on_key(uint32_t key) override { note("on_key " + std::to_string(key)); }
};

class service_plugin : public qel::kx::dll_object_base {
public:
    service_plugin() : dll_object_base(TEST_MODULE_FILE) { note("created"); }
    ~service_plugin() override {
        callpad_->release();
        search_->release();
        note("destroyed");
    }

    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || !name) return false;
        qel::kx::interface_base* found = nullptr;
        if (std::wcscmp(name, qel::callpad::icallpad::interface_name) == 0)
            found = callpad_;
        else if (std::wcscmp(name, L"panel_search_result_main") == 0)
            found = search_;
        if (!found) return false;
        found->add_ref();
        // Each interface is handed out as its own type.
        if (found == callpad_)
            *out = callpad_;
        else
            *out = search_;
        return true;
    }
    bool on_regist(qel::kx::regist_info*, qel::kx::regist_out*) override {
        note("regist");
        return true;
    }
    void on_unregist() override { note("unregist"); }

private:
    recording_callpad* callpad_ = new recording_callpad;
    recording_search_panel* search_ = new recording_search_panel;
};

}  // namespace

QEL_EXPORT_MODULE(service_plugin)
