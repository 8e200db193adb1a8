/*
 * Reads a process's anonymous size and resident file pages from /proc, and weighs them against
 * another process's. Pages are keyed by file rather than by address, so two processes' sets can be
 * intersected. If pagemap cannot be opened, file_pages stays empty, which the benchmark's main
 * treats as a failure.
 */
#include "resident_pages.h"

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace client_memory {

namespace {

constexpr uint64_t kPresent = uint64_t(1) << 63;
// A page of a file or of shared anonymous memory; a written copy of a private file page is not.
constexpr uint64_t kFileOrShared = uint64_t(1) << 61;

long page_kib() { return sysconf(_SC_PAGESIZE) / 1024; }

}  // namespace

resident_pages read_resident_pages(pid_t pid) {
    resident_pages pages;
    const std::string folder = "/proc/" + std::to_string(pid) + "/";
    std::ifstream rollup(folder + "smaps_rollup");
    for (std::string line; std::getline(rollup, line);)
        if (line.rfind("Anonymous:", 0) == 0) pages.anonymous_kib = std::atol(line.c_str() + 10);
    const int pagemap = open((folder + "pagemap").c_str(), O_RDONLY | O_CLOEXEC);
    if (pagemap < 0) return pages;
    const uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
    std::ifstream maps(folder + "maps");
    for (std::string line; std::getline(maps, line);) {
        // "start-end perms offset major:minor inode path"
        std::istringstream fields(line);
        std::string range, perms, device;
        uint64_t offset = 0, inode = 0;
        fields >> range >> perms >> std::hex >> offset >> device >> std::dec >> inode;
        // Inode 0 means no file behind the range, such as heap or stack; the Anonymous figure
        // covers those.
        if (inode == 0) continue;
        const uint64_t start = std::stoull(range, nullptr, 16), end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
        // Major and minor in one number: "08:01" gives 0x800001, as stoull stops at the colon.
        const uint64_t device_number = (std::stoull(device, nullptr, 16) << 20) | std::stoull(device.substr(device.find(':') + 1), nullptr, 16);
        std::vector<uint64_t> entries((end - start) / page);
        // pagemap holds one 8-byte entry per virtual page: with 4096-byte pages, address 0x400000
        // is entry 1024, at byte 8192.
        const ssize_t bytes = pread(pagemap, entries.data(), entries.size() * sizeof(uint64_t),
                                    off_t(start / page * sizeof(uint64_t)));
        // Only entries actually read are used, as pread may return fewer or -1. The set keeps a
        // page mapped twice once.
        for (size_t index = 0; bytes > 0 && index < size_t(bytes) / sizeof(uint64_t); ++index)
            if ((entries[index] & kPresent) && (entries[index] & kFileOrShared))
                pages.file_pages.emplace(device_number, inode, offset / page + index);
    }
    close(pagemap);
    return pages;
}

long paired_pss_kib(const resident_pages& own, const resident_pages& other) {
    long shared = 0;
    for (const auto& file_page : own.file_pages) shared += other.file_pages.count(file_page);
    const long alone = long(own.file_pages.size()) - shared;
    // With 4 KiB pages, 1000 KiB anonymous and 300 file pages, 200 of them shared, give 1000 + 400
    // + 400 = 1800.
    return own.anonymous_kib + alone * page_kib() + shared * page_kib() / 2;
}

}  // namespace client_memory
