/*
 * Checks that an account held by another process stops a login here, and that it is free again
 * once the holder ends. other_copy runs a real holder process for the length of a scope, while
 * process_mutex gets the sid, the signed-in user and optionally the service through callables.
 * IsUserLogging and begin_login then show what this process sees. Tests that take mutexes build an
 * install_tree first, so it is destroyed after the objects holding them.
 */
#include "ferlo_host/process_mutex.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>

#include "framework/text.h"
#include "install_tree.h"

using namespace ferlo;

namespace {

// Another process holding one of an account's mutexes until the object goes.
class other_copy {
public:
    // The command runs through a shell. The single quotes keep the "|" in a service text from
    // acting as a pipe, so neither the account nor the service may contain a single quote.
    other_copy(const std::string& mode, const std::string& account, const std::string& service = "") {
        pipe_ = popen((std::string(LOGIN_HOLDER) + " " + mode + " 7 '" + account + "'" +
                       (service.empty() ? "" : " '" + service + "'"))
                          .c_str(),
                      "r");
        int pid = 0;
        // Blocks until the holder prints its line or ends, so no sleep is needed before the
        // checks. The pid has to come from the holder because popen does not return one. Without a
        // readable line pid_ stays 0 and ready() is false.
        if (pipe_ && std::fscanf(pipe_, "ready %d", &pid) == 1) pid_ = pid;
    }
    ~other_copy() { stop(); }
    bool ready() const { return pid_ > 0; }
    // The signal goes first because pclose waits for the child to end; the other way round it
    // would wait for a holder nobody has told to stop. Clearing both members makes a second call,
    // such as the destructor's, do nothing.
    void stop() {
        if (pid_ > 0) kill(pid_, SIGTERM);
        if (pipe_) pclose(pipe_);
        pipe_ = nullptr;
        pid_ = 0;
    }

private:
    FILE* pipe_ = nullptr;
    int pid_ = 0;
};

// The user is read through the pointer at each call, so a test can change it after building the
// mutexes, and it must outlive them. The sid "7" matches the one other_copy passes to the holder.
process_mutex make_mutexes(signed_in_user* user) {
    return process_mutex([] { return std::wstring(L"7"); }, [user] { return *user; });
}

}  // namespace

// Another copy logging in the account, or signed in with it: this one stops until that copy ends.
TEST(ProcessMutex, SecondCopyOfTheSameAccountStops) {
    install_tree tree;
    signed_in_user user;
    process_mutex mutexes = make_mutexes(&user);
    for (const char* mode : {"logging", "login"}) {
        SCOPED_TRACE(mode);
        {
            // The braces bound the holder's life: its destructor returns only after the process
            // has ended, so the checks behind them need no waiting.
            other_copy first(mode, "alice@corp");
            ASSERT_TRUE(first.ready());
            EXPECT_TRUE(mutexes.IsUserLogging(L"alice@corp"));
            EXPECT_EQ(begin_login(mutexes, L"alice@corp"), login_gate::already_signed_in);
            EXPECT_FALSE(mutexes.IsUserLogging(L"bob"));
            // The two modes use different names, logging_name and login_name, so taking the
            // logging mutex is expected to fail only against a holder in logging mode.
            if (std::string(mode) == "logging") {
                EXPECT_FALSE(mutexes.SetUserLogging(L"alice@corp")) << "the login stops without the mutex";
            }
        }
        EXPECT_FALSE(mutexes.IsUserLogging(L"alice@corp")) << "the other copy has ended";
        EXPECT_EQ(begin_login(mutexes, L"alice@corp"), login_gate::proceed);
        // Gives back what the successful begin_login took, so the next mode starts with nothing
        // held by this process.
        mutexes.ReleaseUserLogging();
    }
    // An empty account gets its own answer, refused, and is not reported as signed in elsewhere.
    EXPECT_EQ(begin_login(mutexes, L""), login_gate::refused);
}

// The same account of another service (another checkout's local service, another installation's)
// is another account: a copy signed in there holds nothing here. A copy of the same service still
// stops, and the service is what the data folder's web_srv.ini names for signing in.
TEST(ProcessMutex, TheSameAccountOfAnotherServiceIsNotHeld) {
    install_tree tree;
    const std::wstring data = (tree.root() / "data/").wstring();
    std::filesystem::create_directories(tree.root() / "data");
    const auto write_service = [&](int im_port) {
        // The stream is a temporary: it truncates the old file and closes at the end of the
        // statement, so sign_in_service reads the complete new text.
        std::ofstream(tree.root() / "data/web_srv.ini")
            << "[client_data_config]\nlgs_addr=127.0.0.1\nlgs_port=5001\nim_addr=127.0.0.1\nim_port=" << im_port
            << "\n";
    };
    write_service(6001);
    const std::wstring first = sign_in_service(data);
    write_service(6002);
    const std::wstring second = sign_in_service(data);
    // The four values are joined in order with "|" after each one, so a different im_port alone
    // makes another service.
    EXPECT_EQ(first, L"127.0.0.1|5001|127.0.0.1|6001|");
    EXPECT_NE(first, second);
    EXPECT_EQ(sign_in_service((tree.root() / "nowhere/").wstring()), L"") << "no file: one namespace";

    signed_in_user user{1001, L"demo", L""};
    for (const char* mode : {"logging", "login"}) {
        SCOPED_TRACE(mode);
        other_copy elsewhere(mode, "demo", qel::kx::utility::wide_to_utf8(first));
        ASSERT_TRUE(elsewhere.ready());
        // Differs from `same` below only in its service. That shows the service is part of what
        // identifies a held account.
        process_mutex here([] { return std::wstring(L"7"); }, [&user] { return user; },
                           [&second] { return second; });
        EXPECT_FALSE(here.IsUserLogging(L"demo")) << "signed in at another service";
        EXPECT_EQ(begin_login(here, L"demo"), login_gate::proceed);
        here.ReleaseUserLogging();
        process_mutex same([] { return std::wstring(L"7"); }, [&user] { return user; },
                           [&first] { return first; });
        EXPECT_TRUE(same.IsUserLogging(L"demo")) << "the same service still sees it";
        EXPECT_EQ(begin_login(same, L"demo"), login_gate::already_signed_in);
    }
}

TEST(ProcessMutex, ChangedIdentifierReleasesTheOldMutex) {
    install_tree tree;
    signed_in_user user{1001, L"alice", L"13800000000"};
    process_mutex mutexes = make_mutexes(&user);
    // A second object in the same process is enough as an observer: a mutex held through `mutexes`
    // is visible to it.
    process_mutex probe = make_mutexes(&user);
    mutexes.SetUserLogin();
    for (const wchar_t* id : {L"1001", L"alice", L"13800000000"}) EXPECT_TRUE(probe.IsUserLogging(id)) << id;
    user.first_id = L"alice2";
    // The first call held one mutex for each of the three identifiers. This one lets "alice" go,
    // takes "alice2" and keeps "1001", so an account changed while signed in leaves no stale name
    // behind.
    mutexes.SetUserLogin();
    EXPECT_FALSE(probe.IsUserLogging(L"alice"));
    EXPECT_TRUE(probe.IsUserLogging(L"alice2"));
    EXPECT_TRUE(probe.IsUserLogging(L"1001"));
    mutexes.ReleaseAllProcessMutex();
    EXPECT_FALSE(probe.IsUserLogging(L"1001"));
    EXPECT_FALSE(probe.IsUserLogging(L"alice2"));
}

// The digests are fixed values because two copies that built the names differently would not see
// each other's mutexes.
TEST(ProcessMutex, NamesAreTheDigestOfSidAndAccountInUtf16) {
    signed_in_user user;
    process_mutex mutexes = make_mutexes(&user);
    // MD5 of the UTF-16LE bytes of "7Logging_a" and of "7a".
    EXPECT_EQ(mutexes.logging_name(L"a"), L"fede346ba32dd3414ca1bf9874aecfcd");
    EXPECT_EQ(mutexes.login_name(L"a"), L"6081f0f79ca208f275f4469e4cb3ed95");
}
