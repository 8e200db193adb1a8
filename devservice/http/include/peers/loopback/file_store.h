#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

namespace peers::loopback {

// A file the file server holds: its name when stored, its bytes and the reference that answers
// name it by ("f<row>|<name>").
struct stored_file {
    std::string name;
    std::string bytes;
    std::string reference;
};

// An upload under way: the identity its first request gave and the bytes received so far.
struct open_upload {
    std::string md5;
    std::string name;
    uint64_t file_length = 0;
    std::string received;
};

// What the file server answers from: an SQLite database of its own (in memory, one connection
// under a lock) of stored files by MD5 and of uploads under way by key. Tests fill it and read
// it back.
class file_store {
public:
    file_store();
    ~file_store();
    file_store(const file_store&) = delete;
    file_store& operator=(const file_store&) = delete;

    // Stores `bytes` under their MD5 (replacing an earlier file of that digest); returns the MD5.
    std::string put(const std::string& name, const std::string& bytes);
    std::optional<stored_file> find(const std::string& md5) const;

    // Starts (or starts again) the upload of `key` with nothing received.
    void begin_upload(const std::string& key, const open_upload& identity);
    std::optional<open_upload> upload(const std::string& key) const;
    void append(const std::string& key, const std::string& bytes);
    void end_upload(const std::string& key);

private:
    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

// 32 lower-case hexadecimal digits of the bytes' MD5.
std::string md5_hex(const std::string& bytes);

}  // namespace peers::loopback
