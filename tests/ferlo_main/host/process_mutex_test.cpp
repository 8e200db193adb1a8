#include "ferlo_host/process_mutex.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <signal.h>

#include "install_tree.h"

using namespace ferlo;

namespace {

// Another process holding one of an account's mutexes until the object goes.
class other_copy {
public:
    other_copy(const std::string& mode, const std::string& account) {
        pipe_ = popen((std::string(LOGIN_HOLDER) + " " + mode + " 7 '" + account + "'").c_str(), "r");
        int pid = 0;
        if (pipe_ && std::fscanf(pipe_, "ready %d", &pid) == 1) pid_ = pid;
    }
    ~other_copy() { stop(); }
    bool ready() const { return pid_ > 0; }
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
            other_copy first(mode, "alice@corp");
            ASSERT_TRUE(first.ready());
            EXPECT_TRUE(mutexes.IsUserLogging(L"alice@corp"));
            EXPECT_EQ(begin_login(mutexes, L"alice@corp"), login_gate::already_signed_in);
            EXPECT_FALSE(mutexes.IsUserLogging(L"bob"));
            if (std::string(mode) == "logging") {
                EXPECT_FALSE(mutexes.SetUserLogging(L"alice@corp")) << "the login stops without the mutex";
            }
        }
        EXPECT_FALSE(mutexes.IsUserLogging(L"alice@corp")) << "the other copy has ended";
        EXPECT_EQ(begin_login(mutexes, L"alice@corp"), login_gate::proceed);
        mutexes.ReleaseUserLogging();
    }
    EXPECT_EQ(begin_login(mutexes, L""), login_gate::refused);
}

TEST(ProcessMutex, ChangedIdentifierReleasesTheOldMutex) {
    install_tree tree;
    signed_in_user user{1001, L"alice", L"13800000000"};
    process_mutex mutexes = make_mutexes(&user);
    process_mutex probe = make_mutexes(&user);
    mutexes.SetUserLogin();
    for (const wchar_t* id : {L"1001", L"alice", L"13800000000"}) EXPECT_TRUE(probe.IsUserLogging(id)) << id;
    user.first_id = L"alice2";
    mutexes.SetUserLogin();
    EXPECT_FALSE(probe.IsUserLogging(L"alice"));
    EXPECT_TRUE(probe.IsUserLogging(L"alice2"));
    EXPECT_TRUE(probe.IsUserLogging(L"1001"));
    mutexes.ReleaseAllProcessMutex();
    EXPECT_FALSE(probe.IsUserLogging(L"1001"));
    EXPECT_FALSE(probe.IsUserLogging(L"alice2"));
}

TEST(ProcessMutex, NamesAreTheDigestOfSidAndAccountInUtf16) {
    signed_in_user user;
    process_mutex mutexes = make_mutexes(&user);
    // MD5 of the UTF-16LE bytes of "7Logging_a" and of "7a".
    EXPECT_EQ(mutexes.logging_name(L"a"), L"fede346ba32dd3414ca1bf9874aecfcd");
    EXPECT_EQ(mutexes.login_name(L"a"), L"6081f0f79ca208f275f4469e4cb3ed95");
}
