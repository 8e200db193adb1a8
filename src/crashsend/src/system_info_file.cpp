/*
 * Collects version, system and hardware facts as "label: value" lines in memory, then writes them
 * to the file in one go. A fact that cannot be read costs its value or its line, not the rest of
 * the text.
 */
#include "system_info_file.h"

#include <fstream>
#include <sstream>
#include <sys/utsname.h>
#include <thread>
#include <winport/CFileVersionInfo.h>
#include <winport/system_info.h>
#include <winport/utf8.h>

namespace crashsend {
namespace {

// The value of the first "key : value" line of a /proc file, empty when missing.
std::string proc_value(const char* file, const std::string& key) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        // Drops the padding before the colon: "model name\t: X" gives "model name". For a blank
        // name find_last_not_of returns npos, and npos + 1 is 0, so everything is erased.
        name.erase(name.find_last_not_of(" \t") + 1);
        if (name != key) continue;
        const size_t value = line.find_first_not_of(" \t", colon + 1);
        return value == std::string::npos ? std::string() : line.substr(value);
    }
    return {};
}

}  // namespace

bool write_system_info(const std::string& path) {
    std::ostringstream text;
    text << "Product version: "
         << winport::detail::to_utf8(version::CFileVersionInfo(nullptr).get_product_version()) << "\n";
    text << "Operating system: " << winport::distribution_name() << "\n";
    // uname also fills in nodename, the host name, which is kept out of the text.
    utsname names{};
    if (uname(&names) == 0) {
        text << "Kernel: " << names.sysname << " " << names.release << " " << names.version << "\n";
        text << "Architecture: " << names.machine << "\n";
    }
    text << "Processor: " << proc_value("/proc/cpuinfo", "model name") << "\n";
    text << "Processors: " << std::thread::hardware_concurrency() << "\n";
    text << "Memory total: " << proc_value("/proc/meminfo", "MemTotal") << "\n";
    text << "Memory available: " << proc_value("/proc/meminfo", "MemAvailable") << "\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text.str();
    // A failed open or write leaves the stream in a failed state, so the flush at the end reports
    // both.
    return static_cast<bool>(out.flush());
}

}  // namespace crashsend
