#pragma once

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
};

}  // namespace qel::callpad
