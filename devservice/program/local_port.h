#pragma once

#include <cstdint>
#include <string>

// The ports of 127.0.0.1 the helper programs of the local service listen on.
namespace devservice {

// Binds a socket of `type` (SOCK_DGRAM or SOCK_STREAM) to 127.0.0.1:`port` and lets it go: the
// port it got (the kernel's pick for 0), 0 when another socket holds it. The stream probe reuses
// addresses, so a closing connection (TIME_WAIT) does not hold a TCP port, only a listener does.
std::uint16_t bindable_port(int type, std::uint16_t port);
// Whether `program` can listen on 127.0.0.1:`port`; else `error` says another program holds it. A
// program started on a held port may share it (address reuse) or keep retrying, while whatever
// holds it answers in its place.
bool port_free_for(const char* program, int type, std::uint16_t port, std::string& error);

}  // namespace devservice
