#pragma once

#include <cstdint>
#include <string>

namespace qel::callpad {

// The relay (STUN/TURN) setting "[video@audio@]host:port": route policies 1 to 5 (3 when absent
// or 0), the relay's host and port, and the user name the relay knows the client by (the whole
// address text).
struct relay_setting {
    uint16_t video_policy = 3;
    uint16_t audio_policy = 3;
    std::wstring host;
    uint16_t port = 0;
    std::wstring user;
};

relay_setting parse_relay_setting(const std::wstring& text);

// Where the 16-character run of the relay password starts in the user's MD5 hex digits: a value
// installed with the program ("relay"/"password_run" of "callpad.ini" in the program folder,
// default 8), which the local service reads when it provisions its relay. A shared scheme, not a
// secret: it only spares the relay a table of passwords.
constexpr unsigned default_password_run = 8;
unsigned relay_password_run(const std::wstring& program_folder);

// The relay password of a user name: the MD5 of its bytes as 32 lower-case hex digits, the 16
// characters from `run` (0 to 16) of those, in standard Base64 (24 characters).
std::string relay_password(const std::string& user, unsigned run);

}  // namespace qel::callpad
