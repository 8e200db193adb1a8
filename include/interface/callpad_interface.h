#pragma once

#include "interface/containers.h"
#include "interface/interface_base.h"

namespace qel::callpad {

// The phone and video call plug-in ("icallpad" of "idll.callpad.dll"): calls to a number and
// the SIP line it keeps registered with the service.
class icallpad : public qel::kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"icallpad";

    // Shows the phone window and starts a voice call to the number.
    virtual void voice_call(const wchar_t* number) = 0;
    // The same for a video call.
    virtual void video_call(const wchar_t* number) = 0;
    // Takes the SIP line down.
    virtual void un_register() = 0;
    // Registers the SIP line again with the current settings.
    virtual void register_user() = 0;
    // A call to each number of the map (number text -> name); a module without it calls nobody.
    virtual void call_numbers(kx::istr2str_map* /*numbers*/) {}
    // The calls in progress; none for a module without them.
    virtual int32_t get_active_call_count() { return 0; }
    // A new map (number -> name, the caller's reference) of the calls in progress, or null.
    virtual kx::istr2str_map* get_active_calls() { return nullptr; }
    // The phone window, made on first use, in front; nothing in a module without it.
    virtual void show_phone_window() {}
};

}  // namespace qel::callpad
