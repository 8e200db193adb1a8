#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace sipua {

// The shared buffer of counted strings: reference count, length, the characters and a zero.
struct string_buffer {
    std::atomic<int32_t> count;
    int32_t length;
    char text[1];
};

// Where counted strings take their buffers from.
class if_string_memory {
public:
    // A new buffer with count 1 and length n, room for n characters and the zero; null on failure.
    virtual string_buffer* allocate(int32_t length) = 0;
    // Drops one reference; the buffer is freed at 0.
    virtual void release(string_buffer* buffer) = 0;

protected:
    ~if_string_memory() = default;
};

// The process-wide memory on the C heap that every counted string of the library uses.
if_string_memory& default_string_memory();

// The text type of the SIP stack: copies share one buffer (count + 1), so texts travel between
// sessions and threads without copying. A single value is not locked; its buffer count is atomic.
class counted_string {
public:
    explicit counted_string(if_string_memory& memory = default_string_memory()) : memory_(&memory) {}
    // A null or empty text gives the empty string.
    explicit counted_string(const char* text, if_string_memory& memory = default_string_memory());
    counted_string(const char* bytes, size_t length, if_string_memory& memory = default_string_memory());
    counted_string(const counted_string& other);
    counted_string(counted_string&& other) noexcept;
    ~counted_string();

    // Shares the other's buffer when both use the same memory, else copies its text.
    counted_string& operator=(const counted_string& other);
    counted_string& operator=(counted_string&& other) noexcept;

    void assign(const char* bytes, size_t length);
    void assign(const char* text);  // null or empty: the empty string
    void clear();

    bool empty() const { return buffer_ == nullptr; }
    size_t size() const { return buffer_ ? size_t(buffer_->length) : 0; }
    const char* c_str() const { return buffer_ ? buffer_->text : ""; }
    if_string_memory& memory() const { return *memory_; }
    bool shares_buffer_with(const counted_string& other) const { return buffer_ == other.buffer_; }

    // Byte-wise like strcmp; the empty string compares as "".
    int compare(const char* text) const;
    // Same length and bytes.
    bool operator==(const counted_string& other) const;

    // "sip:" and the text ("sip:" alone for the empty string).
    counted_string with_sip_prefix() const;
    // Without leading and trailing bytes of value 32 or less; this string's buffer when none.
    counted_string trimmed() const;
    // ASCII a-z in upper case; this string's buffer when there is none.
    counted_string upper() const;

private:
    void release();

    if_string_memory* memory_;
    string_buffer* buffer_ = nullptr;
};

// Formats into a 2000-byte work buffer (cut at 1999 characters) and makes a counted string of it.
counted_string format_counted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// snprintf that says what it kept: nothing for a null buffer or a size of 1 or less; a text that
// does not fit is cut to size - 1 characters, zero-terminated, and size - 1 returned; a
// formatting error gives 0.
int bounded_format(char* buffer, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The first occurrence of `pattern` in [text, end), stopping at a zero byte; null when absent or
// for null arguments.
const char* find_bytes(const char* text, const char* end, const char* pattern, size_t pattern_length);
// The decimal digits at `text` up to the first other character; their end is stored when asked.
// A null text gives 0.
uint32_t read_decimal(const char* text, const char** end);

}  // namespace sipua
