#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

namespace peers::loopback {

// A file the file server holds, by the MD5 of its bytes.
struct stored_file {
    std::string md5;
    std::string name;
    uint64_t size = 0;
    std::string bytes;      // filled by find() only
    std::string reference;  // "<download URL>|<name>", what upload answers name the file by
    std::string picture;    // the picture format ("png", "jpeg" ...) of an uploaded picture, else empty
    std::string thumbnail;  // the MD5 of a picture's thumbnail, else empty
};

// An upload under way: the identity its first chunk gave and the bytes received so far.
struct open_upload {
    std::string md5;
    std::string name;
    uint64_t file_length = 0;
    uint64_t received = 0;
    bool picture = false;
};

// What the file server answers from, kept in a folder of its own (the file root):
// - "files.db", an SQLite table of the stored files (MD5, name, size, picture format, thumbnail);
// - "objects/<md5>", the bytes of each stored file, named by their MD5 only (never by a name a
//   client gave), written through a temporary file and renamed;
// - "partial/", the bytes of uploads under way. Uploads live as long as the process: the upload
//   protocol starts every upload from its first byte, so a restarted store drops what it finds.
// Every call locks the store.
class file_store {
public:
    // A store in a fresh temporary folder of its own, removed when the store goes (tests).
    file_store();
    // A store in `root` (made when missing), kept; throws std::runtime_error when it cannot be
    // opened. open() says why instead.
    explicit file_store(const std::filesystem::path& root);
    static std::unique_ptr<file_store> open(const std::filesystem::path& root, std::string& error);
    ~file_store();
    file_store(const file_store&) = delete;
    file_store& operator=(const file_store&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // The download URL of a stored file by its MD5; references start with it.
    void set_download_url(std::function<std::string(const std::string& md5)> url_of);

    // Stores `bytes` under their MD5 (the name and picture details of an earlier file of that
    // digest are replaced); returns the MD5.
    std::string put(const std::string& name, const std::string& bytes);
    // The stored file with its bytes; nothing when unknown or when its bytes no longer give its
    // MD5 (a damaged object is never handed out).
    std::optional<stored_file> find(const std::string& md5) const;
    // The stored file without its bytes.
    std::optional<stored_file> describe(const std::string& md5) const;
    // Marks a stored file as a picture of `format` with the thumbnail stored under `thumbnail`.
    void set_picture(const std::string& md5, const std::string& format, const std::string& thumbnail);

    // Starts (or starts again) the upload of `key` with nothing received.
    void begin_upload(const std::string& key, const open_upload& identity);
    std::optional<open_upload> upload(const std::string& key) const;
    // Adds the bytes to the upload; false when there is none or the bytes cannot be written.
    bool append(const std::string& key, const std::string& bytes);
    // The bytes received so far.
    std::string received_bytes(const std::string& key) const;
    // Stores the upload's bytes when they give its MD5 (true), and ends the upload either way.
    bool keep_upload(const std::string& key);
    void end_upload(const std::string& key);

private:
    void open_root();
    std::filesystem::path object_path(const std::string& md5) const;
    std::filesystem::path partial_path(const std::string& key) const;
    std::optional<stored_file> row(const std::string& md5) const;
    void insert(const std::string& md5, const std::string& name, uint64_t size);

    std::filesystem::path root_;
    bool temporary_ = false;
    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::function<std::string(const std::string&)> url_of_;
    std::map<std::string, open_upload> uploads_;
};

// 32 lower-case hexadecimal digits of the bytes' MD5.
std::string md5_hex(const std::string& bytes);
// Whether the text is 32 lower-case hexadecimal digits.
bool is_md5_text(const std::string& text);

}  // namespace peers::loopback
