#pragma once

// A program the memory benchmark starts: its standard output and error read into one text by a
// thread of its own (so a program that writes much never blocks), its process tree measured.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace client_memory {

class child_program {
public:
    // `environment`: NAME=value, the whole environment of the program.
    child_program(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment);
    ~child_program();
    child_program(const child_program&) = delete;
    child_program& operator=(const child_program&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Until the output holds `text` (true), the output ended or `limit` passed.
    bool wait_for(const std::string& text, std::chrono::milliseconds limit);
    std::string output() const;
    // Its exit status once it ended by itself (-1 when it did not within `limit`, or not normally).
    int wait_exit(std::chrono::milliseconds limit);
    // SIGTERM, then SIGKILL when it has not ended within seconds; every process it started that
    // is still there (engine helpers) is ended the same way.
    void stop();

private:
    void read_output(int from);

    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
    std::thread reader_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::string output_;
    bool output_ended_ = false;
};

// The memory of the process and every process below it, KiB, summed: the resident set (VmRSS,
// each process's shared pages counted whole) and the proportional set size (Pss of smaps_rollup,
// shared pages divided among every process of the machine that maps them: a bare Qt program,
// nearly all shared pages, moves with what else runs); and how many processes that was.
struct tree_memory {
    long rss_kib = 0;
    long pss_kib = 0;
    int processes = 0;
    std::string names;  // the processes' names, space-separated
};
tree_memory measure_tree(pid_t root);

// The tree's memory once it stopped growing: read every half second until two readings in a row
// of its resident set differ by less than 1 % (at most `limit`); the last reading.
tree_memory settled_tree(pid_t root, std::chrono::milliseconds limit);

}  // namespace client_memory
