#pragma once

#include <cstddef>
#include <cstdint>

namespace qelconf {

// A reference-counted heap block; it starts with one reference and frees itself at the last release.
class IBuffer {
public:
    virtual long add_ref() = 0;
    virtual long release() = 0;
    virtual std::uint8_t* data() = 0;
    virtual std::size_t size() const = 0;

protected:
    ~IBuffer() = default;
};

class IBufferFactory {
public:
    // A new block of `size` bytes with one reference; null when the memory cannot be had.
    virtual IBuffer* create(std::size_t size) = 0;

protected:
    ~IBufferFactory() = default;
};

class CBufferFactory final : public IBufferFactory {
public:
    IBuffer* create(std::size_t size) override;
};

}  // namespace qelconf
