// A log component for the fixture tree: every log object writes its lines to the record.
#include <cwchar>
#include <string>

#include "framework/text.h"
#include "interface/dll_object_base.h"
#include "interface/ilog.h"
#include "interface/module_exports.h"
#include "record.h"

namespace {

std::string narrow(const wchar_t* text) {
    return qel::kx::utility::wide_to_utf8(text ? text : L"");
}

class recording_log : public qel::kx::ilog {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"ilog"; }
    bool set_config(const qel::kx::log_settings*) override { return true; }
    // Both write forms record the argument named text and drop the others, so lines from different
    // log objects cannot be told apart in the record.
    bool write_text(int32_t, const wchar_t* text, int32_t) override { return note(text); }
    bool write(int32_t, const wchar_t*, int32_t, const wchar_t* text, int32_t) override { return note(text); }
    // True for any argument, so a caller that asks first does not hold back its lines.
    bool is_enabled(int32_t) override { return true; }
    bool set_global_config(const qel::kx::log_settings*, const wchar_t*) override { return true; }
    bool init(const wchar_t* section, const wchar_t*) override {
        record_line("log init " + narrow(section));
        return true;
    }
    bool init_global(const wchar_t* section, const wchar_t*) override {
        record_line("log init_global " + narrow(section));
        return true;
    }

private:
    // Returns true so that the write methods can hand its result straight on. A null text becomes
    // a bare "log: " line.
    static bool note(const wchar_t* text) {
        record_line("log: " + narrow(text));
        return true;
    }
};

class log_module : public qel::kx::dll_object_base {
public:
    log_module() : dll_object_base(L"log.dll") {}
    ~log_module() override { record_line("log.dll destroyed"); }
    // Creates a new log object for each successful query instead of sharing one. The module keeps
    // no pointer to it, so there is no add_ref: the object's first reference belongs to the
    // caller, who has to release it.
    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || !name || std::wcscmp(name, L"ilog") != 0) return false;
        *out = static_cast<qel::kx::ilog*>(new recording_log);
        return true;
    }
    int32_t on_message(intptr_t a, intptr_t, intptr_t) override {
        record_line("log.dll message " + std::to_string(a));
        return 0;
    }
};

}  // namespace

QEL_EXPORT_CREATE_OBJ_PER_CALL(log_module)
