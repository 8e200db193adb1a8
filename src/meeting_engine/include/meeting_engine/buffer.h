#pragma once

#include <atomic>
#include <memory>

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

// Counts its live blocks, so a session can show that every packet reference was given back.
class CBufferFactory final : public IBufferFactory {
public:
    IBuffer* create(std::size_t size) override;
    long live() const { return live_->load(); }

private:
    std::shared_ptr<std::atomic<long>> live_ = std::make_shared<std::atomic<long>>(0);
};

}  // namespace qelconf
