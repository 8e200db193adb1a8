#pragma once

#include "interface/callpad_interface.h"

namespace qel::callpad {

class callpad_plugin;

// icallpad: every operation goes to the plug-in object or its session manager. A process-wide
// object: `release` does nothing and queries add no reference.
class callpad_impl final : public icallpad {
public:
    explicit callpad_impl(callpad_plugin& plugin) : plugin_(plugin) {}

    void release() override {}
    int32_t add_ref() override { return 1; }
    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override { return interface_name; }

    void show_phone_window() override;
    int32_t call_numbers(kx::istr2str_map* numbers) override;
    void voice_call(const wchar_t* number) override;
    void video_call(const wchar_t* number) override;
    bool un_register() override;
    int32_t register_user() override;
    int32_t get_active_call_count() override;
    bool get_active_calls(kx::istr2str_map** out) override;
    void show_page(int32_t page) override;

private:
    callpad_plugin& plugin_;
};

}  // namespace qel::callpad
