#pragma once

#include <cstdint>

#include "interface/containers.h"
#include "interface/interface_base.h"

namespace qel::callpad {

// The phone and video call plug-in ("icallpad" of "idll.callpad.dll"): the phone window, calls
// to numbers and the SIP line it keeps registered with the service. A process-wide object:
// `release` does nothing and a query adds no reference.
class icallpad : public qel::kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"icallpad";

    // Shows the phone window.
    virtual void show_phone_window() {}
    // A call to each number (the keys of a map number -> name, as the member picker returns it)
    // but the signed-in user's own; 0 for an empty map, else non-zero. A module without it calls
    // nobody.
    virtual int32_t call_numbers(kx::istr2str_map* /*numbers*/) { return 0; }
    // Shows the phone window and starts a voice call to the number.
    virtual void voice_call(const wchar_t* number) = 0;
    // The same for a video call.
    virtual void video_call(const wchar_t* number) = 0;
    // Takes the SIP line down; false when it was not registered.
    virtual bool un_register() = 0;
    // Registers the SIP line again with the current settings: 0 registered, 1 refused, -1 no SIP
    // user agent or already registered.
    virtual int32_t register_user() = 0;
    // The calls in progress; none for a module without them.
    virtual int32_t get_active_call_count() { return 0; }
    // A new map (number -> name, the caller's reference) of the voice calls in progress; false
    // for a module without them.
    virtual bool get_active_calls(kx::istr2str_map** /*out*/) { return false; }
    // Shows the phone window on its settings page of that index.
    virtual void show_page(int32_t /*page*/) {}
};

}  // namespace qel::callpad
