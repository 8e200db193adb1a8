#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "peers/loopback/service_store.h"

// The file store's log of writes not yet in its database: each write is copied into the log's
// file through a shared mapping, so it is in the system's hands (and survives a killed service)
// before the store answers, without a system call per write; the database takes it later with
// others. The file's room is reserved ahead of the records (zeros), so a full disk fails a write
// instead of the process. A record is framed by its length and a CRC-32, the length written last;
// reading stops at the first record that is cut short or damaged (or at the zeros after the last
// one), the end a kill or a crash may leave. A clean close cuts the room off.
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
    // False when no room could be reserved for the record; the log is then as it was.
    bool append(const LoggedWrite& write);
    // Empties the log: its records are zeroed, its room is back to the first.
    bool clear();
    std::uint64_t size() const { return size_; }

private:
    WriteLog(int fd, char* map, std::uint64_t capacity, std::uint64_t size)
        : fd_(fd), map_(map), capacity_(capacity), size_(size) {}
    // Room for `bytes` more after the records, reserved on disk and mapped.
    bool make_room(std::uint64_t bytes);
    bool map(std::uint64_t capacity);

    int fd_ = -1;
    char* map_ = nullptr;
    std::uint64_t capacity_ = 0;
    std::uint64_t size_ = 0;
};

}  // namespace loopback
