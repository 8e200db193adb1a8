#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "peers/loopback/service_store.h"

// The file store's log of writes not yet in its database: each write is appended in one write()
// call, so it is in the system's hands (and survives a killed service) before the store answers,
// while the database takes it later with others. A record is framed by its length and a CRC-32;
// reading stops at the first record that is cut short or damaged, the end a kill or a crash may
// leave.
namespace loopback {

struct LoggedWrite {
    std::uint64_t seq = 0;
    std::vector<StoreRow> rows;
};

class WriteLog {
public:
    // The log at `path`, created (0600) when missing, locked for this process alone (the lock
    // goes with the process, also when it is killed): nothing, with `held` set, while another
    // process holds it, or with the reason in `error` when it cannot be opened.
    static std::optional<WriteLog> open(const std::string& path, bool& held, std::string& error);
    WriteLog(WriteLog&& other) noexcept;
    WriteLog& operator=(WriteLog&& other) noexcept;
    WriteLog(const WriteLog&) = delete;
    WriteLog& operator=(const WriteLog&) = delete;
    ~WriteLog();

    // Every whole record, in the order written.
    std::vector<LoggedWrite> read() const;
    // False when the record could not be written whole; the log is then as it was (or, when
    // it could not be put back, takes nothing more until cleared).
    bool append(const LoggedWrite& write);
    // Empties the log.
    bool clear();
    std::uint64_t size() const { return size_; }

private:
    WriteLog(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

    int fd_ = -1;
    std::uint64_t size_ = 0;
    bool broken_ = false;
};

}  // namespace loopback
