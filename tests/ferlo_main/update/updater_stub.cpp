// Stands in for the updater: appends its arguments and working folder to the test's record.
#include <cstdlib>
#include <fstream>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* record = std::getenv("HOST_TEST_RECORD");
    if (!record) return 1;
    std::ofstream out(record, std::ios::app);
    char folder[4096] = {};
    out << "updater: cwd " << (getcwd(folder, sizeof folder) ? folder : "?") << "\n";
    for (int i = 1; i < argc; ++i) out << "updater: arg " << argv[i] << "\n";
    return 0;
}
