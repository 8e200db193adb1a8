/*
 * Finds out whether a loopback port can be bound by binding a throwaway socket to it and closing
 * that socket again, so the result holds for that moment only and nothing stays reserved for the
 * caller.
 */
#include "local_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devservice {

std::uint16_t bindable_port(int type, std::uint16_t port) {
    const int probe = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (probe == -1) return 0;
    if (type == SOCK_STREAM) {
        const int on = 1;
        setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    std::uint16_t found = 0;
    // getsockname overwrites the requested address with the bound one: a request for 0 comes back
    // as the kernel's pick, one for 8080 as 8080. A failure of either call leaves `found` at 0.
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        found = ntohs(address.sin_port);
    close(probe);
    return found;
}

bool port_free_for(const char* program, int type, std::uint16_t port, std::string& error) {
    if (bindable_port(type, port) != 0) return true;
    error = std::string(program) + "'s port 127.0.0.1:" + std::to_string(port) +
            " is held by another program (one left from an earlier run?)";
    return false;
}

}  // namespace devservice
