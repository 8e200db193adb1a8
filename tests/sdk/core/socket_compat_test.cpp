/*
 * Runs the socket, poll and time macros against a real local socket pair and checks the effects.
 */
#include "parlo_core/socket_compat.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

TEST(SocketCompat, NativeCallsBehindTheMacros) {
    parlo::network::windows::TWinsockSingleton::create();
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const int flags = PARLO_FCNTL(pair[0], F_GETFL, 0);
    // F_SETFL replaces the status flags as a whole, so the old ones are read first and combined.
    ASSERT_EQ(PARLO_FCNTL(pair[0], F_SETFL, flags | O_NONBLOCK), 0);
    EXPECT_NE(PARLO_FCNTL(pair[0], F_GETFL, 0) & O_NONBLOCK, 0);

    pollfd entry{pair[0], POLLIN, 0};
    EXPECT_EQ(PARLO_POLL(&entry, 1, 0), 0);
    ASSERT_EQ(::write(pair[1], "x", 1), 1);
    EXPECT_EQ(PARLO_POLL(&entry, 1, 1000), 1);
    EXPECT_NE(entry.revents & POLLIN, 0);

    timeval before{}, after{};
    EXPECT_EQ(PARLO_GETTIMEOFDAY(&before, nullptr), 0);
    EXPECT_EQ(PARLO_USLEEP(1000), 0);
    EXPECT_EQ(PARLO_GETTIMEOFDAY(&after, nullptr), 0);
    // Microseconds restart at each full second, so both parts are joined before comparing.
    EXPECT_GE((after.tv_sec - before.tv_sec) * 1000000 + (after.tv_usec - before.tv_usec), 1000);
    ::close(pair[0]);
    ::close(pair[1]);
}
