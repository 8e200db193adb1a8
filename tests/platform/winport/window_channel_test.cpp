/*
 * Tests messages sent between processes over Unix sockets, and the listing of running processes. A
 * channel test moves the runtime folder to a temporary one, takes a handle, opens an endpoint
 * under it, sends to that handle and compares what the receiver saw and answered. An endpoint
 * shows up as a socket file whose name carries class name, process id and handle, and the listing
 * works from those files. Children are forked for what one process cannot show alone: an owner
 * that has ended, a peer of another user, or a given program running.
 */
#include "winport/window_channel.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <grp.h>
#include <gtest/gtest.h>
#include <set>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hang_guard.h"
#include "temp_folder.h"
#include "winport/process_walk.h"

namespace {

// Asks for a fresh list on each call. The test of ended processes also relies on the listing
// itself to remove their files.
std::optional<winport::ChannelEndpoint> endpoint_of(uint32_t handle) {
    for (const auto& endpoint : winport::list_channel_endpoints()) {
        if (endpoint.handle == handle) return endpoint;
    }
    return std::nullopt;
}

uint32_t new_handle() {
    const auto handle = winport::allocate_channel_handle();
    // Not an ASSERT, which cannot be used in a function that returns a value; after a failure the
    // caller goes on with handle 0.
    EXPECT_TRUE(handle.has_value());
    return handle.value_or(0);
}

TEST(WindowChannel, HandlesAreUniqueCarryTheirBitAndTheFolderIsPrivate) {
    TempFolder runtime("XDG_RUNTIME_DIR");
    std::set<uint32_t> seen;
    // No endpoint is opened for these handles, so they must differ even though nothing is using
    // the earlier ones.
    for (int i = 0; i < 50; ++i) {
        const uint32_t handle = new_handle();
        EXPECT_NE(handle & winport::kChannelHandleBit, 0u);
        EXPECT_TRUE(seen.insert(handle).second) << handle;
    }
    struct stat info {};
    ASSERT_EQ(::stat((runtime.path() / "mirvo/windows").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(WindowChannel, MessageRunsTheReceiverAndReturnsItsAnswerUntilTheEndpointCloses) {
    TempFolder runtime("XDG_RUNTIME_DIR");
    const uint32_t handle = new_handle();
    std::atomic<int> calls{0};
    // A plain object can be read after a send, because the send returns only with the answer,
    // which the receiver gives after filling it in.
    winport::ChannelMessage received;
    ASSERT_TRUE(
        winport::open_channel_endpoint(L"ferlo main/界", handle, [&](const winport::ChannelMessage& message) {
            received = message;
            ++calls;
            // Size and tag are both packed into the answer: 2060 bytes with tag 77 give -2060077.
            // The negative number also shows that the sign survives the way back.
            return static_cast<int64_t>(message.bytes.size()) * -1000 - static_cast<int64_t>(message.tag);
        }));

    const auto listed = endpoint_of(handle);
    ASSERT_TRUE(listed.has_value());
    // A slash cannot be part of a file name, so the class name has to be encoded for the socket
    // file and decoded again by the listing.
    EXPECT_EQ(listed->class_name, L"ferlo main/界");
    EXPECT_EQ(listed->pid, ::getpid());

    // Sizes around the receiver's reading pieces, the empty message and the largest one.
    for (const std::size_t size : {std::size_t{0}, std::size_t{2060}, std::size_t{4096}, std::size_t{4097},
                                   std::size_t{winport::kChannelMaxBytes}}) {
        winport::ChannelMessage message;
        message.sender = 0x40000123u;
        message.tag = 77;
        message.bytes.resize(size);
        // As 7 is odd, the pattern runs through all 256 byte values before it repeats, so a piece
        // that arrives a few bytes off does not compare equal.
        for (std::size_t i = 0; i < size; ++i) message.bytes[i] = static_cast<unsigned char>(i * 7);
        const auto answer = winport::send_channel_message(handle, message);
        ASSERT_TRUE(answer.has_value()) << size;
        EXPECT_EQ(*answer, static_cast<int64_t>(size) * -1000 - 77);
        EXPECT_EQ(received.sender, 0x40000123u);
        EXPECT_EQ(received.bytes, message.bytes) << size;
    }

    winport::ChannelMessage too_long;
    too_long.bytes.resize(winport::kChannelMaxBytes + 1);
    EXPECT_FALSE(winport::send_channel_message(handle, too_long).has_value());
    // One call for each of the five sizes: the message that was one byte too long never reached
    // the receiver.
    EXPECT_EQ(calls.load(), 5);

    winport::close_channel_endpoint(handle);
    EXPECT_FALSE(endpoint_of(handle).has_value());
    EXPECT_FALSE(winport::send_channel_message(handle, {}).has_value());
}

// A process about to end waits while a message is being answered, and no longer once the answer
// was written.
TEST(WindowChannel, TheWaitForAnswersLastsUntilTheAnswerInProgressWasWritten) {
    TempFolder runtime("XDG_RUNTIME_DIR");
    const uint32_t handle = new_handle();
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    ASSERT_TRUE(winport::open_channel_endpoint(L"ferlo_login", handle, [&](const winport::ChannelMessage&) {
        // A promise can be set only once, so this receiver is good for a single message.
        entered.set_value();
        released.wait();
        return int64_t{10};
    }));
    // Not at once: an earlier case's endpoint thread may still be between the answer it wrote,
    // which its sender has read, and counting that answer done.
    EXPECT_TRUE(winport::wait_for_channel_answers(std::chrono::seconds(10))) << "nothing accepted yet";

    // The send blocks until the answer comes, so it needs a thread of its own; on this one the
    // release below would never be reached.
    auto answer =
        std::async(std::launch::async, [handle] { return winport::send_channel_message(handle, {}); });
    entered.get_future().wait();
    // The receiver is known to be inside its call by now, so a wait of no length must report an
    // answer still owed.
    EXPECT_FALSE(winport::wait_for_channel_answers(std::chrono::milliseconds(0)));
    release.set_value();
    EXPECT_TRUE(winport::wait_for_channel_answers(std::chrono::seconds(10)));
    EXPECT_EQ(answer.get(), std::optional<int64_t>(10));
    winport::close_channel_endpoint(handle);
}

// Binds a socket file in the channel's folder and leaves it there, as a process that ended would.
std::filesystem::path leave_socket(const std::filesystem::path& runtime, const std::string& name) {
    const auto path = runtime / "mirvo/windows" / name;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Closing a bound socket does not remove its file, which is what leaves the file behind. The
    // socket never listens.
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    return path;
}

// Files of ended processes go, whether their socket listened or was still bound under the name
// with a leading dot; such a not yet listening socket of a live process stays and is not listed.
TEST(WindowChannel, EndpointsOfEndedProcessesAreNotListedAndTheirFilesGo) {
    TempFolder runtime("XDG_RUNTIME_DIR");
    new_handle();  // makes the folder
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // The child has been reaped, so its number belongs to no process; before the waitpid it would
    // still have been held by the ended child.
    const std::string ended = std::to_string(child);
    const std::string alive = std::to_string(::getpid());
    // The last part of a name is the handle in hexadecimal, so 40000fff stands for 0x40000fff. The
    // second and third names differ in whether the process lives, which alone decides whether a
    // dotted file stays.
    const struct {
        std::string name;
        uint32_t handle;
        bool stays;
    } cases[] = {
        {"ferlo_main." + ended + ".40000fff", 0x40000fffu, false},
        {".ferlo_main." + ended + ".40000ffe", 0x40000ffeu, false},
        {".ferlo_main." + alive + ".40000ffd", 0x40000ffdu, true},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const auto path = leave_socket(runtime.path(), entry.name);
        // Has to come before the check of the file, because it is the listing that clears away
        // what ended processes left.
        EXPECT_FALSE(endpoint_of(entry.handle).has_value());
        EXPECT_EQ(std::filesystem::exists(path), entry.stays);
    }
}

// A peer of another user who could reach the socket (a folder opened up by mistake) gets no
// answer and the receiver never runs.
TEST(WindowChannel, PeerOfAnotherUserIsDropped) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to switch a child to another user";
    TempFolder runtime("XDG_RUNTIME_DIR");
    const uint32_t handle = new_handle();
    std::atomic<int> calls{0};
    ASSERT_TRUE(winport::open_channel_endpoint(L"ferlo_main", handle, [&](const winport::ChannelMessage&) {
        ++calls;
        return int64_t{1};
    }));
    const auto folder = runtime.path() / "mirvo/windows";
    std::string socket_path;
    // The file's name is looked up and not rebuilt here; only one endpoint is open in this folder,
    // so there is one socket to find.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_socket()) socket_path = entry.path().string();
    }
    ASSERT_FALSE(socket_path.empty());
    // Another user needs search permission on each folder and write permission on the socket to
    // connect. Without this the child would stop at the connect with status 4, and the receiver's
    // own check of the peer would not be put to the test.
    for (const auto& path : {runtime.path(), runtime.path() / "mirvo", folder}) ::chmod(path.c_str(), 0755);
    ::chmod(socket_path.c_str(), 0777);

    // The child makes only system calls: the parent has threads.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket_path.c_str());
    // Filled in before the fork, like the address, so the child has nothing to allocate.
    unsigned char header[20] = {'M', 'W', 'C', '1'};
    const pid_t child = ::fork();
    if (child == 0) {
        // The order matters: groups first, then the group id, the user id last, because once root
        // is given up the process may no longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
            ::setresuid(65534, 65534, 65534) != 0) {
            ::_exit(3);
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(4);
        // The receiver may already have dropped the link: no SIGPIPE for the child.
        if (::send(fd, header, sizeof header, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof header))
            ::_exit(0);
        // Only a complete answer of eight bytes counts as answered. A link closed by the receiver
        // makes the read return 0 or fail, and both end in status 0.
        unsigned char answer[8];
        ::_exit(::read(fd, answer, sizeof answer) == 8 ? 1 : 0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered, 3: could not switch users, 4: could not connect";
    EXPECT_EQ(calls.load(), 0);

    // The same message from this user is answered.
    EXPECT_EQ(winport::send_channel_message(handle, {}).value_or(0), 1);
    winport::close_channel_endpoint(handle);
}

// Whether the child has come to run `program`: once its program link names it.
bool runs_program(pid_t child, const std::filesystem::path& program) {
    // Between fork and exec the child still runs the test program, so a search for the copied
    // program could miss it; callers wait here first.
    return hang_guard::poll_until(
        [&] {
            for (const auto& image : winport::list_process_images())
                if (image.pid == child && image.program_path == program.wstring()) return true;
            return false;
        },
        std::chrono::seconds(5), std::chrono::milliseconds(1));
}

TEST(ProcessWalk, FindsTheProcessesOfAProgramByItsResolvedPathExactly) {
    TempFolder folder;
    const auto program = folder.path() / "Mirvo.exe";
    // A private copy has a path that no other process on the machine runs, and its process simply
    // stays alive until it is killed.
    std::filesystem::copy_file("/bin/sleep", program);
    std::filesystem::create_symlink(program, folder.path() / "link");
    const pid_t child = ::fork();
    // A successful exec does not return, so 127 is reached only when it failed. The 30 seconds
    // limit how long a child stays if an assertion ends the test before the kill.
    if (child == 0) {
        ::execl(program.c_str(), "Mirvo.exe", "30", nullptr);
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    ASSERT_TRUE(runs_program(child, program));

    struct Case {
        std::filesystem::path asked;
        bool found;
    };
    // A link is resolved to the program before comparing. Other letter case finds nothing, and
    // neither does a name that is only the beginning of the real one.
    for (const auto& [asked, found] :
         {Case{program, true}, Case{folder.path() / "link", true}, Case{folder.path() / "mirvo.exe", false},
          Case{folder.path() / "Mirvo", false}}) {
        bool seen = false;
        for (const auto& image : winport::processes_running(asked.wstring())) {
            seen |= image.pid == child;
            EXPECT_EQ(image.owner, ::geteuid());
        }
        EXPECT_EQ(seen, found) << asked;
    }
    // The caller itself is never in the answer.
    for (const auto& image :
         winport::processes_running(std::filesystem::read_symlink("/proc/self/exe").wstring())) {
        EXPECT_NE(image.pid, ::getpid());
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST(ProcessWalk, ASessionsProcessesAreThisUsersStartedUnderItsRuntimeFolder) {
    TempFolder folder;
    const auto program = folder.path() / "mirvo_update";
    std::filesystem::copy_file("/bin/sleep", program);
    const char* own_folder = std::getenv("XDG_RUNTIME_DIR");
    const std::string own = own_folder ? own_folder : "";
    struct Case {
        std::string environment;  // the child's XDG_RUNTIME_DIR setting for env(1)
        bool in_session;
    };
    // The folder setting is compared as text: with /run/user/1000 as the test's own, the same path
    // with a slash added names the same folder but is not in the session. If the test has no
    // setting itself, removing the variable would make no difference, so the last row names
    // another folder instead.
    const Case cases[] = {
        {"XDG_RUNTIME_DIR=" + own, true},
        {"XDG_RUNTIME_DIR=" + (folder.path() / "other").string(), false},
        {"XDG_RUNTIME_DIR=" + own + "/", false},
        {own.empty() ? "XDG_RUNTIME_DIR=/run/elsewhere" : "-u", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.environment);
        const pid_t child = ::fork();
        if (child == 0) {
            // env replaces itself with the program and does not start a child for it, so the
            // process id stays the one that fork returned.
            if (row.environment == "-u")
                ::execl("/usr/bin/env", "env", "-u", "XDG_RUNTIME_DIR", program.c_str(), "30", nullptr);
            else
                ::execl("/usr/bin/env", "env", row.environment.c_str(), program.c_str(), "30", nullptr);
            ::_exit(127);
        }
        ASSERT_GT(child, 0);
        // Until env has started the program, the child may still have this test's own environment
        // and be counted to the session, so the list is taken only afterwards.
        ASSERT_TRUE(runs_program(child, program));
        bool seen = false;
        for (const auto& image : winport::session_process_images()) seen |= image.pid == child;
        EXPECT_EQ(seen, row.in_session);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
}

}  // namespace
