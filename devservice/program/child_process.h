#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Starting and stopping the Debian programs the local service runs beside itself (kamailio,
// turnserver, turnutils_peer, nginx, the crash-log server).
namespace devservice {

std::string read_file(const std::string& path);
// `name` from /usr/sbin or /usr/bin when it is there (a user's PATH may lack them), else the name.
std::string tool(const char* name);
// Starts `arguments` in a process group of its own with standard input from `input` (-1:
// /dev/null) and output to `output`; -1 when it cannot be started.
// The program blocks SIGTERM for its own sigwait: the child gets an open mask and default
// handlers, or it could not be stopped. The child gets SIGTERM when the calling thread ends, the
// service's end however it comes (a crash, SIGKILL), so no program outlives it holding its ports:
// call it from a thread that lives as long as the program should. A program that changes its own
// user loses that signal.
pid_t spawn(const std::vector<std::string>& arguments, int input, const std::string& output);
// How long a helper program is given to end on SIGTERM before SIGKILL.
inline constexpr std::chrono::milliseconds helper_stop_grace{3000};
// SIGTERM, then after `grace` SIGKILL to the whole group; reaps the process.
void stop_group(pid_t pid, std::chrono::milliseconds grace);
// Waits up to about five seconds for a started program to be `ready`: true once it is, false when
// it ended first (`pid` is then -1, reaped) or did not get ready in time.
bool wait_until_ready(pid_t& pid, const std::function<bool()>& ready);
// Whether something accepts TCP connections on 127.0.0.1:`port`.
bool accepts_connections(std::uint16_t port);

}  // namespace devservice
