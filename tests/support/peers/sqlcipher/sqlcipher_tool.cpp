/*
 * Drives the sqlcipher shell as a child process over two pipes, one for its input and one for its
 * output and errors together. The constructor sends the key and page size ahead of the caller's
 * statements. Output can be read by line while the tool runs, or gathered whole by finish(), which
 * ends the input first. Both finish() and kill() reap the child.
 */
#include "peers/sqlcipher_tool.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace peers {
namespace {

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        // SQL writes a quote inside a literal twice: it's becomes 'it''s'.
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

}  // namespace

SqlcipherTool::SqlcipherTool(const std::string& databasePath, const std::string& key) {
    // Holds for the whole process: writing to a tool that has ended then fails, and send()
    // returns, where the signal would end the process.
    std::signal(SIGPIPE, SIG_IGN);
    int toTool[2];
    int fromTool[2];
    if (pipe(toTool) != 0) return;
    if (pipe(fromTool) != 0) {
        close(toTool[0]);
        close(toTool[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toTool[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromTool[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fromTool[1], 2);
    // If the child kept this writing end of its own input, it would never see that input end.
    posix_spawn_file_actions_addclose(&actions, toTool[1]);
    posix_spawn_file_actions_addclose(&actions, fromTool[0]);
    std::string program = "sqlcipher";
    std::string batch = "-batch";
    std::string path = databasePath;
    char* argv[] = {program.data(), batch.data(), path.data(), nullptr};
    if (posix_spawnp(&pid_, "sqlcipher", &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(toTool[0]);
    // With this copy left open, reads of the output would never reach their end.
    close(fromTool[1]);
    input_ = toTool[1];
    output_ = fromTool[0];
    send("PRAGMA key=" + quoted(key) + ";\nPRAGMA cipher_page_size=4096;\n");
}

SqlcipherTool::~SqlcipherTool() {
    if (pid_ > 0) kill();
    if (output_ >= 0) close(output_);
}

void SqlcipherTool::send(const std::string& statements) {
    std::size_t done = 0;
    while (input_ >= 0 && done < statements.size()) {
        ssize_t n = write(input_, statements.data() + done, statements.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

std::string SqlcipherTool::readLine() {
    for (;;) {
        std::size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        char buffer[4096];
        ssize_t n = output_ >= 0 ? read(output_, buffer, sizeof buffer) : 0;
        if (n <= 0) {
            std::string rest;
            rest.swap(pending_);
            // The output has ended: a last line without a newline is handed out once, then empty
            // strings follow.
            return rest;
        }
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string SqlcipherTool::finish() {
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
    std::string out;
    char buffer[4096];
    // Output that readLine() read ahead comes first, to keep the order.
    out.swap(pending_);
    for (ssize_t n; output_ >= 0 && (n = read(output_, buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    // Waiting comes after reading, since a tool blocked on a full pipe would never exit.
    reap();
    return out;
}

void SqlcipherTool::kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    reap();
}

void SqlcipherTool::reap() {
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
    if (pid_ > 0) {
        int status = 0;
        waitpid(pid_, &status, 0);
        // Makes a second call, or the destructor after finish(), leave the reaped pid alone.
        pid_ = -1;
    }
}

std::string runSqlcipher(const std::string& databasePath, const std::string& key,
                         const std::string& statements) {
    SqlcipherTool tool(databasePath, key);
    tool.send(statements);
    return tool.finish();
}

}  // namespace peers
