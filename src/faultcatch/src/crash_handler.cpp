#include "crash_handler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "crash_record.h"
#include "prepared.h"

namespace faultcatch {

namespace {

constexpr int handled_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS};

// Static, not on the alternate stack: the record and the names are larger than it needs to be.
record_text record;
fixed_text<4096> base_name;  // "crash-<pid>-<seconds>"
fixed_text<4608> dump_path;
fixed_text<4608> report_folder;
fixed_text<4608> maps_copy;
char copy_buffer[4096];
alignas(16) char alternate_stack[256 * 1024];
std::atomic<bool> crash_taken{false};

int open_new_file(const char* path) {
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

void copy_memory_map(const char* target) {
    const int in = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (in < 0) return;
    const int out = open_new_file(target);
    if (out >= 0) {
        for (;;) {
            const ssize_t got = ::read(in, copy_buffer, sizeof copy_buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            ssize_t done = 0;
            while (done < got) {
                const ssize_t written = ::write(out, copy_buffer + done, static_cast<size_t>(got - done));
                if (written < 0 && errno == EINTR) continue;
                if (written <= 0) break;
                done += written;
            }
            if (done < got) break;
        }
        ::close(out);
    }
    ::close(in);
}

// crashsend in report mode: dump name, report folder, pending folder. Not waited for: this
// process ends right after, and crashsend outlives it.
void start_uploader(const prepared_state& state) {
    if (state.uploader_path.empty()) return;
    char* arguments[] = {const_cast<char*>(state.uploader_path.c_str()), const_cast<char*>(dump_path.c_str()),
                         const_cast<char*>(report_folder.c_str()),
                         const_cast<char*>(state.pending_folder.c_str()), nullptr};
    // The dump's name, not its path: the name sits after the pending folder in `dump_path`.
    arguments[1] += state.pending_folder.size();
    const pid_t child = _Fork();
    if (child == 0) {
        ::execve(state.uploader_path.c_str(), arguments, state.environment_pointers.data());
        ::_exit(127);
    }
}

void write_report(siginfo_t* info, void* context) {
    const prepared_state& state = prepared();
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    crash_facts facts;
    facts.pid = ::getpid();
    facts.thread_id = ::gettid();
    facts.utc_seconds = now.tv_sec;
    facts.info = info;
    facts.context = context;

    base_name.clear();
    base_name.text("crash-").decimal(static_cast<std::uint64_t>(facts.pid)).text("-");
    base_name.signed_decimal(facts.utc_seconds);
    dump_path.clear();
    dump_path.text(state.pending_folder.c_str()).text(base_name.c_str()).text(".dmp");
    report_folder.clear();
    report_folder.text(state.pending_folder.c_str()).text(base_name.c_str());
    maps_copy.clear();
    maps_copy.text(report_folder.c_str()).text("/maps");
    if (!dump_path.complete() || !maps_copy.complete()) return;

    compose_crash_record(record, state.program_path.c_str(), facts);
    const int dump = open_new_file(dump_path.c_str());
    if (dump < 0) return;
    const bool written = record.write_to(dump);
    ::close(dump);
    if (!written) return;
    if (::mkdir(report_folder.c_str(), 0700) != 0) return;
    copy_memory_map(maps_copy.c_str());
    start_uploader(state);
}

void on_crash(int signal_number, siginfo_t* info, void* context) {
    // A second crashing thread waits for the first to end the process.
    if (crash_taken.exchange(true)) {
        for (;;) ::pause();
    }
    const int saved_errno = errno;
    write_report(info, context);
    // The default action once the handler returns: the exit status (and a core file where the
    // limits allow) are those of a process without the handler.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ::sigaction(signal_number, &default_action, nullptr);
    errno = saved_errno;
    ::raise(signal_number);
}

}  // namespace

void install_crash_handler() {
    stack_t stack{};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = on_crash;
    // SA_RESETHAND and the blocked crash signals: a fault inside the handler takes the default action.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal_number : handled_signals) sigaddset(&action.sa_mask, signal_number);
    for (int signal_number : handled_signals) ::sigaction(signal_number, &action, nullptr);
}

}  // namespace faultcatch
