// A second copy of the host for the account-mutex tests: takes the login-in-progress mutex
// ("logging") or the logged-in mutex ("login") of an account, at the service a fourth argument
// names (none: the machine's one namespace), prints "ready <pid>" and waits to be killed.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "ferlo_host/process_mutex.h"
#include "framework/text.h"

using namespace ferlo;

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) return 2;
    const std::wstring sid = qel::kx::utility::utf8_to_wide(argv[2]);
    const std::wstring account = qel::kx::utility::utf8_to_wide(argv[3]);
    const std::wstring service = argc == 5 ? qel::kx::utility::utf8_to_wide(argv[4]) : std::wstring();
    process_mutex mutexes([sid] { return sid; }, [account] { return signed_in_user{0, account, L""}; },
                          [service] { return service; });
    const std::string mode = argv[1];
    if (mode == "logging" && !mutexes.SetUserLogging(account.c_str())) return 1;
    if (mode == "login") mutexes.SetUserLogin();
    std::printf("ready %d\n", static_cast<int>(getpid()));
    std::fflush(stdout);
    for (;;) pause();
}
