#include "sipua/counted_string.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace sipua {
namespace {

class heap_string_memory final : public if_string_memory {
public:
    string_buffer* allocate(int32_t length) override {
        if (length < 0) return nullptr;
        // Never less than the header type itself: a short text still holds a whole string_buffer.
        void* block =
            std::malloc(std::max(sizeof(string_buffer), offsetof(string_buffer, text) + size_t(length) + 1));
        if (!block) return nullptr;
        auto* buffer = new (block) string_buffer;
        buffer->count.store(1, std::memory_order_relaxed);
        buffer->length = length;
        buffer->text[length] = 0;
        return buffer;
    }
    void release(string_buffer* buffer) override {
        if (buffer && buffer->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            buffer->~string_buffer();
            std::free(buffer);
        }
    }
};

}  // namespace

if_string_memory& default_string_memory() {
    static heap_string_memory memory;
    return memory;
}

counted_string::counted_string(const char* text, if_string_memory& memory) : memory_(&memory) {
    assign(text);
}

counted_string::counted_string(const char* bytes, size_t length, if_string_memory& memory)
    : memory_(&memory) {
    assign(bytes, length);
}

counted_string::counted_string(const counted_string& other) : memory_(other.memory_), buffer_(other.buffer_) {
    if (buffer_) buffer_->count.fetch_add(1, std::memory_order_relaxed);
}

counted_string::counted_string(counted_string&& other) noexcept
    : memory_(other.memory_), buffer_(other.buffer_) {
    other.buffer_ = nullptr;
}

counted_string::~counted_string() {
    release();
}

counted_string& counted_string::operator=(const counted_string& other) {
    if (buffer_ == other.buffer_) return *this;
    if (memory_ != other.memory_) {
        assign(other.c_str(), other.size());
        return *this;
    }
    release();
    buffer_ = other.buffer_;
    if (buffer_) buffer_->count.fetch_add(1, std::memory_order_relaxed);
    return *this;
}

counted_string& counted_string::operator=(counted_string&& other) noexcept {
    if (this == &other) return *this;
    if (memory_ != other.memory_) return *this = static_cast<const counted_string&>(other);
    release();
    buffer_ = other.buffer_;
    other.buffer_ = nullptr;
    return *this;
}

void counted_string::assign(const char* bytes, size_t length) {
    string_buffer* fresh = nullptr;
    if (bytes && length > 0 && length <= size_t(INT32_MAX)) {
        fresh = memory_->allocate(int32_t(length));
        if (fresh) std::memcpy(fresh->text, bytes, length);
    }
    release();
    buffer_ = fresh;
}

void counted_string::assign(const char* text) {
    assign(text, text ? std::strlen(text) : 0);
}

void counted_string::clear() {
    release();
}

void counted_string::release() {
    if (buffer_) memory_->release(buffer_);
    buffer_ = nullptr;
}

int counted_string::compare(const char* text) const {
    return std::strcmp(c_str(), text ? text : "");
}

bool counted_string::operator==(const counted_string& other) const {
    return size() == other.size() && std::memcmp(c_str(), other.c_str(), size()) == 0;
}

counted_string counted_string::with_sip_prefix() const {
    counted_string result(*memory_);
    string_buffer* fresh = memory_->allocate(int32_t(size() + 4));
    if (!fresh) return result;
    std::memcpy(fresh->text, "sip:", 4);
    std::memcpy(fresh->text + 4, c_str(), size());
    result.buffer_ = fresh;
    return result;
}

counted_string counted_string::trimmed() const {
    const char* begin = c_str();
    const char* end = begin + size();
    while (begin < end && static_cast<unsigned char>(*begin) <= 32) ++begin;
    while (end > begin && static_cast<unsigned char>(end[-1]) <= 32) --end;
    if (begin == c_str() && end == c_str() + size()) return *this;
    return counted_string(begin, size_t(end - begin), *memory_);
}

counted_string counted_string::upper() const {
    const char* text = c_str();
    const size_t length = size();
    size_t first = 0;
    while (first < length && !(text[first] >= 'a' && text[first] <= 'z')) ++first;
    if (first == length) return *this;
    counted_string result(text, length, *memory_);
    if (!result.buffer_) return result;
    for (size_t i = first; i < length; ++i) {
        char& c = result.buffer_->text[i];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return result;
}

counted_string format_counted(const char* format, ...) {
    char work[2000];
    va_list arguments;
    va_start(arguments, format);
    const int written = vsnprintf(work, sizeof work, format, arguments);
    va_end(arguments);
    if (written <= 0) return counted_string();
    return counted_string(work, std::min(size_t(written), sizeof work - 1));
}

int bounded_format(char* buffer, int size, const char* format, ...) {
    if (!buffer || size <= 1) return 0;
    va_list arguments;
    va_start(arguments, format);
    const int written = vsnprintf(buffer, size_t(size), format, arguments);
    va_end(arguments);
    if (written < 0) {
        buffer[0] = 0;
        return 0;
    }
    return written >= size ? size - 1 : written;
}

const char* find_bytes(const char* text, const char* end, const char* pattern, size_t pattern_length) {
    if (!text || !end || !pattern || pattern_length == 0) return nullptr;
    for (const char* at = text; at < end && *at; ++at) {
        if (size_t(end - at) < pattern_length) return nullptr;
        if (std::memcmp(at, pattern, pattern_length) == 0) return at;
    }
    return nullptr;
}

uint32_t read_decimal(const char* text, const char** end) {
    if (!text) return 0;
    uint32_t value = 0;
    while (*text >= '0' && *text <= '9') value = value * 10 + uint32_t(*text++ - '0');
    if (end) *end = text;
    return value;
}

}  // namespace sipua
