#include "winport/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>

#include "winport/utf8.h"

extern char** environ;

namespace winport {
namespace {

// posix_spawn's attribute and file-action objects, destroyed on every path.
struct SpawnSetup {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    SpawnSetup() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    int detach() {
        for (int fd = 0; fd <= 2; ++fd) {
            const int result =
                posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
            if (result != 0) return result;
        }
        return posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    }
};

}  // namespace

SpawnResult start_process(const std::wstring& program, const std::vector<std::wstring>& arguments,
                          ProcessWindow window, const std::wstring& working_folder) {
    SpawnResult result;
    if (program.empty()) {
        result.error = ENOENT;
        return result;
    }
    std::vector<std::string> texts{detail::to_utf8(program)};
    for (const std::wstring& argument : arguments) texts.push_back(detail::to_utf8(argument));
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    SpawnSetup setup;
    // Descriptors opened without close-on-exec (the browser engine's channels to its helpers,
    // among others) would live on in the child, keeping those peers running as long as it runs.
    result.error = posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
    if (result.error == 0 && window == ProcessWindow::hidden) result.error = setup.detach();
    const std::string folder = detail::to_utf8(working_folder);
    if (result.error == 0 && !folder.empty())
        result.error = posix_spawn_file_actions_addchdir_np(&setup.actions, folder.c_str());
    pid_t pid = -1;
    if (result.error == 0) {
        result.error = posix_spawn(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
    }
    if (result.error == 0) result.pid = pid;
    return result;
}

void reap_when_ended(pid_t pid) {
    if (pid <= 0) return;
    try {
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the child stays a zombie until the caller ends, as before.
    }
}

}  // namespace winport
