#pragma once

#include <string>
#include <sys/types.h>

namespace peers {

// One run of Debian's `sqlcipher` shell on a database file, keyed with `key` and a cipher page
// size of 4096. Statements go to its standard input; its standard output and error come back.
class SqlcipherTool {
public:
    SqlcipherTool(const std::string& databasePath, const std::string& key);
    ~SqlcipherTool();  // kills the tool when it still runs
    SqlcipherTool(const SqlcipherTool&) = delete;
    SqlcipherTool& operator=(const SqlcipherTool&) = delete;

    bool started() const { return pid_ > 0; }
    void send(const std::string& statements);
    // The next output line without its newline; empty at the end of the output.
    std::string readLine();
    // Ends the input and returns the rest of the output once the tool has exited.
    std::string finish();
    // SIGKILL, as a crash in the middle of whatever it was doing.
    void kill();

private:
    void reap();

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string pending_;
};

// Runs `statements` to the end and returns the tool's output.
std::string runSqlcipher(const std::string& databasePath, const std::string& key,
                         const std::string& statements);

}  // namespace peers
