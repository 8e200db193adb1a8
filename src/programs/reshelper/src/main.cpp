// reshelper: ends a process on request. The command line is the arguments joined by blanks (the
// one text the grammar splits); the exit code is always 0.
#include <filesystem>
#include <string>

#include "reshelper/run_commands.h"

int main(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) text += std::string(i > 1 ? " " : "") + argv[i];
    if (text.empty()) return 0;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
    // The installation is the parent of bin/, which holds this program.
    if (!error) reshelper::run_commands(text, program.parent_path().parent_path());
    return 0;
}
