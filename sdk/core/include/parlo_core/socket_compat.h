#pragma once

// The calls the SDK's socket code is written against. On Linux they are the native calls, and no
// socket library has to be started before the first socket.
#include <fcntl.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#define PARLO_GETTIMEOFDAY ::gettimeofday
#define PARLO_USLEEP ::usleep
#define PARLO_FCNTL ::fcntl
#define PARLO_POLL ::poll

namespace parlo::network::windows {

// Started the socket library once per process where one must be started; nothing to do here.
class TWinsockSingleton {
public:
    static void create() {}
};

}  // namespace parlo::network::windows
