#pragma once

#include <cstdint>

#include "interface/interface_base.h"
#include "interface/module_ids.h"

// The web meeting plug-in ("idll.webmeet.dll"): the web meeting steps of the launcher library for
// the browser's page functions, on the UI thread. Declaration order is slot order. Every operation
// returns a code of the launcher's one table (webapi/result_codes.h), 1 meaning success.
namespace qel::webmeet {

class Iwebmeet : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::Iwebmeet;

    // Fetches the task data of the meeting `session` and waits for its result.
    virtual int32_t Startwebmeet(const wchar_t* session) = 0;
    // `setup` gets the client state (1 update, 2 install, 3 current, 4 manual setup).
    virtual int32_t CheckClientInstall(int32_t* setup) = 0;
    // `setup` gets the platform (1 64-bit, 2 32-bit, 3 older system).
    virtual int32_t CheckVirtualPrinterInstall(int32_t* setup) = 0;
    // 101 when the meeting asks for a password.
    virtual int32_t CheckPassword() = 0;
    // Starts the client and hands it the meeting.
    virtual int32_t Joinwebmeet(const wchar_t* password) = 0;
    // The whole sequence: start, the two checks, the password question, the join.
    virtual int32_t JoinVideoConf(const wchar_t* session, const wchar_t* password, int32_t* setup) = 0;
    // The last code of a result message; 5 before the first.
    virtual int32_t get_state() = 0;
};

}  // namespace qel::webmeet
