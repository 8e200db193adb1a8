#pragma once

// Whether a run of this program ends by itself, waited for within the hang guard.
#include <csignal>
#include <sys/wait.h>

#include "hang_guard.h"
#include "self_run.h"

namespace self_run {

// Runs this program again with `arguments`: true when it ended on its own, by status 0, within
// the guarded `limit`; a run past it is killed.
inline bool ends_by_itself(std::vector<std::string> arguments, std::chrono::milliseconds limit) {
    const pid_t child = start(std::move(arguments));
    if (child == 0) return false;
    int status = 0;
    const bool ended = hang_guard::poll_until([&] { return waitpid(child, &status, WNOHANG) == child; }, limit,
                                              std::chrono::milliseconds(10));
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace self_run
