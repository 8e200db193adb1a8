#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Receives the progress of a file digest; returning -1 stops it.
class IStatusCallback {
public:
    virtual int32_t on_progress(uint64_t bytes_done, uint64_t file_size) = 0;

protected:
    ~IStatusCallback() = default;
};

// MD5 (RFC 1321) of a buffer or a file as 32 lower-case hex digits. One object digests one
// input: final_hex does not reset it.
class CMD5 {
public:
    CMD5();
    virtual ~CMD5();
    CMD5(const CMD5&) = delete;
    CMD5& operator=(const CMD5&) = delete;

    void update(const void* bytes, size_t count);
    // Writes 32 hex digits and a NUL into `out` (33 bytes).
    bool final_hex(char* out);
    bool md5_buffer(const void* bytes, size_t count, char* out);
    // The digest of the whole file, read in 64 KB blocks. False, with `out` untouched, when the
    // file cannot be opened or read, when `cancel` is 1 at a block (it is then set back to 0) or
    // when the callback answers -1.
    bool md5_file(const wchar_t* path, char* out);

    // Set to 1 by another thread to stop a running file digest.
    std::atomic<int32_t> cancel{0};
    // Not owned; may be null.
    IStatusCallback* status_callback = nullptr;

private:
    struct evp_md_ctx_st* context_;
    char digest_[33] = {};
    bool finished_ = false;
};
