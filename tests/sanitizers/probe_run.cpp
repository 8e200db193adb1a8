/*
 * Runs a program in one mode, waits for it to end and returns its exit status with the text of its
 * log, a file named after the mode.
 */
#include "probe_run.h"

#include <fstream>
#include <iterator>
#include <sys/wait.h>

#include "peers/run_tool.h"

namespace sanitizer_probes {

run run_probe(const std::string& program, const std::string& mode, const TempFolder& folder) {
    const std::string log = (folder.path() / (mode + ".txt")).string();
    run result;
    const pid_t pid = peers::start_tool({program, mode}, log);
    int status = 0;
    // If the start fails or a signal ends the program, status keeps its initial value.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    std::ifstream in(log);
    result.output.assign(std::istreambuf_iterator<char>(in), {});
    return result;
}

}  // namespace sanitizer_probes
