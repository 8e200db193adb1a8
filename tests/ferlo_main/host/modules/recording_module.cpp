// A component or plug-in that records what the host asks of it. Built once per fixture name
// (TEST_MODULE_FILE) and tag (TEST_MODULE_ABI_TAG).
#include <cwchar>
#include <string>

#include "framework/text.h"
#include "interface/dll_object_base.h"
#include "interface/imain.h"
#include "interface/module_exports.h"
#include "record.h"
#ifdef TEST_MODULE_OPENS_WINDOW
#include "uilib/window.h"
#endif

namespace {

std::string narrow(const wchar_t* text) {
    return qel::kx::utility::wide_to_utf8(text ? text : L"");
}

// A payload whose code lives in this library: releasing it after the library is gone crashes.
class module_payload : public qel::kx::interface_base {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"payload." TEST_MODULE_FILE; }
};

void note(const std::string& what) {
    record_line(narrow(TEST_MODULE_FILE) + " " + what);
}

// Released by the host right before it unloads this library.
bool module_object_alive = false;

#ifdef TEST_MODULE_OPENS_WINDOW
// A plug-in's own window: its destruction runs this library's code, so the host must destroy it
// while the library is loaded, that is before it releases the module object.
class plugin_window : public UiLib::CWindowWnd {
public:
    UiLib::LPCTSTR GetWindowClassName() const override { return L"test_plugin_window"; }

protected:
    UiLib::LRESULT HandleMessage(UiLib::UINT msg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) override {
        if (msg == UiLib::WM_DESTROY) {
            note(module_object_alive ? "window destroyed while loaded" : "window destroyed after release");
        }
        return CWindowWnd::HandleMessage(msg, wParam, lParam);
    }
    void OnFinalMessage(UiLib::HWND) override { delete this; }
};
#endif

class recording_module : public qel::kx::dll_object_base {
public:
    recording_module() : dll_object_base(TEST_MODULE_FILE) {
        module_object_alive = true;
        note("created");
    }
    ~recording_module() override {
        module_object_alive = false;
        note("destroyed");
    }

    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || !name || std::wcscmp(name, L"itest." TEST_MODULE_FILE) != 0) return false;
        add_ref();
        *out = static_cast<qel::kx::interface_base*>(this);
        return true;
    }
    const wchar_t* abi_tag() override { return TEST_MODULE_ABI_TAG; }

    bool on_regist(qel::kx::regist_info* info, qel::kx::regist_out* out) override {
        note(std::string("regist main=") + (info->main ? "1" : "0") +
             " window=" + (info->main_window ? "1" : "0") + " paint=" + (info->paint_manager ? "1" : "0"));
        if (info->main_window) {
            qel::kx::main_tab_info tab;
            tab.show_kind = 1;
            tab.page_kind = 5;
            tab.caption = L"tab of " TEST_MODULE_FILE;
            tab.name = L"tab_" TEST_MODULE_FILE;
            tab.module_id = name();
            info->main->register_item(&tab, qel::kx::register_main_tab, 0);
#ifdef TEST_MODULE_OPENS_WINDOW
            if ((new plugin_window)->Create(nullptr, L"plug-in window", 0, 0)) {
                note("window opened");
            }
#endif
        }
#ifdef TEST_MODULE_POSTS_ON_REGIST
        // As a component that reports a result during the login stage: the bus may never start.
        qel::kx::event_param payload;
        payload.obj1 = new module_payload;
        info->main->dispatch_sys_event(0, 25000, 0, 0, &payload);
#endif
        if (out) out->words[0] = 42;
        return true;
    }
    void on_unregist() override {
        note("unregist");
    }
    int32_t on_message(intptr_t a, intptr_t, intptr_t) override {
        note("message " + std::to_string(a));
        return static_cast<int32_t>(a) + 1;
    }
    int32_t on_post(void* record, intptr_t a) override {
        // A record starts with its message code.
        note("post " + std::to_string(a) +
             (record ? " code " + std::to_string(*static_cast<const int32_t*>(record)) : std::string()));
        return 7;
    }
};

}  // namespace

QEL_EXPORT_MODULE(recording_module)
