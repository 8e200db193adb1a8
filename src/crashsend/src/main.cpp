#include <string>
#include <vector>

#include "crashsend/crash_reports.h"

int main(int argc, char** argv) {
    return crashsend::run_crashsend(std::vector<std::string>(argv + 1, argv + argc));
}
