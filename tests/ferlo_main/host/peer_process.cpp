/*
 * Starts helper processes hidden and later collects their exit status while the UI loop keeps
 * running, so a peer can still get messages answered by the test's windows.
 */
#include "peer_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "temp_folder.h"
#include "uitest/ui_driver.h"
#include "winport/process.h"

pid_t start_peer(const std::filesystem::path& program, const std::string& mode, const std::wstring& name) {
    const auto started =
        winport::start_process(program.wstring(), {widen(mode), name}, winport::ProcessWindow::hidden);
    EXPECT_TRUE(started.ok()) << started.error;
    return started.pid;
}

int exit_status_while_pumping(pid_t pid, int timeout_ms) {
    int status = 0;
    pid_t ended = 0;
    // `ended` is tested first because a child can be reaped only once; another waitpid on it would
    // give -1.
    uitest::pump_until([&] { return ended == pid || (ended = ::waitpid(pid, &status, WNOHANG)) == pid; },
                       timeout_ms);
    return ended == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
